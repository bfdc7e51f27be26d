/*
 * Runs a ProvisioningClient against a scripted TLS server and checks the requests it sends, the
 * answers it parses and the exceptions it throws. The fixture holds a clock, an HTTP client built
 * on that clock, and one server. A test scripts answers by method and path pattern, awaits a
 * client call, then reads back what the server recorded. The ProvisionRules tests call free
 * functions directly and need no server.
 */
#include <gtest/gtest.h>

#include "base/http_client.h"
#include "core/bridges/provisioning_client.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

const QString kUser = "@alice:localhost";

/// A bridge's provisioning service over TLS, and a client for it.
class Provisioning : public testing::Test {
protected:
    // Token and user are the same for each client made here, so the tests can compare whole header
    // values and request targets as literal strings.
    std::unique_ptr<ProvisioningClient> connect(const ScriptedServer& server, const QString& base) {
        return std::make_unique<ProvisioningClient>(server.url(base), "secret-token", matrix::UserId(kUser),
                                                    http);
    }
    std::unique_ptr<ProvisioningClient> connect() { return connect(bridge, "/_ostrel/bridges/whatsapp/v3"); }

    /// The failure of a whoami against the scripted answer.
    ProvisionException failureOf(const Answer& answer) {
        // Each call scripts its own answer and makes its own client, so a test can go through a
        // whole table of failures on the one server.
        bridge.once("GET", "/whoami$", script::answer(answer));
        const auto client = connect();
        try {
            // Only a ProvisionException is turned into a return value. An exception of an
            // unrelated type, such as one from the transport, passes through and fails the test.
            await(client->whoami());
        } catch (const ProvisionException& failure) {
            return failure;
        }
        // ADD_FAILURE records the failure and carries on, where a fatal assertion would need a
        // function returning void. The exception returned below merely satisfies the return type:
        // even a case that expects generic has failed by then.
        ADD_FAILURE() << "No ProvisionException";
        return ProvisionException(ProvisionErrorKind::generic);
    }

    // The client is built from the clock, so the clock must be declared first. Members are
    // destroyed in reverse order, so it also outlives the client.
    FakeClock clock;
    NetworkHttpClient http{clock};
    ScriptedServer bridge{{.tls = ScriptedServer::Tls::trusted}};
};

TEST_F(Provisioning, WhoAmIIsAskedWithTheTokenAndTheUser) {
    // The first login carries two states that disagree: LOGGED_OUT nested under "state" and
    // CONNECTED beside it. The test expects the nested one to win, so l1 needs attention. The
    // second login has only the outer CONNECTED and needs none.
    bridge.once(
        "GET", "/whoami$",
        script::json(Json::object(
            {{"login_flows", Json::array({Json::object({{"id", "qr"}, {"name", "QR"}})})},
             {"logins", Json::array({Json::object({{"id", "l1"},
                                                   {"name", "+49 151"},
                                                   {"state", Json::object({{"state_event", "LOGGED_OUT"}})},
                                                   {"state_event", "CONNECTED"}}),
                                     Json::object({{"id", "l2"}, {"state_event", "CONNECTED"}})})}})));
    const auto client = connect();
    const WhoAmI me = await(client->whoami());

    const ServedRequest request = bridge.requests("GET", "/whoami").front();
    // The user id travels as a query parameter with its reserved characters escaped: @ becomes %40
    // and : becomes %3A.
    EXPECT_EQ(request.target, "/_ostrel/bridges/whatsapp/v3/whoami?user_id=%40alice%3Alocalhost");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer secret-token");
    // The JSON content type is expected even on this GET, which has no body.
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(me.loginFlows, (QList<LoginFlow>{{"qr", "QR"}}));
    ASSERT_EQ(me.logins.size(), 2);
    EXPECT_TRUE(me.logins[0].needsAttention());
    EXPECT_FALSE(me.logins[1].needsAttention());
}

TEST_F(Provisioning, IdsFromTheBridgeStayOneSegmentOfThePath) {
    // One pattern answers both the start and the step request below, since both paths contain
    // /login/.
    bridge.on("POST", "/login/", script::json(Json::object({{"type", "complete"}})));
    const auto client = connect();
    // Left unescaped, the slash would add a path segment, the question mark would begin the query
    // and the hash would cut off the rest as a fragment.
    await(client->startLogin("a/b?c#d"));
    // Escaping the slash turns ../.. into ..%2F.., which is no longer a dot segment and so cannot
    // climb up the path. The phone number has spaces around it to show that input values are sent
    // exactly as given, without trimming.
    await(client->submitInput("../..", "x y", {{"phone_number", "  +49 151 "}}));
    const QList<ServedRequest> requests = bridge.requests("POST", "/login/");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].target,
              "/_ostrel/bridges/whatsapp/v3/login/start/a%2Fb%3Fc%23d?user_id=%40alice%3Alocalhost");
    EXPECT_EQ(
        requests[1].target,
        "/_ostrel/bridges/whatsapp/v3/login/step/..%2F../x%20y/user_input?user_id=%40alice%3Alocalhost");
    EXPECT_EQ(requests[1].json(), Json::object({{"phone_number", "  +49 151 "}}));

    // Escaping cannot help these ids: dots are unreserved characters and stay as they are, so .
    // and .. would remain dot segments, and an empty id would leave an empty segment. The client
    // is expected to throw instead, without a cancel request reaching the server.
    for (const QString& id : QStringList{"", ".", ".."}) {
        try {
            await(client->cancelLogin(id));
            ADD_FAILURE() << "Sent the id " << id.toStdString();
        } catch (const ProvisionException& refused) {
            EXPECT_EQ(refused.kind(), ProvisionErrorKind::badResponse);
        }
    }
    EXPECT_EQ(bridge.count("POST", "/cancel"), 0);
}

