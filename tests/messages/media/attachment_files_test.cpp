/*
 * Checks how attachments are named, cached, saved, opened and deleted, using a test profile's
 * folders, a launcher that records what it is given and a clock moved by hand. The loader hands
 * out whatever content holds and counts its runs, so a test can change the file behind an event or
 * prove that a cached copy was used again. The account is asked for through a function, so a new
 * value in the field moves later copies into another account's folder.
 */
#include "features/chat/media/attachment_files.h"

#include "base/files.h"
#include "core/prefs/chat_prefs.h"
#include "features/chat/media/attachment_names.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "window/test_profile.h"

namespace ostrel::test {
namespace {

class Attachments : public testing::Test {
protected:
    Attachments() {
        profile.installInto(scope);
        files.emplace(AttachmentFiles::Services{.loadBytes = loadBytes,
                                                .account = [this] { return account; },
                                                .folders = profile.folders,
                                                .launcher = *profile.launcher,
                                                .prefs = scope.get(chatPrefsProvider),
                                                .clock = clock});
    }

    static matrix::EventPtr named(const QString& name) { return with(Json::object({{"filename", name}})); }

    // Every event gets the same id, so copies of different files can only be told apart by
    // something else in the content. The id also has characters that do not belong in a folder
    // name: each of them becomes an underscore, which turns it into ____e_x.
    static matrix::EventPtr with(Json content) {
        return std::make_shared<matrix::Event>(
            matrix::Event{.id = matrix::EventId("$../e:x"), .content = std::move(content)});
    }

    QString opened(const matrix::EventPtr& event) {
        if (!await(files->openAttachment(event, {}))) return {};
        return profile.launcher->files.last();
    }

    Task<QByteArray> download() {
        ++downloads;
        co_return content;
    }

