/*
 * Runs the AI provider against a scripted HTTPS service and checks what goes over the wire, how
 * replies are read and how failures are worded. The fixture ties provider, HTTP client and fake
 * clock together, so timeouts and retry pauses pass when a test advances the clock. A timed test
 * follows one order: start the call, wait until the request or alarm is there, then move the
 * clock. Answers are scripted on the service before the request that needs them, and its recorded
 * requests show how often and with what the provider called.
 */
#include "core/ai/ai_provider.h"

#include <gmock/gmock.h>

#include "ai/ai_stand_in.h"
#include "base/http_client.h"
#include "core/analyse/schwaerzung.h"
#include "core/utils/describe_error.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

using testing::ElementsAre;

// The 401 case further down repeats this text inside a raw string and expects it back as "[key]",
// so the two must change together.
const QString kKey = u"sk-test-1234567890abcdef"_qs;

struct AiClient : testing::Test {
    AiProvider provider(const QString& baseUrl) { return {kKey, baseUrl, http, clock}; }
    AiProvider provider() { return provider(service.baseUrl().toString()); }

    // The retries come on top of the first attempt: complete(1) against a lasting 503 makes two
    // requests. The 45 seconds run on the fake clock and appear again in the timeout test, both as
    // the advance and in the message.
    Task<QString> complete(int retries = 2, int maxTokens = 1200) {
        return provider().complete({{.role = AiRole::system, .content = "rules"}, {.content = "hi"}}, "m",
                                   maxTokens, retries, {.timeout = 45s});
    }

    /// The failure of a task that must fail.
    template <typename T>
    AiException failureOf(Task<T> task) {
        // Awaiting rethrows what the task threw. An exception of another type is not caught here
        // and fails the test by itself.
        try {
            await(std::move(task));
        } catch (const AiException& failure) {
            return failure;
        }
        // ASSERT macros return void and cannot be used in a function with a result, so the failure
        // is recorded and a placeholder is returned to let the caller finish.
        ADD_FAILURE() << "No failure";
        return {AiErrorKind::badRequest, QString()};
    }

    // Members are built in the order of declaration, and the HTTP client takes the clock, so the
    // clock has to stay first.
    FakeClock clock;
    NetworkHttpClient http{clock};
    AiStandIn service;
};

TEST_F(AiClient, CompletionGoesInTheServicesFormToOneSlashBelowTheRoot) {
    service.reply("Hello");
    // Outer blanks and surplus slashes must both go: "  …/v1///  " still has to end in the target
    // "/v1/chat/completions".
    const QString messy = "  " + service.baseUrl().toString() + "///  ";
    const auto image = AiMessage::userWithImages("look", {"data:image/png;base64,AAAA"});
    EXPECT_EQ(await(provider(messy).complete({image}, "gpt", 1200, 0)), "Hello");

    // value(0) gives an empty request if nothing arrived, so the checks below fail cleanly instead
    // of reading past the end.
    const ServedRequest sent = service.completions().value(0);
    EXPECT_EQ(sent.target, "/v1/chat/completions");
    EXPECT_EQ(sent.headers["authorization"], "Bearer " + kKey.toUtf8());
    EXPECT_EQ(sent.headers["content-type"], "application/json");
    EXPECT_EQ(sent.headers["x-title"], "Ostrel");
    QByteArrayList ours = sent.headerOrder;
    // The transport may add headers of its own, so the order is judged on these four names alone.
    // "http-referer" may appear but is not demanded below.
    ours.removeIf([](const QByteArray& name) {
        return name != "authorization" && name != "content-type" && name != "http-referer" &&
               name != "x-title";
    });
    EXPECT_THAT(ours, testing::IsSupersetOf({"authorization", "content-type", "x-title"}));
    EXPECT_TRUE(std::ranges::is_sorted(ours)) << ours.join(' ').constData();
    // Compared byte for byte, so the order of the fields and the notation of numbers count too: a
    // temperature of 0.8 has to be written as 8E-1.
    EXPECT_EQ(sent.body,
              R"({"model":"gpt","messages":[{"role":"user","content":[{"type":"text","text":"look"},)"
              R"({"type":"image_url","image_url":{"url":"data:image/png;base64,AAAA"}}]}],)"
              R"("temperature":8E-1,"max_tokens":1200,"stream":false})");
}

