/*
 * Turns an event into one line of text in two steps: previewBodyFor says what happened, and
 * composePreview puts the sender in front where the room and the kind of event call for it. Bodies
 * of plain messages come from a cache that each thread has for itself. State events are described
 * with names looked up in the room, and the rest by their type alone. An empty body stands for an
 * event that is not worth a line, and composePreview shows the text for an empty room instead.
 */
#include "core/matrix/event_preview.h"

#include <map>

#include <QThreadStorage>

#include "core/matrix/display_names.h"
#include "core/matrix/message_content.h"
#include "core/matrix/preview_strings.h"
#include "core/matrix/state_verb.h"
#include "core/utils/format.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel {
namespace {

/// The previews of messages, whose markup is costly to strip, for as long as others keep the events alive.
class PreviewCache {
public:
    // The map holds bodies for one set of strings at a time, so a change of strings empties it. A
    // body is made once per event object and not refreshed, so only events whose text stays the
    // same may come here.
    QString bodyOf(const matrix::EventPtr& event, Strings strings) {
        if (strings != _strings) _bodies.clear();
        _strings = strings;
        if (_bodies.size() >= _sweepAt) sweep();

        const auto [entry, isNew] = _bodies.try_emplace(event);
        if (isNew) entry->second = previewBodyFor(*event, strings);
        return entry->second;
    }

private:
    static constexpr size_t kFirstSweep = 256;

    // Drops the entries whose events are gone and sets the size for the next sweep. With 200 left
    // the next comes at 400, with 50 left at 256. Waiting for the map to double spreads the cost
    // of a full pass over many insertions.
    void sweep() {
        std::erase_if(_bodies, [](const auto& entry) { return entry.first.expired(); });
        _sweepAt = std::max(kFirstSweep, 2 * _bodies.size());
    }

    // Owner order stays the same after an event expires, which a map key needs. The weak pointer
    // also keeps a new event at a reused address from matching an old entry.
    std::map<std::weak_ptr<const matrix::Event>, QString, std::owner_less<>> _bodies;
    Strings _strings;
    size_t _sweepAt = kFirstSweep;
};

bool isCallMemberType(const QString& type) {
    return type == matrix::event_type::kCallMember || type == "com.famedly.call.member";
}

QString withDetail(const QString& label, const QString& detail) {
    return detail.isEmpty() ? label : label + " · " + detail;
}

QString messagePreview(const matrix::Event& event, Strings strings) {
    using namespace matrix::message_type;
    const PreviewStrings texts(strings);
    const JsonView content = event.content;
    // Bridge notices arrive as ordinary messages, so they must be caught before the type is looked
    // at.
    if (const auto notice = bridgedNoticeFor(content)) return bridgedNoticeLabel(*notice, strings);

    const QString type = event.messageType();
    const QString caption = oneLine(mediaCaptionOf(content));
    if (type == kImage) return withDetail(texts.photo(), caption);
    if (type == kVideo) return withDetail(texts.video(), caption);
    if (type == kAudio) {
        const bool isVoice = !content["org.matrix.msc3245.voice"].isNull();
        return withDetail(isVoice ? texts.voiceMessage() : texts.audio(), caption);
    }
    if (type == kFile) {
        // A file with the filename "a.pdf" and the body "Report" shows "Report". Without a
        // filename the body counts as the name, and there is no caption.
        const QString filename = content["filename"].toString();
        const QString name = filename.isEmpty() ? event.body() : filename;
        return withDetail(texts.file(), caption.isEmpty() ? oneLine(name) : caption);
    }
    if (type == kLocation) return texts.location();
    if (type == matrix::event_type::kSticker) return texts.sticker();
    if (type == kBadEncrypted) return texts.couldNotDecrypt();

    // Media that gets this far has an unknown type and was recognised by its address. Its body is
    // shown even if that is no caption, where messageTextOf would give nothing.
    const QString line = oneLine(isMediaContent(content) ? event.body() : messageTextOf(event));
    return line.isEmpty() ? texts.unsupportedMessage() : line;
}

QString nameIn(const matrix::Room& room, const matrix::UserId& user) {
    return userDisplayName(room.members().get(user));
}

}  // namespace

QString previewForEvent(const matrix::Room& room, const matrix::EventPtr& event, Strings strings) {
    if (!event) return PreviewStrings(strings).noMessagesYet();
    const PreviewOrigin origin{.isDirect = room.isDirect(),
                               .isOwn = event->sender == room.client().userId(),
                               .isNonMessage = !isMessageType(event->type),
                               .senderName = nameIn(room, event->sender)};
    return composePreview(previewBodyFor(room, event, strings), origin, strings);
}

