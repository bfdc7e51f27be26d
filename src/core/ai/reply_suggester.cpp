/*
 * Runs the AI requests of a room: it gathers the messages, has the configured provider complete a
 * prompt, and cleans the reply. The public request methods check their input and the room's
 * availability, then run their "With" counterpart inside whileAvailable, which lists the request
 * in _running and hands it a stop token. A change of the settings or mutes goes through that list
 * and stops what is no longer allowed. Where AI is unavailable suggest returns an empty list,
 * while the other two throw.
 */
#include "core/ai/reply_suggester.h"

#include "base/async.h"
#include "core/ai/ai_settings.h"
#include "core/ai/style_learning.h"

namespace ostrel {
namespace {

// Used for suggestions and for instructed replies; an answer to a question gets twice as many.
constexpr int kReplyTokens = 1200;
constexpr int kAnswerTokens = 2400;
constexpr int kRetries = 2;
constexpr Duration kChatTimeout = 45s;

// Also what a caller gets when the room is muted, since isAvailableIn does not tell the two cases
// apart.
AiException notConfigured() {
    return {AiErrorKind::badRequest, &AiErrorsStrings::notConfigured};
}

AiException noAnswer() {
    return {AiErrorKind::badResponse, &AiErrorsStrings::noAnswer};
}

/// The outcome of `task`, or `Cancelled` as soon as a stop is requested. The work itself goes on, unless it
/// heeds the same token.
template <typename T>
Task<T> unlessStopped(std::stop_token stop, Task<T> task) {
    // The stop callback and the forwarded task both report to this one completer, and the caller
    // waits for nothing else.
    const Completer<T> first;
    // If the stop was requested before this point, the callback runs right here in the
    // constructor.
    const std::stop_callback onStop(stop, [first] { first.fail(std::make_exception_ptr(Cancelled{})); });
    // Detached, so that a task which ignores the token can run to its end without holding up the
    // caller.
    forwardOutcome(std::move(task), first).detach();
    co_return co_await first.task();
}

/// Voice messages as the words they said, where the service can transcribe them.
Task<std::vector<SuggestionMessage>> resolveMedia(std::vector<SuggestionMessage> messages,
                                                  AiProvider provider, QString model, std::stop_token stop) {
    // Without a transcription model the bodies stay as the chat supplied them.
    if (model.isEmpty()) co_return messages;
    for (SuggestionMessage& message : messages) {
        if (!message.media || !message.media->hasAudio()) continue;
        try {
            const QString type = message.media->audioMimeType.value_or(u"audio/ogg"_qs);
            message.body =
                (co_await provider.transcribe(*message.media->audioBytes, type, model, std::nullopt, stop))
                    .trimmed();
        } catch (const AiException&) {
            // contentLines compares with exactly this text. If the two drift apart, the prompt
            // quotes the marker as if it had been spoken.
            message.body = u"[Voice message]"_qs;
        }
    }
    co_return messages;
}

}  // namespace

// What prepare hands to a request. It holds the messages themselves, so it does not depend on the
// source after that.
struct ReplySuggester::Prepared {
    AiProvider provider;
    QString model;
    /// The completion's, with the request's stop.
    AiCompletionOptions options;
    ConversationContext context;
};

const Provider<ReplySuggester> replySuggesterProvider([](ProviderScope& scope) {
    return std::make_shared<ReplySuggester>(scope.get(aiSettingsProvider), scope.get(aiRoomMutesProvider),
                                            scope.get(styleLearningProvider), scope.get(clockProvider));
});

ReplySuggester::ReplySuggester(AiSettingsController& settings, AiRoomMutesController& mutes,
                               StyleLearning& style, Clock& clock)
    : _settings(settings), _mutes(mutes), _style(style), _clock(clock) {
    // Either signal can make a room unavailable, so both lead to the same check over the running
    // requests.
    connect(&_settings, &AiSettingsController::changed, this, &ReplySuggester::stopWhereUnavailable);
    connect(&_mutes, &AiRoomMutesController::changed, this, &ReplySuggester::stopWhereUnavailable);
}

bool ReplySuggester::isMutedIn(const QString& roomId) const {
    return _mutes.isMuted(roomId);
}

bool ReplySuggester::isAvailableIn(const QString& roomId) const {
    return _settings.isConfigured() && !isMutedIn(roomId);
}

void ReplySuggester::stopWhereUnavailable() {
    for (const auto& running : _running) {
        // Stopping a request twice does nothing further, so repeated signals do no harm here.
        if (!isAvailableIn(running->roomId)) running->stop.request_stop();
    }
}

template <typename T>
Task<T> ReplySuggester::whileAvailable(QString roomId, std::function<Task<T>(std::stop_token)> work) {
    // Each request gets its own entry, removed by pointer and not by room, so two requests in one
    // room do not end each other's bookkeeping.
    const auto running = std::make_shared<Running>(Running{.roomId = std::move(roomId)});
    _running.push_back(running);
    // Runs on a normal end and on an exception alike, so a failed or cancelled request does not
    // stay in the list.
    const Finally done(this, [this, running] { std::erase(_running, running); });
    const std::stop_token stop = running->stop.get_token();
    // The same token goes to the work, which can abort its exchange, and to the race, which frees
    // the caller at once.
    co_return co_await unlessStopped(stop, work(stop));
}

Task<std::optional<ReplySuggester::Prepared>> ReplySuggester::prepare(SuggestionSource source,
                                                                      std::vector<SuggestionMessage> messages,
                                                                      std::stop_token stop) {
    if (source.loadMedia) messages = co_await source.loadMedia(std::move(messages));
    auto provider = co_await _settings.buildProvider();
    const QString model = _settings.model().trimmed();
    // Availability was checked before the request began, but the settings are read only now, after
    // a possible wait for the media.
    if (!provider || model.isEmpty()) co_return std::nullopt;
    messages =
        co_await resolveMedia(std::move(messages), *provider, _settings.transcribeModel().trimmed(), stop);
    // Cuts from the front, as the newest messages are at the end: of 55 messages the first 15 go.
    if (std::ssize(messages) > kSuggestionContextSize)
        messages.erase(messages.begin(), messages.end() - kSuggestionContextSize);
    co_return Prepared{*provider,
                       model,
                       {.timeout = kChatTimeout, .stop = std::move(stop)},
                       {.messages = std::move(messages),
                        .isDirect = source.isDirect,
                        .roomName = source.roomName,
                        .now = _clock.now()}};
}

StyleReference styleReferenceFor(const StyleProfile& profile, const ReplyCorpus& corpus,
                                 const std::vector<SuggestionMessage>& messages, const QString& roomId) {
    StyleReference style{.profile = profile.toPromptBlock(), .examples = profile.toExamplesBlock()};
    // With too few pairs only the two profile blocks are returned.
    if (std::ssize(corpus.pairs()) < ReplyCorpus::kEnoughPairs) return style;
    // Searches from the end for the newest message of someone else. If its body is blank no older
    // one is tried, and the past exchanges stay empty.
    const auto incoming = std::ranges::find_if(
        messages.rbegin(), messages.rend(), [](const SuggestionMessage& message) { return !message.isOwn; });
    if (incoming != messages.rend() && !incoming->body.trimmed().isEmpty())
        style.pastExchanges = corpus.toPromptBlock(incoming->body, roomId);
    return style;
}

Task<QStringList> ReplySuggester::suggest(SuggestionSource source) {
    if (!isAvailableIn(source.roomId)) co_return {};
    co_return co_await whileAvailable<QStringList>(
        source.roomId, [this, source](std::stop_token stop) { return suggestWith(source, std::move(stop)); });
}

Task<QStringList> ReplySuggester::suggestWith(SuggestionSource source, std::stop_token stop) {
    // An empty conversation ends here, before a provider is built. The other two requests go on
    // without messages.
    auto messages = source.messages ? source.messages() : std::vector<SuggestionMessage>();
    if (messages.empty()) co_return {};
    const auto prepared = co_await prepare(source, std::move(messages), std::move(stop));
    if (!prepared) co_return {};
    // The profile and corpus are read after prepare has finished waiting and are turned into text
    // before complete is awaited, so a reload in between leaves no stale reference behind.
    const auto prompt = buildSuggestionPrompt(
        prepared->context, styleReferenceFor(_style.profileFor(source.roomId), _style.corpus(),
                                             prepared->context.messages, source.roomId));
    const QString reply = co_await prepared->provider.complete(prompt, prepared->model, kReplyTokens,
                                                               kRetries, prepared->options);
    co_return parseSuggestions(reply);
}

Task<QString> ReplySuggester::answerInstruction(SuggestionSource source, QString instruction) {
    // Trimmed first, so that an instruction of nothing but spaces is refused as empty.
    instruction = instruction.trimmed();
    if (instruction.isEmpty()) throw AiException(AiErrorKind::badRequest, &AiErrorsStrings::writeInstruction);
    if (!isAvailableIn(source.roomId)) throw notConfigured();
    co_return co_await whileAvailable<QString>(
        source.roomId, [this, source, instruction](std::stop_token stop) {
            return answerInstructionWith(source, instruction, std::move(stop));
        });
}

Task<QString> ReplySuggester::answerInstructionWith(SuggestionSource source, QString instruction,
                                                    std::stop_token stop) {
    const auto prepared = co_await prepare(
        source, source.messages ? source.messages() : std::vector<SuggestionMessage>(), std::move(stop));
    if (!prepared) throw notConfigured();
    const auto prompt =
        buildInstructionPrompt(prepared->context, instruction,
                               styleReferenceFor(_style.profileFor(source.roomId), _style.corpus(),
                                                 prepared->context.messages, source.roomId));
    const QString reply = co_await prepared->provider.complete(prompt, prepared->model, kReplyTokens,
                                                               kRetries, prepared->options);
    // The whole reply is cleaned as one text. One that opens like "Sure, here is" comes back empty
    // and ends as noAnswer too.
    const QString cleaned = cleanSuggestion(reply);
    if (cleaned.isEmpty()) throw noAnswer();
    co_return cleaned;
}

Task<QString> ReplySuggester::answerQuestion(SuggestionSource source, QString question) {
    question = question.trimmed();
    if (question.isEmpty()) throw AiException(AiErrorKind::badRequest, &AiErrorsStrings::askQuestion);
    if (!isAvailableIn(source.roomId)) throw notConfigured();
    co_return co_await whileAvailable<QString>(source.roomId, [this, source, question](std::stop_token stop) {
        return answerQuestionWith(source, question, std::move(stop));
    });
}

Task<QString> ReplySuggester::answerQuestionWith(SuggestionSource source, QString question,
                                                 std::stop_token stop) {
    const auto prepared = co_await prepare(
        source, source.messages ? source.messages() : std::vector<SuggestionMessage>(), std::move(stop));
    if (!prepared) throw notConfigured();
    const QString reply =
        co_await prepared->provider.complete(buildQuestionPrompt(prepared->context, question),
                                             prepared->model, kAnswerTokens, kRetries, prepared->options);
    // Only trimmed, because an answer may be a list whose bullets and line breaks have to survive.
    const QString answer = reply.trimmed();
    if (answer.isEmpty()) throw noAnswer();
    co_return answer;
}

}  // namespace ostrel
