/*
 * Tests engine::load_sounds, which reads a content folder's sounds.json manifest and the WAV files
 * it lists into a caller's vector of SoundAsset. One test loads the project's real content and
 * checks the pinned music indices and the shared format of every sound. The fixture gives each
 * test a fresh folder with a sounds subfolder, writes WAV bytes from wav_bytes and a manifest
 * built from Row entries, and then loads it. The failure table rewrites a good set before each
 * case, breaks one thing, and expects a runtime_error naming the file and the problem, with the
 * caller's vector left as it was.
 */
#include "engine/content/sound_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/sound_stream.h"
#include "tests/engine/wav_file.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::SoundAsset;
using engine::SoundKind;
using testing_wav::wav_bytes;
using testing_wav::WavSpec;

TEST(SoundLoaderContent, RealManifestLoadsWithFixedTrackIndices) {
    std::vector<SoundAsset> sounds;
    ASSERT_NO_THROW(engine::load_sounds(fs::path(TARNWICK_SOURCE_DIR) / "content", sounds));
    // At least six entries are needed so that sounds[5] in the loop below stays in range.
    ASSERT_GE(sounds.size(), 6u);
    // Level data stores its music as these numbers.
    const std::pair<int, const char*> fixed[] = {{1, "snd_music_land"},
                                                 {2, "snd_music_landvornel"},
                                                 {4, "snd_music_cave"},
                                                 {5, "snd_music_cavevornel"}};
    // The position in the vector is the track number, so the loader must keep each entry at the
    // index the manifest gives it.
    for (auto [index, name] : fixed) {
        EXPECT_EQ(sounds[index].name, name);
        EXPECT_EQ(sounds[index].kind, SoundKind::Music) << name;
    }
    for (const SoundAsset& s : sounds) {
        SCOPED_TRACE(s.name);
        // rfind starting at position 0 is a prefix test: it returns 0 only when the name begins
        // with snd_.
        EXPECT_EQ(s.name.rfind("snd_", 0), 0u);
        EXPECT_GT(s.frame_count(), 0);
        EXPECT_EQ(s.channels, 1);
        EXPECT_EQ(s.sample_rate, 22050);
        // A snd_music_ prefix requires the Music kind, but a Music entry is not required to carry
        // that prefix.
        if (s.name.rfind("snd_music_", 0) == 0) {
            EXPECT_EQ(s.kind, SoundKind::Music);
        }
    }
}

// Members are public: the failure table's lambdas reach them through a base reference.
class SoundLoaderFixture : public ::testing::Test {
public:
    // The sounds subfolder must exist before write runs, because an ofstream does not create
    // missing parent folders.
    void SetUp() override {
        dir = test_support::fresh_test_dir("sound_loader");
        fs::create_directories(dir / "sounds");
    }
    // remove_all also clears any folder or pipe a failure case left behind.
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream writes the bytes unchanged and closes at the end of the statement; if
    // the parent folder is missing, the write fails without throwing.
    void write(const fs::path& rel, const std::string& bytes) {
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    // Two good sounds, a.wav (effect) and b.wav (music), and their manifest.
    void write_good_set() {
        // wav_bytes({}) uses the default WavSpec, so a.wav and b.wav hold identical, valid audio.
        write("sounds/a.wav", wav_bytes({}));
        write("sounds/b.wav", wav_bytes({}));
        write("sounds.json", manifest({{0, "snd_a", "sounds/a.wav", "effect"},
                                       {1, "snd_b", "sounds/b.wav", "music"}}));
    }
    struct Row {
        int index;
        std::string name, file, kind;
    };
    // Builds the JSON by plain concatenation with no escaping, so names and paths must not contain
    // quotes or backslashes; an empty row list gives {"sounds": []}.
    static std::string manifest(const std::vector<Row>& rows) {
        std::string s = "{\"sounds\": [";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            // The comma goes before every row except the first.
            s += (i ? "," : "") + std::string("{\"index\":") + std::to_string(r.index) +
                 ",\"name\":\"" + r.name + "\",\"file\":\"" + r.file + "\",\"kind\":\"" + r.kind +
                 "\"}";
        }
        return s + "]}";
    }

    fs::path dir;
};