    TestProfile profile;
    ProviderScope scope;
    FakeClock clock{QDateTime::currentDateTime()};
    QString account = "ostrel";
    QByteArray content = "plain";
    int downloads = 0;
    AttachmentBytesLoader loadBytes = [this](auto, auto, auto) { return download(); };
    // Declared last and so destroyed first, while the profile, scope and clock it was handed still
    // exist. The constructor's body fills it, after the profile has been installed in the scope.
    std::optional<AttachmentFiles> files;
};

TEST_F(Attachments, NamesAreMadeSafe) {
    // Only the last part of a path is kept, with either kind of slash. A reserved device name gets
    // an underscore in front, and the character that reverses the reading direction is replaced. A
    // body with a line break does not serve as a name, so "attachment" takes its place with an
    // ending from the MIME type, whose capitals and parameters do not matter.
    const std::pair<const char*, QString> cases[] = {
        {R"({"filename": " ..\\..\\a/b.txt/ "})", "b.txt"},
        {R"({"filename": "NUL.txt"})", "_NUL.txt"},
        {R"({"body": "run.exe. "})", "run.exe"},
        {R"({"body": "a\u202egpj.exe"})", "a_gpj.exe"},
        {R"({"body": "two\nlines", "info": {"mimetype": "Video/MP4; codecs=x"}})", "attachment.mp4"},
        {R"({"filename": ".."})", "attachment"},
    };
    for (const auto& [content, name] : cases) EXPECT_EQ(attachmentFileName(Json::parse(content)), name);
}

TEST_F(Attachments, TheCacheIsPrivateAndServesSavesThatNeverShareAName) {
    const auto event = named("a.t:xt");
    const QString cached = await(files->downloadAttachmentToCache(event));
    EXPECT_EQ(cached, profile.folders.temporary + "/ostrel_media_cache/ostrel/____e_x.t_xt");
    EXPECT_FALSE(QFile::permissions(cached).testAnyFlags(QFile::ReadGroup | QFile::ReadOther));

    std::vector<Task<SaveResult>> saves;
    // A path below a regular file cannot be a folder, so these saves end up in the downloads
    // folder, where the second and third get a number. One download in total shows that they read
    // the cached copy.
    for (int count = 0; count < 3; ++count)
        saves.push_back(files->saveAttachment(event, cached + "/no", {}, StringsEn));
    for (const auto& save : saves) EXPECT_EQ(readFile(std::get<SaveSucceeded>(await(save)).path), content);
    EXPECT_EQ(QDir(profile.folders.downloads).entryList(QDir::Files),
              (QStringList{"a (1).t_xt", "a (2).t_xt", "a.t_xt"}));
    EXPECT_EQ(downloads, 1);
}

TEST_F(Attachments, ProgramsAreNeverStarted) {
    for (const QString& name :
         QStringList{"a.EXE", "a.bat. ", ".cmd", "a.pdf.lnk", "a.desktop", "a.accde", "a.iqy"}) {
        EXPECT_FALSE(await(files->openAttachment(named(name), {}))) << name.toStdString();
    }
    EXPECT_TRUE(await(files->openAttachment(named("notes.txt"), {})));
    content = "#!/bin/sh";
    EXPECT_FALSE(await(files->openAttachment(named("readme"), {})));
    EXPECT_EQ(profile.launcher->files,
              QStringList{profile.folders.temporary + "/ostrel_open/ostrel/____e_x/notes.txt"});
}

TEST_F(Attachments, AnEditThatReplacesTheFileGetsItsOwnCopy) {
    // The event id and file name stay the same throughout. The second version changes the address,
    // the third adds a key to the first one's address, and the fourth differs from the third in
    // nothing but the key.
    const char* const versions[] = {
        R"({"filename": "a.txt", "url": "mxc://x/a"})",
        R"({"filename": "a.txt", "url": "mxc://x/b"})",
        R"({"filename": "a.txt", "file": {"url": "mxc://x/a", "key": {"k": "secret1"}}})",
        R"({"filename": "a.txt", "file": {"url": "mxc://x/a", "key": {"k": "secret2"}}})",
    };
    for (const char* version : versions) {
        content = version;
        const auto event = with(Json::parse(version));
        const QString cached = await(files->downloadAttachmentToCache(event));
        EXPECT_EQ(readFile(cached), content) << version;
        EXPECT_FALSE(cached.contains("secret")) << version;
        EXPECT_EQ(readFile(opened(event)), content) << version;
        const auto saved = await(files->saveAttachment(event, {}, {}, StringsEn));
        EXPECT_EQ(readFile(std::get<SaveSucceeded>(saved).path), content) << version;
    }
}

TEST_F(Attachments, DecryptedCopiesGoWithTheirAccountAndWithAge) {
    const QString playedByOther = await(files->downloadAttachmentToCache(named("a.ogg")));
    account = "ostrel_2";
    const QString played = await(files->downloadAttachmentToCache(named("b.mp4")));
    const QString openedNow = opened(named("c.pdf"));
    // The other account's name begins with this one, so matching by prefix would delete its copies
    // too.
    await(files->deleteCopiesOf("ostrel"));
    EXPECT_FALSE(QFileInfo::exists(playedByOther));
    EXPECT_TRUE(QFileInfo::exists(played));

    // Sets a file's time one second past the keeping period, measured by the fake clock. A failed
    // ASSERT in here leaves only the lambda, and the test goes on.
    const auto makeOld = [&](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(clock.now().addMSecs(-AttachmentFiles::kKeptFor.count() - 1000),
                                     QFile::FileModificationTime));
    };
    makeOld(played);
    files->tidy();
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(played); }));
    EXPECT_TRUE(QFileInfo::exists(openedNow));

    const QString openedLater = opened(named("d.pdf"));
    makeOld(openedLater);
    files->tidy();  // Within the hour: nothing.
    // Deleting goes on in the background, so it needs time to happen before its absence means
    // anything.
    settle();
    EXPECT_TRUE(QFileInfo::exists(openedLater));
    clock.advance(AttachmentFiles::kTidyInterval);
    files->tidy();
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(openedLater); }));

    // At the start, whatever an earlier run left goes.
    await(files->deleteCopiesWrittenBefore(clock.now()));
    EXPECT_EQ(
        QDir(profile.folders.temporary + "/ostrel_open").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList());
}

}  // namespace
}  // namespace ostrel::test
