#include "core/ai/reply_suggester.h"

#include "core/ai/ai_settings.h"
#include "core/ai/style_learning.h"

namespace ostrel {
namespace {

constexpr int kReplyTokens = 1200;
constexpr int kAnswerTokens = 2400;
constexpr int kRetries = 2;
constexpr AiCompletionOptions kChatCompletion{.timeout = 45s};

AiException notConfigured() {
    return {AiErrorKind::badRequest, &AiErrorsStrings::notConfigured};
}

AiException noAnswer() {
    return {AiErrorKind::badResponse, &AiErrorsStrings::noAnswer};
}

/// Voice messages as the words they said, where the service can transcribe them.
Task<std::vector<SuggestionMessage>> resolveMedia(std::vector<SuggestionMessage> messages,
                                                  AiProvider provider, QString model) {
    if (model.isEmpty()) co_return messages;
    for (SuggestionMessage& message : messages) {
        if (!message.media || !message.media->hasAudio()) continue;
        try {
            const QString type = message.media->audioMimeType.value_or(u"audio/ogg"_qs);
            message.body = (co_await provider.transcribe(*message.media->audioBytes, type, model)).trimmed();
        } catch (const AiException&) {
            message.body = u"[Voice message]"_qs;
        }
    }
    co_return messages;
}

}  // namespace

struct ReplySuggester::Prepared {
    AiProvider provider;
    QString model;
    ConversationContext context;
};

const Provider<ReplySuggester> replySuggesterProvider([](ProviderScope& scope) {
    return std::make_shared<ReplySuggester>(scope.get(aiSettingsProvider), scope.get(aiRoomMutesProvider),
                                            scope.get(styleLearningProvider), scope.get(clockProvider));
});

bool ReplySuggester::isMutedIn(const QString& roomId) const {
    return _mutes.isMuted(roomId);
}

bool ReplySuggester::isAvailableIn(const QString& roomId) const {
    return _settings.isConfigured() && !isMutedIn(roomId);
}

Task<std::optional<ReplySuggester::Prepared>> ReplySuggester::prepare(
    SuggestionSource source, std::vector<SuggestionMessage> messages) {
    if (source.loadMedia) messages = co_await source.loadMedia(std::move(messages));
    auto provider = co_await _settings.buildProvider();
    const QString model = _settings.model().trimmed();
    if (!provider || model.isEmpty()) co_return std::nullopt;
    messages = co_await resolveMedia(std::move(messages), *provider, _settings.transcribeModel().trimmed());
    if (std::ssize(messages) > kSuggestionContextSize)
        messages.erase(messages.begin(), messages.end() - kSuggestionContextSize);
    co_return Prepared{*provider,
                       model,
                       {.messages = std::move(messages),
                        .isDirect = source.isDirect,
                        .roomName = source.roomName,
                        .now = _clock.now()}};
}

StyleReference styleReferenceFor(const StyleProfile& profile, const ReplyCorpus& corpus,
                                 const std::vector<SuggestionMessage>& messages, const QString& roomId) {
    StyleReference style{.profile = profile.toPromptBlock(), .examples = profile.toExamplesBlock()};
    if (std::ssize(corpus.pairs()) < ReplyCorpus::kEnoughPairs) return style;
    const auto incoming = std::ranges::find_if(
        messages.rbegin(), messages.rend(), [](const SuggestionMessage& message) { return !message.isOwn; });
    if (incoming != messages.rend() && !incoming->body.trimmed().isEmpty())
        style.pastExchanges = corpus.toPromptBlock(incoming->body, roomId);
    return style;
}

Task<QStringList> ReplySuggester::suggest(SuggestionSource source) {
    if (!isAvailableIn(source.roomId)) co_return {};
    auto messages = source.messages ? source.messages() : std::vector<SuggestionMessage>();
    if (messages.empty()) co_return {};
    const auto prepared = co_await prepare(source, std::move(messages));
    if (!prepared) co_return {};
    const auto prompt = buildSuggestionPrompt(
        prepared->context, styleReferenceFor(_style.profileFor(source.roomId), _style.corpus(),
                                             prepared->context.messages, source.roomId));
    const QString reply = co_await prepared->provider.complete(prompt, prepared->model, kReplyTokens,
                                                               kRetries, kChatCompletion);
    co_return parseSuggestions(reply);
}

Task<QString> ReplySuggester::answerInstruction(SuggestionSource source, QString instruction) {
    instruction = instruction.trimmed();
    if (instruction.isEmpty()) throw AiException(AiErrorKind::badRequest, &AiErrorsStrings::writeInstruction);
    if (!isAvailableIn(source.roomId)) throw notConfigured();
    const auto prepared =
        co_await prepare(source, source.messages ? source.messages() : std::vector<SuggestionMessage>());
    if (!prepared) throw notConfigured();
    const auto prompt =
        buildInstructionPrompt(prepared->context, instruction,
                               styleReferenceFor(_style.profileFor(source.roomId), _style.corpus(),
                                                 prepared->context.messages, source.roomId));
    const QString reply = co_await prepared->provider.complete(prompt, prepared->model, kReplyTokens,
                                                               kRetries, kChatCompletion);
    const QString cleaned = cleanSuggestion(reply);
    if (cleaned.isEmpty()) throw noAnswer();
    co_return cleaned;
}

Task<QString> ReplySuggester::answerQuestion(SuggestionSource source, QString question) {
    question = question.trimmed();
    if (question.isEmpty()) throw AiException(AiErrorKind::badRequest, &AiErrorsStrings::askQuestion);
    if (!isAvailableIn(source.roomId)) throw notConfigured();
    const auto prepared =
        co_await prepare(source, source.messages ? source.messages() : std::vector<SuggestionMessage>());
    if (!prepared) throw notConfigured();
    const QString reply =
        co_await prepared->provider.complete(buildQuestionPrompt(prepared->context, question),
                                             prepared->model, kAnswerTokens, kRetries, kChatCompletion);
    const QString answer = reply.trimmed();
    if (answer.isEmpty()) throw noAnswer();
    co_return answer;
}

}  // namespace ostrel
