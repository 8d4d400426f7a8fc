#include "engine/api/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/content/sound_loader.h"
#include "tests/engine/error_capture.h"
#include "tests/temp_dir.h"

using engine::AudioCall;
using engine::Mixer;
using engine::SoundAsset;
using engine::SoundTable;

namespace {

SoundAsset constant_sound(std::int16_t level, int frames, int rate = 44100, int channels = 1) {
    SoundAsset s;
    s.sample_rate = rate;
    s.channels = channels;
    s.samples.assign(static_cast<std::size_t>(frames * channels), level);
    return s;
}

class MixerTest : public ::testing::Test {
protected:
    MixerTest() {
        sounds.add(constant_sound(10000, 100));  // 0: effect
        sounds.add(constant_sound(1000, 50));    // 1: music
        sounds.add(constant_sound(2000, 10));    // 2
    }
    // One mixed frame: (left, right).
    std::pair<int, int> mix_one() {
        std::int16_t out[2] = {0, 0};
        mixer.mix(out, 1);
        return {out[0], out[1]};
    }
    SoundTable sounds;
    Mixer mixer{sounds};
};

TEST_F(MixerTest, StopEndsEveryCopyPausedOnesToo) {
    int a = mixer.play(0, 1, false);
    int b = mixer.play(0, 1, true);
    int other = mixer.play(1, 1, true);
    EXPECT_GE(a, engine::kFirstVoiceId);
    EXPECT_NE(a, b);
    mixer.pause(0);
    mixer.stop(0);
    EXPECT_FALSE(mixer.is_playing(0));
    EXPECT_TRUE(mixer.is_playing(1));
    EXPECT_TRUE(mixer.is_playing(other));
    mixer.stop_all();
    EXPECT_EQ(mixer.voice_count(), 0);
}

TEST_F(MixerTest, PausedSoundCountsAsPlayingAndHoldsItsPlace) {
    mixer.play(1, 1, false);  // 50 frames long
    mixer.mix(nullptr, 40);
    mixer.pause(1);
    mixer.mix(nullptr, 1000);
    EXPECT_TRUE(mixer.is_playing(1));
    EXPECT_EQ(mix_one(), std::make_pair(0, 0)) << "paused copies are silent";
    mixer.resume(1);
    mixer.mix(nullptr, 9);
    EXPECT_TRUE(mixer.is_playing(1)) << "one frame left";
    mixer.mix(nullptr, 1);
    EXPECT_FALSE(mixer.is_playing(1));
}

TEST_F(MixerTest, LoopsPlayOnOthersEndAfterTheirLength) {
    mixer.play(2, 1, true);
    mixer.play(0, 1, false);
    mixer.mix(nullptr, 99);
    EXPECT_TRUE(mixer.is_playing(0));
    mixer.mix(nullptr, 1);
    EXPECT_FALSE(mixer.is_playing(0));
    mixer.mix(nullptr, 100000);
    EXPECT_TRUE(mixer.is_playing(2));
}

TEST_F(MixerTest, GainIsPerSoundKeptForLaterPlaysAndClampedOnlyWhenMixed) {
    EXPECT_EQ(mixer.gain(0), 1);
    mixer.play(0, 1, true);
    mixer.set_gain(0, 0.5, 0);
    EXPECT_EQ(mix_one(), std::make_pair(5000, 5000)) << "heard at once by a playing copy";
    mixer.stop(0);
    mixer.play(0, 1, true);
    EXPECT_EQ(mix_one(), std::make_pair(5000, 5000)) << "kept for later plays";

    mixer.set_gain(0, -0.25, 0);  // the pause menu's dip at half music volume
    EXPECT_EQ(mixer.gain(0), -0.25);
    EXPECT_EQ(mix_one(), std::make_pair(0, 0));
    mixer.set_gain(0, 2, 0);  // a hand-edited volume of 200
    EXPECT_EQ(mixer.gain(0), 2);
    EXPECT_EQ(mix_one(), std::make_pair(10000, 10000));
    EXPECT_EQ(mixer.gain(1), 1) << "other sounds keep theirs";
}

TEST_F(MixerTest, GainWithTimeFades) {
    mixer.play(0, 1, true);
    mixer.set_gain(0, 0, 1000);
    EXPECT_EQ(mixer.gain(0), 0) << "the asked-for value at once";
    EXPECT_EQ(mix_one().first, 10000) << "heard moving from the old value";
    mixer.mix(nullptr, 22049);
    int half = mix_one().first;
    EXPECT_GT(half, 4000);
    EXPECT_LT(half, 6000);
    mixer.mix(nullptr, 30000);
    EXPECT_EQ(mix_one().first, 0);
}

// Gains and fade times that are not ordinary numbers are heard as silence or full scale,
// never as what an undefined conversion makes of them.
TEST_F(MixerTest, GainsAndTimesThatAreNotNumbersGiveSilenceOrFullScale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Call {
        double gain, time_ms;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
        int first, later;  // sound 0 mixed at once and after more than a second (full: 10000)
    };
    const Case cases[] = {
        {"NaN gain", {{nan, 0}}, 0, 0},
        {"NaN gain faded to", {{nan, 1000}}, 10000, 0},
        {"infinite gain", {{inf, 0}}, 10000, 10000},
        {"minus infinite gain", {{-inf, 0}}, 0, 0},
        {"infinite gain faded to from infinite", {{inf, 0}, {inf, 1000}}, 10000, 10000},
        {"minus infinite after infinite, faded", {{inf, 0}, {-inf, 1000}}, 10000, 0},
        {"NaN fade time", {{0.5, nan}}, 5000, 5000},
        {"infinite fade time", {{0.5, inf}}, 5000, 5000},
        // Fades longer than any count of frames: still at the start a second on.
        {"fade time of 1e300 ms", {{0, 1e300}}, 10000, 10000},
        {"the longest fade time", {{0, std::numeric_limits<double>::max()}}, 10000, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer m{sounds};
        m.play(0, 1, true);
        for (const Call& call : c.calls) m.set_gain(0, call.gain, call.time_ms);
        EXPECT_FALSE(std::isnan(m.gain(0)));
        std::int16_t out[2] = {0, 0};
        m.mix(out, 1);
        EXPECT_EQ(out[0], c.first);
        m.mix(nullptr, 50000);
        m.mix(out, 1);
        EXPECT_NEAR(out[0], c.later, 1);
    }
}

TEST_F(MixerTest, ValuesThatNameNoSoundDoNothing) {
    mixer.play(0, 1, true);
    for (int bad : {-4, -1, 3, 99999}) {
        EXPECT_EQ(mixer.play(bad, 1, false), -1) << bad;
        mixer.stop(bad);
        mixer.pause(bad);
        mixer.resume(bad);
        mixer.set_gain(bad, 0, 0);
        EXPECT_FALSE(mixer.is_playing(bad)) << bad;
    }
    EXPECT_EQ(mixer.voice_count(), 1);
    EXPECT_EQ(mixer.recorded().size(), 1u) << "only the valid play is recorded";

    Mixer empty;  // before content exists
    EXPECT_EQ(empty.play(0, 1, false), -1);
    EXPECT_FALSE(empty.is_playing(0));
    std::int16_t out[4] = {1, 1, 1, 1};
    empty.mix(out, 2);
    EXPECT_EQ(out[0], 0) << "silence";
}

TEST_F(MixerTest, RecordsCallsInOrder) {
    // What the game's sound script does: gain, stop earlier copies, play.
    mixer.set_gain(0, 0.5, 0);
    mixer.stop(0);
    int id = mixer.play(0, 1, false);
    mixer.stop_all();
    const std::vector<AudioCall> expected = {
        {"gain", 0, 0.5, 0},
        {"stop", 0},
        {"play", 0, 0, static_cast<double>(id)},
        {"stop_all"},
    };
    EXPECT_EQ(mixer.recorded(), expected);
}

TEST_F(MixerTest, AtMostThirtyTwoVoicesMusicIsNeverStolen) {
    int music = mixer.play(1, 1, true);
    for (int i = 0; i < 40; ++i) EXPECT_GE(mixer.play(0, 1, false), 0);
    EXPECT_EQ(mixer.voice_count(), engine::kMaxVoices);
    EXPECT_TRUE(mixer.is_playing(music));

    mixer.stop_all();
    for (int i = 0; i < engine::kMaxVoices; ++i) mixer.play(2, 1, true);
    EXPECT_EQ(mixer.play(0, 1, false), -1) << "full of loops: the new copy is dropped";
}

TEST(MixerFormat, ResamplesAndKeepsStereoChannelsApart) {
    SoundTable sounds;
    sounds.add(constant_sound(0, 10, 22050));  // half rate: lasts twice as long
    SoundAsset stereo = constant_sound(0, 4, 44100, 2);
    for (std::size_t i = 0; i < stereo.samples.size(); i += 2) {
        stereo.samples[i] = 100;
        stereo.samples[i + 1] = -200;
    }
    sounds.add(stereo);
    Mixer m(sounds);
    m.play(0, 1, false);
    m.mix(nullptr, 19);
    EXPECT_TRUE(m.is_playing(0));
    m.mix(nullptr, 1);
    EXPECT_FALSE(m.is_playing(0));

    m.play(1, 1, false);
    std::int16_t out[2];
    m.mix(out, 1);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], -200);
}

