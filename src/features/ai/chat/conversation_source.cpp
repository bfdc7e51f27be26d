/*
 * Turns a room's timeline into the list of messages that the reply suggester reads. Each event
 * goes through suggestionOf, which asks for its view and its one-line text, and drops out if
 * either is missing. Text and media are separate steps: the list is built from what the chat
 * holds, and loadAiMediaContext then downloads pictures and voice recordings for its end.
 * suggestionSourceFor wraps both steps in functions that look at the chat only when called, and do
 * without it once it is gone.
 */
#include "features/ai/chat/conversation_source.h"

#include <QPointer>

#include "core/matrix/display_names.h"
#include "features/chat/base/chat_controller.h"
#include "matrix/client.h"
#include "matrix/media/media.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/timeline.h"

namespace ostrel {
namespace {

using message::BubbleKind;

// In bytes, checked after the download: 512 * 1024 = 524288 still passes, one more does not.
constexpr qsizetype kLargestPicture = 512 * 1024;
constexpr qsizetype kLargestAudio = 8 * 1024 * 1024;
constexpr qsizetype kMediaMessages = 2;

QString prefixed(const QString& marker, const QString& text) {
    return text.isEmpty() ? marker : marker + u' ' + text;
}

/// The one line that stands for a message; empty for what the AI is not to see.
QString contextTextOf(const MessageView& view, const TranscriptLookup& transcriptOf) {
    const QString body = view.plainBody.trimmed();
    switch (view.kind) {
        case BubbleKind::text:
        case BubbleKind::emote:
        case BubbleKind::notice:
        case BubbleKind::emojiOnly: return body;
        case BubbleKind::image: return prefixed(u"[image]"_qs, body);
        case BubbleKind::sticker: return u"[image]"_qs;
        case BubbleKind::video: return prefixed(u"[video]"_qs, body);
        case BubbleKind::file:
            // The outer trim removes the blank after the marker if there is neither a name nor a
            // body.
            return (u"[file] "_qs + (view.fileName.trimmed().isEmpty() ? body : view.fileName.trimmed()))
                .trimmed();
        case BubbleKind::location: return prefixed(u"[location]"_qs, body);
        case BubbleKind::poll: {
            const QString question = view.poll ? view.poll->question.trimmed() : body;
            return prefixed(u"[poll]"_qs, question);
        }
        case BubbleKind::audio: {
            // Audio that is not a voice message is kept from the AI.
            if (!view.isVoice) return {};
            const auto transcript = transcriptOf ? transcriptOf(view.eventId) : std::nullopt;
            if (transcript && !transcript->trimmed().isEmpty())
                return u"[voice message]: \""_qs + transcript->trimmed() + u'"';
            // loadMedia compares the body with exactly this text, capital letter included, to tell
            // that no transcript went along, so the two must change together.
            return u"[Voice message]"_qs;
        }
        default: return {};
    }
}

std::optional<MessageView> viewOf(ChatController& chat, const matrix::EventPtr& event) {
    // The chat must resolve the id to this very object; an event whose id leads to another one, or
    // to none, is passed over.
    if (chat.eventById(event->id) != event) return std::nullopt;
    return chat.viewFor(event->id);
}

std::optional<SuggestionMessage> suggestionOf(ChatController& chat, const matrix::EventPtr& event,
                                              const TranscriptLookup& transcriptOf) {
    const auto view = viewOf(chat, event);
    if (!view) return std::nullopt;
    const QString text = contextTextOf(*view, transcriptOf);
    if (text.isEmpty()) return std::nullopt;
    SuggestionMessage message{.sender = view->senderName,
                              .body = text,
                              .isOwn = view->isOwn,
                              .eventId = view->eventId.toString(),
                              .time = view->timestamp};
    if (view->replyPreview) {
        message.replyToSender = view->replyPreview->senderName;
        message.replyToBody = view->replyPreview->text;
    }
    return message;
}

// The declared type wins, then the ending of the address, then the fallback. An address ending in
// "photo.PNG" gives "png" and so image/png. If the last dot comes before a slash, as in "a.b/c",
// the ending "b/c" is not in the table and the fallback stands.
QString mimeTypeOf(const matrix::Event& event, const QString& fallback) {
    static const QHash<QString, QString> kByEnding{
        {"png", "image/png"},   {"webp", "image/webp"}, {"gif", "image/gif"}, {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"}, {"oga", "audio/ogg"},   {"ogg", "audio/ogg"}, {"opus", "audio/ogg"},
        {"mp3", "audio/mpeg"},  {"m4a", "audio/mp4"},   {"wav", "audio/wav"}};
    const QString declared = event.content["info"]["mimetype"].toString().trimmed();
    if (!declared.isEmpty()) return declared;
    const QString url = event.content["url"].toString();
    if (url.contains(u'.')) return kByEnding.value(url.section(u'.', -1).toLower(), fallback);
    return fallback;
}

// The message comes by value, so the coroutine has its own copy while it waits. A missing event,
// view or client, an empty or too large download and an Error all give nullopt.
Task<std::optional<SuggestionMedia>> loadMedia(ChatController& chat, SuggestionMessage message) {
    try {
        const auto event = chat.eventById(matrix::EventId(message.eventId.value_or(QString())));
        if (!event) co_return std::nullopt;
        const auto view = chat.viewFor(event->id);
        if (!view) co_return std::nullopt;
        matrix::Client* client = chat.client();
        if (!client) co_return std::nullopt;
        matrix::Media& media = client->media();
        if (view->kind == BubbleKind::image || view->kind == BubbleKind::sticker) {
            const QByteArray bytes =
                co_await media.downloadAttachment(event, matrix::AttachmentPart::thumbnail);
            if (bytes.isEmpty() || bytes.size() > kLargestPicture) co_return std::nullopt;
            co_return SuggestionMedia{.imageBytes = bytes,
                                      .imageMimeType = mimeTypeOf(*event, u"image/jpeg"_qs)};
        }
        // A transcribed voice message has a different body, and goes as text alone.
        if (view->kind == BubbleKind::audio && view->isVoice && message.body == u"[Voice message]") {
            const QByteArray bytes = co_await media.downloadAttachment(event);
            if (bytes.isEmpty() || bytes.size() > kLargestAudio) co_return std::nullopt;
            co_return SuggestionMedia{.audioBytes = bytes,
                                      .audioMimeType = mimeTypeOf(*event, u"audio/ogg"_qs)};
        }
    } catch (const Error&) {
        // Left out silently: the context goes without it.
    }
    co_return std::nullopt;
}

// Gives suggestionSourceFor a Task for the case in which there is no chat left to load from.
Task<std::vector<SuggestionMessage>> unchanged(std::vector<SuggestionMessage> messages) {
    co_return messages;
}

}  // namespace

std::vector<SuggestionMessage> roomSuggestionContext(ChatController& chat,
                                                     const TranscriptLookup& transcriptOf) {
    std::vector<SuggestionMessage> messages;
    const matrix::Timeline* timeline = chat.timeline();
    if (!timeline) return messages;
    // The timeline runs from newest to oldest, so stopping at the limit keeps the newest messages.
    // Events that yield no message do not count towards it.
    for (const auto& event : timeline->events()) {
        if (std::ssize(messages) >= kSuggestionContextSize) break;
        if (auto message = suggestionOf(chat, event, transcriptOf)) messages.push_back(std::move(*message));
    }
    // From here on the last element is the newest, which loadAiMediaContext and isStale rely on.
    std::ranges::reverse(messages);
    return messages;
}

// Walks from the newest event to the first that yields a message, and lets that one decide: an own
// message gives nullopt, even if one from someone else lies behind it.
std::optional<matrix::EventId> latestIncomingMessageId(ChatController& chat) {
    const matrix::Timeline* timeline = chat.timeline();
    if (!timeline) return std::nullopt;
    for (const auto& event : timeline->events()) {
        // No transcript lookup is needed, as a voice message yields a text with or without one.
        const auto message = suggestionOf(chat, event, {});
        if (!message) continue;
        if (message->isOwn || message->eventId.value_or(QString()).isEmpty()) return std::nullopt;
        return matrix::EventId(*message->eventId);
    }
    return std::nullopt;
}

Task<std::vector<SuggestionMessage>> loadAiMediaContext(ChatController& chat,
                                                        std::vector<SuggestionMessage> messages) {
    if (messages.empty() || !chat.timeline()) co_return messages;
    // With 5 messages this is 3, so indices 3 and 4 are looked at; with 1 it is max(0, -1) = 0.
    const qsizetype first = std::max<qsizetype>(0, std::ssize(messages) - kMediaMessages);
    std::vector<std::pair<qsizetype, Task<std::optional<SuggestionMedia>>>> loads;
    for (qsizetype i = first; i < std::ssize(messages); ++i) {
        // The index travels with the task: messages without an event id are passed over, so
        // positions in the two lists can differ.
        if (messages[i].eventId) loads.emplace_back(i, loadMedia(chat, messages[i]));
    }
    for (auto& [index, load] : loads) {
        const auto media = co_await std::move(load);
        if (!media || (!media->hasImage() && !media->hasAudio())) continue;
        SuggestionMessage& message = messages[index];
        message = {.sender = message.sender,
                   .body = message.body,
                   .isOwn = message.isOwn,
                   .media = *media,
                   .eventId = message.eventId,
                   .time = message.time};
    }
    co_return messages;
}

// The id, name and directness are read now, the messages and media when the functions are called.
// Without a room there is no name, and isDirect is false.
SuggestionSource suggestionSourceFor(ChatController& chat, TranscriptLookup transcriptOf) {
    const matrix::Room* room = chat.room();
    // Becomes null when the controller is destroyed, which the returned functions may outlive.
    const QPointer<ChatController> guarded(&chat);
    return {.roomId = chat.roomId().toString(),
            .roomName = room ? std::optional(roomDisplayName(*room)) : std::nullopt,
            .isDirect = room && room->isDirect(),
            .messages =
                [guarded, transcriptOf] {
                    return guarded ? roomSuggestionContext(*guarded, transcriptOf)
                                   : std::vector<SuggestionMessage>();
                },
            .loadMedia =
                [guarded](std::vector<SuggestionMessage> messages) {
                    return guarded ? loadAiMediaContext(*guarded, std::move(messages))
                                   : unchanged(std::move(messages));
                }};
}

}  // namespace ostrel
