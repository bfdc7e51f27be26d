/*
 * Talks to a bridge's provisioning service over HTTP to list linked accounts, walk a login through
 * its steps and sign out. The network calls of ProvisioningClient go through request(), which
 * builds the address, ties the request to two stop signals and turns transport faults and error
 * answers into ProvisionException; the helpers at the top then copy the JSON answer into plain
 * structs. A login begins with startLogin(), and the loginId and stepId of the returned step go
 * into the next waitStep() or submitInput().
 */
#include "core/bridges/provisioning_client.h"

#include "base/http_client.h"
#include "core/bridges/answer_text.h"
#include "core/bridges/bridge_directory.h"
#include "core/bridges/bridge_strings.h"
#include "matrix/api/api.h"
#include "matrix/client.h"

namespace ostrel {
namespace {

constexpr Duration kWhoAmITimeout = 15s;
constexpr Duration kStepTimeout = 20s;
constexpr Duration kWaitTimeout = 190s;
constexpr Duration kCancelTimeout = 15s;
constexpr qint64 kMaxAnswerBytes = 1 << 20;

// Answers are read strictly: a member of the wrong type is a fault of the bridge that nobody should paper
// over.
void requireType(JsonView value, bool (JsonView::*test)() const, const char* what) {
    // Null passes, and the readers below rely on that for members that may be absent. A number
    // where a string belongs throws JsonError naming the member.
    if (!value.isNull() && !(value.*test)())
        throw JsonError(QStringLiteral("The bridge sent %1 of a wrong type").arg(QLatin1StringView(what)));
}

QString text(JsonView object, const char* key) {
    const JsonView value = object[key];
    requireType(value, &JsonView::isString, key);
    return value.toString();
}

std::optional<QString> optionalText(JsonView object, const char* key) {
    const JsonView value = object[key];
    requireType(value, &JsonView::isString, key);
    return value.asString();
}

/// The objects of an array member, which may be absent.
QList<JsonView> objects(JsonView object, const char* key) {
    const JsonView array = object[key];
    requireType(array, &JsonView::isArray, key);
    QList<JsonView> result;
    for (const JsonView element : array.elements()) {
        if (!element.isObject()) throw JsonError(QStringLiteral("The bridge sent a list of a wrong type"));
        result.append(element);
    }
    return result;
}

// An absent member comes back as a null view, so callers look up members of the result without
// testing it first: a login without "state" simply has no "state_event" there.
JsonView object(JsonView parent, const char* key) {
    const JsonView value = parent[key];
    requireType(value, &JsonView::isObject, key);
    return value;
}

WhoAmI whoAmIFrom(JsonView body) {
    WhoAmI result;
    for (const JsonView flow : objects(body, "login_flows"))
        result.loginFlows.append({.id = text(flow, "id"), .name = text(flow, "name")});
    for (const JsonView login : objects(body, "logins")) {
        const JsonView state = object(login, "state");
        // The code may stand inside "state" or on the login itself, and the nested one wins:
        // BAD_CREDENTIALS inside and CONNECTED outside give BAD_CREDENTIALS. Both are read before
        // the choice, so a wrong type in either rejects the answer.
        std::optional<QString> stateEvent = optionalText(state, "state_event");
        const std::optional<QString> topLevel = optionalText(login, "state_event");
        result.logins.append({.id = text(login, "id"),
                              .name = text(login, "name"),
                              .stateEvent = stateEvent ? stateEvent : topLevel});
    }
    return result;
}

LoginStep stepFrom(JsonView body) {
    LoginStep step{.loginId = text(body, "login_id"),
                   .stepId = text(body, "step_id"),
                   .type = text(body, "type"),
                   .instructions = text(body, "instructions")};
    // The value is dropped; the call is there for its type check, so an id that is not a string
    // still throws. The image_url and description reads below work the same way.
    optionalText(object(body, "complete"), "user_login_id");
    // displayAndWait stays empty unless the answer carries this object, so code that shows a step
    // must test it even when type says display_and_wait.
    if (const JsonView display = body["display_and_wait"]; display.isObject()) {
        optionalText(display, "image_url");
        step.displayAndWait =
            DisplayAndWait{.type = text(display, "type"), .data = optionalText(display, "data")};
    }
    for (const JsonView field : objects(object(body, "user_input"), "fields")) {
        optionalText(field, "description");
        step.fields.append(
            {.id = text(field, "id"), .type = text(field, "type"), .name = text(field, "name")});
    }
    return step;
}

/// An id from the bridge becomes one segment of a path that carries the account's token, so it can neither
/// climb out of the provisioning address nor add a query.
QByteArray pathSegment(const QString& id) {
    // Percent-encoding turns "a/b" into "a%2Fb" and "?" into "%3F" but leaves dots as they are, so
    // "." and ".." have to be turned away here. An empty id would leave an empty segment and
    // address a different path.
    if (id.isEmpty() || id == "." || id == "..") throw ProvisionException(ProvisionErrorKind::badResponse);
    return QUrl::toPercentEncoding(id);
}

// The switch has no default, so a new kind needs a case here; without one, control would reach
// Q_UNREACHABLE, which is undefined behaviour in a release build.
QString describeKind(ProvisionErrorKind kind, Strings strings) {
    const BridgeStrings texts(strings);
    switch (kind) {
        case ProvisionErrorKind::rateLimited: return texts.rateLimited();
        case ProvisionErrorKind::sessionExpired: return texts.sessionExpired();
        case ProvisionErrorKind::notAllowed: return texts.notAllowed();
        case ProvisionErrorKind::loginExpired: return texts.loginExpired();
        case ProvisionErrorKind::wrongCode: return texts.wrongCode();
        case ProvisionErrorKind::wrongPassword: return texts.wrongPassword();
        case ProvisionErrorKind::phoneNumberInvalid: return texts.phoneNumberInvalid();
        case ProvisionErrorKind::invalidInput: return texts.invalidInput();
        case ProvisionErrorKind::timedOut: return texts.timedOut();
        case ProvisionErrorKind::unreachable:
        case ProvisionErrorKind::badResponse: return texts.unreachable();
        case ProvisionErrorKind::generic: return texts.generic();
    }
    Q_UNREACHABLE();
}

}  // namespace

const Provider<HttpClient> bridgeHttpClientProvider([](ProviderScope& scope) {
    return std::make_unique<NetworkHttpClient>(scope.get(clockProvider));
});

bool BridgedLogin::needsAttention() const {
    return stateEvent == "BAD_CREDENTIALS" || stateEvent == "LOGGED_OUT" || stateEvent == "UNKNOWN_ERROR";
}

LoginStepKind LoginStep::kind() const {
    // The type text alone decides, not which members the step carries. An unknown or empty type
    // becomes unsupported instead of an error, so callers have to handle that kind.
    if (type == "user_input") return LoginStepKind::userInput;
    if (type == "display_and_wait") return LoginStepKind::displayAndWait;
    if (type == "complete") return LoginStepKind::complete;
    return LoginStepKind::unsupported;
}

// The first match wins, so the order of the tests carries meaning. The code is upper-cased, and
// one with the bridge prefix is cut to its last part: "fi.mau.net.phone_code_invalid" gives
// PHONE_CODE_INVALID. With status 400 it passes the general tests and ends as wrongCode at CODE,
// before INVALID could make it invalidInput.
ProvisionErrorKind provisionErrorKind(int status, const std::optional<QString>& errorCode) {
    const QString code = errorCode.value_or(QString()).toUpper();
    static const QString kBridgePrefix = "FI.MAU.";
    const QString last = code.startsWith(kBridgePrefix) ? code.section('.', -1) : code;
    if (code == "M_LIMIT_EXCEEDED" || last.contains("RATE_LIMIT") || last == "FLOOD_WAIT" || status == 429)
        return ProvisionErrorKind::rateLimited;
    if (code == "M_UNKNOWN_TOKEN" || code == "M_MISSING_TOKEN" || status == 401)
        return ProvisionErrorKind::sessionExpired;
    if (code == "M_FORBIDDEN" || status == 403) return ProvisionErrorKind::notAllowed;
    // An expired code lands here rather than under wrongCode: PHONE_CODE_EXPIRED contains both
    // words, and this test comes first.
    if (last.contains("TIMEOUT") || last.contains("TIMED_OUT") || last.contains("EXPIRED") ||
        code == "M_NOT_FOUND")
        return ProvisionErrorKind::loginExpired;
    if (last.contains("PASSWORD")) return ProvisionErrorKind::wrongPassword;
    if (last.contains("CODE")) return ProvisionErrorKind::wrongCode;
    if (last.contains("PHONE_NUMBER")) return ProvisionErrorKind::phoneNumberInvalid;
    if (code == "M_INVALID_PARAM" || code == "M_BAD_JSON" || code == "M_NOT_JSON" || last.contains("INVALID"))
        return ProvisionErrorKind::invalidInput;
    return ProvisionErrorKind::generic;
}

ProvisionException::ProvisionException(ProvisionErrorKind kind, std::optional<QString> detail)
    : Error(describeKind(kind, StringsEn)), _kind(kind), _detail(std::move(detail)) {
    if (_detail) _detail = _detail->trimmed();
    if (_detail && _detail->isEmpty()) _detail.reset();
}

ProvisionException ProvisionException::fromBody(int status, JsonView body) {
    return ProvisionException(provisionErrorKind(status, body["errcode"].asString()),
                              body["error"].asString());
}

QString ProvisionException::describe(Strings strings) const {
    const QString text = describeKind(_kind, strings);
    const bool detailHelps = _kind == ProvisionErrorKind::generic ||
                             _kind == ProvisionErrorKind::invalidInput ||
                             _kind == ProvisionErrorKind::notAllowed;
    return detailHelps && _detail ? text + '\n' + *_detail : text;
}

// The base class is initialised before the member, so join() reads the list before it is moved
// from.
BridgeSignOutException::BridgeSignOutException(QStringList networks)
    : Error("Could not disconnect: " + networks.join(", ")), _networks(std::move(networks)) {}

std::optional<Json> decodeProvisionBody(const QString& text) {
    // An empty body counts as a valid answer, whereas "[]" parses but gives none because it is not
    // an object.
    if (text.isEmpty()) return Json::object();
    std::optional<Json> json = Json::tryParse(text.toUtf8());
    if (!json || !json->view().isObject()) return std::nullopt;
    return json;
}

ProvisioningClient::ProvisioningClient(QUrl baseUrl, QString accessToken, matrix::UserId user,
                                       HttpClient& http)
    : _baseUrl(std::move(baseUrl)),
      _accessToken(std::move(accessToken)),
      _user(std::move(user)),
      _http(http) {}

ProvisioningClient::~ProvisioningClient() {
    // Runs the stop callbacks of requests still in flight, which abort them. After its await,
    // request() touches nothing but its own locals, and new code there must keep to that, since
    // the client may be gone by then.
    _closing.request_stop();
}

Task<Json> ProvisioningClient::request(QByteArray method, QStringList segments, std::optional<Json> body,
                                       Duration timeout, std::stop_token stop) {
    // Put together as encoded bytes, so that the %2F of an id is kept as it is. Query and fragment
    // are removed first because segments are appended at the end: base path /v3 with login, start
    // and qr gives /v3/login/start/qr.
    QByteArray address = _baseUrl.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    for (const QString& segment : segments) address += '/' + pathSegment(segment);
    address += "?user_id=" + QUrl::toPercentEncoding(_user.toString());

    // Either the caller's stop or this client's end aborts the request.
    std::stop_source abort;
    const auto stopAbort = [&abort] { abort.request_stop(); };
    // Declared after abort, so the callbacks are removed before the source they refer to goes
    // away. A callback on a token that is already stopped runs in its constructor, so an earlier
    // stop aborts the request as well.
    const std::stop_callback onClose(_closing.get_token(), stopAbort);
    const std::stop_callback onStop(stop, stopAbort);
    // Both time limits are equal, so a long poll that stays silent is not cut short by the stall
    // limit.
    HttpRequest request{.method = method,
                        .url = QUrl::fromEncoded(address, QUrl::StrictMode),
                        .headers = {{"Authorization", "Bearer " + _accessToken.toUtf8()},
                                    {"Content-Type", "application/json"}},
                        .body = body ? body->serialize() : QByteArray(),
                        .totalTimeout = timeout,
                        .stallTimeout = timeout,
                        .maxBodyBytes = kMaxAnswerBytes,
                        .abort = abort.get_token()};
    if (!request.url.isValid()) throw ProvisionException(ProvisionErrorKind::unreachable);

    std::optional<HttpResponse> response;
    try {
        response = co_await _http.send(std::move(request));
    } catch (const TimeoutError&) {
        throw ProvisionException(ProvisionErrorKind::timedOut);
    } catch (const HttpError&) {
        throw ProvisionException(ProvisionErrorKind::unreachable);
    }
    // The body is decoded before the status is judged. A 502 with an HTML page gives badResponse
    // and a 429 with such a page rateLimited, whereas a 500 with an empty body decodes to an empty
    // object and ends as generic.
    std::optional<Json> answer = decodeProvisionBody(answerText(*response));
    if (!answer) {
        throw ProvisionException(response->status == 429 ? ProvisionErrorKind::rateLimited
                                                         : ProvisionErrorKind::badResponse);
    }
    if (response->status >= 400) throw ProvisionException::fromBody(response->status, *answer);
    co_return std::move(*answer);
}

Task<WhoAmI> ProvisioningClient::whoami() {
    // The answer is a temporary that lives until the end of this statement, long enough because
    // whoAmIFrom() copies the strings out. The calls that use stepFrom() rely on the same.
    co_return whoAmIFrom(co_await request("GET", {"whoami"}, std::nullopt, kWhoAmITimeout));
}

Task<LoginStep> ProvisioningClient::startLogin(QString flowId) {
    co_return stepFrom(co_await request("POST", {"login", "start", flowId}, std::nullopt, kStepTimeout));
}

Task<LoginStep> ProvisioningClient::waitStep(QString loginId, QString stepId, std::stop_token stop) {
    co_return stepFrom(co_await request("POST", {"login", "step", loginId, stepId, "display_and_wait"},
                                        std::nullopt, kWaitTimeout, std::move(stop)));
}

Task<LoginStep> ProvisioningClient::submitInput(QString loginId, QString stepId, LoginValues values) {
    Json body = Json::object();
    for (const auto& [id, value] : values.asKeyValueRange()) body.set(id, value);
    co_return stepFrom(co_await request("POST", {"login", "step", loginId, stepId, "user_input"},
                                        std::move(body), kStepTimeout));
}

Task<> ProvisioningClient::cancelLogin(QString loginId) {
    // The answer is discarded, yet it must still be empty or a JSON object, or request() throws
    // badResponse.
    co_await request("POST", {"login", "cancel", loginId}, std::nullopt, kCancelTimeout);
}

Task<> ProvisioningClient::logout(QString loginId) {
    co_await request("POST", {"logout", loginId}, std::nullopt, kCancelTimeout);
}

std::unique_ptr<ProvisioningClient> provisioningFor(const matrix::Client& client,
                                                    const BridgeDirectory& directory,
                                                    const BridgeEndpoint& endpoint, HttpClient& http) {
    const QString& token = client.api().accessToken();
    const matrix::UserId& user = client.userId();
    if (token.isEmpty() || user.isEmpty() || user.serverName() != directory.server) return nullptr;
    QUrl base = endpoint.provisioning;
    base.setPath(base.path() + "/v3");
    return std::make_unique<ProvisioningClient>(base, token, user, http);
}

ProvisioningClients provisioningClientsFor(const matrix::Client& client, const BridgeDirectory& directory,
                                           HttpClient& http) {
    ProvisioningClients clients;
    for (const BridgeEndpoint& endpoint : directory.endpoints) {
        auto provisioning = provisioningFor(client, directory, endpoint, http);
        // A null depends on the account and the directory, not on the endpoint, so if one client
        // cannot be made, none can.
        if (!provisioning) return {};
        clients.emplace_back(endpoint.network, std::move(provisioning));
    }
    return clients;
}

std::optional<QString> preferredLoginFlow(const QList<LoginFlow>& flows, bool wantPhone) {
    if (flows.isEmpty()) return std::nullopt;
    const auto offers = [&](const QString& id) { return std::ranges::count(flows, id, &LoginFlow::id) > 0; };
    if (wantPhone && offers("phone")) return "phone";
    if (offers("qr")) return "qr";
    return flows.front().id;
}

std::optional<LoginValues> replayableInput(const LoginStep& step, const LoginValues& stored) {
    // A step without fields has nothing to replay; without this test it would yield an empty map
    // that looks like a complete answer.
    if (step.fields.isEmpty()) return std::nullopt;
    LoginValues values;
    for (const LoginInputField& field : step.fields) {
        // value() gives an empty string for an unknown id, so one test covers missing and empty.
        const QString value = stored.value(field.id);
        if (value.isEmpty()) return std::nullopt;
        values.insert(field.id, value);
    }
    return values;
}

Task<> signOutOfBridges(ProvisioningClients clients) {
    QStringList failed;
    for (auto& [network, client] : clients) {
        // The try covers the whole bridge, so a network is noted at most once however many logins
        // it has, and the loop then goes on with the next one.
        try {
            const WhoAmI me = co_await client->whoami();
            for (const BridgedLogin& login : me.logins) co_await client->logout(login.id);
        } catch (const std::exception&) {
            failed.append(infoOf(network).label);
        }
        client.reset();
    }
    if (!failed.isEmpty()) throw BridgeSignOutException(failed);
}

}  // namespace ostrel
