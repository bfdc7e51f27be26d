/*
 * Runs the update check and the Android package download and install against a scripted local
 * server, with files in a temporary folder and a clock that moves only when told. The check tests
 * publish a manifest, let the controller fetch it and read the status or banner that results. The
 * download tests leave partial files on disk, script what the server answers to the next request
 * and compare the outcome. The last tests put a whole update flow on top of that downloader, with
 * an installer whose answers they set step by step.
 */
#include <gmock/gmock.h>

#include "base/digest.h"
#include "base/files.h"
#include "base/http_client.h"
#include "core/update/android_update_content.h"
#include "core/update/update_controller.h"
#include "core/update/update_prefs.h"
#include "platform/package_installer.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

struct UpdateSite : testing::Test {
    QTemporaryDir folder;
    // Members are built in this order and destroyed in reverse: the clock outlives the client that
    // refers to it, and the folder outlives the store opened in it.
    FakeClock clock;
    NetworkHttpClient http{clock};
    ScriptedServer site{{.tls = ScriptedServer::Tls::trusted}};
    std::unique_ptr<PreferenceStore> preferences = PreferenceStore::open(folder.filePath("preferences.json"));
};

struct UpdateCheck : UpdateSite {
    // `build` is any JSON value, so that a test can also publish one of the wrong type.
    void publish(const QString& version, const Json& build,
                 const QString& url = "https://example.org/o.zip") {
        Json manifest = Json::object({{"version", version}, {"build", build}});
        site.on("GET", "/version.json", script::json(manifest.setAt({"downloads", "windows", "url"}, url)));
    }

    UpdatePrefsController prefs{*preferences};
    UpdateController updates{
        {.updateSiteUrl = site.url().toString(), .installed = {"1.12.0", 38}}, prefs, http, clock};
};

TEST_F(UpdateCheck, OffersOnlyWhatIsNewerAndForThisPlatform) {
    // Measured against the installed 1.12.0 with build 38, the build decides first: 39 is newer
    // even as 1.11.0, and 37 is not even as 2.0.0. The version counts only between equal builds,
    // where 1.12.1 is newer and 1.12-rc is not.
    const std::vector<std::tuple<QString, int, bool>> cases = {{"1.12.0", 38, false},
                                                               {"1.12-rc", 38, false},
                                                               {"1.12.1", 38, true},
                                                               {"2.0.0", 37, false},
                                                               {"1.11.0", 39, true}};
    for (const auto& [version, build, newer] : cases) {
        publish(version, build);
        await(updates.checkNow());
        // The latest release is reported even when it is not offered.
        EXPECT_EQ(updates.status().latest.value().version, version);
        EXPECT_EQ(updates.status().available.has_value(), newer) << version.toStdString();
    }
    // Build 99 would be newer than 38, so it is the http address that keeps this release from
    // being offered.
    publish("3.0", 99, "http://example.org/o.zip");
    await(updates.checkNow());
    EXPECT_FALSE(updates.status().available);
}

TEST_F(UpdateCheck, AFailureKeepsTheLastResultAndDoesNotCountAsACheck) {
    publish("2.0", 39);
    await(updates.maybeCheck());
    // One minute short of six hours after the first check, so the second call sends nothing.
    clock.advance(6h - 1min);
    await(updates.maybeCheck());
    EXPECT_EQ(site.requests().size(), 1);

    clock.advance(1min);
    // The six hours are now full, so a request goes out, but the build is a string and the
    // manifest is refused.
    publish("2.0", "40");
    await(updates.maybeCheck());
    EXPECT_EQ(errorMessage(updates.status().error), "version.json is not a release manifest");
    for (const Handler& fault : {script::answer({404}), script::answer({.body = "<html>"}), script::cut()}) {
        site.clearRequests();
        site.on("GET", "/version.json", fault);
        // The clock stands still throughout this loop. Each round still sends a request, because a
        // failed check does not start a new wait of six hours.
        await(updates.maybeCheck());
        EXPECT_FALSE(site.requests().isEmpty());
        EXPECT_TRUE(updates.status().error);
        // Still the build of the first check, the only one that succeeded.
        EXPECT_EQ(updates.status().available.value().build, 39);
    }
}