TEST_F(AiClient, TheReplyIsFoundInEachFormThatServicesUse) {
    struct Case {
        Json message;
        QString expected;
    };
    // In turn: think tags match in any letter case; a reply that is nothing but thoughts is kept
    // whole rather than emptied; blank content gives way to "reasoning_content", where a lone
    // closing tag cuts all before it; and parts, whether objects or bare strings, are joined with
    // nothing between them, "two " and "words" giving "two words".
    const std::vector<Case> cases{
        {Json::object({{"content", "<THINK>plan</think>\n Hi there"}}), "Hi there"},
        {Json::object({{"content", "<think>only thoughts</think>"}}), "<think>only thoughts</think>"},
        {Json::object({{"content", " "}, {"reasoning_content", "mull it over</think>  Answer "}}), "Answer"},
        {Json::object(
             {{"content", Json::array({Json::object({{"type", "text"}, {"text", "two "}}), "words"})}}),
         "two words"},
    };
    for (const Case& c : cases) {
        const auto reply = Json::object({{"choices", Json::array({Json::object({{"message", c.message}})})}});
        // Asserted, because the next line dereferences the optional.
        ASSERT_TRUE(firstChoiceText(reply));
        EXPECT_EQ(withoutThinkBlocks(*firstChoiceText(reply)).trimmed(), c.expected);
    }
    // Some services put the text straight into the choice, with no message around it.
    EXPECT_EQ(firstChoiceText(Json::object({{"choices", Json::array({Json::object({{"text", "legacy"}})})}})),
              u"legacy"_qs);
    EXPECT_FALSE(firstChoiceText(Json::object({{"choices", Json::array()}})));
}

TEST_F(AiClient, ABlankReplyCutByLengthIsAskedAgainAtOnceWithMoreTokensThenRetried) {
    // Two blank answers cut by length: the first leads to the larger request at once, the second
    // to the pause.
    service.server.on("POST", "/chat/completions", script::answer(AiStandIn::completion("", "length")), 2);
    auto answer = complete();
    // The clock has not moved, so the second request cannot have waited for a pause.
    ASSERT_TRUE(eventually([&] { return service.completions().size() == 2; }));
    EXPECT_EQ(service.completions()[0].json()["max_tokens"].toInt(), 1200);
    EXPECT_EQ(service.completions()[1].json()["max_tokens"].toInt(), 4096);

    service.reply("Finally");
    // The alarm must exist before the clock moves; time advanced earlier would not count towards
    // the pause. The next answer is already scripted by then, ready for the third request.
    ASSERT_TRUE(eventually([&] { return clock.hasAlarmIn(2s); }));
    // One millisecond short of the two seconds, to show that nothing is sent early.
    clock.advance(1999ms);
    EXPECT_EQ(service.completions().size(), 2);
    clock.advance(1ms);
    EXPECT_EQ(await(std::move(answer)), "Finally");
    // The raised limit stays for the retry and does not drop back to 1200.
    EXPECT_EQ(service.completions()[2].json()["max_tokens"].toInt(), 4096);
}

TEST_F(AiClient, RetryAfterIsHeededUpToTwentySeconds) {
    // The header counts only between two bounds: 30 seconds are cut to 20, and 1 second is raised
    // to the usual first pause of 2.
    for (const auto& [retryAfter, pause] : {std::pair{"30", 20s}, {"1", 2s}}) {
        // The service outlives each round, so its record is emptied to let the counts below start
        // from zero.
        service.server.clearRequests();
        service.server.once("POST", "/chat/completions",
                            script::answer({429, "{}", {{"Retry-After", retryAfter}}}));
        auto answer = complete();
        ASSERT_TRUE(eventually([&] { return service.completions().size() == 1; }));
        // Scripted after the first request was served, so that one is sure to have met the 429.
        service.reply("ok");
        ASSERT_TRUE(eventually([&] { return clock.hasAlarmIn(pause); }));
        clock.advance(pause - 1ms);
        EXPECT_EQ(service.completions().size(), 1) << retryAfter;
        clock.advance(1ms);
        EXPECT_EQ(await(std::move(answer)), "ok");
    }
}

