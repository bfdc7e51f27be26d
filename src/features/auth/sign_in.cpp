/*
 * Holds the steps of signing in that need no screen: tidying an address, probing the server,
 * registering, finishing single sign-on and recording the terms. They throw on failure, except for
 * the terms, and the two describing functions at the end turn those exceptions into text for the
 * user. The login controller chains the steps and picks the describer.
 */
#include "features/auth/sign_in.h"

#include "base/async.h"
#include "base/deployment.h"
#include "base/files.h"
#include "core/matrix/accounts.h"
#include "core/utils/describe_error.h"
#include "features/auth/auth_strings.h"
#include "features/auth/sso_session.h"
#include "matrix/account/account_data.h"
#include "matrix/client.h"
#include "matrix/errors.h"
#include "matrix/session/auth.h"

namespace ostrel {
namespace {

using matrix::MatrixError;

constexpr Duration kCheckTimeout = 20s;

// Gives null when the failure is of another kind. The pointer refers into `failure` and is valid
// no longer than it.
template <typename Kind>
const Kind* as(const std::exception& failure) {
    return dynamic_cast<const Kind*>(&failure);
}

/// The session in which `error` offers a way through that asks for nothing; empty if it offers none.
QString dummySessionOf(const MatrixError& error) {
    // The flow has to consist of the dummy stage alone: a list of [dummy] matches, while [other,
    // dummy] does not. A matching flow without a session gives an empty string too.
    return error.flows().contains(QStringList{matrix::login_type::kDummy}) ? error.session() : QString();
}

}  // namespace

bool HomeserverInfo::supportsPassword() const {
    return loginTypes.contains(matrix::login_type::kPassword);
}

bool HomeserverInfo::supportsSso() const {
    return loginTypes.contains(matrix::login_type::kSso);
}

QUrl normaliseHomeserver(const QString& text) {
    const QString address = text.trimmed().isEmpty() ? deployment::fallbackHomeserver : text.trimmed();
    const QUrl parsed(address.contains("://") ? address : "https://" + address);
    const bool isSecure = parsed.scheme() == "https";
    if (!parsed.isValid() || parsed.host().isEmpty() || !(isSecure || parsed.scheme() == "http"))
        throw AddressError();

    QUrl url =
        parsed.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (url.port() == (isSecure ? 443 : 80)) url.setPort(-1);
    return url;
}

Task<HomeserverInfo> probeHomeserver(matrix::Client& client, QString text) {
    try {
        const auto [baseUrl, loginTypes] = co_await withTimeout(
            client.clock(), kCheckTimeout, client.auth().checkHomeserver(normaliseHomeserver(text)));
        co_return HomeserverInfo{baseUrl, loginTypes};
    } catch (const matrix::BadResponseError&) {
        throw NotAHomeserverError();
    } catch (const MatrixError& error) {
        const bool speaksMatrix = error.status() != 404 && error.body()["errcode"].isString();
        // A 404, or another status below 500 without an errcode, means that something else
        // answered. A 429 with an errcode goes on as it is, and so does a bare 502, since a
        // homeserver may be down behind its proxy.
        if (error.status() < 500 && !speaksMatrix) throw NotAHomeserverError();
        throw;
    }
}

Task<> registerWithDummyAuth(matrix::Client& client, QString username, QString password) {
    // The session is carried out of the handler because C++ allows no co_await inside a catch
    // block. The first attempt finds out what the server asks for, and the second repeats it with
    // the dummy stage in the same session.
    QString session;
    try {
        co_return co_await client.auth().registerAccount(username, password);
    } catch (const MatrixError& error) {
        session = dummySessionOf(error);
        if (session.isEmpty()) throw;
    }
    const Json auth = Json::object({{"type", QString(matrix::login_type::kDummy)}, {"session", session}});
    co_await client.auth().registerAccount(username, password, auth);
}

Task<> completeSsoLogin(matrix::Client& client, Task<QString> loginToken, AccountsController& accounts) {
    // A cancelled or expired sign-on throws here, before the client is touched.
    const QString token = co_await std::move(loginToken);
    co_await client.auth().loginWithToken(token);
    co_await accounts.claim(client);
}

Task<> recordTermsAcceptance(matrix::Client& client, QString termsPageUrl) {
    // Without a user there is no account data to write to.
    if (client.userId().isEmpty()) co_return;
    const QString now = client.clock().now().toUTC().toString(Qt::ISODateWithMs);
    // The user is signed in by now. An exception let through would be shown as a failed sign-in.
    try {
        co_await client.accountData().set("agency.vemra.ostrel.terms",
                                          Json::object({{"accepted_at", now}, {"url", termsPageUrl}}));
    } catch (const std::exception& error) {
        qWarning("Ostrel: terms not recorded (%s)", error.what());
    }
}

QString describeSignInFailure(const std::exception& failure, Strings strings) {
    const AuthStrings texts(strings);
    // The server's own words come first where it sent any. A MatrixError without them passes the
    // other tests and ends as unreachable.
    if (const auto* error = as<MatrixError>(failure); error && error->body()["error"].isString())
        return error->serverMessage();
    if (const auto* cancelled = as<SsoCancelled>(failure)) return cancelled->message();
    if (as<AddressError>(failure)) return texts.invalidAddress();
    if (as<NotAHomeserverError>(failure)) return texts.notAHomeserver();
    // These are failures on this device, which would be misleading if reported as an unreachable
    // server.
    if (as<matrix::StoreError>(failure) || as<FileError>(failure)) return describeError(failure, strings);
    return texts.unreachable();
}

QString describeRegistrationFailure(const std::exception& failure, Strings strings) {
    // The known codes are tested first, because the general description would show the server's
    // raw message for them. What matches none is described like a failed sign-in.
    if (const auto* error = as<MatrixError>(failure)) {
        const AuthStrings texts(strings);
        if (error->code() == "M_USER_IN_USE") return texts.usernameTaken();
        if (error->code() == "M_INVALID_USERNAME") return texts.usernameNotAllowed();
        if (error->needsAuthentication()) return texts.extraVerification();
    }
    return describeSignInFailure(failure, strings);
}

}  // namespace ostrel
