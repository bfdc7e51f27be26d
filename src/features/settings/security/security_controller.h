#pragma once

#include "base/task.h"
#include "core/view/view.h"
#include "features/settings/data/key_backup_status.h"
#include "features/settings/settings_row.h"
#include "matrix/ids.h"

namespace ostrel {

class Clipboard;
class Overlays;
class ReportPort;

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
    Q_PROPERTY(QString backupError READ backupError NOTIFY changed FINAL)
    Q_PROPERTY(QString backupHeadline READ backupHeadline NOTIFY changed FINAL)
    Q_PROPERTY(QString backupDescription READ backupDescription NOTIFY changed FINAL)
    Q_PROPERTY(bool hasCrossSigning READ hasCrossSigning NOTIFY changed FINAL)
    Q_PROPERTY(QAbstractListModel* ignoredUsers READ ignoredUsers CONSTANT FINAL)
    Q_PROPERTY(ostrel::View diagnostics MEMBER _diagnostics NOTIFY diagnosticsChanged FINAL)
    Q_PROPERTY(bool busy MEMBER _busy NOTIFY changed FINAL)

public:
    enum class Backup { loading, failed, unavailable, missing, locked, on };
    Q_ENUM(Backup)

    struct Services {
        matrix::Client& client;
        std::shared_ptr<Fetched<KeyBackupStatus>> backup;
        std::shared_ptr<Observable<QList<matrix::UserId>>> ignored;
        Overlays& overlays;
        Clipboard& clipboard;
        ReportPort& reports;
    };

    explicit SecurityController(Services services);

    bool hasEncryption() const;
    QString deviceId() const;
    /// The fingerprint, or why there is none.
    QString sessionKey() const;
    /// A backup whose status cannot be read counts as `missing`; `failed` is a status that could not be asked
    /// for at all.
    Backup backup() const;
    /// What went wrong while `failed`.
    QString backupError() const;
    QString backupHeadline() const;
    QString backupDescription() const;
    bool hasCrossSigning() const { return status().available && status().crossSigningCached; }
    QAbstractListModel* ignoredUsers() { return &_ignoredUsers; }

    Q_INVOKABLE void retryBackup() { _services.backup->invalidate(); }
    Q_INVOKABLE Detached setUpBackup();
    Q_INVOKABLE Detached restoreBackup();
    Q_INVOKABLE Detached verifyThisSession();
    Q_INVOKABLE Detached unignore(QString userId);

signals:
    void changed();
    void diagnosticsChanged();

private:
    KeyBackupStatus status() const { return _services.backup->value().value_or(KeyBackupStatus()); }
    Task<> restore(QString recoveryKeyOrPassphrase);
    Task<> verifyAgainstOthers();
    Task<> whileBusy(Task<> action, QString success = {});

    Services _services;
    SettingsRows _ignoredUsers;
    View _diagnostics;
    bool _busy = false;
};

}  // namespace ostrel