TEST(MixerFormat, LoudMixesBendBelowFullScale) {
    SoundTable sounds;
    sounds.add(constant_sound(30000, 10));
    sounds.add(constant_sound(-30000, 10));
    Mixer m(sounds);
    for (int sound : {0, 1}) {
        SCOPED_TRACE(sound);
        m.stop_all();
        m.play(sound, 1, false);
        m.play(sound, 1, false);
        std::int16_t out[2];
        m.mix(out, 1);
        EXPECT_EQ(out[0], engine::limit_sample(sound == 0 ? 60000 : -60000));
        EXPECT_GT(std::abs(out[0]), engine::kLimitKnee);
        EXPECT_LT(std::abs(out[0]), engine::kLimitCeiling);
    }
}

// The limiter's curve: exact up to the knee; above it rising one step at most per step of
// the sum (no jump where it starts), never falling, the same for negative sums, and below the
// ceiling for every sum the mixer can make (32 voices at full scale).
TEST(MixerLimit, ExactUpToTheKneeThenSmoothMonotonicAndBelowTheCeiling) {
    using engine::kLimitCeiling;
    using engine::kLimitKnee;
    using engine::limit_sample;
    for (std::int32_t sum :
         {0, 1, -1, 1000, -20000, 26214, 27852, kLimitKnee - 1, kLimitKnee, -kLimitKnee})
        EXPECT_EQ(limit_sample(sum), sum) << sum;
    EXPECT_LT(limit_sample(32767), 32767) << "full scale itself is bent";
    const std::int32_t most = engine::kMaxVoices * 32768;
    int bent = 0;
    for (std::int32_t sum = 0; sum <= most; ++sum) {
        const int y = limit_sample(sum), next = limit_sample(sum + 1);
        ASSERT_EQ(limit_sample(-sum), -y) << sum;
        ASSERT_LE(y, sum) << sum;
        ASSERT_LT(y, kLimitCeiling) << sum;
        ASSERT_GE(next - y, 0) << sum;
        ASSERT_LE(next - y, 1) << sum;
        if (y < sum) ++bent;
    }
    EXPECT_GT(bent, most - kLimitKnee - 100) << "nearly every sum above the knee is bent";
    EXPECT_GT(limit_sample(most), kLimitCeiling - 20) << "the ceiling is nearly reached";
}

}  // namespace

