#pragma once

#include <QPointer>

#include "base/provider.h"
#include "features/chat/composer/attach/picked.h"
#include "matrix/timeline/outbox.h"

namespace ostrel {

class ChatPrefsController;
class NutzerAnalyse;
class Overlays;

/// Sends files, locations and polls, and tells the user of any failure, so none reaches the caller. It
/// outlives the chat's screen: leaving a room neither stops what is on its way nor hides that it failed.
class AttachmentSender : public QObject {
public:
    AttachmentSender(Overlays& overlays, const ChatPrefsController& prefs, NutzerAnalyse& analyse)
        : _overlays(overlays), _prefs(prefs), _analyse(analyse) {}

    /// A picture is confirmed first, and any other file if the user prefers that. Once `view` is gone,
    /// nothing that needs a confirmation is sent.
    Task<> sendAttachment(matrix::Room& room, PickedAttachment attachment, QPointer<QObject> view);
    /// Strictly one after another.
    Task<> sendAttachments(matrix::Room& room, QList<PickedAttachment> attachments, QPointer<QObject> view);
    Task<> sendLocation(matrix::Room& room, PickedLocation location);
    Task<> sendPollDraft(matrix::Room& room, PollDraft poll);

private:
    /// The caption, or nothing if the attachment is not to be sent.
    Task<std::optional<QString>> confirm(PickedAttachment attachment, QPointer<QObject> view);
    Task<> reportingFailure(Task<matrix::SendResult> sending);

    Overlays& _overlays;
    const ChatPrefsController& _prefs;
    NutzerAnalyse& _analyse;
};

extern const Provider<AttachmentSender> attachmentSenderProvider;

}  // namespace ostrel
