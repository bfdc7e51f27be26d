/*
 * Turns a membership event into a `Member` and picks the name to show for it.
 */
#include "matrix/rooms/member.h"

#include "matrix/event.h"
#include "matrix/media/mxc.h"

namespace ostrel::matrix {

Membership membershipFromString(const QString& text) {
    if (text == u"join") return Membership::join;
    if (text == u"invite") return Membership::invite;
    if (text == u"knock") return Membership::knock;
    if (text == u"ban") return Membership::ban;
    return Membership::leave;
}

Member Member::fromEvent(const Event& event) {
    const Membership membership = membershipFromString(event.content["membership"].toString());
    const bool isGone = membership == Membership::leave || membership == Membership::ban;
    // The earlier content is taken as a whole, so name and picture come from the same event. It
    // serves only when the leave or ban has no "displayname"; an invitation or a join is read as
    // it stands.
    const JsonView profile =
        isGone && !event.content["displayname"].exists() ? event.previousContent() : event.content.view();
    return {.id = UserId(event.stateKey.value_or(QString())),
            .membership = membership,
            .displayName = profile["displayname"].toString(),
            .avatarUrl = mxcUrl(profile["avatar_url"])};
}

QString Member::name() const {
    // A display name of nothing but spaces counts as none.
    const QString name = displayName.trimmed();
    return name.isEmpty() ? id.localpart() : name;
}

}  // namespace ostrel::matrix
