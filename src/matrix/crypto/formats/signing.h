#pragma once

#include "base/json.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

/// Compact UTF-8 with the members of every object in the order of their names.
QByteArray canonicalJson(JsonView value);

/// What a signature of `object` covers: its canonical form without "signatures" and "unsigned".
QByteArray signedForm(JsonView object);

/// An Ed25519 key of a user. A device's key is named after the device, a cross-signing key after itself.
struct SigningKey {
    UserId owner;
    QString name;
    QString publicKey;

    static SigningKey crossSigning(const UserId& owner, const QString& publicKey) {
        return {owner, publicKey, publicKey};
    }
    QString id() const { return "ed25519:" + name; }
};

bool isSignedBy(JsonView object, const SigningKey& key);
void addSignature(Json& object, const SigningKey& key, const QString& signature);
/// Signs with the cross-signing key of `owner` whose private half is `seed`.
void signWithSeed(Json& object, const UserId& owner, const QByteArray& seed);

}  // namespace ostrel::matrix