QString lastEventPreviewIn(const matrix::Room& room, Strings strings) {
    return previewForEvent(room, room.lastEvent(), strings);
}

QString previewBodyFor(const matrix::Room& room, const matrix::EventPtr& event, Strings strings) {
    // One cache per thread needs no lock, at the price of stripping the same message once on each
    // thread that asks.
    static QThreadStorage<PreviewCache> cacheOfThread;
    if (event->type == matrix::event_type::kMessage) return cacheOfThread.localData().bodyOf(event, strings);
    // Call members are state events too, but have a wording of their own, and a deleted state
    // event has no content left to describe. Both go to the overload that needs no names.
    if (!event->isState() || isMessageType(event->type) || isCallMemberType(event->type) ||
        event->isRedacted())
        return previewBodyFor(*event, strings);

    // Reading the state key without a check relies on the isState test above.
    const StatePreviewNames names{.ownUserId = room.client().userId(),
                                  .senderName = nameIn(room, event->sender),
                                  .memberName = nameIn(room, matrix::UserId(*event->stateKey))};
    return statePreviewFor(*event, names, strings);
}

QString previewBodyFor(const matrix::Event& event, Strings strings) {
    using namespace matrix::event_type;
    constexpr QLatin1StringView kVerification{"m.key.verification."};
    const PreviewStrings texts(strings);
    const QString& type = event.type;

    // This has to come first: deletion strips the content but leaves the type, so a deleted
    // message would otherwise be shown as an unsupported one.
    if (event.isRedacted()) return texts.messageDeleted();
    // Verification steps come both as event types of their own and as messages with such a type,
    // so this must precede the message branch.
    if (type.startsWith(kVerification) || event.messageType().startsWith(kVerification)) return {};
    if (type == kMessage) return messagePreview(event, strings);
    if (type == kEncrypted) return texts.encryptedMessage();
    if (type == kSticker) return texts.sticker();
    if (type == "m.call.invite") return texts.callStarted();
    if (type == "m.call.answer") return texts.callAnswered();
    if (type == "m.call.reject") return texts.callDeclined();
    if (type == "m.call.hangup") return texts.callEnded();
    // The answer changes with the clock, as a membership can run out without a new event. Such an
    // event must therefore stay out of PreviewCache.
    if (isCallMemberType(type))
        return callMembershipJoined(event.content, event.originServerTs, QDateTime::currentMSecsSinceEpoch())
                   ? texts.callInProgress()
                   : texts.callEnded();
    if (isPollStartType(type))
        return withDetail(texts.poll(), oneLine(pollQuestionOf(event.content).value_or("")));
    return texts.unsupportedEvent();
}

// The order of the checks matters: state chips already name their subject, and a direct chat needs
// no names, not even for own messages. In a group, "Hi" from Ann becomes "Ann: Hi".
QString composePreview(const QString& body, const PreviewOrigin& origin, Strings strings) {
    if (body.isEmpty()) return PreviewStrings(strings).noMessagesYet();
    if (origin.isNonMessage || origin.isDirect) return body;
    if (origin.isOwn) return PreviewStrings(strings).ownMessage(body);
    return origin.senderName.isEmpty() ? body : origin.senderName + ": " + body;
}

// A membership event is told about the member in its state key, not about the sender: when Ann
// removes Bob, the line names Bob. The name written in the event wins, then the room's name for
// the member, then the bare id. An invitation of the own user is the exception and names the one
// who invited.
QString statePreviewFor(const matrix::Event& event, const StatePreviewNames& names, Strings strings) {
    const QString subject = event.stateKey.value_or(QString());
    QString name = names.senderName;
    if (event.type == matrix::event_type::kMember && !subject.isEmpty()) {
        if (event.content["membership"].utf8() == "invite" && subject == names.ownUserId.toString())
            return PreviewStrings(strings).invitedYou(names.senderName);
        name = event.content["displayname"].toString().trimmed();
        if (name.isEmpty()) name = names.memberName.isEmpty() ? subject : names.memberName;
    }
    const auto verb =
        stateVerbFor(event.content, event.previousContent(), event.sender, event.stateKey, event.type);
    return stateChip({name}, verb, strings);
}

}  // namespace ostrel