TEST_F(Provisioning, FailuresAreToldInTheUsersWords) {
    // The 502 and 429 cases both lack a JSON body, yet only the 429 keeps a meaning of its own,
    // taken from its status. For generic failures the bridge's own error text is trimmed and put
    // on a second line, so "  bridge broke  " adds "bridge broke" while a blank text adds nothing.
    // The last case has a success status but an array where whoami needs an object, and counts as
    // a bad response.
    const struct {
        Answer answer;
        ProvisionErrorKind kind;
        QString english;
    } cases[] = {
        {Answer::matrixError(400, "FI.MAU.LOGIN_TIMEOUT"), ProvisionErrorKind::loginExpired,
         "The code has expired. Start again to get a new one."},
        {{.status = 502,
          .body = "<html><body>Bad gateway</body></html>",
          .headers = {{"content-type", "text/html"}}},
         ProvisionErrorKind::badResponse,
         "Could not reach the server. Check your connection."},
        {{.status = 429, .body = "<html>slow down</html>"},
         ProvisionErrorKind::rateLimited,
         "Too many attempts. Wait a moment and try again."},
        {{.status = 500, .body = R"({"errcode":"M_UNKNOWN","error":"  bridge broke  "})"},
         ProvisionErrorKind::generic,
         "Something went wrong. Try again.\nbridge broke"},
        {{.status = 500, .body = R"({"errcode":"M_UNKNOWN","error":"   "})"},
         ProvisionErrorKind::generic,
         "Something went wrong. Try again."},
        {{.status = 404}, ProvisionErrorKind::generic, "Something went wrong. Try again."},
        {{.status = 401},
         ProvisionErrorKind::sessionExpired,
         "Your session needs to be refreshed. Sign in again."},
        {{.status = 400, .body = R"({"errcode":"FI.MAU.BAD_CODE","error":"wrong"})"},
         ProvisionErrorKind::wrongCode,
         "That code is not right. Check it and try again."},
        {{.status = 200, .body = "[]"},
         ProvisionErrorKind::badResponse,
         "Could not reach the server. Check your connection."},
    };
    for (const auto& [answer, kind, english] : cases) {
        const ProvisionException failure = failureOf(answer);
        EXPECT_EQ(failure.kind(), kind) << answer.body.toStdString();
        EXPECT_EQ(failure.describe(), english);
    }
    // The language is chosen when the failure is described, not when it is thrown: the same
    // exception type yields the German text once it is given the German strings. The status is 400
    // here, so the rate limit is recognised from the code alone.
    EXPECT_EQ(failureOf(Answer::matrixError(400, "M_LIMIT_EXCEEDED")).describe(StringsDe),
              "Zu viele Versuche. Warte einen Moment und versuch es dann noch einmal.");
}

TEST(ProvisionRules, ClassifiesByCodeBeforeStatus) {
    // The code decides where it is known: M_LIMIT_EXCEEDED means a rate limit even with status
    // 400. M_NOT_FOUND is the exception, meaning an expired login with 404 but a refusal with 403.
    // Lower-case m_forbidden shows that case does not matter. WRONG_PASSWORD_CODE contains both
    // PASSWORD and CODE and must come out as a wrong password, so the order in which the
    // classifier looks for such words matters.
    const struct {
        int status;
        // Empty stands for an answer without an error code, where only the status is left to go
        // by.
        std::optional<QString> code;
        ProvisionErrorKind kind;
    } cases[] = {
        {400, "M_LIMIT_EXCEEDED", ProvisionErrorKind::rateLimited},
        {400, "FI.MAU.WA.FLOOD_WAIT", ProvisionErrorKind::rateLimited},
        {401, std::nullopt, ProvisionErrorKind::sessionExpired},
        {400, "m_forbidden", ProvisionErrorKind::notAllowed},
        {404, "M_NOT_FOUND", ProvisionErrorKind::loginExpired},
        {403, "M_NOT_FOUND", ProvisionErrorKind::notAllowed},
        {400, "FI.MAU.WRONG_PASSWORD_CODE", ProvisionErrorKind::wrongPassword},
        {400, "FI.MAU.INVALID_PHONE_NUMBER", ProvisionErrorKind::phoneNumberInvalid},
        {400, "FI.MAU.INVALID_CODE", ProvisionErrorKind::wrongCode},
        {400, "M_BAD_JSON", ProvisionErrorKind::invalidInput},
        {500, "M_UNKNOWN", ProvisionErrorKind::generic},
    };
    for (const auto& [status, code, kind] : cases)
        EXPECT_EQ(provisionErrorKind(status, code), kind) << code.value_or("none").toStdString();
}