TEST_F(UpdateCheck, ADismissedBannerReturnsWithAHigherBuild) {
    publish("2.0", 39);
    await(updates.checkNow());
    EXPECT_TRUE(updates.bannerRelease());
    // The dismissal holds for build 39 alone, so build 40 brings the banner back.
    prefs.dismiss(39);
    EXPECT_FALSE(updates.bannerRelease());
    publish("2.1", 40);
    await(updates.checkNow());
    EXPECT_TRUE(updates.bannerRelease());
    prefs.setCheckAutomatically(false);
    EXPECT_FALSE(updates.bannerRelease());
}

struct PackageDownload : UpdateSite {
    // This answer stands for the whole test. Answers given with `once` come before it, and later
    // requests fall back to it. The body runs after all members are built, so `package` is ready
    // although it is declared further down.
    PackageDownload() { site.on("GET", "/o.apk", script::answer({.body = package})); }

    // Returns nothing on success, after comparing the file with the package, or else the kind of
    // failure. `reports` then holds the steps of this attempt only.
    std::optional<ApkUpdateFailure> attempt() {
        try {
            reports.clear();
            const auto record = [this](const ApkDownloadProgress& progress) {
                reports.push_back(progress.step);
            };
            EXPECT_EQ(readFile(await(downloader.download(release, {}, record))), package);
            return std::nullopt;
        } catch (const ApkUpdateException& error) {
            EXPECT_FALSE(downloader.finished(release));
            return error.failure;
        }
    }

    void leavePartial(const QByteArray& bytes) {
        // Without this, the finished file of an earlier attempt would still be there beside the
        // part.
        QFile::remove(downloader.apkFor(7));
        writeFileAtomically(downloader.partFor(7), bytes);
    }

    const QByteArray package = "0123456789";
    std::vector<ApkDownloadStep> reports;
    // The digest is in upper case, so each success also shows that the case of the hex digits does
    // not matter.
    const ReleaseInfo release = {.version = "2.0",
                                 .build = 7,
                                 .downloads = {{"android",
                                                {site.url("/o.apk").toString(), 10,
                                                 QString::fromLatin1(sha256(package).toHex().toUpper())}}}};
    ApkDownloader downloader{ensureFolder(folder.filePath("updates")), http};
};

TEST_F(PackageDownload, GoesOnWhereItWasCutOff) {
    // A part left by another build is of no use to build 7 and has to be gone after the attempt.
    writeFileAtomically(downloader.partFor(6), "an older build");
    site.once("GET", "/o.apk", script::cut({.body = package}, 4));
    EXPECT_EQ(attempt(), ApkUpdateFailure::network);
    EXPECT_EQ(downloader.partialBytes(release), 4);
    EXPECT_FALSE(QFile::exists(downloader.partFor(6)));

    // The server sends bytes 4 to 9 only. With the "0123" on disk they make up the ten bytes that
    // `attempt` compares.
    site.once("GET", "/o.apk", script::answer({206, "456789", {{"Content-Range", "bytes 4-9/10"}}}));
    EXPECT_EQ(attempt(), std::nullopt);
    EXPECT_EQ(site.requests().last().headers["range"], "bytes=4-");
}

TEST_F(PackageDownload, StartsOverWhenItCannotResume) {
    // Three ways not to resume at byte 4: the whole file instead of a range, a refused range, and
    // a range that begins at 2. Appending the last would give "012323456789".
    for (const Answer& refusal :
         {Answer{200, package}, Answer{416}, Answer{206, "23456789", {{"Content-Range", "bytes 2-9/10"}}}}) {
        leavePartial("0123");
        site.once("GET", "/o.apk", script::answer(refusal));
        EXPECT_EQ(attempt(), std::nullopt) << refusal.status;
    }
    // Ten bytes are the full size, so they are hashed before anything else, and the mismatch leads
    // to a new download.
    leavePartial("XXXXXXXXXX");
    EXPECT_EQ(attempt(), std::nullopt);
    EXPECT_EQ(reports.front(), ApkDownloadStep::verifying);  // while the full file is hashed

    // The server now refuses every request. A complete part needs none and succeeds, while one of
    // four bytes ends in an error instead of asking for ever.
    site.on("GET", "/o.apk", script::answer({416}));
    leavePartial(package);
    EXPECT_EQ(attempt(), std::nullopt);
    leavePartial("0123");
    EXPECT_EQ(attempt(), ApkUpdateFailure::http);
}

