/*
 * Plays sample media from files and scripted servers and checks what the player shows, streams and
 * refuses. Playback runs on beside the test, so positions, durations and frame colours are polled
 * until they fit instead of being read once. The sample video is red at first and blue later,
 * which lets a colour in the middle of the frame tell the time. An open that fails throws and
 * leaves the player without a source.
 */
#include "core/media/media_player.h"

#include "base/files.h"
#include "base/http_client.h"
#include "support/await.h"
#include "support/sample_media.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

class Playback : public testing::Test {
protected:
    MediaSource fileWith(const QByteArray& bytes, const QString& name = "media") {
        writeFileAtomically(folder.filePath(name), bytes);
        return MediaSource::file(folder.filePath(name));
    }

    QColor centre() const {
        // Before the first frame this is black, which meets none of the colour thresholds, so
        // polling simply goes on.
        return video.frame().isNull() ? QColor(Qt::black)
                                      : video.frame().pixelColor(video.frame().rect().center());
    }

    QTemporaryDir folder;
    SystemClock clock;
    NetworkHttpClient http{clock};
    MediaBackend backend{.http = http, .audioOutput = "null"};
    MediaPlayer audio{backend, MediaPlayer::Kind::audio};
    MediaPlayer video{backend, MediaPlayer::Kind::video};
};

TEST_F(Playback, SoundPlaysSeeksAndStartsOverAfterItsEnd) {
    int completions = 0;
    QObject::connect(&audio, &MediaPlayer::completed, [&] { ++completions; });
    await(audio.open(fileWith(sampleSound())));
    ASSERT_TRUE(eventually([&] { return audio.duration() > 9s; }));
    EXPECT_FALSE(audio.isPlaying());

    audio.play();
    ASSERT_TRUE(eventually([&] { return audio.position() > 100ms; }));
    audio.seek(9700ms);
    ASSERT_TRUE(eventually([&] { return completions == 1; }));
    EXPECT_FALSE(audio.isPlaying());

    audio.play();
    // The upper bound is what proves the restart: a player still standing near the end, at about
    // 9.7 seconds, would pass the lower one.
    EXPECT_TRUE(eventually([&] { return audio.position() > 100ms && audio.position() < 5s; }));
    EXPECT_TRUE(audio.isPlaying());
}

TEST_F(Playback, VideoShowsTheFrameThatWasSoughtUprightAndNoLargerThanNeeded) {
    video.setDisplaySize({90, 90});
    await(video.open(fileWith(sampleVideo(90))));
    // The picture is upright at 90 by 160, so the shorter side fills the 90 asked for and the
    // longer one keeps the proportions. Without the turn the width would be the longer side.
    ASSERT_TRUE(eventually([&] { return centre().red() > 200 && video.frame().size() == QSize(90, 160); }));
    EXPECT_GT(video.frame().pixelColor(85, 5).green(), 200) << "the white corner has turned to the top right";

    video.seek(7s);
    EXPECT_TRUE(eventually([&] { return centre().blue() > 200; }));
}

TEST_F(Playback, StreamsBeforeTheDownloadEndsAndKeepsTheTokenFromOtherHosts) {
    const QByteArray bytes = sampleVideo();
    ScriptedServer homeserver;
    ScriptedServer storage;
    homeserver.on("GET", "/video", script::answer(Answer::redirect(storage.url("/blob"))));
    // The last tenth of the body is held back, so a frame can only appear if playing starts before
    // the download is complete.
    storage.on("GET", "/blob", script::stallBody({.body = bytes}, bytes.size() * 9 / 10));

    video.play();
    await(video.open({homeserver.url("/video"), {{"authorization", "Bearer secret"}}}));
    EXPECT_TRUE(eventually([&] { return centre().red() > 200 && video.position() > 0s; }));
    EXPECT_EQ(homeserver.requests().first().headers.value("authorization"), "Bearer secret");
    EXPECT_FALSE(storage.requests().first().headers.contains("authorization"));
}

TEST_F(Playback, AStreamPastItsBoundFails) {
    const QByteArray bytes = sampleVideo();
    ScriptedServer server;
    server.on("GET", "/video", script::answer({.body = bytes}));
    // The bound is inclusive: one byte less than the video's size fails, and exactly its size
    // opens below, on the same player.
    EXPECT_THAT([&] { await(video.open({server.url("/video"), {}, bytes.size() - 1})); },
                ThrowsMessage<HttpError>(HasSubstr("larger than")));
    EXPECT_FALSE(video.hasSource());
    await(video.open({server.url("/video"), {}, bytes.size()}));
}

TEST_F(Playback, FilesThatPointElsewhereFailAndFetchNothing) {
    ScriptedServer bait;
    const QByteArray url = bait.url("/a.ts").toEncoded();
    // This file lies in the same folder as the playlists, so the relative name in the ffconcat row
    // leads to sound that really exists. A refusal is therefore not just a missing file.
    const QByteArray local = fileWith(sampleSound(), "private.ogg").location.toLocalFile().toUtf8();
    const std::pair<QString, QByteArray> files[] = {
        {"a.m3u", "#EXTM3U\n" + url + "\n"},
        {"a.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1,\n" + url +
                       "\n#EXT-X-ENDLIST\n"},
        {"a.edl", "# mpv EDL v0\n" + local + "\n"},
        {"a.ffconcat", "ffconcat version 1.0\nfile private.ogg\n"},
        {"cut.mp4", sampleVideo().first(300)},
        {"empty.mp4", ""},
    };
    for (const auto& [name, bytes] : files) {
        EXPECT_THROW(await(video.open(fileWith(bytes, name))), PlaybackError) << name.toStdString();
        EXPECT_FALSE(video.hasSource());
    }
    EXPECT_THAT(bait.requests(), testing::IsEmpty());
}

TEST_F(Playback, SaysWhyItCannotPlay) {
    ScriptedServer empty;
    EXPECT_THAT([&] { await(video.open({empty.url("/gone")})); },
                ThrowsMessage<PlaybackError>(HasSubstr("404")));

    // The audio player was built before this change and has not opened anything yet, so it has to
    // look the name up in the shared backend when it opens.
    backend.libraryName = "absent";
    EXPECT_THAT([&] { await(audio.open(fileWith("x"))); },
                ThrowsMessage<PlaybackError>(HasSubstr("libmpv is not installed")));
}

}  // namespace
}  // namespace ostrel::test
