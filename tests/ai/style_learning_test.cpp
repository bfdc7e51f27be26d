/*
 * Runs style learning in a signed-in app with staged rooms: it rebuilds a style profile and a
 * corpus of question and answer pairs from the user's own messages, and follows both to the
 * settings page and the encrypted store. A rebuild is a job that can be stopped or overtaken by a
 * clear, and then leaves nothing behind. Muting a room takes its messages out of what was learned.
 * Tests that search for leaked text first make sure that something was learned, as an empty result
 * would pass too.
 */
#include "core/ai/style_learning.h"

#include <gtest/gtest.h>

#include <QDirIterator>

#include "base/files.h"
#include "core/ai/ai_settings.h"
#include "core/jobs/jobs.h"
#include "core/overlays/overlays.h"
#include "features/ai/ai_strings.h"
#include "features/transcription/transcript_store.h"
#include "matrix/store/documents.h"
#include "matrix/store/store.h"
#include "platform/preference_store.h"
#include "window/job_watch.h"
#include "window/signed_in_app.h"
#include "window/staged_room.h"

namespace ostrel::test {
namespace {

struct Learning : testing::Test {
    // The room needs the client, which is there once the app has started; hence the optional,
    // filled here.
    Learning() {
        app.start();
        room.emplace(app.client());
    }

    /// Ann asks, and the user answers, `count` times.
    void converse(int count) {
        // Eight rounds are what the tests need for a full profile. The number in each text keeps
        // the messages distinct.
        for (int i = 0; i < count; ++i) {
            room->say(StagedRoom::kAnn, u"Are you coming to the party on day %1?"_qs.arg(i));
            room->say(room->me, u"yes! see you there lol %1"_qs.arg(i));
        }
        room->deliver();
    }

    // Looked up on every call instead of being kept, so a test that restarts the app does not go
    // on with what it got before.
    StyleLearning& style() { return app.get(styleLearningProvider); }
    PreferenceStore& prefs() { return app.get(sharedPreferencesProvider); }
    // The old place of the profile in the preferences, one entry for each client name. The corpus
    // had a file of its own, named the same way.
    QString profileKey() { return "ostrel.ai.styleProfile@" + app.client().name(); }
    QString corpusFile() {
        return app.profile().folders.applicationSupport + "/ostrel_reply_corpus." + app.client().name() +
               ".json";
    }
    // Gives nullopt for a document that does not exist, which is how the tests tell removed from
    // empty.
    std::optional<QByteArray> stored(const QString& document) {
        return await(matrix::readDocument(app.client().store(), document));
    }

