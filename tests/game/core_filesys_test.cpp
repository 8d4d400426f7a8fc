// The file-system wrappers on a temporary save area, one table per pattern: saves through a
// temporary file and an export, loads through a copy, and the image import. Each pattern
// meets a name that tries to leave the save area and a failing step, and must say so in its
// result instead of reporting success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/filesys.h"
#include "engine/api/assets.h"
#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/fs.h"
#include "engine/audio/mixer.h"
#include "engine/content/content_loader.h"
#include "engine/gfx/renderer.h"
#include "tests/engine/wav_file.h"
#include "tests/game/test_world.h"
#include "tests/temp_dir.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSaveScript = 0, kLoadScript = 1;

struct SaveArea : TestWorld {
    fs::path dir;
    int buffer = -1;
    int background = -1, sprite = -1, surface = -1;  // a picture of each kind to save
    int model = -1;                                  // an empty model

    SaveArea() : TestWorld(/*with_content=*/false) {
        dir = test_support::fresh_test_dir("filesys") / "save";
        r.platform.set_settings_dir(dir);
        // A save script writes its one byte (or its argument) to the name it is given; a load
        // script gives the file's first byte.
        r.scripts.set(kSaveScript, "scr_save", [](std::span<const engine::Value> a) {
            const int b = engine::buffer_create(1, engine::buffer_fixed, 1);
            engine::buffer_poke(b, 0, engine::buffer_u8, a.size() > 1 ? a[1].real() : 'S');
            const bool ok = engine::buffer_save(b, a[0].str());
            engine::buffer_delete(b);
            return engine::Value(ok ? 1.0 : 0.0);
        });
        r.scripts.set(kLoadScript, "scr_load", [](std::span<const engine::Value> a) {
            const int b = engine::buffer_load(a[0].str());
            return engine::Value(b < 0 ? -1.0 : engine::buffer_peek(b, 0, engine::buffer_u8));
        });
        add_room("room0");
        start();
        steps(1);  // a frame for the screen saves
        buffer = engine::buffer_create(3, engine::buffer_fixed, 1);
        for (int i = 0; i < 3; ++i) engine::buffer_poke(buffer, i, engine::buffer_u8, 'A' + i);
        engine::BackgroundAsset b;
        b.name = "bgr_test";
        b.image = engine::Image(4, 4, 0xFF00FF00u);
        r.assets.backgrounds.push_back(b);
        background = static_cast<int>(r.assets.backgrounds.size()) - 1;
        engine::SpriteAsset spr;
        spr.name = "spr_test";
        spr.width = spr.height = 2;
        spr.frames.push_back(engine::Image(2, 2, 0xFF0000FFu));
        spr.frames.push_back(engine::Image(2, 2, 0xFFFF0000u));
        r.assets.sprites.push_back(spr);
        sprite = static_cast<int>(r.assets.sprites.size()) - 1;
        surface = engine::surface_create(8, 8);
        model = engine::d3d_model_create();
        engine::SoundAsset snd;
        snd.name = "snd_test";
        snd.samples.assign(100, 7);
        r.assets.sounds.add(snd);
    }
    std::string read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const fs::path& p, const std::string& text) const {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
};

bool is_png(const std::string& bytes) { return bytes.rfind("\x89PNG", 0) == 0; }

