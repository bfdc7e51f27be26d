#include "features/chat/media/attachment_files.h"

#include "base/files.h"
#include "core/prefs/chat_prefs.h"
#include "features/chat/media/attachment_names.h"
#include "support/await.h"
#include "window/test_profile.h"

namespace ostrel::test {
namespace {

class Attachments : public testing::Test {
protected:
    Attachments() {
        profile.installInto(scope);
        files.emplace(AttachmentFiles::Services{
            loadBytes, {}, profile.folders, *profile.launcher, scope.get(chatPrefsProvider)});
    }

    static matrix::EventPtr named(const QString& name) {
        return std::make_shared<matrix::Event>(
            matrix::Event{.id = matrix::EventId("$../e:x"), .content = Json::object({{"filename", name}})});
    }

    Task<QByteArray> download() {
        ++downloads;
        co_return content;
    }

    TestProfile profile;
    ProviderScope scope;
    QByteArray content = "plain";
    int downloads = 0;
    AttachmentBytesLoader loadBytes = [this](auto, auto, auto) { return download(); };
    std::optional<AttachmentFiles> files;
};

TEST_F(Attachments, NamesAreMadeSafe) {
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
    EXPECT_EQ(cached, profile.folders.temporary + "/ostrel_media_cache/____e_x.t_xt");
    EXPECT_FALSE(QFile::permissions(cached).testAnyFlags(QFile::ReadGroup | QFile::ReadOther));

    std::vector<Task<SaveResult>> saves;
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
              QStringList{profile.folders.temporary + "/ostrel_open/____e_x/notes.txt"});
}

}  // namespace
}  // namespace ostrel::test
