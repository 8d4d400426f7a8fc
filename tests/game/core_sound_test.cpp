// sound_ps / music_ps through the mixer's recording backend.
#include <gtest/gtest.h>

#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/audio/mixer.h"
#include "tests/game/core_small_runner.h"

namespace game {
namespace {

using engine::AudioCall;
using testing::SmallGame;

struct SoundGame : SmallGame {
    std::vector<engine::SoundAsset> sounds;
    SoundGame() {
        for (const char* name : {"snd_a", "snd_b"}) {
            engine::SoundAsset a;
            a.name = name;
            a.samples.assign(44100, 1000);  // one second
            sounds.push_back(a);
        }
        r.assets.sounds = sounds;
        r.audio.attach(r.assets.sounds);
    }
    std::vector<AudioCall> calls_since(std::size_t from) const {
        const auto& all = r.audio.recorded();
        return {all.begin() + static_cast<long>(from), all.end()};
    }
};

// With volume 40 the gain is 40 / 100 = 0.4, and sound_ps makes exactly three calls on the sound:
// gain, then stop, then play. Play's `a` carries the loop flag, here 0.
TEST(CoreSound, SetsGainStopsThenPlays) {
    SoundGame s;
    global().volume = 40;
    // Marking the log's length here keeps out the calls made while the game started, so only
    // sound_ps's own calls are counted.
    std::size_t mark = s.r.audio.recorded().size();
    sound_ps(1, 0);
    auto calls = s.calls_since(mark);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "gain");
    EXPECT_EQ(calls[0].sound, 1);
    EXPECT_DOUBLE_EQ(calls[0].a, 0.4);
    EXPECT_EQ(calls[0].b, 0);
    EXPECT_EQ(calls[1].name, "stop");
    EXPECT_EQ(calls[2].name, "play");
    EXPECT_EQ(calls[2].a, 0);  // once
    EXPECT_DOUBLE_EQ(engine::audio_sound_get_gain(1), 0.4);
}

// A second play of the same sound stops its first voice, so sound 0 twice and sound 1 once leave
// two voices, not three.
TEST(CoreSound, SecondPlayReplacesFirst) {
    SoundGame s;
    sound_ps(0, 0);
    sound_ps(0, 0);
    sound_ps(1, 1);
    EXPECT_EQ(s.r.audio.voice_count(), 2);  // one copy of each sound
    EXPECT_TRUE(engine::audio_is_playing(0));
}

// Sound 0 is started looping first, to show that noone neither logs a call nor stops what is
// already playing.
TEST(CoreSound, NooneDoesNothing) {
    SoundGame s;
    sound_ps(0, 1);
    std::size_t mark = s.r.audio.recorded().size();
    sound_ps(engine::noone, 0);
    EXPECT_TRUE(s.calls_since(mark).empty());
    EXPECT_TRUE(engine::audio_is_playing(0));
}

// Music takes its gain from muvolume, not volume: with muvolume 0 the gain is 0 although volume is
// 100, yet the sound still plays, looping (a = 1).
TEST(CoreSound, MusicUsesMusicVolumeAndLoops) {
    SoundGame s;
    global().volume = 100;
    global().muvolume = 0;
    music_ps(1, 1);
    EXPECT_DOUBLE_EQ(engine::audio_sound_get_gain(1), 0);
    EXPECT_TRUE(engine::audio_is_playing(1));  // plays silently
    const auto& last = s.r.audio.recorded().back();
    EXPECT_EQ(last.name, "play");
    EXPECT_EQ(last.a, 1);
    // Restart from the beginning: a stop comes before the new play.
    std::size_t mark = s.r.audio.recorded().size();
    // Calling music_ps again on the same sound logs gain, stop and play once more and still leaves
    // a single voice.
    music_ps(1, 1);
    auto calls = s.calls_since(mark);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].name, "stop");
    EXPECT_EQ(s.r.audio.voice_count(), 1);
    // No -4 test for music: the mixer ignores it and nothing else stops.
    music_ps(engine::noone, 0);
    EXPECT_TRUE(engine::audio_is_playing(1));
}

// The loop argument is read as a truth value: 0.5 counts as false and 0.6 as true.
TEST(CoreSound, LoopFlagReadAsTruth) {
    SoundGame s;
    sound_ps(0, 0.5);
    EXPECT_EQ(s.r.audio.recorded().back().a, 0);
    sound_ps(0, 0.6);
    EXPECT_EQ(s.r.audio.recorded().back().a, 1);
}

}  // namespace
}  // namespace game