    // Declared before the room, so that the room, which was built on its client, is destroyed
    // first.
    SignedInApp app;
    std::optional<StagedRoom> room;
    const AiStrings texts;
};

TEST_F(Learning, RebuildsFromOwnMessagesAndSaysSoOnThePage) {
    converse(8);
    app.go("/settings/ai");
    app->waitFor("Not built yet");
    app->waitFor(texts.pairCount(0));
    app->click(texts.rebuildNow());
    app->waitFor(texts.rebuilt(8));
    app->waitFor("8 messages · short replies · casual · 0% with emoji");
    app->waitFor(texts.pairCount(8));
    // The newest exchange stands at the front: of days 0 to 7 it is the last one.
    EXPECT_EQ(style().corpus().pairs().front().r, "yes! see you there lol 7");
    EXPECT_EQ(style().corpus().pairs().front().p, "Are you coming to the party on day 7?");
    EXPECT_TRUE(stored("ai.styleProfile"));
    EXPECT_TRUE(stored("ai.replyCorpus"));

    app.get(overlaysProvider).hideSnack();
    app->waitUntilGone(texts.rebuilt(8));
    app->click(texts.clearProfile());
    app->waitFor("Not built yet");
    EXPECT_FALSE(stored("ai.styleProfile"));
    EXPECT_FALSE(stored("ai.replyCorpus"));
    EXPECT_TRUE(style().corpus().pairs().empty());
}

TEST_F(Learning, WithoutOwnMessagesThereIsNothingToLearn) {
    // Ann's message alone gives neither a sample of the user's style nor a pair.
    room->say(StagedRoom::kAnn, "Hello?");
    room->deliver();
    app.go("/settings/ai");
    app->click(texts.rebuildNow());
    app->waitFor(texts.nothingToLearn());
    EXPECT_EQ(style().profile().sampleCount, 0);
}

TEST_F(Learning, AStoppedRebuildSaysNothingAndStoresNothing) {
    converse(8);
    app.go("/settings/ai");
    app->waitFor("Not built yet");
    // Has to be in place before the click, so that it is there to stop the job when the rebuild
    // begins.
    const JobWatch stops(app.get(jobsProvider), [](Job& job) { job.stop(); });
    app->click(texts.rebuildNow());
    ASSERT_TRUE(eventually([&] { return app.get(jobsProvider).running(app.client()).isEmpty(); }));
    // Gives a late message time to appear; otherwise its absence below would show little.
    settle();
    EXPECT_EQ(style().lastRebuild().outcome, StyleRebuild::Outcome::overtaken);
    EXPECT_FALSE(app.get(overlaysProvider).isSnackShown());
    EXPECT_FALSE(style().isRefreshing());
    EXPECT_EQ(style().profile().sampleCount, 0);
    EXPECT_FALSE(prefs().contains(profileKey()));
    EXPECT_TRUE(app->shows("Not built yet"));
}

TEST_F(Learning, AClearOvertakesARunningRebuild) {
    converse(8);
    // Started but not awaited, so the clear comes while the rebuild is still under way.
    auto rebuild = style().refresh();
    await(style().clear());
    // The overtaken rebuild must run to its end before the checks, or it could still store
    // something after them.
    await(std::move(rebuild));
    EXPECT_EQ(style().lastRebuild().outcome, StyleRebuild::Outcome::overtaken);
    EXPECT_EQ(style().profile().sampleCount, 0);
    EXPECT_TRUE(style().corpus().pairs().empty());
    EXPECT_FALSE(stored("ai.styleProfile"));
    EXPECT_FALSE(stored("ai.replyCorpus"));
}

TEST_F(Learning, AMutedRoomTeachesNothingAndMutingForgetsWhatItTaught) {
    converse(8);
    StagedRoom secret(app.client(), "Orchard");
    // "quince" occurs in this room and nowhere else, so finding it anywhere shows that the room
    // was learned from.
    for (int i = 0; i < 8; ++i) {
        secret.say(StagedRoom::kBo, u"How is the quince harvest, week %1?"_qs.arg(i));
        secret.say(secret.me, u"the quince harvest is early %1"_qs.arg(i));
    }
    secret.deliver();
    const QString orchard = secret.id.toString();
    const auto fromOrchard = [&](const ReplyPair& pair) { return pair.room == orchard; };
    const auto quoted = [](const StyleProfile& profile) {
        return std::ranges::any_of(profile.examples,
                                   [](const QString& text) { return text.contains("quince"); });
    };
    AiRoomMutesController& mutes = app.get(aiRoomMutesProvider);

    mutes.setMuted(orchard, true);
    await(style().refresh());
    // Both rooms together hold sixteen own messages; eight means that the muted room was left out.
    EXPECT_EQ(style().profile().sampleCount, 8);
    EXPECT_FALSE(quoted(style().profile()));
    // The addresses are compared: a muted room gets the general profile itself, not an equal copy.
    EXPECT_EQ(&style().profileFor(orchard), &style().profile());
    EXPECT_EQ(style().corpus().pairs().size(), 8);
    EXPECT_FALSE(std::ranges::any_of(style().corpus().pairs(), fromOrchard));

    mutes.setMuted(orchard, false);
    await(style().refresh());
    // Shows that the unmuted room does teach, in corpus, general profile and its own. Without this
    // the checks after the second muting would prove nothing.
    ASSERT_EQ(style().corpus().pairs().size(), 16);
    ASSERT_TRUE(quoted(style().profile()));
    ASSERT_TRUE(quoted(style().profileFor(orchard)));

    // Muted later, the room takes back what it taught, here and in the store.
    mutes.setMuted(orchard, true);
    // Checked with no refresh in between: the pairs of the room are dropped at once.
    EXPECT_EQ(style().corpus().pairs().size(), 8);
    EXPECT_FALSE(std::ranges::any_of(style().corpus().pairs(), fromOrchard));
    EXPECT_FALSE(quoted(style().profile()));
    EXPECT_EQ(&style().profileFor(orchard), &style().profile());
    // The pairs of one room can be taken out, but the figures of the profile are mixed from all
    // rooms, so it is marked stale.
    EXPECT_TRUE(style().profile().isStale(QDateTime::currentDateTime()))
        << "so that it is rebuilt without it";
    // The store follows a little later. The corpus must still be there without the word, while the
    // two profile documents may also be gone altogether.
    ASSERT_TRUE(eventually([&] {
        const auto corpus = stored("ai.replyCorpus"), profile = stored("ai.styleProfile"),
                   rooms = stored("ai.styleProfile.rooms");
        return corpus && !corpus->contains("quince") && !(profile && profile->contains("quince")) &&
               !(rooms && rooms->contains("quince"));
    }));
    await(style().refresh());
    EXPECT_EQ(style().profile().sampleCount, 8);
    EXPECT_FALSE(quoted(style().profile()));
}

TEST_F(Learning, ACopyOfTheDataFolderReadsNothingThatWasLearnedOrTranscribed) {
    converse(8);
    await(style().refresh());
    // Makes sure there is something to find before the folder is searched.
    ASSERT_EQ(style().profile().examples.size(), 8);
    ASSERT_EQ(style().corpus().pairs().size(), 8);
    const auto transcripts = app.get(transcriptStoresProvider).active();
    await(transcripts->write("$voice", "the quince harvest is early"));
    // Brings the preference file up to date, so that the search covers what it really holds.
    await(prefs().flush());

    // As a backup takes it, while the program runs.
    const QString folder = app.profile().folders.applicationSupport;
    // Hidden files and subfolders are included, since a backup copies them as well.
    for (QDirIterator file(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         file.hasNext();) {
        const QString path = file.next();
        const QByteArray bytes = readFile(path);
        // One fragment each from the user's answers, from Ann's questions and from the transcript.
        // It is a plain search for bytes.
        for (const QByteArray secret : {"see you there lol", "coming to the party", "the quince harvest"})
            EXPECT_FALSE(bytes.contains(secret)) << secret.constData() << " in " << path.toStdString();
    }
    // The transcript can still be read through its store, so it was written and not merely lost.
    EXPECT_EQ(await(transcripts->read("$voice")), "the quince harvest is early");
}

TEST_F(Learning, WhatAnEarlierVersionLeftUnencryptedMovesIntoTheStore) {
    converse(8);
    await(style().refresh());
    const QByteArray profile = stored("ai.styleProfile").value_or(QByteArray());
    const QByteArray corpus = stored("ai.replyCorpus").value_or(QByteArray());
    ASSERT_FALSE(profile.isEmpty());
    // Takes the documents out of the store and puts their content in the old places, so that after
    // the restart it can come from nowhere else.
    for (const QString& document : QStringList{"ai.styleProfile", "ai.styleProfile.rooms", "ai.replyCorpus"})
        await(matrix::removeDocument(app.client().store(), document));
    prefs().setString(profileKey(), QString::fromUtf8(profile));
    writeFileAtomically(corpusFile(), corpus);
    // The preferences have to be on disk before the restart reads them again.
    await(prefs().flush());

    app.restart();
    ASSERT_TRUE(eventually([&] { return style().sampleCount() == 8 && style().pairCount() == 8; }));
    EXPECT_EQ(style().profile().examples.size(), 8);
    // The old file may go a moment after the content has been taken over, so this waits for it.
    ASSERT_TRUE(eventually([&] { return !QFile::exists(corpusFile()); }));
    EXPECT_FALSE(prefs().contains(profileKey()));
    // The documents arrive byte for byte as they were, not rebuilt from the messages.
    EXPECT_EQ(stored("ai.styleProfile"), profile);
    EXPECT_EQ(stored("ai.replyCorpus"), corpus);
}

}  // namespace
}  // namespace ostrel::test