namespace {

const std::filesystem::path kContent = std::filesystem::path(TARNWICK_SOURCE_DIR) / "content";

int sound_named(const SoundTable& table, const std::string& name) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no sound " << name;
    return -1;
}

// A sound started `at` frames into a stretch, at full gain as the default volumes play it.
struct Cue {
    int at;
    std::string sound;
    bool loop = false;
};

// The stretch as the device hears it: mixed in the device's blocks of 1024 frames, each cue
// played before the block that holds its frame.
std::vector<std::int16_t> play_stretch(const SoundTable& table, const std::vector<Cue>& cues,
                                       int frames) {
    Mixer m(table);
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    std::size_t next = 0;
    for (int done = 0; done < frames; done += 1024) {
        const int block = std::min(1024, frames - done);
        for (; next < cues.size() && cues[next].at < done + block; ++next)
            m.play(sound_named(table, cues[next].sound), 1, cues[next].loop);
        m.mix(out.data() + static_cast<std::ptrdiff_t>(done) * 2, block);
    }
    return out;
}

}  // namespace

// Running and jumping over the level's music: stomps, ground pounds, breaking blocks, coins
// and thunder over each other. Each sound alone stays below the knee, so the stretch is
// exactly the limited sum of its sounds mixed one by one; that sum goes far past full scale,
// and what is heard never reaches it.
TEST(MixerLimit, BusyStretchOfTheGamesSoundsStaysBelowFullScale) {
    SoundTable table;
    engine::load_sounds(kContent, table);
    const int s = engine::kMixRate / 20;  // cues every twentieth of a second
    const std::vector<Cue> cues = {
        {0, "snd_music_land", true}, {2 * s, "snd_jumpsuper"},     {6 * s, "snd_groundpound2"},
        {9 * s, "snd_stomp"},        {12 * s, "snd_break1"},       {13 * s, "snd_break2"},
        {16 * s, "snd_coin"},        {18 * s, "snd_coin"},         {20 * s, "snd_thunder1"},
        {24 * s, "snd_kick"},        {26 * s, "snd_spinstomp"},    {30 * s, "snd_powerup"},
        {34 * s, "snd_jump"},        {36 * s, "snd_groundpound2"}, {40 * s, "snd_thunder2"},
        {44 * s, "snd_stomp"},       {50 * s, "snd_death"},
    };
    const int frames = 3 * engine::kMixRate;
    const std::vector<std::int16_t> heard = play_stretch(table, cues, frames);

    std::vector<std::int32_t> sum(heard.size(), 0);
    for (const Cue& c : cues) {
        const std::vector<std::int16_t> alone = play_stretch(table, {c}, frames);
        for (std::size_t i = 0; i < alone.size(); ++i) {
            ASSERT_LE(std::abs(alone[i]), engine::kLimitKnee) << c.sound << " alone is exact";
            sum[i] += alone[i];
        }
    }
    int over_full_scale = 0, peak = 0, not_the_limited_sum = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] != engine::limit_sample(sum[i])) ++not_the_limited_sum;
        if (std::abs(sum[i]) > 32767) ++over_full_scale;
        peak = std::max(peak, std::abs(static_cast<int>(heard[i])));
    }
    EXPECT_GT(over_full_scale, 1000) << "the stretch would clip at full gain";
    EXPECT_LT(peak, 32767);
    EXPECT_LT(peak, engine::kLimitCeiling);
    EXPECT_EQ(not_the_limited_sum, 0);
}