TEST_F(AiClient, FailuresSayWhatWentWrongAndOnlyTransientOnesAreRetried) {
    struct Case {
        Answer answer;
        AiErrorKind kind;
        QString message;
        /// As a German window shows it.
        QString german;
    };
    // A message found in the body is shown as it is in both languages, with the key masked;
    // without one, a translated text of our own stands in, with the status for the 404. The last
    // body is 5 << 20 = 5,242,880 blanks, which must be reported as too large and not as
    // unreadable.
    const std::vector<Case> cases{
        {{401, {}},
         AiErrorKind::auth,
         "The API key was rejected by the provider.",
         "Der Anbieter hat den API-Schlüssel abgelehnt."},
        {{401, R"({"error":{"message":"Bad key sk-test-1234567890abcdef"}})"},
         AiErrorKind::auth,
         "Bad key [key]",
         "Bad key [key]"},
        {{400, R"({"message":"No such model"})"}, AiErrorKind::badRequest, "No such model", "No such model"},
        {{404, "<html>"},
         AiErrorKind::badRequest,
         "The provider refused the request (404).",
         "Der Anbieter hat die Anfrage abgelehnt (404)."},
        {{200, "not json"},
         AiErrorKind::badResponse,
         "The AI provider sent a reply this client could not read.",
         "Der KI-Anbieter hat eine Antwort geschickt, die sich nicht lesen ließ."},
        {{200, QByteArray(5 << 20, ' ')},
         AiErrorKind::badResponse,
         "The AI provider's answer was too large to read.",
         "Die Antwort des KI-Anbieters war zu groß, um sie zu lesen."},
    };
    for (const Case& c : cases) {
        service.server.clearRequests();
        service.server.once("POST", "/chat/completions", script::answer(c.answer));
        const AiException failure = failureOf(complete());
        EXPECT_EQ(failure.kind(), c.kind) << qPrintable(c.message);
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(describeError(failure, StringsEn), c.message);
        EXPECT_EQ(describeError(failure, StringsDe), c.german);
        // complete() would allow two retries, so a single request shows that none of these kinds
        // is retried.
        EXPECT_EQ(service.completions().size(), 1) << qPrintable(c.message);
    }

    // Nobody listens there.
    const QString closed = "https://127.0.0.1:9/v1";
    const AiException unreachable = failureOf(provider(closed).listModels());
    EXPECT_EQ(unreachable.kind(), AiErrorKind::network);
    EXPECT_EQ(unreachable.message(), "Could not reach the AI provider. Could not connect to 127.0.0.1");
    EXPECT_EQ(describeError(unreachable, StringsDe),
              "Der KI-Anbieter ist nicht erreichbar. Keine Verbindung zu 127.0.0.1");
    // Nor will it be in a moment: a completion fails at once, not after the pauses of its retries.
    auto refused = provider(closed).complete({{.content = "x"}}, "m", 10, 2);
    // Polled without advancing the clock: a retry pause would keep the task unfinished and fail
    // this.
    ASSERT_TRUE(eventually([&] { return refused.isFinished(); }));
    EXPECT_EQ(failureOf(std::move(refused)).message(), unreachable.message());

    service.server.clearRequests();
    // Without a count the answer stays in place, so the retry meets the same 503.
    service.server.on("POST", "/chat/completions", script::answer({503, {}}));
    auto twice = complete(1);
    // Moves time on in small steps until the task ends, so the test does not depend on the length
    // of the pause.
    ASSERT_TRUE(eventually([&] {
        clock.advance(100ms);
        return twice.isFinished();
    }));
    const AiException server = failureOf(std::move(twice));
    EXPECT_EQ(server.message(), "The AI provider had a server error (503).");
    EXPECT_EQ(server.statusCode(), 503);
    EXPECT_EQ(service.completions().size(), 2);
}

