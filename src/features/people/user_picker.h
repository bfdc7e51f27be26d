#pragma once

#include "core/overlays/overlay_controller.h"
#include "features/people/user_search.h"

namespace ostrel {

/// The sheet that picks one person to invite, leaving out those who are there already.
class UserPicker : public OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::UserSearchController* search READ search CONSTANT)

public:
    UserPicker(matrix::Client& client, Clock& clock, QSet<matrix::UserId> excluded);

    UserSearchController* search() { return &_search; }
    Q_INVOKABLE void pick(const QString& userId);
    const std::optional<matrix::Profile>& picked() const { return _picked; }

private:
    UserSearchController _search;
    std::optional<matrix::Profile> _picked;
};

}  // namespace ostrel
