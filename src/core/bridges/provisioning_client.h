#pragma once

#include <memory>
#include <stop_token>

#include <QMap>
#include <QUrl>

#include "base/clock.h"
#include "base/error.h"
#include "base/json.h"
#include "base/provider.h"
#include "base/task.h"
#include "core/bridges/bridge_network.h"
#include "core/l10n/catalogue.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

class HttpClient;
struct BridgeDirectory;
struct BridgeEndpoint;

/// A login method that a bridge offers, such as "qr" or "phone".
struct LoginFlow {
    QString id;
    QString name;

    bool operator==(const LoginFlow&) const = default;
};

/// An account on the other network that is already linked.
struct BridgedLogin {
    QString id;
    QString name;
    std::optional<QString> stateEvent;

    /// The bridge has lost the login and it must be made again.
    bool needsAttention() const;
    bool operator==(const BridgedLogin&) const = default;
};

struct WhoAmI {
    QList<LoginFlow> loginFlows;
    QList<BridgedLogin> logins;
};

/// What to show while the bridge waits for the phone.
struct DisplayAndWait {
    QString type;  ///< "qr" or "code", or what else the bridge sends.
    std::optional<QString> data;

    bool operator==(const DisplayAndWait&) const = default;
};

struct LoginInputField {
    QString id;
    QString type;  ///< "phone_number", "code", "2fa_code", "password", "email", or another.
    QString name;

    bool operator==(const LoginInputField&) const = default;
};

enum class LoginStepKind { userInput, displayAndWait, complete, unsupported };

/// One step of a running login.
struct LoginStep {
    QString loginId;
    QString stepId;
    QString type;
    QString instructions;
    std::optional<DisplayAndWait> displayAndWait;
    QList<LoginInputField> fields;

    LoginStepKind kind() const;
    bool operator==(const LoginStep&) const = default;
};

/// Field id to entered text.
using LoginValues = QMap<QString, QString>;

/// In the order in which they are classified.
enum class ProvisionErrorKind {
    rateLimited,
    sessionExpired,
    notAllowed,
    loginExpired,
    wrongCode,
    wrongPassword,
    phoneNumberInvalid,
    invalidInput,
    timedOut,
    unreachable,
    badResponse,
    generic,
};

ProvisionErrorKind provisionErrorKind(int status, const std::optional<QString>& errorCode);

/// Every failure of a bridge's provisioning service. Its message is the English user text.
class ProvisionException : public Error {
public:
    explicit ProvisionException(ProvisionErrorKind kind, std::optional<QString> detail = std::nullopt);

    /// Classifies an error answer by its status and its "errcode", and keeps its "error" as the detail.
    static ProvisionException fromBody(int status, JsonView body);

    ProvisionErrorKind kind() const { return _kind; }
    /// The server's own words, trimmed; absent when it said nothing.
    const std::optional<QString>& detail() const { return _detail; }
    /// The user text of the kind, with the detail on a line of its own where the kind alone says too little.
    QString describe(Strings strings = StringsEn) const;

private:
    ProvisionErrorKind _kind;
    std::optional<QString> _detail;
};

/// The networks whose bridges could not be left, in the order tried.
class BridgeSignOutException : public Error {
public:
    explicit BridgeSignOutException(QStringList networks);
    const QStringList& networks() const { return _networks; }

private:
    QStringList _networks;
};

/// The empty text gives an empty object; anything that is not a JSON object gives none.
std::optional<Json> decodeProvisionBody(const QString& text);

/// For the requests to bridges, which may hold a connection for minutes.
extern const Provider<HttpClient> bridgeHttpClientProvider;

/// Talks to one bridge on behalf of one account. Destroying it ends its requests.
class ProvisioningClient : public QObject {
public:
    ProvisioningClient(QUrl baseUrl, QString accessToken, matrix::UserId user, HttpClient& http);
    ~ProvisioningClient() override;

    const QUrl& baseUrl() const { return _baseUrl; }

    Task<WhoAmI> whoami();
    Task<LoginStep> startLogin(QString flowId);
    /// A long poll: the bridge answers when the phone has confirmed or the code has expired. A stop ends it
    /// at once.
    Task<LoginStep> waitStep(QString loginId, QString stepId, std::stop_token stop = {});
    Task<LoginStep> submitInput(QString loginId, QString stepId, LoginValues values);
    Task<> cancelLogin(QString loginId);
    Task<> logout(QString loginId);

private:
    Task<Json> request(QByteArray method, QStringList segments, std::optional<Json> body, Duration timeout,
                       std::stop_token stop = {});

    QUrl _baseUrl;
    QString _accessToken;
    matrix::UserId _user;
    HttpClient& _http;
    std::stop_source _closing;
};

/// None while the account has no access token or user id, or when the endpoint belongs to the directory of
/// another server than the account's: the token goes only to the bridges of the account's own server.
std::unique_ptr<ProvisioningClient> provisioningFor(const matrix::Client& client,
                                                    const BridgeDirectory& directory,
                                                    const BridgeEndpoint& endpoint, HttpClient& http);

using ProvisioningClients = std::vector<std::pair<BridgeNetwork, std::unique_ptr<ProvisioningClient>>>;

/// One client per endpoint, in the directory's order.
ProvisioningClients provisioningClientsFor(const matrix::Client& client, const BridgeDirectory& directory,
                                           HttpClient& http);

/// "phone" if wanted and offered, else "qr" if offered, else the first.
std::optional<QString> preferredLoginFlow(const QList<LoginFlow>& flows, bool wantPhone);

/// The stored values for every field of the step, or none if one is missing or empty.
std::optional<LoginValues> replayableInput(const LoginStep& step, const LoginValues& stored);

/// Logs out every login of every bridge, going on past failures, and closes the clients. Throws
/// `BridgeSignOutException` naming the networks that failed.
Task<> signOutOfBridges(ProvisioningClients clients);

}  // namespace ostrel