TEST_F(PackageDownload, KeepsNothingOfAFileThatIsNotThePublishedOne) {
    // One has the right length and a wrong last byte, the other begins correctly but is too long.
    // Neither may stay as a part, or the next attempt would go on from it.
    for (const QByteArray wrong : {"012345678X", "0123456789 and more"}) {
        site.once("GET", "/o.apk", script::answer({.body = wrong}));
        EXPECT_EQ(attempt(), ApkUpdateFailure::checksum);
        EXPECT_EQ(downloader.partialBytes(release), 0);
    }
}

// Answers from its fields, which a test changes between the steps of a flow.
struct FakeInstaller final : AndroidPackageInstaller {
    Task<bool> canInstall() override { co_return allowed; }
    Task<qint64> freeSpace(QString) override {
        if (whileAsked) whileAsked();
        co_return free;
    }
    Task<AndroidInstallResult> install(QString, QString) override {
        ++installs;
        co_return {status};
    }
    Task<> abandon() override { co_return; }
    Task<> openInstallSettings() override { co_return; }

    bool allowed = false;
    // One byte less than the 20 that the flow needs for a package of 10.
    qint64 free = 19;
    int status = AndroidInstallResult::invalid;
    std::function<void()> whileAsked;  ///< Runs when the free space is asked for.
    int installs = 0;
};

TEST_F(PackageDownload, TheFlowLeadsThroughSpacePermissionAndInstaller) {
    FakeInstaller installer;
    AndroidUpdateFlow flow(release, downloader, installer, *preferences);
    // `start` returns before the flow is through, so phases are waited for.
    const auto reaches = [&](AndroidUpdatePhase phase) {
        return eventually([&] { return flow.state().phase == phase; });
    };
    // Leaves for the system settings and comes back, which makes the flow look at the permission
    // again.
    const auto visitSettings = [&] {
        flow.openPermissionSettings();
        flow.left();
        flow.resumed();
    };

    flow.start();
    ASSERT_TRUE(reaches(AndroidUpdatePhase::failed));
    EXPECT_EQ(flow.state().error->details.neededBytes, 20);

    installer.free = 20;
    flow.start();
    ASSERT_TRUE(reaches(AndroidUpdatePhase::needsPermission));
    visitSettings();
    EXPECT_TRUE(contentFor(flow.state(), "2.0", StringsEn).warning.startsWith(u"Not allowed yet."));

    // Coming back with the permission is enough to go on to the installer, without another
    // `start`.
    installer.allowed = true;
    visitSettings();
    ASSERT_TRUE(reaches(AndroidUpdatePhase::failed));
    EXPECT_TRUE(contentFor(flow.state(), "2.0", StringsEn)
                    .text.contains(u"(status 4): The file is not a valid package."));
    // A package that the installer calls invalid does not stay as finished, so the next start
    // fetches it again.
    EXPECT_FALSE(downloader.finished(release));

    installer.status = AndroidInstallResult::success;
    flow.start();
    EXPECT_TRUE(reaches(AndroidUpdatePhase::installed));
}

TEST_F(PackageDownload, ACancelledDownloadIsNotInstalledEvenWhenItNeededNoRequest) {
    FakeInstaller installer;
    installer.allowed = true;
    installer.free = 100;
    installer.status = AndroidInstallResult::success;
    AndroidUpdateFlow flow(release, downloader, installer, *preferences);
    // Cancels in the middle of the flow, while it waits for the answer about free space.
    installer.whileAsked = [&] { flow.cancel(); };
    // The whole package is already there, so no request exists whose abort could stop the flow.
    leavePartial(package);

    flow.start();
    ASSERT_TRUE(eventually([&] { return flow.state().phase == AndroidUpdatePhase::cancelled; }));
    EXPECT_EQ(installer.installs, 0);
    EXPECT_EQ(site.requests().size(), 0);
}

}  // namespace
}  // namespace ostrel::test
