// The helper's mix of everyone's sound into one stream.
#include "engine/sound_mixer.h"

#include <gtest/gtest.h>

namespace ostrel::media {
namespace {

// Kept tiny, so that expected mixes can be written out by hand, and even, so that a frame splits
// into two equal halves.
constexpr std::size_t kSamples = 4;
using Mix = std::vector<std::vector<std::int16_t>>;

std::vector<std::int16_t> frame(std::int16_t value) {
    return std::vector<std::int16_t>(kSamples, value);
}

TEST(SoundMixer, eachFrameOfTheMixTakesOneFrameOfEveryoneInTheOrderTheyCame) {
    SoundMixer mixer(kSamples);
    EXPECT_EQ(mixer.add(1, frame(100)), Mix{frame(100)}) << "alone, each frame plays at once";
    EXPECT_TRUE(mixer.add(2, frame(1)).empty()) << "the first frame of someone new waits for the others";
    // The second voice now has 1 and 2 waiting. They are used oldest first, one for each frame of
    // the first voice: 200 + 1, then 300 + 2.
    EXPECT_TRUE(mixer.add(2, frame(2)).empty());
    EXPECT_EQ(mixer.add(1, frame(200)), Mix{frame(201)});
    EXPECT_EQ(mixer.add(1, frame(300)), Mix{frame(302)});
    mixer.remove(2);
    EXPECT_EQ(mixer.add(1, frame(400)), Mix{frame(400)});
}

TEST(SoundMixer, someoneWhoseSoundStopsHoldsTheOthersBackOnlyBriefly) {
    SoundMixer mixer(kSamples);
    mixer.add(1, frame(1));
    mixer.add(2, frame(10));
    EXPECT_EQ(mixer.add(1, frame(1)), Mix{frame(11)});
    // Both queues are empty here. The first voice may run ahead by this many frames before it
    // stops waiting for the second; the next frame then releases just one, not the whole backlog.
    for (std::size_t i = 0; i < SoundMixer::kMostWaiting; ++i) EXPECT_TRUE(mixer.add(1, frame(1)).empty());
    EXPECT_EQ(mixer.add(1, frame(1)), Mix{frame(1)});
    EXPECT_EQ(mixer.add(1, frame(1)), Mix{frame(1)});
}

TEST(SoundMixer, loudVoicesTogetherAreClippedNotWrapped) {
    SoundMixer mixer(kSamples);
    // A lone voice plays at once, so this leaves the first voice known to the mixer with nothing
    // waiting.
    mixer.add(1, frame(0));
    mixer.add(2, frame(30000));
    // 30000 + 30000 is 60000, beyond 16 bits; wrapping would give -5536.
    EXPECT_EQ(mixer.add(1, frame(30000)), Mix{frame(32767)});
    mixer.add(2, frame(-30000));
    EXPECT_EQ(mixer.add(1, frame(-30000)), Mix{frame(-32768)});
}

TEST(SoundMixer, soundThatComesInShorterPiecesMixesIntoWholeFrames) {
    SoundMixer mixer(kSamples);
    const std::vector<std::int16_t> half(kSamples / 2, 3);
    EXPECT_TRUE(mixer.add(1, half).empty()) << "half a frame waits for the rest";
    EXPECT_EQ(mixer.add(1, half), Mix{frame(3)});
    mixer.add(2, frame(10));
    mixer.add(1, half);
    // 10 is added to the samples 3, 3, 4, 4; the 5 stays behind.
    const Mix joined{{13, 13, 14, 14}};
    EXPECT_EQ(mixer.add(1, std::vector<std::int16_t>{4, 4, 5}), joined)
        << "a piece longer than the rest of a frame leaves its end for the next";
    EXPECT_TRUE(mixer.add(2, frame(10)).empty()) << "one sample of the first voice waits";
}

}  // namespace
}  // namespace ostrel::media