// Every sound of the game alone at full gain, and at half gain, is heard exactly as its file
// holds it (22,050 Hz sounds land on every other output frame unchanged), music too.
TEST(MixerLimit, QuietMaterialIsHeardSampleForSample) {
    SoundTable table;
    engine::load_sounds(kContent, table);
    ASSERT_GT(table.size(), 50u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        SoundAsset file = table[i];
        if (file.streamed()) engine::read_wav(file.stream.path, file);
        ASSERT_EQ(file.channels, 1) << table[i].name;
        ASSERT_EQ(file.sample_rate * 2, engine::kMixRate) << table[i].name;
        for (double gain : {1.0, 0.5}) {
            Mixer m(table);
            m.set_gain(static_cast<int>(i), gain, 0);
            m.play(static_cast<int>(i), 1, false);
            const long long n = file.frame_count();
            std::vector<std::int16_t> out(static_cast<std::size_t>(n) * 4);
            m.mix(out.data(), static_cast<int>(n * 2));
            for (long long f = 0; f < n; ++f)
                ASSERT_EQ(out[static_cast<std::size_t>(f) * 4],
                          static_cast<std::int16_t>(file.samples[f] * gain))
                    << table[i].name << " at " << gain << ", frame " << f;
        }
    }
}

namespace {

// Writes `s`'s samples as a bare little-endian file and points a streamed copy at it.
SoundAsset streamed_copy(const SoundAsset& s, const std::string& path, std::size_t header) {
    std::ofstream out(path, std::ios::binary);
    out << std::string(header, 'x');
    for (std::int16_t v : s.samples) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>((v >> 8) & 0xFF));
    }
    SoundAsset t = s;
    t.samples.clear();
    t.stream = {path, header, static_cast<long long>(s.samples.size()) / s.channels};
    return t;
}

// A different value at every sample, so a block read at the wrong place shows.
SoundAsset ramp(int frames, int rate, int channels) {
    SoundAsset s;
    s.sample_rate = rate;
    s.channels = channels;
    for (int i = 0; i < frames * channels; ++i)
        s.samples.push_back(static_cast<std::int16_t>((i * 37) % 60000 - 30000));
    return s;
}

std::vector<std::int16_t> mix_all(const SoundAsset& s, bool loop, int frames) {
    const SoundTable table(std::vector{s});
    Mixer m(table);
    m.play(0, 1, loop);
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    for (int done = 0; done < frames; done += 1024)
        m.mix(out.data() + done * 2, std::min(1024, frames - done));
    return out;
}

}  // namespace