TEST_F(Provisioning, AnswersOfAWrongTypeFailAndAMissingPayloadIsNone) {
    // A string where the list of flows belongs must raise JsonError, not pass for a bridge that
    // offers no flows.
    bridge.once("GET", "/whoami$", script::json(Json::object({{"login_flows", "qr"}})));
    // The step's type is readable but its payload is a string instead of an object. The step keeps
    // its kind and the payload is left empty, so code that shows a step has to check for the
    // payload even when the kind matches.
    bridge.on("POST", "/start/",
              script::json(Json::object({{"type", "display_and_wait"}, {"display_and_wait", "qr"}})));
    const auto client = connect();
    EXPECT_THROW(await(client->whoami()), JsonError);
    const LoginStep step = await(client->startLogin("qr"));
    EXPECT_EQ(step.kind(), LoginStepKind::displayAndWait);
    EXPECT_FALSE(step.displayAndWait);

    // This matches the same requests as the standing answer above and is expected to be used
    // first. Its body is empty, so the step has no type and comes out as unsupported instead of
    // throwing.
    bridge.once("POST", "/start/", script::answer({.status = 200}));
    EXPECT_EQ(await(client->startLogin("qr")).kind(), LoginStepKind::unsupported);
}

TEST(ProvisionRules, ChoosesTheFlowAndReplaysOnlyCompleteInput) {
    const QList<LoginFlow> both = {{"qr", "QR"}, {"phone", "Phone"}};
    // The second argument turns the preference from qr to phone when both are offered. It is only
    // a preference: with nothing but cookies on offer, cookies is chosen, and without flows there
    // is no choice.
    EXPECT_EQ(preferredLoginFlow(both, false), "qr");
    EXPECT_EQ(preferredLoginFlow(both, true), "phone");
    EXPECT_EQ(preferredLoginFlow({{"cookies", "Cookies"}}, true), "cookies");
    EXPECT_EQ(preferredLoginFlow({}, false), std::nullopt);

    const LoginStep step{.fields = {{.id = "phone_number"}, {.id = "code"}}};
    // Input is replayed only if each field of the step has a non-empty value. A missing code and
    // an empty code both give nothing, while values the step did not ask for, such as "other", are
    // dropped.
    EXPECT_EQ(replayableInput(step, {{"phone_number", "+49"}}), std::nullopt);
    EXPECT_EQ(replayableInput(step, {{"phone_number", "+49"}, {"code", ""}}), std::nullopt);
    EXPECT_EQ(replayableInput(step, {{"phone_number", "+49"}, {"code", "12"}, {"other", "x"}}),
              (LoginValues{{"phone_number", "+49"}, {"code", "12"}}));
    // A step without fields gives no input at all, as opposed to an empty set of values that could
    // be submitted.
    EXPECT_EQ(replayableInput(LoginStep{}, {{"code", "12"}}), std::nullopt);
}

TEST_F(Provisioning, SignOutGoesOnPastAFailingBridgeAndNamesIt) {
    ScriptedServer telegram{{.tls = ScriptedServer::Tls::trusted}};
    const auto logins =
        Json::object({{"logins", Json::array({Json::object({{"id", "one"}}), Json::object({{"id", "two"}}),
                                              Json::object({{"id", "three"}})})}});
    bridge.on("GET", "/whoami$", script::json(logins));
    // The first logout succeeds and the second fails. The third has no scripted answer, as it
    // should not be asked for.
    bridge.once("POST", "/logout/one$", script::json(Json::object()));
    bridge.once("POST", "/logout/two$", script::matrixError(500, "M_UNKNOWN"));
    telegram.on("GET", "/whoami$", script::json(logins));
    telegram.on("POST", "/logout/", script::json(Json::object()));

    ProvisioningClients clients;
    // The failing bridge comes first, so that the second one is reached only if signing out goes
    // on after a failure.
    clients.emplace_back(BridgeNetwork::whatsapp, connect(bridge, "/v3"));
    clients.emplace_back(BridgeNetwork::telegram, connect(telegram, "/v3"));
    try {
        await(signOutOfBridges(std::move(clients)));
        ADD_FAILURE() << "The failure went unreported";
    } catch (const BridgeSignOutException& failure) {
        EXPECT_EQ(failure.networks(), QStringList{"WhatsApp"});
        EXPECT_STREQ(failure.what(), "Could not disconnect: WhatsApp");
    }
    // Two requests are login one and the failing login two: the failure ends the work on this
    // bridge, and login three is not tried. The other bridge still gets all three.
    EXPECT_EQ(bridge.count("POST", "/logout/"), 2);
    EXPECT_EQ(telegram.count("POST", "/logout/"), 3);
}

}  // namespace
}  // namespace ostrel::test
