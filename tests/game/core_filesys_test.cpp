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
#include "engine/content/content_loader.h"
#include "engine/gfx/renderer.h"
#include "engine/runner/fs.h"
#include "tests/game/test_world.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSaveScript = 0, kLoadScript = 1;

struct SaveArea : TestWorld {
    fs::path dir;
    int buffer = -1;

    SaveArea() : TestWorld(/*with_content=*/false) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / "filesys" / info->name() / "save";
        fs::remove_all(dir.parent_path());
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