// Music plays from its file block by block: across block edges, resampled, in stereo and
// around a loop it sounds exactly like the same samples held in memory.
TEST(MixerStream, StreamedSoundMixesLikeTheSameSamplesInMemory) {
    struct Case {
        int frames, rate, channels;
        bool loop;
    };
    const std::string path = test_support::test_temp_path("mixer_stream", ".raw").string();
    for (Case c :
         {Case{10000, 22050, 1, true}, Case{9000, 44100, 2, false}, Case{5000, 32000, 2, true}}) {
        SCOPED_TRACE(c.frames);
        const SoundAsset mem = ramp(c.frames, c.rate, c.channels);
        const SoundAsset file = streamed_copy(mem, path, 44);
        EXPECT_EQ(file.frame_count(), c.frames);
        const int n = 3 * engine::kMixRate / 2;  // past the end, or around the loop
        EXPECT_EQ(mix_all(file, c.loop, n), mix_all(mem, c.loop, n));
    }
    // A file that has gone since loading plays silence for as long as the sound lasts.
    SoundAsset gone = streamed_copy(ramp(100, 44100, 1), path, 0);
    std::remove(path.c_str());
    const SoundTable table(std::vector{gone});
    Mixer m(table);
    ErrorCapture errors;
    m.play(0, 1, false);
    EXPECT_NE(errors.take().find(path + ": cannot open"), std::string::npos);
    std::vector<std::int16_t> out(200, 1);
    m.mix(out.data(), 100);
    EXPECT_EQ(out, std::vector<std::int16_t>(200, 0));
    EXPECT_FALSE(m.is_playing(0));
}

namespace {

// A device that mixes on its own thread, as the SDL one does, under a real lock.
class ThreadedAudio : public engine::AudioBackend {
public:
    void lock() override { m.lock(); }
    void unlock() override { m.unlock(); }
    std::mutex m;
};

}  // namespace

// Sounds added while others play grow the table; a replaced sound's playing copy keeps the
// data it started with (a streamed one keeps its file), and later plays hear the new data.
TEST(MixerTable, PlayingCopiesKeepTheirDataWhileSoundsAreAddedAndReplaced) {
    const std::string path = test_support::test_temp_path("mixer_table", ".raw").string();
    SoundTable table;
    table.add(constant_sound(1000, 1000));
    table.add(streamed_copy(constant_sound(-300, 1000), path, 0));
    Mixer m(table);
    const int effect = m.play(0, 1, true);
    m.play(1, 1, true);
    for (int i = 0; i < 300; ++i) table.add(constant_sound(5, 10));  // moves the table
    table.replace(0, constant_sound(20, 10));
    table.replace(1, constant_sound(-7, 10));
    std::int16_t out[2];
    m.mix(out, 1);
    EXPECT_EQ(out[0], 700) << "both copies play their old data";
    m.play(0, 1, false);
    m.play(300, 1, false);
    m.mix(out, 1);
    EXPECT_EQ(out[0], 725) << "a new copy of a replaced sound, and an added one";
    m.stop(effect);
    m.stop(1);
    m.mix(out, 1);
    EXPECT_EQ(out[0], 25);
    std::remove(path.c_str());
}

TEST(MixerTable, TheDeviceMixesOnWhileTheGameAddsAndReplacesSounds) {
    SoundTable table;
    table.add(constant_sound(100, 4000));
    Mixer m(table);
    auto device = std::make_unique<ThreadedAudio>();
    ThreadedAudio& lock = *device;
    m.set_backend(std::move(device));
    std::atomic<bool> done{false};
    std::atomic<long> mixed{0};
    std::thread mixing([&] {
        std::int16_t out[128];
        while (!done) {
            std::lock_guard<std::mutex> held(lock.m);
            m.mix(out, 64);
            ++mixed;
        }
    });
    m.play(0, 1, true);
    for (int i = 0; i < 400; ++i) {
        const int added = table.add(constant_sound(static_cast<std::int16_t>(i), 500));
        m.play(added, 1, i % 2 == 0);
        table.replace(static_cast<std::size_t>(i % 3), constant_sound(7, 300 + i));
        m.play(i % 3, 1, false);
        if (i % 50 == 0) {
            const long seen = mixed;
            while (mixed == seen) std::this_thread::yield();  // the device did mix meanwhile
        }
    }
    done = true;
    mixing.join();
    EXPECT_EQ(table.size(), 401u);
    EXPECT_LE(m.voice_count(), engine::kMaxVoices);
}