TEST_F(AiClient, AStallEndsAfterTheCallersTimeout) {
    service.server.on("POST", "/chat/completions", script::stall());
    auto answer = complete(0);
    // The request must have arrived before the clock jumps, so that the stall is what runs into
    // the timeout.
    ASSERT_TRUE(eventually([&] { return service.completions().size() == 1; }));
    clock.advance(45s);
    const AiException failure = failureOf(std::move(answer));
    EXPECT_EQ(failure.kind(), AiErrorKind::timeout);
    EXPECT_EQ(failure.message(), "The AI provider did not answer within 45 seconds.");
}

TEST_F(AiClient, ABadOrPlainBaseUrlSendsNothing) {
    for (const auto& [url, message] :
         {std::pair{u"just/a/path"_qs, u"That base URL is not a valid address."_qs},
          {u"http://example.invalid/v1"_qs, u"The base URL must start with https://."_qs}}) {
        // Three retries are allowed and the clock stands still, so the refusal must come without
        // any pause.
        const AiException failure = failureOf(provider(url).complete({{.content = "x"}}, "m", 10, 3));
        EXPECT_EQ(failure.kind(), AiErrorKind::badRequest);
        EXPECT_EQ(failure.message(), message);
    }
    EXPECT_TRUE(service.server.requests().isEmpty());
    // Plain HTTP is accepted for the local machine, where example.invalid above was turned away.
    EXPECT_TRUE(isSafeAiAddress(QUrl("http://localhost:8080/v1")));
}

TEST_F(AiClient, ModelsAreListedSortedAndOddEntriesSkipped) {
    // A model may be an object or a bare name; the empty id and the number are skipped. "b" is
    // sent first, so the expected order shows the sorting.
    service.server.on(
        "GET", "/v1/models",
        script::json(Json::object({{"data", Json::array({Json::object({{"id", "b"}, {"owned_by", "x"}}), "a",
                                                         Json::object({{"id", ""}}), 7})}})));
    const auto models = await(provider().listModels());
    EXPECT_THAT(models, ElementsAre(AiModel{"a"}, AiModel{"b", "x"}));
    EXPECT_EQ(service.server.requests("GET", "/v1/models").value(0).headers["authorization"],
              "Bearer " + kKey.toUtf8());

    // "data" has to be an array. A text there is a failure, not an empty list.
    service.server.on("GET", "/v1/models", script::json(Json::object({{"data", "none"}})));
    EXPECT_EQ(failureOf(provider().listModels()).message(), "That endpoint did not return a model list.");
}

TEST_F(AiClient, AudioIsUploadedUnderANameFromItsType) {
    // The parameters after the semicolon are dropped and the subtype becomes the extension. A type
    // that is not recognised falls back to "bin".
    EXPECT_EQ(audioFileName("audio/ogg; codecs=opus"), "audio.ogg");
    EXPECT_EQ(audioFileName("audio/x-m4a"), "audio.bin");
    service.server.on("POST", "/v1/audio/transcriptions", script::json(Json::object({{"text", " spoken "}})));
    // The language is trimmed before it is sent, while the transcript comes back with its blanks.
    EXPECT_EQ(await(provider().transcribe("OggS", "audio/mpeg", "whisper-1", " de ")), " spoken ");
    const QByteArray body = service.server.requests("POST", "/audio/transcriptions").value(0).body;
    EXPECT_TRUE(body.contains(R"(filename="audio.mpeg")"));
    // In a multipart body an empty line ends the headers of a part, so this matches a value that
    // is exactly "de".
    EXPECT_TRUE(body.contains("\r\n\r\nde\r\n"));
}

TEST(AiKeys, LeaveNoTraceInReports) {
    // Three ways a key turns up in text: as an assignment, as a header, and bare, known by its
    // prefix. What takes its place is left open.
    for (const QString& text :
         {u"api_key=abc123secret"_qs, u"x-api-key: abc123secret"_qs, u"used sk-or-v1-abc123secret here"_qs}) {
        EXPECT_FALSE(schwaerze(text).contains(u"abc123secret")) << qPrintable(text);
    }
}

}  // namespace
}  // namespace ostrel::test
