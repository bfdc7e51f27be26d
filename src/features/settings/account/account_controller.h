#pragma once

#include <functional>

#include <QQmlEngine>
#include <QUrl>

#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "core/overlays/standard_overlays.h"
#include "features/settings/data/fetched.h"
#include "matrix/account/presence.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;
class BridgePort;
class ChatPrefsController;
class Clipboard;
class Clock;
class FileDialogs;
class Jobs;
class Launcher;
class OwnProfile;
class Overlays;
class OwnPasswords;
class Reauth;
class RoomFilesPort;
struct StandardFolders;

/// The account page: the profile, the account's identity, the exports and data rights, and deactivation.
/// Each long operation has its own busy flag, and each checks after every wait whether the page is still
/// there.
class AccountController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString shownName READ shownName NOTIFY profileChanged FINAL)
    Q_PROPERTY(QUrl avatar READ avatar NOTIFY profileChanged FINAL)
    Q_PROPERTY(bool hasAvatar READ hasAvatar NOTIFY profileChanged FINAL)
    Q_PROPERTY(QString userId READ userId CONSTANT FINAL)
    /// The user id, or "Not signed in".
    Q_PROPERTY(QString shownUserId READ shownUserId NOTIFY languageChanged FINAL)
    Q_PROPERTY(QString homeserver READ homeserver NOTIFY languageChanged FINAL)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY languageChanged FINAL)
    Q_PROPERTY(bool hasPresence READ hasPresence NOTIFY presenceChanged FINAL)
    /// The status message, or "Not set".
    Q_PROPERTY(QString statusText READ statusText NOTIFY presenceChanged FINAL)
    /// Whether the account still has the password that Ostrel made up for it.
    Q_PROPERTY(bool hasGeneratedPassword READ hasGeneratedPassword NOTIFY generatedPasswordChanged FINAL)
    Q_PROPERTY(bool isOstrelAccount READ isOstrelAccount CONSTANT FINAL)
    Q_PROPERTY(bool hasContactAddress READ hasContactAddress CONSTANT FINAL)
    /// Whether the exports can ask for their formats.
    Q_PROPERTY(bool canExport READ canExport CONSTANT FINAL)
    Q_PROPERTY(bool avatarBusy MEMBER _avatarBusy NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool nameBusy MEMBER _nameBusy NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool statusBusy MEMBER _statusBusy NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool deactivating MEMBER _deactivating NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool exporting MEMBER _exporting NOTIFY busyChanged FINAL)

public:
    struct Services {
        matrix::Client& client;
        AccountsController& accounts;
        OwnProfile& profile;
        std::shared_ptr<Fetched<matrix::Presence>> presence;
        Overlays& overlays;
        FileDialogs& files;
        Launcher& launcher;
        Jobs& jobs;
        Reauth& reauth;
        OwnPasswords& passwords;
        /// Null without a user id.
        std::shared_ptr<Fetched<bool>> generatedPassword;
        Clipboard& clipboard;
        BridgePort& bridges;
        /// Asks for the formats of an export.
        RoomFilesPort& exportFormats;
        const ChatPrefsController& chatPrefs;
        const StandardFolders& folders;
        const Clock& clock;
        /// The server name of the operator's own homeserver, and its data-protection contact; either may be
        /// empty.
        QString operatorServer;
        QString dataProtectionEmail;
    };

    explicit AccountController(Services services);

    QString shownName() const;
    QUrl avatar() const;
    bool hasAvatar() const;
    QString userId() const;
    QString shownUserId() const;
    QString homeserver() const;
    QString deviceId() const;
    bool hasPresence() const { return _services.presence->value().has_value(); }
    QString statusText() const;
    bool hasGeneratedPassword() const;
    bool isOstrelAccount() const;
    bool canExport() const;
    bool hasContactAddress() const { return !_services.dataProtectionEmail.isEmpty(); }

    Q_INVOKABLE Detached editDisplayName();
    Q_INVOKABLE Detached editStatus();
    Q_INVOKABLE Detached pickAvatar();
    Q_INVOKABLE Detached removeAvatar();
    Q_INVOKABLE void copy(const QString& label, const QString& value);
    Q_INVOKABLE Detached showSetOwnPasswordDialog();
    Q_INVOKABLE Detached exportAllChats();
    Q_INVOKABLE Detached exportAllCommunication();
    Q_INVOKABLE Detached exportAccountData();
    Q_INVOKABLE void requestDataAccess();
    Q_INVOKABLE Detached deactivate();

    /// Tells what an export of all communication that this page started has written.
    /// `summary` in the window's language.
    Detached showExportSummary(std::function<QString(Strings)> summary);

signals:
    void profileChanged();
    void presenceChanged();
    void generatedPasswordChanged();
    void languageChanged();
    void busyChanged();

private:
    /// The title and the hint of `texts`, in the window's language.
    Task<std::optional<QString>> promptText(std::function<TextPromptOptions(Strings)> texts, QString initial,
                                            int maxLength);
    Task<> setAvatar(QString path);
    Task<bool> signOutOfBridges();
    /// Yields whether the user saved the file.
    Task<bool> saveAccountData();
    void setBusy(bool& flag, bool busy);

    Services _services;
    bool _avatarBusy = false;
    bool _nameBusy = false;
    bool _statusBusy = false;
    bool _deactivating = false;
    bool _exporting = false;
};

/// The "mailto" address of a request for a copy of the user's data, in the language of `strings`.
QUrl dataAccessRequest(const QString& contactAddress, const QString& userId, Strings strings);

}  // namespace ostrel
