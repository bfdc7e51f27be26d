#pragma once

#include "matrix/encryption.h"

// Both functions may be called on any thread.
namespace ostrel::matrix {

EncryptedAttachment encryptAttachment(const QByteArray& plaintext);

/// Throws when `file` is malformed or its hash does not match.
QByteArray decryptAttachment(const QByteArray& ciphertext, JsonView file);

}  // namespace ostrel::matrix
