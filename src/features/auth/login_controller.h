/*
 * Declares the state and actions of the login form for QML. Nearly all properties share one
 * `changed` signal, and many are derived on reading from `_info`, `_activity` and the mode, so
 * code that alters these has to emit it. The actions return at once; their outcome shows up in the
 * properties.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QQmlEngine>

#include "base/task.h"
#include "features/auth/sign_in.h"

namespace ostrel {

class AccountsController;
class BridgePort;
class Launcher;
class SsoSession;

/// The deployment's own homeserver, where terms apply and the instant start is offered. All empty without
/// one.
struct OperatorSettings {
    // Empty switches off whatever depends on the operator: no terms apply, no instant start is
    // offered, and the hint falls back to the deployment's default.
    QString operatorHomeserver;
    QString termsPageUrl;
    QString privacyPageUrl;
};

/// What is wrong with each field of the form; empty where nothing is.
struct CredentialErrors {
    Q_GADGET
    QML_VALUE_TYPE(credentialErrors)
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString password MEMBER password)
    Q_PROPERTY(QString confirmation MEMBER confirmation)

public:
    QString username;
    QString password;
    QString confirmation;

    // Lets `submit` recognise a form without errors by comparing it with a default-constructed
    // value.
    bool operator==(const CredentialErrors&) const = default;
};

/// The login screen: checks a homeserver, then signs `client` in or registers it there. It never navigates;
/// the router leaves the screen once the client is signed in.
class LoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString homeserver READ homeserver WRITE setHomeserver NOTIFY changed)
    Q_PROPERTY(QString homeserverHint READ homeserverHint CONSTANT)
    Q_PROPERTY(bool createAccount READ createsAccount WRITE setCreateAccount NOTIFY changed)
    Q_PROPERTY(bool checking READ isChecking NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool idle READ isIdle NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(ostrel::CredentialErrors fieldErrors READ fieldErrors NOTIFY changed)
    Q_PROPERTY(QString connectedHost READ connectedHost NOTIFY changed)
    Q_PROPERTY(bool onOperatorHomeserver READ isOnOperatorHomeserver NOTIFY changed)
    Q_PROPERTY(bool offersCredentials READ offersCredentials NOTIFY changed)
    Q_PROPERTY(bool offersSso READ offersSso NOTIFY changed)
    Q_PROPERTY(bool ssoRunning READ isSsoRunning NOTIFY changed)
    Q_PROPERTY(bool offersInstantStart READ offersInstantStart NOTIFY changed)
    Q_PROPERTY(bool hasSignedInAccounts READ hasSignedInAccounts NOTIFY changed)
    Q_PROPERTY(bool termsAccepted READ areTermsAccepted WRITE setTermsAccepted NOTIFY changed)
    Q_PROPERTY(bool termsReminder READ showsTermsReminder NOTIFY changed)

public:
    // Holds references, so the client, accounts, launcher and bridges must outlive the controller.
    struct Services {
        matrix::Client& client;
        AccountsController& accounts;
        Launcher& launcher;
        // Must be set: `showAccounts` calls it unchecked, and an empty std::function throws.
        std::function<void()> showAccountSwitcher;
        BridgePort& bridges;
    };

    /// With a `preset` homeserver the screen opens ready to create an account there.
    LoginController(Services services, OperatorSettings settings, std::optional<QString> preset = {});
    // Defined in the source file, where SsoSession is a complete type; the unique_ptr could not
    // delete it from here.
    ~LoginController() override;

    const QString& homeserver() const { return _homeserver; }
    void setHomeserver(const QString& text);
    QString homeserverHint() const;
    bool createsAccount() const { return _createAccount; }
    void setCreateAccount(bool on);
    bool areTermsAccepted() const { return _termsAccepted; }
    void setTermsAccepted(bool accepted);
    bool showsTermsReminder() const { return _termsReminder; }

    // This and the next two read the same activity, so exactly one of them is true at a time.
    bool isChecking() const { return _activity == Activity::checking; }
    bool isBusy() const { return _activity == Activity::signingIn; }
    bool isIdle() const { return _activity == Activity::none; }
    const QString& errorText() const { return _errorText; }
    const CredentialErrors& fieldErrors() const { return _fieldErrors; }

    /// Empty until a check has succeeded.
    QString connectedHost() const { return _info ? _info->baseUrl.host() : QString(); }
    bool isOnOperatorHomeserver() const;
    // The listed login types say nothing about registration, so create-account mode offers the
    // form on any checked server.
    bool offersCredentials() const { return _info && (_createAccount || _info->supportsPassword()); }
    // On a server that lists only single sign-on, sign-in mode shows this and no form, while
    // create-account mode shows the form and not this.
    bool offersSso() const { return _info && !_createAccount && _info->supportsSso(); }
    // Narrower than `isBusy`, which is also true during a password sign-in or a registration.
    bool isSsoRunning() const { return _sso != nullptr; }
    bool offersInstantStart() const;
    bool hasSignedInAccounts() const;

    // Does nothing while a check or sign-in is running.
    Q_INVOKABLE Detached checkHomeserver();
    /// Signs in, or registers in create-account mode.
    Q_INVOKABLE Detached submit(QString username, QString password, QString confirmation);
    Q_INVOKABLE Detached startSso();
    // Has no effect unless a browser sign-in is waiting.
    Q_INVOKABLE void cancelSso();
    Q_INVOKABLE Detached startWithNetwork();
    Q_INVOKABLE void showAccounts() { _services.showAccountSwitcher(); }
    Q_INVOKABLE void openTerms() { openPage(_settings.termsPageUrl); }
    Q_INVOKABLE void openPrivacyPolicy() { openPage(_settings.privacyPageUrl); }
    Q_INVOKABLE void dismissError() { setError({}); }

signals:
    void changed();

private:
    // One value rather than two flags, so checking and signing in cannot both be set.
    enum class Activity { none, checking, signingIn };
    using Describer = QString (*)(const std::exception&, Strings);

    /// Shows `activity` while `work` runs, and its failure afterwards.
    Task<> run(Activity activity, Task<> work, Describer describe = describeSignInFailure);
    Task<> probe();
    Task<> signInWithBrowser();
    void openPage(const QString& url);
    void setError(const QString& text);

    Services _services;
    OperatorSettings _settings;
    // The text as typed, which may be blank or no address at all; it is normalised only when
    // checked.
    QString _homeserver;
    // Set by a successful check, and cleared by an edit or the start of the next check. Much of
    // the form depends on its presence, so it must not outlast the address it describes.
    std::optional<HomeserverInfo> _info;
    Activity _activity = Activity::none;
    // Has no default here, because the constructor derives it from the preset.
    bool _createAccount;
    bool _termsAccepted = false;
    // Set by `submit` when only the acceptance is lacking, and cleared as soon as the box is
    // touched.
    bool _termsReminder = false;
    // Shared by checks, sign-ins and pages that do not open, so the latest message replaces the
    // one before.
    QString _errorText;
    // Stays until the next submission or a change of mode; typing does not clear it.
    CredentialErrors _fieldErrors;
    // Exists only while `signInWithBrowser` runs, and its presence is what `isSsoRunning` reports.
    std::unique_ptr<SsoSession> _sso;
};

}  // namespace ostrel