TEST(FilesysWrappers, SavesExportOrReportFailure) {
    struct Case {
        const char* name;
        std::function<double(SaveArea&, const std::string&)> save;
        std::string bytes;  // the file's content; "png" for an image
    };
    const Case cases[] = {
        {"_buffer_save",
         [](SaveArea& a, const std::string& f) { return _buffer_save(a.buffer, f); }, "ABC"},
        {"_buffer_save_ext",
         [](SaveArea& a, const std::string& f) { return _buffer_save_ext(a.buffer, f, 1, 1); },
         "B"},
        {"_std_save", [](SaveArea&, const std::string& f) { return _std_save(f, kSaveScript); },
         "S"},
        {"_std_save_arg",
         [](SaveArea&, const std::string& f) {
             return _std_save_arg(kSaveScript, f, engine::Value(double('X')));
         },
         "X"},
        {"_screen_save", [](SaveArea&, const std::string& f) { return _screen_save(f); }, "png"},
        {"_screen_save_adv", [](SaveArea&, const std::string& f) { return _screen_save_adv(f, 1); },
         "png"},
        {"_screen_save_part",
         [](SaveArea&, const std::string& f) { return _screen_save_part(f, 0, 0, 8, 8); }, "png"},
        {"_screen_save_part_adv",
         [](SaveArea&, const std::string& f) { return _screen_save_part_adv(f, 0, 0, 8, 8, 1); },
         "png"},
        {"_background_save",
         [](SaveArea& a, const std::string& f) { return _background_save(a.background, f); },
         "png"},
        {"_background_save_adv",
         [](SaveArea& a, const std::string& f) { return _background_save_adv(a.background, f, 0); },
         "png"},
        {"_sprite_save",
         [](SaveArea& a, const std::string& f) { return _sprite_save(a.sprite, 1, f); }, "png"},
        {"_sprite_save_adv",
         [](SaveArea& a, const std::string& f) { return _sprite_save_adv(a.sprite, 1, f, 0); },
         "png"},
        {"_sprite_save_strip",
         [](SaveArea& a, const std::string& f) { return _sprite_save_strip(a.sprite, f); }, "png"},
        {"_sprite_save_strip_adv",
         [](SaveArea& a, const std::string& f) { return _sprite_save_strip_adv(a.sprite, f, 0); },
         "png"},
        {"_surface_save",
         [](SaveArea& a, const std::string& f) { return _surface_save(a.surface, f); }, "png"},
        {"_surface_save_adv",
         [](SaveArea& a, const std::string& f) { return _surface_save_adv(a.surface, f, 0); },
         "png"},
        {"_surface_save_part",
         [](SaveArea& a, const std::string& f) {
             return _surface_save_part(a.surface, f, 2, 2, 4, 4);
         },
         "png"},
        {"_surface_save_part_adv",
         [](SaveArea& a, const std::string& f) {
             return _surface_save_part_adv(a.surface, f, 2, 2, 4, 4, 0);
         },
         "png"},
        {"_d3d_model_save",
         [](SaveArea& a, const std::string& f) { return _d3d_model_save(a.model, f); },
         "tarnwick-model 1\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveArea a;
        EXPECT_EQ(c.save(a, "out.dat"), 1);
        const std::string got = a.read(a.dir / "out.dat");
        if (c.bytes == "png") {
            EXPECT_TRUE(is_png(got));
        } else {
            EXPECT_EQ(got, c.bytes);
        }
        a.r.errors.clear();
        // Leaving the save area: refused, and nothing lands outside.
        EXPECT_EQ(c.save(a, "../escaped.dat"), 0);
        EXPECT_FALSE(fs::exists(a.dir.parent_path() / "escaped.dat"));
        EXPECT_EQ(c.save(a, (a.dir.parent_path() / "abs.dat").string()), 0);
        EXPECT_FALSE(fs::exists(a.dir.parent_path() / "abs.dat"));
        // A write that fails: a folder holds the name.
        fs::create_directories(a.dir / "taken");
        EXPECT_EQ(c.save(a, "taken"), 0);
        EXPECT_TRUE(fs::is_directory(a.dir / "taken"));
        EXPECT_FALSE(a.r.errors.messages().empty());
    }
}

// The platform's own step failing (a buffer that is gone, an empty screen part) leaves no
// temporary file to export: the save reports 0, not the success of an earlier file.
TEST(FilesysWrappers, AFailedPlatformSaveIsNoSuccess) {
    SaveArea a;
    a.write(a.dir / "old.dat", "old");
    engine::buffer_delete(a.buffer);
    EXPECT_EQ(_buffer_save(a.buffer, "old.dat"), 0);
    EXPECT_EQ(_screen_save_part("old.dat", 0, 0, 0, 0), 0);
    EXPECT_EQ(_sprite_save(-1, 0, "old.dat"), 0);
    EXPECT_EQ(_surface_save(a.surface + 1, "old.dat"), 0);
    engine::d3d_model_destroy(a.model);
    EXPECT_EQ(_d3d_model_save(a.model, "old.dat"), 0);
    EXPECT_EQ(a.read(a.dir / "old.dat"), "old");
}

TEST(FilesysWrappers, LoadsThroughACopy) {
    struct Case {
        const char* name;
        std::function<double(SaveArea&, const std::string&)> load;
        double found;    // with the file "in.dat" = "XYZ"
        double missing;  // without it, or outside the save area
    };
    const Case cases[] = {
        {"_buffer_load",
         [](SaveArea&, const std::string& f) {
             const int b = _buffer_load(f);
             return b < 0 ? -1.0 : engine::buffer_peek(b, 0, engine::buffer_u8);
         },
         'X', -1},
        {"_buffer_load_ext",
         [](SaveArea& a, const std::string& f) {
             EXPECT_EQ(_buffer_load_ext(a.buffer, f, 1), 0);
             return engine::buffer_peek(a.buffer, 1, engine::buffer_u8);
         },
         'X', 'B'},
        {"_std_load",
         [](SaveArea&, const std::string& f) { return _std_load(kLoadScript, f).real(); }, 'X', -1},
        {"_std_load_arg",
         [](SaveArea&, const std::string& f) {
             return _std_load_arg(kLoadScript, f, engine::Value(0.0)).real();
         },
         'X', -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveArea a;
        a.write(a.dir.parent_path() / "in.dat", "XYZ");  // just outside: never read
        EXPECT_EQ(c.load(a, "in.dat"), c.missing);
        EXPECT_EQ(c.load(a, "../in.dat"), c.missing);
        a.write(a.dir / "in.dat", "XYZ");
        EXPECT_EQ(c.load(a, "in.dat"), c.found);
        // The caller's file is only read.
        EXPECT_EQ(a.read(a.dir / "in.dat"), "XYZ");
    }
}

// Sounds and models: a good file is read from its copy; a missing one, one outside the save
// area or one that is not of its kind is refused and leaves what was there.
TEST(FilesysWrappers, LoadsSoundsAndModelsThroughACopy) {
    testing_wav::WavSpec wav;
    wav.samples = {1234, -5};
    const std::string model_text = "tarnwick-model 1\n2\nvertex 0 1.5 -2\nend\n";
    struct Case {
        const char* name;
        std::string good, broken;  // file contents
        std::function<double(SaveArea&, const std::string&)> load;
        double failed;
        std::function<std::string(SaveArea&)> held;  // what the runner holds
        std::string after;                           // ... once the good file is loaded
    };
    const auto sounds = [](SaveArea& a) {
        const engine::SoundTable& t = a.r.assets.sounds;
        std::string s;
        for (const engine::SoundAsset& snd : t) {
            s += snd.name + ":" + std::to_string(snd.samples.at(0)) + " ";
        }
        return s;
    };
    const Case cases[] = {
        {"_sound_add", testing_wav::wav_bytes(wav), "RIFF",
         [](SaveArea&, const std::string& f) { return _sound_add(f, 0, 1); }, -1, sounds,
         "snd_test:7 __newsound1:1234 "},
        {"_sound_replace", testing_wav::wav_bytes(wav), testing_wav::wav_bytes({.bits = 8}),
         [](SaveArea&, const std::string& f) { return _sound_replace(0, f, 1, 0); }, 0, sounds,
         "snd_test:1234 "},
        {"_d3d_model_load", model_text, "tarnwick-model 1\n3\nvertex 0 1.5 -2\nend\n",
         [](SaveArea& a, const std::string& f) { return _d3d_model_load(a.model, f); }, 0,
         [](SaveArea& a) {
             EXPECT_TRUE(engine::d3d_model_save(a.model, "held.txt"));
             return a.read(a.dir / "held.txt");
         },
         model_text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveArea a;
        a.write(a.dir / "good.dat", c.good);
        a.write(a.dir / "broken.dat", c.broken);
        a.write(a.dir.parent_path() / "outside.dat", c.good);
        a.write(a.dir / "huge.dat", c.good);
        fs::resize_file(a.dir / "huge.dat", (std::uintmax_t{64} << 20) + 1);  // sparse
        const std::string before = c.held(a);
        EXPECT_NE(before, c.after);
        EXPECT_NE(c.load(a, "good.dat"), c.failed);
        EXPECT_EQ(c.held(a), c.after);
        const std::string outside = (a.dir.parent_path() / "outside.dat").string();
        for (const std::string& bad :
             {std::string("missing.dat"), std::string("broken.dat"), std::string("huge.dat"),
              std::string("../outside.dat"), outside}) {
            a.r.errors.clear();
            EXPECT_EQ(c.load(a, bad), c.failed) << bad;
            EXPECT_EQ(c.held(a), c.after) << bad;
            EXPECT_FALSE(a.r.errors.messages().empty()) << bad;
        }
        EXPECT_EQ(a.read(a.dir / "good.dat"), c.good) << "the caller's file is only read";
    }
}

// A sound playing while another is added and it is replaced plays on with what it started
// with; the next play of it, and of the added one, are heard with their new data.
TEST(FilesysWrappers, PlayingSoundsPlayOnWhileSoundsAreAddedAndReplaced) {
    SaveArea a;
    testing_wav::WavSpec wav;
    wav.rate = 44100;
    wav.samples.assign(100, 300);
    a.write(a.dir / "new.wav", testing_wav::wav_bytes(wav));
    const auto heard = [&] {
        std::int16_t out[2];
        a.r.audio.mix(out, 1);
        return out[0];
    };
    const double playing = engine::audio_play_sound(0, 1, 1);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(_sound_add("new.wav", 0, 0), i + 1);
    EXPECT_EQ(_sound_replace(0, "new.wav", 0, 0), 1);
    EXPECT_EQ(heard(), 7);
    engine::audio_play_sound(0, 1, 0);
    engine::audio_play_sound(40, 1, 0);
    EXPECT_EQ(heard(), 607);
    engine::audio_stop_sound(playing);
    EXPECT_EQ(heard(), 600);
    // Music too is read whole: its temporary copy may go before it plays.
    const double music = _sound_add("new.wav", 1, 0);
    EXPECT_EQ(a.r.assets.sounds[static_cast<std::size_t>(music)].kind, engine::SoundKind::Music);
    engine::FS_clean_temporary();
    engine::audio_stop_all();
    engine::audio_play_sound(music, 1, 0);
    EXPECT_EQ(heard(), 300);
}

// A destroyed model is gone for loads and saves; indices are not given again.
TEST(FilesysWrappers, ModelsAreCreatedAndDestroyedByIndex) {
    SaveArea a;
    a.write(a.dir / "m.txt", "tarnwick-model 1\n1\nend\n");
    const int second = engine::d3d_model_create();
    EXPECT_NE(second, a.model);
    engine::d3d_model_destroy(a.model);
    a.r.errors.clear();
    EXPECT_EQ(_d3d_model_load(a.model, "m.txt"), 0);
    EXPECT_FALSE(a.r.errors.messages().empty());
    engine::d3d_model_destroy(a.model);  // again: reported, nothing else
    EXPECT_GT(engine::d3d_model_create(), second);
    EXPECT_EQ(_d3d_model_load(second, "m.txt"), 1);
    EXPECT_EQ(_d3d_model_save(second, "copy.txt"), 1);
    EXPECT_EQ(a.read(a.dir / "copy.txt"), "tarnwick-model 1\n1\nend\n");
}

// Sprites and backgrounds come from an imported, checked picture; the caller's file is never
// opened by the runner itself.
TEST(FilesysWrappers, LoadsPicturesThroughAnImport) {
    struct Case {
        const char* name;
        std::function<double(SaveArea&, const std::string&)> load;
        double failed;
    };
    const Case cases[] = {
        {"_background_add",
         [](SaveArea&, const std::string& f) { return _background_add(f, 0, 0); }, -1},
        {"_background_replace",
         [](SaveArea& a, const std::string& f) {
             return _background_replace(a.background, f, 0, 0);
         },
         0},
        {"_sprite_add",
         [](SaveArea&, const std::string& f) { return _sprite_add(f, 2, 1, 0, 1, 1); }, -1},
        {"_sprite_replace",
         [](SaveArea& a, const std::string& f) {
             return _sprite_replace(a.sprite, f, 2, 1, 0, 1, 1);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveArea a;
        // Two 2 x 3 frames; the bottom-left colour (red) is the background to remove.
        engine::Image pic(4, 3, 0xFF0000FFu);
        pic.at(1, 1) = pic.at(3, 1) = 0xFFFFFFFFu;
        fs::create_directories(a.dir);
        ASSERT_TRUE(engine::save_png(pic, (a.dir / "pic.png").string()));
        a.write(a.dir / "notes.png", "not a picture");
        for (const char* bad : {"notes.png", "missing.png", "../save/pic.png"}) {
            EXPECT_EQ(c.load(a, bad), c.failed) << bad;
        }
        const double got = c.load(a, "pic.png");
        EXPECT_NE(got, c.failed);
        if (std::string(c.name).find("background") != std::string::npos) {
            const int index = c.failed < 0 ? static_cast<int>(got) : a.background;
            EXPECT_EQ(a.r.assets.backgrounds[static_cast<std::size_t>(index)].pixels().pixels,
                      pic.pixels);
        } else {
            const int index = c.failed < 0 ? static_cast<int>(got) : a.sprite;
            const engine::SpriteAsset& s = a.r.assets.sprites[static_cast<std::size_t>(index)];
            ASSERT_EQ(s.frames.size(), 2u);
            EXPECT_EQ(s.width, 2);
            EXPECT_EQ(s.xorigin, 1);
            EXPECT_EQ(s.frames[1].at(1, 1), 0xFFFFFFFFu);
            EXPECT_EQ(s.frames[1].at(0, 0), 0u);  // the background colour removed
        }
    }
}

TEST(FilesysWrappers, ImportsImagesAsTemporaryFiles) {
    SaveArea a;
    engine::Image img(3, 2, 0xFF0000FFu);
    fs::create_directories(a.dir);
    ASSERT_TRUE(engine::save_png(img, (a.dir / "pic.png").string()));
    a.write(a.dir / "notes.png", "not a picture");
    const std::string t = engine::FS_import_image("pic.png");
    ASSERT_FALSE(t.empty());
    EXPECT_NE(fs::path(t).parent_path(), a.dir);  // a copy, not the caller's file
    const engine::Image back = engine::load_png(t);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.pixels, img.pixels);
    for (const char* bad : {"notes.png", "missing.png", "../save/pic.png", "/etc/passwd"}) {
        EXPECT_EQ(engine::FS_import_image(bad), "") << bad;
    }
    // Temporary names are fresh each time and go with the temporary folder.
    const std::string u1 = engine::FS_unique_fname("", ".bmp");
    const std::string u2 = engine::FS_unique_fname("", ".bmp");
    EXPECT_NE(u1, u2);
    EXPECT_EQ(fs::path(u1).extension(), ".bmp");
    EXPECT_EQ(engine::FS_unique_fname("../", ""), "");
    engine::FS_clean_temporary();
    EXPECT_FALSE(fs::exists(t));
}

}  // namespace
}  // namespace game::testing
