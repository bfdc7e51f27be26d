#pragma once

#include <array>

#include "matrix/crypto/formats/olm.h"
#include "matrix/crypto/user_keys.h"
#include "matrix/crypto/verification/verification_types.h"

namespace ostrel::matrix {

/// The method "m.sas.v1": both devices agree on a secret, their users compare a few bits of it, and each
/// device then vouches for its keys under it. It builds and checks contents and sends nothing. Whatever is
/// wrong or out of turn is a `VerificationError`.
class SasExchange {
public:
    static constexpr QLatin1StringView kMethod{"m.sas.v1"};

    enum class Role { starter, acceptor };

    struct Party {
        UserId user;
        QString deviceId;
    };

    /// The keys that the other side has proven to be its own.
    struct Proof {
        std::optional<DeviceKeys> device;
        std::optional<Identity> identity;
    };

    /// The method's part of a start event.
    static Json offer();

    /// `start` is the whole content of the start event, as it travels.
    SasExchange(Role role, Party us, Party them, QString flowId, Json start);

    Role role() const { return _role; }
    /// Neither has the start been accepted nor has a key been received.
    bool isUnanswered() const { return _macMethod.isEmpty(); }

    /// The acceptor's answer to the start.
    Json accept();
    void takeAccept(JsonView content);
    Json ownKey() const;
    ShortAuthenticationString takeKey(JsonView content);

    Json vouchFor(const QList<SigningKey>& keys) const;
    Proof checkMac(JsonView content, const UserKeys& theirKeys) const;

private:
    void choose(const QStringList& agreements, const QStringList& hashes, const QStringList& macs,
                const QStringList& strings);
    QString commitment(const QString& publicKey) const;
    QString mac(const Party& from, const Party& to, const QString& keyId, const QString& value) const;

    Role _role;
    Party _us;
    Party _them;
    QString _flowId;
    Json _start;
    olm::Sas _sas = olm::Sas::create();
    QString _macMethod;
    QStringList _stringMethods;
    QString _theirCommitment;
    bool _hasTheirKey = false;
};

}  // namespace ostrel::matrix
