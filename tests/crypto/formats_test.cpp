/*
 * Checks the cryptographic formats against known vectors, against their own inverses and against
 * damaged input, with no server involved. The pattern is mostly a round trip followed by one
 * change at a time to a copy, so that a refusal can be put down to that change. Decoders of text
 * and backups answer bad input with an empty result, while attachments and the SAS exchange throw.
 * The Sas tests pass messages by hand between two exchange objects, whose calls have to follow the
 * order of the protocol.
 */
#include "base/digest.h"
#include "matrix/crypto/formats/attachment_cipher.h"
#include "matrix/crypto/formats/cipher.h"
#include "matrix/crypto/formats/exported_room_key.h"
#include "matrix/crypto/formats/olm.h"
#include "matrix/crypto/formats/recovery_key.h"
#include "matrix/crypto/formats/signing.h"
#include "matrix/crypto/formats/storage_key.h"
#include "matrix/crypto/verification/sas_exchange.h"

namespace ostrel::matrix {
namespace {

TEST(Digest, MatchesThePublishedVectors) {
    EXPECT_EQ(sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hmacSha256("Jefe", "what do ya want for nothing?").toHex(),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The last argument is the output length: 16 bytes, hence 32 hex digits, which are the start
    // of the longer published result.
    EXPECT_EQ(pbkdf2(Hash::sha256, "passwd", "salt", 1, 16).toHex(), "554dd37fe6a9693b2cee02541a3cf978");
    EXPECT_EQ(hkdfSha256(QByteArray(22, '\x0b'), {}, {}, 16).toHex(), "8da4e775a563c18f715f802a063c5a31");
}

TEST(Signing, CanonicalFormSortsByCodePointAndEscapesLittle) {
    const auto json =
        Json::parse(R"({"本": 2, "b": [{"z": 1, "a": null}], "日": "a/\u65E5\n\u0001", "B": true})");
    EXPECT_EQ(canonicalJson(json), R"({"B":true,"b":[{"a":null,"z":1}],"日":"a/日\n\u0001","本":2})");
}

TEST(Signing, CoversEverythingButUnsignedData) {
    const UserId user("@kim:example.org");
    const QByteArray seed = secureRandomBytes(olm::kPrivateKeySize);
    const auto key = SigningKey::crossSigning(user, olm::ed25519FromSeed(seed));
    auto object = Json::object({{"one", 1}});
    // Signs in place. The checks below alter copies, so the object keeps its valid signature until
    // addSignature replaces it, which is why that step comes last.
    signWithSeed(object, user, seed);

    EXPECT_TRUE(isSignedBy(Json(object).set("unsigned", "anything"), key));
    EXPECT_FALSE(isSignedBy(Json(object).set("one", 2), key));
    // A key of a wrong length has to count as a failed check and must not reach the signature code
    // as if it had the right size.
    EXPECT_FALSE(isSignedBy(object, {user, key.name, QString(5000, u'A')}));
    addSignature(object, key, "short");
    EXPECT_FALSE(isSignedBy(object, key));
}

TEST(RecoveryKey, SurvivesWhiteSpaceButNoTypo) {
    const QByteArray key = secureRandomBytes(kAesKeySize);
    const QString text = encodeRecoveryKey(key);
    EXPECT_EQ(decodeRecoveryKey("\n" + QString(text).remove(u' ') + "\t"), key);

    const QString known = "EsT6 LT4o jwXo izob VXrG pBC7 PfjP Xyza uY6m FKvM w92s BCNm";
    EXPECT_EQ(encodeRecoveryKey(decodeRecoveryKey(known).value()), known);
    // The last letter changes to another one of the base58 alphabet, so only the check built into
    // the key can notice. The digit 0 is not in that alphabet, and the last two cases are a key
    // one character short and no key at all.
    for (const QString& typo : {QString(known).replace("BCNm", "BCNn"), QString(known).replace(u'o', u'0'),
                                known.chopped(1), QString()}) {
        EXPECT_FALSE(decodeRecoveryKey(typo)) << typo.toStdString();
    }
}

TEST(StorageKey, OpensOnlyWhatItEncryptedUnderThatName) {
    const auto key = StorageKey::generate();
    const Json encrypted = key.encrypt("name", "secret");
    EXPECT_EQ(key.decrypt("name", encrypted), "secret");
    // The name goes into the derivation of the keys, so a server cannot pass off one stored secret
    // as another.
    EXPECT_FALSE(key.decrypt("other name", encrypted));
    EXPECT_FALSE(key.decrypt("name", Json(encrypted).set("ciphertext", "AAAAAAAA")));
    EXPECT_EQ(key.matches(key.describe()), true);
    EXPECT_EQ(StorageKey::generate().matches(key.describe()), false);
}

TEST(Attachment, IsRefusedWhenChangedOrDescribedBadly) {
    const auto [ciphertext, file] = encryptAttachment("a picture");
    EXPECT_EQ(decryptAttachment(ciphertext, file), "a picture");
    EXPECT_THROW(decryptAttachment(ciphertext + 'x', file), Error);
    // Json(file) is a copy, so each round lacks exactly one field.
    for (const char* field : {"hashes", "iv", "key"})
        EXPECT_THROW(decryptAttachment(ciphertext, Json(file).remove(field)), Error) << field;
}

TEST(BackupEntry, IsSkippedWhenDamaged) {
    const QByteArray privateKey = secureRandomBytes(olm::kPrivateKeySize);
    const Json entry =
        ExportedRoomKey{.sessionKey = "key"}.toBackup(olm::curve25519FromPrivateKey(privateKey));
    EXPECT_EQ(ExportedRoomKey::fromBackup({}, entry, privateKey).value().sessionKey, "key");
    EXPECT_FALSE(ExportedRoomKey::fromBackup({}, entry, secureRandomBytes(olm::kPrivateKeySize)));
    for (const char* field : {"ciphertext", "mac", "ephemeral"}) {
        // In base64 a lone character holds 6 bits, less than a byte; 22 characters give 16 bytes
        // and 999 give 749. So the junk covers the empty, the undecodable, the short and the
        // overlong.
        for (const QString& junk : {QString(), QString("A"), QString(22, u'A'), QString(999, u'A')}) {
            EXPECT_FALSE(
                ExportedRoomKey::fromBackup({}, Json(entry).setAt({"session_data", field}, junk), privateKey))
                << field;
        }
    }
}

struct Sas : testing::Test {
    SasExchange::Party kim{UserId("@kim:example.org"), "KIM"};
    SasExchange::Party lee{UserId("@lee:example.org"), "LEE"};

    // Each side names itself first and the other second; flow and start content must be equal on
    // both, or the two would not derive the same numbers.
    SasExchange starter(const Json& start) { return {SasExchange::Role::starter, kim, lee, "flow", start}; }
    SasExchange acceptor(const Json& start) { return {SasExchange::Role::acceptor, lee, kim, "flow", start}; }
};

TEST_F(Sas, ShowsNumbersToASideWithoutEmojiAndProvesOnlyTheRightKey) {
    const Json start = SasExchange::offer().set("short_authentication_string", Json::array({"decimal"}));
    SasExchange first = starter(start);
    SasExchange second = acceptor(start);
    // The accept carries a commitment to the acceptor's key, so the starter has to take it before
    // that key is shown to it.
    first.takeAccept(second.accept());
    const auto shown = second.takeKey(first.ownKey());
    EXPECT_EQ(first.takeKey(second.ownKey()), shown);
    EXPECT_TRUE(shown.emoji.isEmpty());
    EXPECT_EQ(shown.numbers.size(), 3);

    UserKeys known{.devices = {{"KIM", {.user = kim.user, .id = "KIM", .ed25519 = "genuine"}}}};
    const Json mac = first.vouchFor({known.devices["KIM"].signingKey()});
    EXPECT_TRUE(second.checkMac(mac, known).device);
    // The MAC over the list of key ids no longer fits once an id is added.
    EXPECT_THROW(second.checkMac(Json(mac).setAt({"mac", "ed25519:ADDED"}, "x"), known), VerificationError);
    known.devices["KIM"].ed25519 = "the server's";
    EXPECT_THROW(second.checkMac(mac, known), VerificationError);
}

TEST_F(Sas, RefusesAKeyOtherThanTheCommittedOneAndMessagesOutOfTurn) {
    SasExchange first = starter(SasExchange::offer());
    SasExchange second = acceptor(SasExchange::offer());
    EXPECT_THROW(first.takeKey(second.ownKey()), VerificationError);
    first.takeAccept(second.accept());
    EXPECT_THROW(first.checkMac(Json::object(), {}), VerificationError);
    // A new acceptor makes a key pair of its own, which does not match the commitment taken above.
    EXPECT_THROW(first.takeKey(acceptor(SasExchange::offer()).ownKey()), VerificationError);
}

}  // namespace
}  // namespace ostrel::matrix
