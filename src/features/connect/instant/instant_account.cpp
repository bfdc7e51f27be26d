/*
 * Registers an account under a random name and password and turns the failures of that into texts
 * for the user. The account controller supplies the client and runs the sign-up on it, which
 * checks the server, stores the password, registers and finally records the acceptance of the
 * terms. The random source is passed in, so name and password both depend on nothing but the bytes
 * it yields.
 */
#include "features/connect/instant/instant_account.h"

#include <QRandomGenerator>

#include "base/http.h"
#include "core/matrix/accounts.h"
#include "core/matrix/generated_password_store.h"
#include "core/utils/describe_error.h"
#include "features/auth/sign_in.h"
#include "features/connect/connect_strings.h"
#include "matrix/client.h"
#include "matrix/errors.h"

namespace ostrel {
namespace {

constexpr QStringView kLetters = u"abcdefghjkmnpqrstuvwxyz";
constexpr QStringView kLettersAndDigits = u"abcdefghjkmnpqrstuvwxyz23456789";
constexpr int kLocalpartLength = 10;
constexpr int kPasswordBytes = 32;
constexpr int kMostAttempts = 3;
constexpr qint64 kMillisecondsPerSecond = 1000;

/// Draws again above the largest multiple of the alphabet's size, so that every character is as likely.
QChar draw(QStringView alphabet, const RandomByte& random) {
    const auto size = static_cast<int>(alphabet.size());
    // 23 letters give a limit of 253, so bytes 253 to 255 are drawn again; the 31 letters and
    // digits give 248.
    const int limit = 256 / size * size;
    for (;;) {
        const int byte = random();
        if (byte < limit) return alphabet[byte % size];
    }
}

Task<> signUp(matrix::Client& client, GeneratedPasswordStore& passwords, InstantAccountSettings settings,
              RandomByte random) {
    // Comes first, so a server that fails the probe ends the sign-up before any password is
    // stored.
    co_await probeHomeserver(
        client, settings.address.isEmpty() ? settings.operatorServer : settings.address.toString());
    // Drawn once for all attempts; only the localpart changes when a name is taken.
    const QString password = generatePassword(random);
    for (int attempt = 1;; ++attempt) {
        const QString localpart = generateLocalpart(random);
        const matrix::UserId expected('@' + localpart + ':' + settings.operatorServer);
        // Stored first: once the server has the account, this password is the only way into it.
        co_await passwords.write(expected, password);
        // Kept past the handler, because a coroutine cannot co_await inside a catch block and the
        // stored password has to be removed first.
        std::exception_ptr error;
        bool taken = false;
        try {
            co_await registerWithDummyAuth(client, localpart, password);
        } catch (const std::exception& failure) {
            const auto* refusal = dynamic_cast<const matrix::MatrixError*>(&failure);
            // On the third attempt a taken name counts as a plain failure, so the loop ends and
            // the caller gets the server's error.
            taken = refusal && refusal->code() == "M_USER_IN_USE" && attempt < kMostAttempts;
            error = std::current_exception();
        }
        if (error) {
            co_await passwords.remove(expected);
            if (taken) continue;
            std::rethrow_exception(error);
        }
        // The server may assign another id than the one asked for. The password is written under
        // that id before the old entry goes, so there is no moment without a stored copy.
        const matrix::UserId& assigned = client.userId();
        if (!assigned.isEmpty() && assigned != expected) {
            co_await passwords.write(assigned, password);
            co_await passwords.remove(expected);
        }
        break;
    }
    co_await recordTermsAcceptance(client, settings.termsPageUrl);
}

}  // namespace

quint8 secureRandomByte() {
    return static_cast<quint8>(QRandomGenerator::system()->generate());
}

QString generateLocalpart(const RandomByte& random) {
    QString localpart(draw(kLetters, random));
    while (localpart.size() < kLocalpartLength) localpart += draw(kLettersAndDigits, random);
    return localpart;
}

QString generatePassword(const RandomByte& random) {
    QByteArray bytes(kPasswordBytes, Qt::Uninitialized);
    for (char& byte : bytes) byte = static_cast<char>(random());
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

Task<matrix::Client*> createInstantOstrelAccount(AccountsController& accounts,
                                                 GeneratedPasswordStore& passwords,
                                                 InstantAccountSettings settings,
                                                 std::function<Task<>(matrix::Client&)> afterSignUp,
                                                 RandomByte random) {
    // Settings and random source are copied into the sign-up's own coroutine, but the password
    // store is only referenced and must outlive the task.
    co_return co_await accounts.addSignedIn(
        [&passwords, settings, random](matrix::Client& client) {
            return signUp(client, passwords, settings, random);
        },
        std::move(afterSignUp));
}

QString instantAccountErrorText(const std::exception_ptr& error, Strings strings) {
    const ConnectStrings texts(strings);
    try {
        std::rethrow_exception(error);
    } catch (const matrix::MatrixError& refusal) {
        const QString code = refusal.code();
        if (code == "M_LIMIT_EXCEEDED") {
            const JsonView wait = refusal.body()["retry_after_ms"];
            if (wait.exists() && (wait.raw()->is_int64() || wait.raw()->is_uint64())) {
                // Rounded up, so the user is not told to come back too early: 1500 ms become 2
                // seconds. A wait that is not an integer gets the text without a time.
                const qint64 seconds = (wait.toInt() + kMillisecondsPerSecond - 1) / kMillisecondsPerSecond;
                return texts.tooManySignUpsFor(static_cast<int>(seconds));
            }
            return texts.tooManySignUps();
        }
        if (code == "M_FORBIDDEN" || code == "M_UNRECOGNIZED") return texts.notAcceptingAccounts();
        return describeError(error, strings);
    } catch (const TimeoutError&) {
        return texts.tookTooLong();
    } catch (const HttpError& failure) {
        return texts.couldNotReach(failure.message());
    } catch (...) {
        return describeError(error, strings);
    }
}

}  // namespace ostrel
