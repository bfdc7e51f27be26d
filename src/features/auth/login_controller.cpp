/*
 * Drives the login form from an address to a signed-in client. A successful check fills `_info`,
 * which unlocks the credentials form and single sign-on; editing the address drops it again.
 * Checks and sign-ins pass through `run`, which sets the activity, clears the old error and turns
 * an exception into text. Their entry points return early unless the controller is idle, so they
 * do not overlap.
 */
#include "features/auth/login_controller.h"

#include "base/deployment.h"
#include "base/event_loop.h"
#include "core/matrix/accounts.h"
#include "core/ports/bridge_port.h"
#include "features/auth/auth_strings.h"
#include "features/auth/sso_session.h"
#include "matrix/client.h"
#include "matrix/session/auth.h"
#include "platform/launcher.h"

namespace ostrel {
namespace {

// Applies to registration only; signing in just needs a password that is not empty. The size is in
// UTF-16 units, so a character outside the basic plane counts as two.
constexpr qsizetype kMinPasswordLength = 8;

CredentialErrors signInErrors(const QString& username, const QString& password) {
    return {.username = username.isEmpty() ? AuthStrings().enterUsername() : QString(),
            .password = password.isEmpty() ? AuthStrings().enterPassword() : QString()};
}

// The fields are judged independently: "abc" confirmed as "abd" is both too short and different,
// and both errors show at once.
CredentialErrors registrationErrors(const QString& username, const QString& password,
                                    const QString& confirmation) {
    return {.username = username.isEmpty() ? AuthStrings().chooseUsername() : QString(),
            .password = password.size() < kMinPasswordLength ? AuthStrings().passwordTooShort() : QString(),
            .confirmation = confirmation != password ? AuthStrings().passwordsDiffer() : QString()};
}

/// The screen is gone the moment `signIn` succeeds, so what follows belongs to the client.
Task<> claimAfter(Task<> signIn, matrix::Client& client, AccountsController& accounts,
                  std::optional<QString> acceptedTerms = {}) {
    // The order matters: the slot is claimed for a user who must be signed in first, and the terms
    // are written to that user's account data. An exception in one step skips those after it.
    co_await std::move(signIn);
    co_await accounts.claim(client);
    if (acceptedTerms) co_await recordTermsAcceptance(client, *acceptedTerms);
}

}  // namespace

// It is the presence of a preset that selects create-account mode, not its text. The preset also
// takes precedence over the operator's homeserver.
LoginController::LoginController(Services services, OperatorSettings settings, std::optional<QString> preset)
    : _services(std::move(services)),
      _settings(std::move(settings)),
      _homeserver(preset.value_or(_settings.operatorHomeserver)),
      _createAccount(preset.has_value()) {
    _services.accounts.forEachClient(this, [this](matrix::Client& client) {
        connect(&client, &matrix::Client::loginStateChanged, this, &LoginController::changed);
    });
    connect(&_services.bridges, &Port::changed, this, &LoginController::changed);
    // Put off to the event loop, so the work starts after construction. The revocation notice has
    // to come second, because starting a check clears the error text.
    post(*this, [this] {
        if (!_homeserver.isEmpty()) checkHomeserver();
        const QString& name = _services.client.name();
        if (_services.accounts.wasRevoked(name))
            setError(AuthStrings().sessionRevoked(_services.accounts.ownerOf(name)));
    });
}

LoginController::~LoginController() = default;

void LoginController::setHomeserver(const QString& text) {
    if (!assign(_homeserver, text)) return;
    // The result belongs to the old address. Without it `submit` and `startSso` do nothing until
    // another check succeeds.
    _info.reset();
    emit changed();
}

QString LoginController::homeserverHint() const {
    return _settings.operatorHomeserver.isEmpty() ? deployment::fallbackHomeserver
                                                  : _settings.operatorHomeserver;
}

void LoginController::setCreateAccount(bool on) {
    _createAccount = on;
    _fieldErrors = {};
    // Clearing the error also emits `changed`, which covers the mode and the field errors set
    // above.
    setError({});
}

void LoginController::setTermsAccepted(bool accepted) {
    _termsAccepted = accepted;
    _termsReminder = false;
    emit changed();
}

bool LoginController::isOnOperatorHomeserver() const {
    const QString& own = _settings.operatorHomeserver;
    return _info && !own.isEmpty() && connectedHost() == QUrl::fromUserInput(own).host();
}

bool LoginController::offersInstantStart() const {
    return _services.bridges.offersInstantAccount() && isOnOperatorHomeserver() && !isSsoRunning();
}

bool LoginController::hasSignedInAccounts() const {
    return _services.accounts.state().firstSignedIn() != nullptr;
}

Detached LoginController::checkHomeserver() {
    if (!isIdle()) co_return;
    // Blank text has to stop here, because `normaliseHomeserver` would take it to mean the
    // fallback homeserver.
    if (_homeserver.trimmed().isEmpty()) co_return setError(AuthStrings().enterHomeserver());
    _info.reset();
    co_await run(Activity::checking, probe());
}

// The strings are taken by value because the coroutine goes on using them after its caller has
// returned.
Detached LoginController::submit(QString username, QString password, QString confirmation) {
    if (!isIdle() || !offersCredentials()) co_return;
    username = username.trimmed();
    _fieldErrors = _createAccount ? registrationErrors(username, password, confirmation)
                                  : signInErrors(username, password);
    const bool isValid = _fieldErrors == CredentialErrors();
    const bool termsApply = _createAccount && isOnOperatorHomeserver();
    // Field errors come first. A registration with a five-character password and unaccepted terms
    // shows only the password error; once the fields are in order, the next attempt shows the
    // reminder.
    _termsReminder = isValid && termsApply && !_termsAccepted;
    emit changed();
    if (!isValid || _termsReminder) co_return;

    matrix::Client& client = _services.client;
    Task<> signIn = _createAccount ? registerWithDummyAuth(client, username, password)
                                   : client.auth().loginWithPassword(username, password);
    // Past the check above, terms that apply have been accepted, so a value here means there is an
    // acceptance to record.
    const auto terms = termsApply ? std::optional(_settings.termsPageUrl) : std::nullopt;
    co_await run(Activity::signingIn, claimAfter(std::move(signIn), client, _services.accounts, terms),
                 _createAccount ? describeRegistrationFailure : describeSignInFailure);
}

Detached LoginController::startSso() {
    if (isIdle() && _info) co_await run(Activity::signingIn, signInWithBrowser());
}

void LoginController::cancelSso() {
    if (_sso) _sso->cancel();
}

Detached LoginController::startWithNetwork() {
    if (!isIdle() || !offersInstantStart()) co_return;
    // A true result switches the form to create-account mode, which also clears its errors.
    if (co_await _services.bridges.startWithInstantAccount()) setCreateAccount(true);
}

Task<> LoginController::run(Activity activity, Task<> work, Describer describe) {
    _activity = activity;
    setError({});
    // Runs when the coroutine body is left, whether the work succeeded or failed. It comes after
    // the catch block, so its `changed` also publishes the error text that is written there
    // without a signal.
    const Finally done(this, [this] {
        _activity = Activity::none;
        emit changed();
    });
    try {
        co_await std::move(work);
    } catch (const std::exception& failure) {
        _errorText = describe(failure, Strings::current());
    }
}

Task<> LoginController::probe() {
    _info = co_await probeHomeserver(_services.client, _homeserver);
    // `_info` stays set even without a login method, so registration is still offered in
    // create-account mode.
    if (!_info->supportsPassword() && !_info->supportsSso()) setError(AuthStrings().noLoginMethod());
}

Task<> LoginController::signInWithBrowser() {
    matrix::Client& client = _services.client;
    // Kept in a member so that `cancelSso` can reach it while this coroutine waits. The guard
    // below resets it on success, failure and cancellation alike.
    _sso = std::make_unique<SsoSession>(client.clock());
    const Finally done(this, [this] { _sso.reset(); });
    // If the browser does not open, cancelling makes the token task fail, and the await below ends
    // the same way as when the user gives up.
    if (!_services.launcher.openUrl(client.auth().ssoRedirectUri(_sso->redirectUri()))) _sso->cancel();

    co_await completeSsoLogin(client, _sso->loginToken(), _services.accounts);
}

void LoginController::openPage(const QString& url) {
    // An empty address means the deployment has no such page, and gets the same message as a
    // launcher that failed.
    if (url.isEmpty() || !_services.launcher.openUrl(QUrl(url))) setError(AuthStrings().pageNotOpened());
}

void LoginController::setError(const QString& text) {
    _errorText = text;
    emit changed();
}

}  // namespace ostrel