TEST_F(SoundLoaderFixture, ReadsSamplesRateChannelsAndKinds) {
    WavSpec stereo;
    stereo.channels = 2;
    stereo.rate = 44100;
    // -32768 and 32767 are the int16 extremes, so any clipping or sign error while reading shows
    // up; four samples over two channels make two frames.
    stereo.samples = {-32768, 32767, 12, -12};
    // Sets odd_extra_chunk, so the loader has to get past that chunk before it reaches the data.
    stereo.odd_extra_chunk = true;
    write("sounds/a.wav", wav_bytes({}));
    write("sounds/b.wav", wav_bytes(stereo));
    write("sounds.json", manifest({{0, "snd_a", "sounds/a.wav", "effect"},
                                   {1, "snd_b", "sounds/b.wav", "music"}}));
    std::vector<SoundAsset> sounds;
    engine::load_sounds(dir, sounds);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].name, "snd_a");
    EXPECT_EQ(sounds[0].kind, SoundKind::Effect);
    // Effects are decoded into memory, so their samples match the default spec.
    EXPECT_EQ(sounds[0].samples, WavSpec{}.samples);
    EXPECT_EQ(sounds[1].kind, SoundKind::Music);
    EXPECT_EQ(sounds[1].channels, 2);
    EXPECT_EQ(sounds[1].sample_rate, 44100);
    // Music stays in its file: the samples are read from where the loader found them.
    ASSERT_TRUE(sounds[1].streamed());
    EXPECT_TRUE(sounds[1].samples.empty());
    // Four interleaved samples divided by two channels give two frames.
    ASSERT_EQ(sounds[1].frame_count(), 2);
    engine::SoundStream music(sounds[1]);
    // The reads follow the interleaved order in the file, so sample takes the frame first and the
    // channel second.
    EXPECT_EQ((std::vector<std::int16_t>{music.sample(0, 0), music.sample(0, 1), music.sample(1, 0),
                                         music.sample(1, 1)}),
              stereo.samples);
}

