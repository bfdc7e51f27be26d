#pragma once

#include "core/view/view.h"
#include "features/settings/data/key_backup_status.h"
#include "features/settings/settings_row.h"
#include "matrix/ids.h"

namespace ostrel {

class Clipboard;
class Overlays;

/// The page "Security & privacy": the state of encryption and of the key backup, this session, and who is
/// ignored.
class SecurityController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool hasEncryption READ hasEncryption NOTIFY changed FINAL)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY changed FINAL)
    Q_PROPERTY(QString sessionKey READ sessionKey NOTIFY changed FINAL)
    Q_PROPERTY(Backup backup READ backup NOTIFY changed FINAL)
    Q_PROPERTY(QString backupHeadline READ backupHeadline NOTIFY changed FINAL)
    Q_PROPERTY(QString backupDescription READ backupDescription NOTIFY changed FINAL)
    Q_PROPERTY(bool hasCrossSigning READ hasCrossSigning NOTIFY changed FINAL)
    Q_PROPERTY(QAbstractListModel* ignoredUsers READ ignoredUsers CONSTANT FINAL)
    Q_PROPERTY(ostrel::View diagnostics READ diagnostics CONSTANT FINAL)
    Q_PROPERTY(bool busy MEMBER _busy NOTIFY changed FINAL)

public:
    enum class Backup { loading, unavailable, missing, locked, on };
    Q_ENUM(Backup)

    struct Services {
        matrix::Client& client;
        std::shared_ptr<Fetched<KeyBackupStatus>> backup;
        std::shared_ptr<Observable<QList<matrix::UserId>>> ignored;
        Overlays& overlays;
        Clipboard& clipboard;
        View diagnostics;
    };

    explicit SecurityController(Services services);

    bool hasEncryption() const;
    QString deviceId() const;
    /// The fingerprint, or why there is none.
    QString sessionKey() const;
    /// A backup whose status cannot be read counts as `missing`.
    Backup backup() const;
    QString backupHeadline() const;
    QString backupDescription() const;
    bool hasCrossSigning() const { return status().crossSigningCached; }
    QAbstractListModel* ignoredUsers() { return &_ignoredUsers; }
    const View& diagnostics() const { return _services.diagnostics; }

    Q_INVOKABLE void setUpBackup();
    Q_INVOKABLE void restoreBackup();
    Q_INVOKABLE void verifyThisSession();
    Q_INVOKABLE void unignore(QString userId);

signals:
    void changed();

private:
    KeyBackupStatus status() const { return _services.backup->value().value_or(KeyBackupStatus()); }
    Task<> restore(QString recoveryKeyOrPassphrase);
    Task<> verifyAgainstOthers();
    Task<> whileBusy(Task<> action, QString success = {});

    Services _services;
    SettingsRows _ignoredUsers;
    bool _busy = false;
};

}  // namespace ostrel
