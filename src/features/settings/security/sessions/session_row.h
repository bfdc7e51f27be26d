/*
 * Carries a session's finished texts together with its trust, and derives from that trust what the
 * session allows.
 */
#pragma once

#include <QQmlEngine>

#include "features/settings/data/session_trust.h"
#include "matrix/account/account.h"

namespace ostrel {

/// One session of the account, ready to show.
struct SessionRow {
    Q_GADGET
    QML_VALUE_TYPE(sessionRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString lastActivity MEMBER lastActivity CONSTANT)
    Q_PROPERTY(QString ipAddress MEMBER ipAddress CONSTANT)
    Q_PROPERTY(QString trustLabel MEMBER trustLabel CONSTANT)
    Q_PROPERTY(bool isCurrent MEMBER isCurrent CONSTANT)
    Q_PROPERTY(bool hasKeys READ hasKeys CONSTANT)
    Q_PROPERTY(bool isVerified READ isVerified CONSTANT)
    Q_PROPERTY(bool isBlocked READ isBlocked CONSTANT)
    Q_PROPERTY(bool canVerify READ canVerify CONSTANT)

public:
    QString id;
    QString name;
    QString subtitle;
    QString lastActivity;  ///< Empty when the server does not say, like `ipAddress`.
    QString ipAddress;
    // Not a property itself: QML sees it through `trustLabel` and the getters below.
    SessionTrust trust = SessionTrust::unknown;
    QString trustLabel;
    bool isCurrent = false;

    // `unknown` stands for a session without keys, which is also the default of a fresh row.
    bool hasKeys() const { return trust != SessionTrust::unknown; }
    bool isVerified() const { return trust == SessionTrust::verified; }
    bool isBlocked() const { return trust == SessionTrust::blocked; }
    // A blocked session can still be verified: it has keys and is not verified, so only being the
    // current one rules it out.
    bool canVerify() const { return hasKeys() && !isVerified() && !isCurrent; }

    // The id stays the same when a row is rebuilt, while `operator==` compares every field, so a
    // new name or time makes two rows with one key unequal.
    const QString& key() const { return id; }
    bool operator==(const SessionRow&) const = default;
};

// Without `strings` the fallback name comes from `StringsEn`, not from the window's language.
QString sessionName(const matrix::Device& device, Strings strings = StringsEn);
/// The device id, when it was last seen and from where.
QString sessionSubtitle(const matrix::Device& device, const QDateTime& now, Strings strings);

SessionRow sessionRow(const matrix::Client& client, const matrix::Device& device, Strings strings);

}  // namespace ostrel