// Each case breaks one thing of a good set; the error must name the guilty file and say
// what is wrong, and the caller's table must stay as it was.
TEST_F(SoundLoaderFixture, RejectsBrokenContentNamingTheFile) {
    // breakit damages the good set; file and problem are substrings that must both appear in the
    // error message.
    struct Case {
        const char* what;
        std::function<void(SoundLoaderFixture&)> breakit;
        const char* file;
        const char* problem;
    };
    // Each breaker captures its WavSpec by value, so it stays valid after bad_b returns.
    auto bad_b = [](WavSpec w) {
        return [w](SoundLoaderFixture& f) { f.write("sounds/b.wav", wav_bytes(w)); };
    };
    WavSpec not_riff, not_wave, float_wav, eight_bit, truncated, partial_frame, three_ch;
    not_riff.riff = "RIFX";
    not_wave.wave = "AVI ";
    float_wav.format = 3;
    eight_bit.bits = 8;
    // Declares 400 bytes of data, and the case expects the loader to report the file as truncated.
    truncated.data_size_override = 400;
    partial_frame.channels = 2;
    // Three samples over two channels leave half a frame at the end.
    partial_frame.samples = {1, 2, 3};
    three_ch.channels = 3;
    // Three samples make exactly one whole three-channel frame, so the only thing this case
    // rejects is the channel count.
    three_ch.samples = {1, 2, 3};
    const Case cases[] = {
        {"missing wav", [](auto& f) { fs::remove(f.dir / "sounds/b.wav"); }, "b.wav", "missing"},
        {"folder for a wav",
         [](auto& f) {
             fs::remove(f.dir / "sounds/b.wav");
             // An empty folder named b.wav takes the place of the file.
             fs::create_directory(f.dir / "sounds/b.wav");
         },
         "b.wav", "a folder, not a file"},
        {"pipe for a wav",
         [](auto& f) {
             // Opening a FIFO for reading blocks until a writer appears, so the loader has to
             // check the file type before reading.
             fs::remove(f.dir / "sounds/b.wav");
             ::mkfifo((f.dir / "sounds/b.wav").c_str(), 0600);
         },
         "b.wav", "not a regular file"},
        {"not RIFF", bad_b(not_riff), "b.wav", "RIFF"},
        {"not WAVE", bad_b(not_wave), "b.wav", "WAVE"},
        {"float samples", bad_b(float_wav), "b.wav", "not PCM"},
        {"8-bit samples", bad_b(eight_bit), "b.wav", "16-bit"},
        {"3 channels", bad_b(three_ch), "b.wav", "channel"},
        {"truncated data", bad_b(truncated), "b.wav", "truncated"},
        {"half a stereo frame", bad_b(partial_frame), "b.wav", "frames"},
        {"empty file", [](auto& f) { f.write("sounds/b.wav", ""); }, "b.wav", "RIFF"},
        {"header only", [](auto& f) { f.write("sounds/b.wav", wav_bytes({}).substr(0, 30)); },
         "b.wav", "fmt"},
        {"duplicate name",
         [](auto& f) {
             // Both entries name snd_a, while each file on its own is valid.
             f.write("sounds.json", manifest({{0, "snd_a", "sounds/a.wav", "effect"},
                                              {1, "snd_a", "sounds/b.wav", "music"}}));
         },
         "sounds.json", "duplicate name \"snd_a\""},
        {"wrong kind",
         [](auto& f) {
             f.write("sounds.json", manifest({{0, "snd_a", "sounds/a.wav", "effect"},
                                              {1, "snd_b", "sounds/b.wav", "song"}}));
         },
         "sounds.json", "wrong kind"},
        {"index out of order",
         [](auto& f) {
             // The second entry is at position 1 but claims index 2.
             f.write("sounds.json", manifest({{0, "snd_a", "sounds/a.wav", "effect"},
                                              {2, "snd_b", "sounds/b.wav", "music"}}));
         },
         "sounds.json", "index mismatch"},
        {"missing field",
         [](auto& f) { f.write("sounds.json", R"({"sounds":[{"index":0,"name":"snd_a"}]})"); },
         "sounds.json", "\"kind\""},
        {"malformed json", [](auto& f) { f.write("sounds.json", "{\"sounds\": [}"); },
         "sounds.json", "JSON"},
        {"no sounds array", [](auto& f) { f.write("sounds.json", "[]"); }, "sounds.json",
         "\"sounds\""},
        {"missing manifest", [](auto& f) { fs::remove(f.dir / "sounds.json"); }, "sounds.json",
         "missing"},
        // Copying so deep a value would overflow the stack.
        {"nested too deep",
         [](auto& f) {
             // One hundred thousand nested brackets on each side; the case expects a depth error
             // rather than a crash.
             f.write("sounds.json",
                     "{\"sounds\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
         },
         "sounds.json", "nested too deep"},
        // A path through "..", though it comes back to a good sound.
        {"sound through ..",
         [](auto& f) {
             // The path leaves the folder and comes back into it, reaching the real b.wav, yet it
             // must still be rejected.
             const std::string back = "../" + f.dir.filename().string() + "/sounds/b.wav";
             f.write("sounds.json", manifest({{0, "snd_a", "sounds/a.wav", "effect"},
                                              {1, "snd_b", back, "music"}}));
         },
         "sounds.json", "entry 1 (snd_b): file '../"},
        {"sound by absolute path",
         [](auto& f) {
             // The absolute path names a valid file inside the folder, yet the message must call
             // it outside.
             f.write("sounds.json",
                     manifest({{0, "snd_a", (f.dir / "sounds/a.wav").string(), "effect"}}));
         },
         "sounds.json", "sounds/a.wav' is outside the content folder"},
        // Last: the folder stays in the way of the good manifest.
        {"manifest is a folder",
         [](auto& f) {
             fs::remove(f.dir / "sounds.json");
             fs::create_directory(f.dir / "sounds.json");
         },
         "sounds.json", "a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "sounds/b.wav");  // a folder or pipe an earlier case put there
        // write_good_set rewrites sounds.json, which fails while sounds.json is a folder, so that
        // case has to run last.
        write_good_set();
        c.breakit(*this);
        // The sentinel entry shows whether a failed load changed the caller's vector in any way.
        std::vector<SoundAsset> sounds(1);
        sounds[0].name = "kept";
        try {
            engine::load_sounds(dir, sounds);
            // Reached only when load_sounds returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.file), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.problem), std::string::npos) << msg;
        }
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].name, "kept");
    }
}

}  // namespace
