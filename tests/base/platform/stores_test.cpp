/*
 * Checks what has to survive a restart, a damaged file, a failed save or a killed process:
 * preferences, secrets and the claim to be the only running instance. Each test works in a
 * temporary folder of its own and mostly judges a store by opening a second one on the same path,
 * or by reading the bytes on disk. The keyring test runs a real daemon on a session bus, and the
 * kill test saves from a child process.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <thread>

#include "base/async.h"
#include "base/files.h"
#include "platform/preference_store.h"
#include "platform/secret_vault.h"
#include "platform/single_instance.h"
#include "platform/standard_folders.h"
#include "support/await.h"
#include "support/session_bus.h"

namespace ostrel::test {
namespace {

struct Stores : testing::Test {
    QTemporaryDir folder;
    // Initialised from `folder`, so it has to be declared after it.
    const QString path = folder.filePath("store.json");
};

TEST_F(Stores, PreferencesKeepTheirTypesAcrossARestart) {
    {
        // The block ends the first store before the second one opens, so the values checked below
        // come from the file.
        const auto store = PreferenceStore::open(path);
        store->setBool("flag", true);
        store->setInt("integer", 1);
        store->setDouble("scale", 1.0);
        store->setString("text", "1");
        store->setStringList("list", {});
    }
    const auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->getBool("flag"), true);
    EXPECT_EQ(store->getInt("integer"), 1);
    EXPECT_EQ(store->getDouble("scale"), 1.0);
    EXPECT_EQ(store->getStringList("list"), QStringList());
    // A getter of another type answers nullopt instead of converting: neither the text "1" nor the
    // double 1.0 is read as an integer.
    EXPECT_EQ(store->getInt("text"), std::nullopt);
    EXPECT_EQ(store->getInt("scale"), std::nullopt);
}

TEST_F(Stores, DamagedPreferencesAreKeptAside) {
    // The first content breaks off in the middle, while the second is valid JSON but an array
    // instead of an object. Each is kept under its own name, so the second does not overwrite the
    // first.
    for (const QByteArray damaged : {"{\"cut\": tr", "[]"}) {
        writeFileAtomically(path, damaged);
        PreferenceStore::open(path)->setBool("new", true);
    }
    EXPECT_EQ(readFile(path + ".damaged"), "{\"cut\": tr");
    EXPECT_EQ(readFile(path + ".damaged-2"), "[]");
    EXPECT_EQ(PreferenceStore::open(path)->getBool("new"), true);
}

TEST_F(Stores, AFailedSaveIsReportedAndMadeUpFor) {
    const QString later = folder.filePath("later/store.json");
    const auto store = PreferenceStore::open(later);
    store->setInt("kept", 1);
    // The wait begins only after `setInt` has returned, so the failure has to be announced in a
    // later turn and not from within the setter.
    await(nextSignal(*store, &PreferenceStore::saveFailed));
    ensureFolder(folder.filePath("later"));
    await(store->flush());
    EXPECT_EQ(PreferenceStore::open(later)->getInt("kept"), 1);
}

constexpr qsizetype kPayloadLength = 500'000;

// Each save pairs a number with a payload derived from it, so a mix of two saves can be told:
// generation 27 goes with the letter 'b', as 27 % 26 is 1.
[[noreturn]] void saveUntilKilled(const QString& path) {
    const auto store = PreferenceStore::open(path);
    for (qint64 generation = 0;; ++generation) {
        store->setString("payload", QString(kPayloadLength, QChar::fromLatin1('a' + generation % 26)));
        store->setInt("generation", generation);
        await(store->flush());
        // The killer starts once, after generation 0 is on disk, so even the earliest kill leaves
        // a complete file to read.
        if (generation != 0) continue;
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::microseconds(std::random_device()() % 40'000));
            kill(getpid(), SIGKILL);
        }).detach();
    }
}

TEST_F(Stores, AProcessKilledWhileSavingLeavesTheOldOrTheNewPreferences) {
    for (int round = 0; round < 25; ++round) {
        EXPECT_EXIT(saveUntilKilled(path), testing::KilledBySignal(SIGKILL), "");
        const auto store = PreferenceStore::open(path);
        const qint64 generation = store->getInt("generation").value();
        // Comparing inside ASSERT_TRUE keeps a failure from printing two strings of half a million
        // characters.
        ASSERT_TRUE(store->getString("payload") ==
                    QString(kPayloadLength, QChar::fromLatin1('a' + generation % 26)));
    }
}

TEST_F(Stores, SecretsAreOwnerOnlyAndADamagedFileIsNeverTakenForEmpty) {
    VaultSecureStore store([&] { return std::make_unique<FileVault>(path); });
    await(store.write("key", "secret"));
    EXPECT_EQ(await(store.read("key")), "secret");
    EXPECT_EQ(await(store.read("other")), std::nullopt);
    EXPECT_FALSE(QFile::permissions(path).testAnyFlags(QFile::ReadGroup | QFile::ReadOther));

    writeFileAtomically(path, "{\"key\":\"sec");
    EXPECT_THROW(await(store.read("key")), SecureStoreError);
    // A write that took the damaged file for an empty vault would replace the secrets still in it,
    // so it has to throw and leave the bytes alone.
    EXPECT_THROW(await(store.write("other", "x")), SecureStoreError);
    EXPECT_EQ(readFile(path), "{\"key\":\"sec");
}

TEST_F(Stores, SecretsGoToTheKeyringAndAreNeverTakenForAbsentWithoutIt) {
    SessionBus bus;
    QProcess& keyring = bus.startService("org.freedesktop.secrets", "gnome-keyring-daemon",
                                         {"--foreground", "--unlock", "--components=secrets"}, "password");
    ProviderScope scope;
    // Has to come before the secure store is asked for, as a provider can no longer be overridden
    // once it is in use.
    scope.override(standardFoldersProvider, std::make_shared<StandardFolders>(folder.path()));
    SecureStore& store = scope.get(secureStoreProvider);
    await(store.write("kept", "ü secret"));
    await(store.write("gone", "secret"));
    await(store.remove("gone"));
    EXPECT_EQ(await(store.read("kept")), "ü secret");
    EXPECT_EQ(await(store.read("gone")), std::nullopt);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"keyring-profile"});

    // The service is first locked while it still runs, then killed. Both times the read has to
    // throw, since nullopt would claim that the secret does not exist.
    QProcess::execute("dbus-send",
                      {"--session", "--print-reply", "--dest=org.freedesktop.secrets",
                       "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.LockService"});
    EXPECT_THROW(await(store.read("kept")), SecureStoreError);
    keyring.kill();
    keyring.waitForFinished();
    EXPECT_THROW(await(store.read("kept")), SecureStoreError);
}

TEST_F(Stores, ASecondStartHandsItsArgumentsToTheFirst) {
    auto first = SingleInstance::claimOrHandOver(folder.path(), {});
    ASSERT_TRUE(first);
    // Listens before the second start, so that the signal cannot be missed.
    auto arguments = nextSignal(*first, &SingleInstance::startedAgain);
    const QStringList given = {"--notification-target", "ü\n"};
    // The second claim runs in the background, which leaves this thread free for the first
    // instance to take the arguments.
    EXPECT_FALSE(await(
        runInBackground([&] { return SingleInstance::claimOrHandOver(folder.path(), given) != nullptr; })));
    EXPECT_EQ(await(std::move(arguments)), given);

    first.reset();
    EXPECT_TRUE(SingleInstance::claimOrHandOver(folder.path(), {}));
}

}  // namespace
}  // namespace ostrel::test
