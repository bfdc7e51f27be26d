/*
 * Builds the voice session of a message field and connects it to the chat, the log and the snacks.
 * Each session gets its own sender, which both the send and the discard callback keep alive. The
 * sender remembers the relations of a message under its transaction id until it is sent or
 * discarded, so a retry replies to the same message even if the field has moved on.
 */
#include "features/chat/voice/voice_views.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/overlays/overlays.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/voice/voice_content.h"
#include "features/chat/voice/voice_issues.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

/// Sends recordings into a chat, each attempt at one with the relations of its first.
class VoiceSender : public QObject {
public:
    VoiceSender(std::shared_ptr<ChatController> chat, std::function<matrix::Relations(bool)> relations)
        : _chat(std::move(chat)), _currentRelations(std::move(relations)) {}

    Task<> send(VoiceRecording recording, QString transactionId) {
        matrix::Room* room = _chat->room();
        // Thrown before any relations are stored, so the next try still counts as the first
        // attempt.
        if (!room) throw Error("room");
        const bool isFirstAttempt = !_relations.contains(transactionId);
        // Asked on a retry too, as the factory's contract promises, but then the answer is not
        // used.
        const matrix::Relations current = _currentRelations(isFirstAttempt);
        if (isFirstAttempt) _relations.insert(transactionId, current);
        co_await sendVoiceMessage(*room, std::move(recording),
                                  {_relations.value(transactionId), transactionId});
        // Skipped when sending throws: the entry must survive for the retry.
        _relations.remove(transactionId);
    }

    /// Takes the failed message out of the timeline too.
    void discard(const QString& transactionId) {
        _relations.remove(transactionId);
        // Not awaited. Without a room just the stored relations are dropped.
        if (matrix::Room* room = _chat->room()) room->outbox().discard(transactionId).detach();
    }

private:
    const std::shared_ptr<ChatController> _chat;
    const std::function<matrix::Relations(bool)> _currentRelations;
    QHash<QString, matrix::Relations> _relations;
};

}  // namespace

VoiceSessionFactory voiceSessionsOf(ProviderScope& scope, std::shared_ptr<ChatController> chat) {
    // `scope` is held by reference and read whenever a session is made, so it must outlive the
    // factory. The chat is shared.
    return [&scope, chat = std::move(chat)](std::function<matrix::Relations(bool)> relations) {
        const auto sender = std::make_shared<VoiceSender>(chat, std::move(relations));
        const auto report = [&analyse = scope.get(nutzerAnalyseProvider),
                             &overlays = scope.get(overlaysProvider)](const VoiceIssue& issue) {
            logVoiceIssue(analyse, issue);
            showVoiceIssue(overlays, issue);
        };
        return std::make_unique<VoiceSession>(
            scope.get(voiceRecorderFactoryProvider)(), scope.get(clockProvider),
            VoiceSession::Callbacks{.send = std::bind_front(&VoiceSender::send, sender),
                                    .discard = std::bind_front(&VoiceSender::discard, sender),
                                    .report = report});
    };
}

}  // namespace ostrel
