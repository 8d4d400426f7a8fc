// Content loader: validation messages on tiny fixtures, and the game's own content set.
#include "engine/content/content_loader.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "tests/engine/error_capture.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kContent = fs::path(TARNWICK_SOURCE_DIR) / "content";

// Parent folders are created first, so manifests under folders that do not exist yet, such as
// rooms/, can be written. The ofstream is a temporary, so the file is flushed and closed at the
// end of the statement, before any loader reads it.
void write_text(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Writes a w x h PNG whose pixels come from fn(x, y) as packed RGBA.
template <class F>
void write_png(const fs::path& p, int w, int h, F fn) {
    // The byte count is multiplied in size_t, starting from the cast width, so the buffer size
    // does not wrap in int.
    fs::create_directories(p.parent_path());
    std::vector<unsigned char> bytes(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = fn(x, y);
            // Byte k takes bits 8k to 8k+7, so the lowest byte goes first in the file. For
            // example, 0xFF0000FFu is written as FF 00 00 FF: red 255, green 0, blue 0, alpha 255.
            for (int k = 0; k < 4; ++k) bytes[(y * w + x) * 4 + k] = (c >> (8 * k)) & 0xFF;
        }
    // ASSERT_TRUE here is fatal only inside write_png: on a failed write it returns from this
    // helper, and the calling test goes on to run.
    ASSERT_TRUE(stbi_write_png(p.c_str(), w, h, 4, bytes.data(), w * 4));
}

// Gives each test its own scratch folder and an empty Assets. Helpers write manifests and PNGs
// into the folder, and TearDown deletes it again.
class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_test_dir("tarnwick_content");
        // Creating the folder here makes sure it exists before the first helper writes a file into
        // it.
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A 2-frame 4 x 3 sprite; frame 0 opaque in column 1 only, frame 1 in column 2 only.
    json two_frame_sprite() {
        // The strip is 8 x 3, holding two 4-wide frames side by side. Column 1 is column 1 of
        // frame 0. Column 6 is column 6 - 4 = 2 of frame 1. Both are opaque in all three rows.
        write_png(dir / "s.png", 8, 3,
                  [](int x, int) { return (x == 1 || x == 6) ? 0xFF0000FFu : 0u; });
        // With a precise mask and an automatic box, the loader has to work out both the box and
        // the masks from the pixels' alpha.
        return {{"name", "spr_a"}, {"file", "s.png"},   {"frames", 2},
                {"width", 4},      {"height", 3},       {"xorigin", 2},
                {"yorigin", 1},    {"mask", "precise"}, {"bbox", "auto"}};
    }
    void write_sprites(const json& list) {
        // Wraps the list under the "sprites" key, the shape every sprite manifest in these tests
        // has.
        write_text(dir / "sprites.json", json{{"sprites", list}}.dump());
    }

    // Expects ContentError whose message names `file` and contains `problem`.
    template <class F>
    void expect_error(F fn, const std::string& file, const std::string& problem) {
        // A return from fn with no throw is recorded as a non-fatal failure. An exception of any
        // other type is not caught here, so gtest reports it as the test's failure.
        try {
            fn();
            ADD_FAILURE() << "no error; expected: " << problem;
        } catch (const engine::ContentError& e) {
            const std::string msg = e.what();
            // The file and the problem are looked for separately, so the test does not fix their
            // order or the wording around them. The full message is printed when either is
            // missing.
            EXPECT_NE(msg.find(file), std::string::npos) << msg;
            EXPECT_NE(msg.find(problem), std::string::npos) << msg;
        }
    }

    // Set fresh by SetUp for each test. Every path the helpers write is built from it.
    fs::path dir;
    // Shared by the helpers and the tests. Tests that need a clean slate build their own Assets
    // instead.
    engine::Assets assets;
};

// Maps three object names to the ids 3, 7 and 9, and any other name to -1. The transparent
// std::less<> lets find take the string_view without building a string. The table is a static
// local, so the lambda that refers to it stays valid after this function returns.
engine::ObjectLookup small_table() {
    static const std::map<std::string, int, std::less<>> table = {
        {"obj_solid", 3}, {"obj_player", 7}, {"obj_coin", 9}};
    return [](std::string_view n) {
        auto it = table.find(n);
        return it == table.end() ? -1 : it->second;
    };
}

}  // namespace

TEST_F(ContentFixture, SpriteMatchesManifestAndMasksFollowAlpha) {
    json s = two_frame_sprite();
    json sep = s;
    // sep is a full copy of s, so both entries read the same s.png. They differ only in name and
    // in asking for one mask per frame.
    sep["name"] = "spr_b", sep["separate_masks"] = true;
    write_sprites(json::array({s, sep}));
    engine::load_sprites(dir, assets);
    // Sprites are stored in manifest order, so index 0 is spr_a and index 1 is spr_b.
    ASSERT_EQ(assets.sprites.size(), 2u);
    const engine::SpriteAsset& a = assets.sprites[0];
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 3);
    EXPECT_EQ(a.frames.size(), 2u);
    EXPECT_EQ(a.xorigin, 2);
    EXPECT_EQ(a.yorigin, 1);
    EXPECT_EQ(a.mask_kind, engine::MaskKind::Precise);
    // Frame 1, column 2 is strip column 6, the opaque red column of the second frame.
    EXPECT_EQ(a.frames[1].at(2, 0), 0xFF0000FFu);  // R | A << 24
    // Auto box: the union of both frames' opaque columns.
    EXPECT_EQ(a.bbox_left, 1);
    // The right edge is 2 because of frame 1's opaque column. The top is 0 and the bottom is 2
    // because the opaque columns fill all three rows.
    EXPECT_EQ(a.bbox_right, 2);
    EXPECT_EQ(a.bbox_top, 0);
    EXPECT_EQ(a.bbox_bottom, 2);
    // Shared mask is the union; separate masks keep each frame's own pixels.
    ASSERT_EQ(a.masks.size(), 1u);
    // Masks are stored row-major, indexed y * width + x. Indices 0, 1 and 2 are row 0, columns 0
    // to 2.
    EXPECT_TRUE(a.masks[0][1] && a.masks[0][2] && !a.masks[0][0]);
    const engine::SpriteAsset& b = assets.sprites[1];
    ASSERT_EQ(b.masks.size(), 2u);
    // Each separate mask holds only its own frame's column: frame 0 has column 1, frame 1 has
    // column 2.
    EXPECT_TRUE(b.masks[0][1] && !b.masks[0][2]);
    EXPECT_TRUE(!b.masks[1][1] && b.masks[1][2]);
}

TEST_F(ContentFixture, GivenBoxClipsPreciseMaskAndSeparateMaskFileWins) {
    json s = two_frame_sprite();
    // The box is given as left, top, right, bottom, which is the order the sprite's bbox fields
    // are compared in below. It starts at column 2, so frame 0's opaque column 1 lies outside it.
    s["bbox"] = {2, 0, 3, 2};
    // The mask picture is opaque only where x % 4 == 3. That is column 3 of each 4-wide frame,
    // columns the art never uses.
    write_png(dir / "m.png", 8, 3, [](int x, int) { return x % 4 == 3 ? 0xFFFFFFFFu : 0u; });
    json m = two_frame_sprite();
    // spr_m keeps the automatic box, so its box and mask have to come from m.png rather than from
    // s.png.
    m["name"] = "spr_m", m["mask_file"] = "m.png";
    write_sprites(json::array({s, m}));
    engine::load_sprites(dir, assets);
    EXPECT_EQ(assets.sprites[0].bbox_left, 2);
    EXPECT_FALSE(assets.sprites[0].masks[0][1]);  // column 1 lies outside the box
    EXPECT_TRUE(assets.sprites[0].masks[0][2]);
    EXPECT_EQ(assets.sprites[1].bbox_left, 3);  // from the mask image, not the art
    EXPECT_TRUE(assets.sprites[1].masks[0][3]);
    EXPECT_FALSE(assets.sprites[1].masks[0][1]);
}

TEST_F(ContentFixture, SpriteManifestErrorsNameFileAndProblem) {
    // Each case edits one field of a copy of the valid sprite entry. It then names the file the
    // message must blame and the words it must contain.
    struct Case {
        const char* what;
        std::function<json(json)> edit;
        std::string file, problem;
    };
    const std::vector<Case> cases = {
        {"missing png",
         [](json s) {
             s["file"] = "nope.png";
             return s;
         },
         "nope.png", "missing file"},
        {"frame count",
         [](json s) {
             // Three frames of width 4 need a strip 12 wide, but s.png is 8 wide, so the picture
             // is the file blamed.
             s["frames"] = 3;
             return s;
         },
         "s.png", "expected 3 frames of 4 x 3"},
        {"wrong height",
         [](json s) {
             // The manifest asks for height 4, but the picture is 3 rows high. The message reports
             // the picture's real size.
             s["height"] = 4;
             return s;
         },
         "s.png", "image is 8 x 3"},
        {"bad mask kind",
         [](json s) {
             // A mask kind the loader does not know is blamed on the manifest, not on the picture.
             s["mask"] = "round";
             return s;
         },
         "sprites.json", "'mask'"},
        {"bbox outside",
         [](json s) {
             // A right edge of 4 is outside a 4-wide sprite, whose columns are 0 to 3.
             s["bbox"] = {0, 0, 4, 2};
             return s;
         },
         "sprites.json", "outside"},
        {"frames not int",
         [](json s) {
             s["frames"] = "two";
             return s;
         },
         "sprites.json", "'frames' must be an integer"},
        {"no width",
         [](json s) {
             s.erase("width");
             return s;
         },
         "sprites.json", "'width' is missing"},
        // 536870913 x 8 wraps to the strip's real width (8) in 32 bits.
        {"frames times width past int",
         [](json s) {
             // 536870913 x 8 = 4294967304 = 2^32 + 8. The expected message quotes that full
             // product, so the loader must not compute it in 32 bits, where it would come out as 8
             // and match the strip.
             s["frames"] = 536870913;
             s["width"] = 8;
             return s;
         },
         "s.png", "expected 536870913 frames of 8 x 3 (4294967304 x 3)"},
        {"folder as picture",
         [](json s) {
             // "." names the content folder itself, so the message is expected to name that
             // folder.
             s["file"] = ".";
             return s;
         },
         dir.string(), "a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_sprites(json::array({c.edit(two_frame_sprite())}));
        // A fresh Assets for each case keeps sprites loaded by an earlier case from taking part.
        engine::Assets fresh;
        expect_error([&] { engine::load_sprites(dir, fresh); }, c.file, c.problem);
    }
    // The same entry twice gives two sprites named spr_a.
    write_sprites(json::array({two_frame_sprite(), two_frame_sprite()}));
    expect_error([&] { engine::load_sprites(dir, assets); }, "sprites.json",
                 "duplicate sprite name 'spr_a'");
    // The manifest is cut off after the opening bracket of the list, so the JSON cannot be parsed.
    write_text(dir / "sprites.json", "{\"sprites\": [");
    expect_error([&] { engine::load_sprites(dir, assets); }, "sprites.json", "bad JSON");
    // With the manifest removed, the loader has no file to read at all.
    fs::remove(dir / "sprites.json");
    expect_error([&] { engine::load_sprites(dir, assets); }, "sprites.json", "missing file");
}

// Many pictures decode at once: each sprite and background gets the pixels of its own file,
// whatever thread decoded it, in manifest order; nothing is left to decode in play.
TEST_F(ContentFixture, EveryPictureDecodesAtLoadIntoItsOwnAsset) {
    constexpr int kSprites = 40, kBackgrounds = 12;
    json sprites = json::array(), backgrounds = json::array();
    // Sizes vary, so that decoding finishes out of order; pixel (0, 0) names the file.
    for (int k = 0; k < kSprites; ++k) {
        // The width runs from 2 to 56 and the frame count from 1 to 3, so the strips differ in
        // size. For example, k = 8 gives w = 2 + 1 * 9 = 11 and 1 + 2 = 3 frames, a 33 x 5 strip.
        const int w = 2 + k % 7 * 9, frames = 1 + k % 3;
        write_png(dir / ("s" + std::to_string(k) + ".png"), w * frames, 5,
                  [&](int x, int y) { return 0xFF000000u | (x == 0 && y == 0 ? k : 7); });
        sprites.push_back({{"name", "spr_" + std::to_string(k)},
                           {"file", "s" + std::to_string(k) + ".png"},
                           {"frames", frames},
                           {"width", w},
                           {"height", 5},
                           {"bbox", k % 2 ? json("auto") : json::array({0, 0, 1, 1})}});
    }
    for (int k = 0; k < kBackgrounds; ++k) {
        // Background k is (3 + 11k) x (2 + k), and each pixel encodes x, y and k. For k = 2 the
        // picture is 25 x 4, and its last pixel holds 24 + 3000 + 200000. The largest value, with
        // k = 11, stays below 2^24, so the alpha byte stays FF.
        write_png(dir / ("b" + std::to_string(k) + ".png"), 3 + k * 11, 2 + k,
                  [&](int x, int y) { return 0xFF000000u | (x + 1000 * y + 100000 * k); });
        backgrounds.push_back(
            {{"name", "bgr_" + std::to_string(k)}, {"file", "b" + std::to_string(k) + ".png"}});
    }
    write_sprites(sprites);
    write_text(dir / "backgrounds.json", json{{"backgrounds", backgrounds}}.dump());
    engine::load_sprites(dir, assets);
    engine::load_backgrounds(dir, assets);
    ASSERT_EQ(assets.sprites.size(), static_cast<std::size_t>(kSprites));
    for (int k = 0; k < kSprites; ++k) {
        const engine::SpriteAsset& s = assets.sprites[static_cast<std::size_t>(k)];
        EXPECT_EQ(s.name, "spr_" + std::to_string(k));
        ASSERT_EQ(s.frames.size(), static_cast<std::size_t>(1 + k % 3)) << s.name;
        // Frame 0's first pixel carries k, so a sprite given another file's pixels fails here.
        EXPECT_EQ(s.frames[0].at(0, 0), 0xFF000000u | k) << s.name;
        // The bottom-right pixel of the last frame must be 7. This checks that the last frame,
        // too, was cut from the right place in the strip.
        EXPECT_EQ(s.frames[s.frames.size() - 1].at(s.width - 1, 4), 0xFF000007u) << s.name;
        // Odd sprites are opaque everywhere, so their automatic box reaches column width - 1. Even
        // sprites keep the given right edge of 1.
        EXPECT_EQ(s.bbox_right, k % 2 ? s.width - 1 : 1) << s.name;
    }
    ASSERT_EQ(assets.backgrounds.size(), static_cast<std::size_t>(kBackgrounds));
    for (int k = 0; k < kBackgrounds; ++k) {
        const engine::BackgroundAsset& b = assets.backgrounds[static_cast<std::size_t>(k)];
        EXPECT_EQ(b.name, "bgr_" + std::to_string(k));
        ASSERT_EQ(b.width(), 3 + k * 11);
        ASSERT_EQ(b.height(), 2 + k);
        // The bottom-right pixel recomputes the encoding from the picture's own size and k. A
        // picture that went to the wrong background differs in its k term.
        EXPECT_EQ(b.pixels().at(b.width() - 1, b.height() - 1),
                  0xFF000000u | (b.width() - 1 + 1000 * (b.height() - 1) + 100000 * k));
    }
}

// A PNG whose header reads but whose pixels do not is refused at load, naming the file. With
// several problems, the first in manifest order is the one reported, whichever picture
// decoded first, and a problem in an entry counts in its place among the pictures.
TEST_F(ContentFixture, UndecodablePixelsAreRefusedAtLoadFirstProblemFirst) {
    json boxed = two_frame_sprite();
    // boxed uses a box mask with a box covering the whole 4 x 3 frame. It is one of the two ways,
    // beside the automatic box, that these cases read a picture.
    boxed["mask"] = "box", boxed["bbox"] = {0, 0, 3, 2};
    // s.png exists at this point only because two_frame_sprite wrote it just above. Reading it any
    // earlier would give an empty string.
    std::ifstream in(dir / "s.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (const char* f : {"cut.png", "cut2.png", "bg.png"})  // signature and size, no pixels
        std::ofstream(dir / f, std::ios::binary | std::ios::trunc) << png.substr(0, 40);
    // Copies an entry and gives it a new name and file, so each case can place the same entry
    // under different pictures.
    auto named = [&](json e, const std::string& name, const std::string& file) {
        e["name"] = name, e["file"] = file;
        return e;
    };
    json bad_box = named(boxed, "spr_badbox", "s.png");
    // A right edge of 9 is past the 4-wide sprite. The entry is otherwise valid and reads the good
    // s.png.
    bad_box["bbox"] = {0, 0, 9, 2};
    const struct {
        const char* what;
        json list;
        std::string file, problem;
    } cases[] = {
        {"box mask, given box", json::array({named(boxed, "spr_a", "cut.png")}), "cut.png",
         "cannot read PNG"},
        {"automatic box", json::array({named(two_frame_sprite(), "spr_a", "cut.png")}), "cut.png",
         "cannot read PNG"},
        {"the first of two",
         json::array({named(boxed, "spr_ok", "s.png"), named(boxed, "spr_a", "cut.png"),
                      named(boxed, "spr_b", "cut2.png")}),
         "cut.png", "cannot read PNG"},
        {"a picture before a bad entry",
         json::array({named(boxed, "spr_a", "cut2.png"), json{{"name", "spr_b"}}}), "cut2.png",
         "cannot read PNG"},
        {"a bad entry before a picture",
         json::array({json{{"name", "spr_b"}}, named(boxed, "spr_a", "cut2.png")}), "sprites.json",
         "field 'frames' is missing"},
        {"a picture before a bad box", json::array({named(boxed, "spr_a", "cut.png"), bad_box}),
         "cut.png", "cannot read PNG"},
        {"a bad box before a picture", json::array({bad_box, named(boxed, "spr_a", "cut.png")}),
         "sprites.json", "lies outside the sprite"},
    };
    // Each case runs five times with a fresh Assets. Which picture finishes decoding first can
    // change from run to run, but the reported problem must not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_sprites(c.list);
        for (int run = 0; run < 5; ++run) {
            engine::Assets fresh;
            expect_error([&] { engine::load_sprites(dir, fresh); }, c.file, c.problem);
        }
    }
    // Only the second and third backgrounds are cut. The expected message names bg.png, the first
    // bad one in list order.
    write_text(dir / "backgrounds.json",
               R"({"backgrounds": [{"name": "bgr_a", "file": "s.png"},
                                   {"name": "bgr_b", "file": "bg.png"},
                                   {"name": "bgr_c", "file": "cut.png"}]})");
    expect_error([&] { engine::load_backgrounds(dir, assets); }, "bg.png", "cannot read PNG");
    // Sprites and backgrounds decoded together tell the problems as loading the sprites, then
    // the backgrounds, would.
    const json good = json::array({named(boxed, "spr_a", "s.png")});
    const struct {
        const char* what;
        json sprites;
        std::string backgrounds, file, problem;
    } together[] = {
        {"a sprite, then a background", json::array({named(boxed, "spr_a", "cut.png")}),
         R"({"backgrounds": [{"name": "bgr_b", "file": "bg.png"}]})", "cut.png", "cannot read PNG"},
        {"a sprite entry, then a background manifest", json::array({json{{"name", "spr_b"}}}),
         "[1, 2", "sprites.json", "field 'frames' is missing"},
        {"a background alone", good, R"({"backgrounds": [{"name": "bgr_b", "file": "bg.png"}]})",
         "bg.png", "cannot read PNG"},
        {"a background manifest alone", good, "[1, 2", "backgrounds.json", "bad JSON"},
    };
    for (const auto& c : together) {
        SCOPED_TRACE(c.what);
        write_sprites(c.sprites);
        write_text(dir / "backgrounds.json", c.backgrounds);
        engine::Assets fresh;
        // load_pictures reads both manifests in one call. The cases expect sprite problems to be
        // reported before background problems.
        expect_error([&] { engine::load_pictures(dir, fresh); }, c.file, c.problem);
    }
}

// A manifest names files inside the content folder: a path out of it is refused, even where
// a readable file lies there (here the fixture's s.png, just outside the folder "c").
TEST_F(ContentFixture, ManifestFilesOutsideTheContentFolderAreRefused) {
    const fs::path content = dir / "c";
    const json sprite = two_frame_sprite();  // writes dir / s.png
    // A copy of s.png inside the folder as well means the refusals below cannot come from a
    // missing file.
    fs::create_directories(content / "sub");
    fs::copy_file(dir / "s.png", content / "s.png");
    for (const std::string& name :
         {std::string("../s.png"), std::string("sub/../../s.png"), (dir / "s.png").string()}) {
        SCOPED_TRACE(name);
        const std::string problem = "file '" + name + "' is outside the content folder";
        json art = sprite, mask = sprite;
        // The first entry puts the outside path in "file". The second keeps a valid "file" and
        // puts the outside path in "mask_file", so both fields are checked.
        art["file"] = name;
        mask["file"] = "s.png", mask["mask_file"] = name;
        for (const json& entry : {art, mask}) {
            // Each entry is written as a one-entry list under "sprites". It is loaded into a fresh
            // Assets, so the two entries do not affect each other.
            write_text(content / "sprites.json", json{{"sprites", {entry}}}.dump());
            engine::Assets fresh;
            expect_error([&] { engine::load_sprites(content, fresh); }, "sprites.json",
                         "sprite 'spr_a': " + problem);
        }
        write_text(content / "backgrounds.json",
                   json{{"backgrounds", {{{"name", "bgr_a"}, {"file", name}}}}}.dump());
        // The same paths used as a background's file are expected to be refused the same way,
        // naming the background.
        expect_error([&] { engine::load_backgrounds(content, assets); }, "backgrounds.json",
                     "background 'bgr_a': " + problem);
    }
    // A room's name is its file's name in the rooms folder.
    write_text(content / "rooms.json", R"({"rooms": ["rm_a", "../rm_b"]})");
    // Entries are counted from 0, so "../rm_b" is room #1.
    expect_error([&] { engine::load_room_list(content); }, "rooms.json",
                 "room #1 ('../rm_b') must be a room name, not a path");
    // Inside the folder, a sub-folder and "." are fine.
    fs::copy_file(dir / "s.png", content / "sub" / "s.png");
    json inside = sprite;
    // The leading "./" and the sub-folder keep the path inside the content folder, so this load
    // must succeed.
    inside["file"] = "./sub/s.png";
    write_text(content / "sprites.json", json{{"sprites", {inside}}}.dump());
    engine::load_sprites(content, assets);
    EXPECT_EQ(assets.sprites.at(0).frames.size(), 2u);
}

// A picture's size is read from its header and refused over the pixel limit before anything
// is decoded, for every way a picture is loaded; a PNG too wide for the decoder says so too.
TEST_F(ContentFixture, PicturesOverThePixelLimitAreRefusedFromTheirHeader) {
    // Signature, a header, an empty image data chunk and the end (checksums are not checked).
    auto header_only = [](std::uint32_t w, std::uint32_t h) {
        // Writes v as four bytes, most significant byte first.
        auto be32 = [](std::uint32_t v) {
            return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                               static_cast<char>(v >> 8), static_cast<char>(v)};
        };
        // A chunk is its body length as four bytes, the four-letter type, the body, and a
        // four-byte checksum field left at zero.
        auto chunk = [&](const char* type, const std::string& body) {
            return be32(static_cast<std::uint32_t>(body.size())) + type + body +
                   std::string(4, '\0');
        };
        return std::string("\x89PNG\r\n\x1a\n", 8) +
               chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5)) +
               chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
               chunk("IEND", "");
    };
    const struct {
        std::uint32_t w, h;
    } sizes[] = {{16384, 16384}, {4097, 4096},   {1u << 25, 1},
                 {1, 1u << 25},  {65536, 65536}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& size : sizes) {
        const std::string text = std::to_string(size.w) + " x " + std::to_string(size.h);
        SCOPED_TRACE(text);
        const std::string problem =
            "image is " + text + " pixels; a picture holds at most 16777216 pixels";
        std::ofstream(dir / "big.png", std::ios::binary | std::ios::trunc)
            << header_only(size.w, size.h);
        write_text(dir / "backgrounds.json",
                   R"({"backgrounds": [{"name": "b", "file": "big.png"}]})");
        expect_error([&] { engine::load_backgrounds(dir, assets); }, "big.png", problem);
        // The manifest matches the header's size, capped at 1 << 30 so that the width and height
        // fit in a signed 32-bit int. The refusal must then come from the picture.
        write_sprites(json::array({{{"name", "spr_big"},
                                    {"file", "big.png"},
                                    {"frames", 1},
                                    {"width", std::min(size.w, 1u << 30)},
                                    {"height", std::min(size.h, 1u << 30)}}}));
        expect_error([&] { engine::load_sprites(dir, assets); }, "big.png", problem);
        // load_png is the third way a picture is read, and it is expected to give the same
        // message.
        expect_error([&] { engine::load_png(dir / "big.png"); }, "big.png", problem);
    }
    // At the limit the header passes; these bytes then fail as pixels that do not decode.
    std::ofstream(dir / "big.png", std::ios::binary | std::ios::trunc) << header_only(4096, 4096);
    expect_error([&] { engine::load_png(dir / "big.png"); }, "big.png", "cannot read PNG");
}

TEST_F(ContentFixture, FontsNeedAKnownSprite) {
    write_sprites(json::array({two_frame_sprite()}));
    engine::load_sprites(dir, assets);
    write_text(
        dir / "fonts.json",
        R"({"fonts": [{"name": "fnt_a", "sprite": "spr_a", "first": 33, "proportional": false, "separation": -2}]})");
    engine::load_fonts(dir, assets);
    ASSERT_EQ(assets.fonts.size(), 1u);
    // spr_a is the only sprite loaded, so the font's sprite is stored as index 0.
    EXPECT_EQ(assets.fonts[0].sprite, 0);
    EXPECT_EQ(assets.fonts[0].first, 33);
    EXPECT_FALSE(assets.fonts[0].proportional);
    EXPECT_EQ(assets.fonts[0].separation, -2);
    // spr_zz names no loaded sprite, so the load is expected to fail.
    write_text(dir / "fonts.json", R"({"fonts": [{"name": "fnt_b", "sprite": "spr_zz"}]})");
    expect_error([&] { engine::load_fonts(dir, assets); }, "fonts.json", "unknown sprite 'spr_zz'");
}

// Text layout adds the separation to glyph widths and subtracts the first character from
// character codes in int: numbers near the int limits would overflow there.
TEST_F(ContentFixture, FontNumbersOutsideTheirRangeAreRefused) {
    write_sprites(json::array({two_frame_sprite()}));
    engine::load_sprites(dir, assets);
    const std::pair<const char*, const char*> cases[] = {
        {R"("first": -2147483648)", "'first' must be from -1000000 to 1000000"},
        {R"("separation": 2147483647)", "'separation' must be from -1000000 to 1000000"},
    };
    for (const auto& [field, problem] : cases) {
        SCOPED_TRACE(field);
        write_text(
            dir / "fonts.json",
            std::string(R"({"fonts": [{"name": "fnt_a", "sprite": "spr_a", )") + field + "}]}");
        expect_error([&] { engine::load_fonts(dir, assets); }, "fonts.json", problem);
    }
}

// A font's characters may come in several runs ("ranges"): typographic quotes after the
// plain characters. The runs must rise and hold Unicode characters only.
TEST_F(ContentFixture, FontRangesRiseAndHoldCharacters) {
    write_sprites(json::array({two_frame_sprite()}));
    engine::load_sprites(dir, assets);
    write_text(
        dir / "fonts.json",
        R"({"fonts": [{"name": "fnt_a", "sprite": "spr_a", "ranges": [[32, 126], [8220, 8221]]}]})");
    engine::load_fonts(dir, assets);
    ASSERT_EQ(assets.fonts.size(), 1u);
    const std::vector<engine::CharRange> want{{32, 126}, {8220, 8221}};
    EXPECT_EQ(assets.fonts[0].ranges, want);
    // No "first" is given, so the expected first character is the start of the first range, 32.
    EXPECT_EQ(assets.fonts[0].first, 32);
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "'ranges' must be a non-empty list"},
        {R"("32-126")", "'ranges' must be a non-empty list"},
        {"[[32]]", "must hold [first, last] pairs"},
        {"[[32, 1114112]]", "must hold [first, last] pairs"},
        {"[[-1, 5]]", "must hold [first, last] pairs"},
        {"[[32.5, 40]]", "must hold [first, last] pairs"},
        {"[[40, 32]]", "'ranges' must rise"},
        {"[[32, 40], [40, 50]]", "'ranges' must rise"},
        {"[[60, 70], [32, 40]]", "'ranges' must rise"},
    };
    for (const auto& [ranges, problem] : cases) {
        SCOPED_TRACE(ranges);
        // The copy keeps the loaded sprites, so spr_a still resolves, and only the fonts list is
        // emptied for each case.
        engine::Assets fresh = assets;
        fresh.fonts.clear();
        write_text(dir / "fonts.json",
                   std::string(R"({"fonts": [{"name": "fnt_a", "sprite": "spr_a", "ranges": )") +
                       ranges + "}]}");
        expect_error([&] { engine::load_fonts(dir, fresh); }, "fonts.json", problem);
    }
}

// Adds a two-tile picture and two backgrounds that share it. bgr_sky gets background index 0 and
// bgr_tiles index 1, as the room tests expect.
class RoomFixture : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The sheet is 32 x 16: two 16 x 16 tiles of different colours.
        write_png(dir / "tiles.png", 32, 16,
                  [](int x, int) { return x < 16 ? 0xFF00FF00u : 0xFFFF0000u; });
        write_text(
            dir / "backgrounds.json",
            R"({"backgrounds": [{"name": "bgr_sky", "file": "tiles.png"}, {"name": "bgr_tiles", "file": "tiles.png"}]})");
        engine::load_backgrounds(dir, assets);
    }
    // Builds a Tiled object whose instance id is also given as an "id" property. Extra properties
    // are appended after that one.
    static json object(const char* type, int id, double x, double y, json extra = json::array()) {
        json props = json::array({{{"name", "id"}, {"type", "int"}, {"value", id}}});
        for (auto& p : extra) props.push_back(p);
        return {{"id", id}, {"type", type}, {"x", x}, {"y", y}, {"properties", props}};
    }
    // A 3 x 2 grid of 16-pixel cells. One tileset, firstgid 1, covers the two tiles, an instance
    // layer holds the objects, and the room properties are passed in.
    json map(json objects, json props = json::array()) {
        json tileset = {{"firstgid", 1},       {"name", "bgr_tiles"}, {"tilecount", 2},
                        {"columns", 2},        {"tilewidth", 16},     {"tileheight", 16},
                        {"image", "tiles.png"}};
        json tiles = {
            {"type", "tilelayer"},
            {"name", "ground"},
            {"width", 3},
            {"height", 2},
            {"data", {0, 0, 0, 1, 0, 2 | 0x80000000u}},
            {"properties", json::array({{{"name", "depth"}, {"type", "int"}, {"value", 900}}})}};
        json objs = {{"type", "objectgroup"}, {"name", "instances"}, {"objects", objects}};
        // There is no height property, so the room's height must come from the grid: 2 rows x 16 =
        // 32.
        return {{"type", "map"},         {"width", 3},
                {"height", 2},           {"tilewidth", 16},
                {"tileheight", 16},      {"properties", props},
                {"tilesets", {tileset}}, {"layers", {tiles, objs}}};
    }
    engine::RoomDef load(const json& m) {
        // Every load rewrites r.tmj, so each call sees only the map it was given.
        write_text(dir / "r.tmj", m.dump());
        return engine::load_room(dir / "r.tmj", "rm_test", assets, small_table());
    }
};

TEST_F(RoomFixture, ReadsSizeViewsSlotsTilesAndInstances) {
    // Builds one Tiled custom property with a name, a type and a value.
    auto p = [](const char* n, const char* t, json v) {
        return json{{"name", n}, {"type", t}, {"value", v}};
    };
    json views = json::array({{{"index", 0},
                               {"wview", 256},
                               {"hview", 224},
                               {"follow", "obj_player"},
                               {"hborder", 96}}});
    json slots = json::array(
        {{{"index", 2}, {"background", "bgr_sky"}, {"htiled", true}, {"hspeed", -0.5}}});
    // The colour "#ff102030" is expected as 0x10 in the lowest byte, then 0x20, then 0x30, with
    // the leading ff not part of the value.
    json props = json::array(
        {p("width", "int", 852), p("speed", "int", 30), p("colour", "color", "#ff102030"),
         p("creation_code", "string", "rm_test"), p("views_enabled", "bool", true),
         p("views", "string", views.dump()), p("backgrounds", "string", slots.dump())});
    json objs = json::array(
        {object(
             "obj_solid", 100005, 32, 48,
             json::array({{{"name", "xscale"}, {"type", "float"}, {"value", 4}},
                          {{"name", "creation_code"}, {"type", "string"}, {"value", "solid_cc"}}})),
         object("obj_coin", 100004, 8, 16)});
    const engine::RoomDef r = load(map(objs, props));
    EXPECT_EQ(r.width, 852);
    EXPECT_EQ(r.height, 32);  // tile size x count when no height property
    EXPECT_EQ(r.speed, 30);
    EXPECT_EQ(r.colour, 0x10 | 0x20 << 8 | 0x30 << 16);
    EXPECT_EQ(r.creation_code, "rm_test");
    EXPECT_TRUE(r.views_enabled);
    EXPECT_EQ(r.views[0].wview, 256);
    // wport was not given, so it is expected to take wview's 256.
    EXPECT_EQ(r.views[0].wport, 256);
    // The view follows obj_player, which small_table maps to 7.
    EXPECT_EQ(r.views[0].follow, 7);
    EXPECT_EQ(r.views[0].hborder, 96);
    EXPECT_EQ(r.backgrounds[2].background, 0);
    EXPECT_TRUE(r.backgrounds[2].htiled);
    // Slot 0 was never listed, so it stays invisible.
    EXPECT_FALSE(r.backgrounds[0].visible);
    ASSERT_EQ(r.tile_layers.size(), 1u);
    EXPECT_EQ(r.tile_layers[0].depth, 900);
    std::vector<engine::Tile> tiles;
    // Only filled cells are passed to the callback: 2 of the layer's 6.
    r.tile_layers[0].for_each([&](const engine::Tile& t) { tiles.push_back(t); });
    ASSERT_EQ(tiles.size(), 2u);
    const engine::Tile& t0 = tiles[0];
    EXPECT_EQ(t0.background, 1);
    EXPECT_EQ(t0.left, 0);
    EXPECT_EQ(t0.x, 0);
    // Tile 0 is at cell (0, 1), so it is placed at x 0, y 16.
    EXPECT_EQ(t0.y, 16);
    const engine::Tile& t1 = tiles[1];
    EXPECT_EQ(t1.left, 16);    // second tile of the sheet
    EXPECT_EQ(t1.xscale, -1);  // flipped: mirrored in place
    // The flipped tile's cell starts at x 32. With xscale -1 it is drawn leftward from its x, so x
    // is 32 + 16 = 48 to cover the same cell.
    EXPECT_EQ(t1.x, 48);
    ASSERT_EQ(r.instances.size(), 2u);  // in map order
    EXPECT_EQ(r.instances[0].object, 3);
    EXPECT_EQ(r.instances[0].id, 100005);
    EXPECT_EQ(r.instances[0].xscale, 4);
    EXPECT_EQ(r.instances[0].creation_code, "solid_cc");
    EXPECT_EQ(r.instances[1].object, 9);
    EXPECT_EQ(r.instances[1].x, 8);
}

TEST_F(RoomFixture, RoomErrorsNameFileAndProblem) {
    // obj_goomba is not in small_table, so the room is refused.
    expect_error([&] { load(map(json::array({object("obj_goomba", 100001, 0, 0)}))); }, "r.tmj",
                 "unknown object 'obj_goomba'");
    expect_error(
        [&] {
            load(map(json::array(
                {object("obj_coin", 100001, 0, 0), object("obj_coin", 100001, 16, 0)})));
        },
        "r.tmj", "duplicate instance id 100001");
    // The map object still has id 1, but with its properties cleared the load reports 'id'
    // missing. The instance id is expected from the property.
    json no_id = object("obj_coin", 1, 0, 0);
    no_id["properties"] = json::array();
    expect_error([&] { load(map(json::array({no_id}))); }, "r.tmj", "'id' is missing");
    json bad_tile = map(json::array());
    // Gid 7 is past the single tileset's gids 1 and 2.
    bad_tile["layers"][0]["data"][0] = 7;
    expect_error([&] { load(bad_tile); }, "r.tmj", "tile 7 belongs to no tileset");
    json no_depth = map(json::array());
    // Removing the layer's properties also removes its depth, which a tile layer must have.
    no_depth["layers"][0].erase("properties");
    expect_error([&] { load(no_depth); }, "r.tmj", "needs a 'depth' property");
    json bad_bg = map(json::array(), json::array({{{"name", "backgrounds"},
                                                   {"type", "string"},
                                                   {"value", R"([{"background": "bgr_none"}])"}}}));
    expect_error([&] { load(bad_bg); }, "r.tmj", "unknown background 'bgr_none'");
    // The room file is broken JSON, and load_room is called directly with the room name "rm".
    write_text(dir / "r.tmj", "[1, 2");
    expect_error([&] { engine::load_room(dir / "r.tmj", "rm", assets, small_table()); }, "r.tmj",
                 "bad JSON");
    expect_error([&] { engine::load_room(dir / "gone.tmj", "rm", assets, small_table()); },
                 "gone.tmj", "missing file");
}

// Placed instances share one room budget: each takes its share of its kind's own limit (of the
// room's 5000 for a kind without one), so kinds that each keep to their limit still add up.
TEST_F(RoomFixture, PlacedKindsShareOneBudget) {
    // The index of a kind is its position in this name-sorted map: obj_coin 0, obj_logo 1,
    // obj_menu 2, obj_rain 3, obj_snow 4, obj_star 5, obj_title 6. obj_coin's empty limit means it
    // has no limit of its own.
    static const std::map<std::string, engine::ObjectLookup::Limit, std::less<>> kinds = {
        {"obj_coin", {}},        {"obj_menu", {8, "draws a menu"}},
        {"obj_logo", {16, "x"}}, {"obj_title", {32, "x"}},
        {"obj_snow", {64, "x"}}, {"obj_rain", {100, "fills the view with rain"}},
        {"obj_star", {500, "x"}}};
    engine::ObjectLookup limited([](std::string_view n) {
        const auto it = kinds.find(n);
        return it == kinds.end() ? -1 : static_cast<int>(std::distance(kinds.begin(), it));
    });
    // Maps an index back to its kind's limit by walking the same sorted map.
    limited.limit = [](int k) { return std::next(kinds.begin(), k)->second; };
    auto room = [](std::initializer_list<std::pair<const char*, int>> placed) {
        json objects = json::array();
        for (const auto& [type, n] : placed) {
            for (int k = 0; k < n; ++k) {
                // Ids run on from 100000 across all kinds, so no two placed instances share one.
                const int id = 100000 + static_cast<int>(objects.size());
                objects.push_back(object(type, id, k, 0));
            }
        }
        return objects;
    };
    const struct {
        const char* what;
        json objects;
        const char* problem;  // nullptr: loads
    } cases[] = {
        {"two kinds, each within its limit, over the budget",
         room({{"obj_rain", 60}, {"obj_menu", 4}}),
         "the placed instances fill 110% of the room's budget: 60 obj_rain (60% of its 100), 4 "
         "obj_menu (50% of its 8); each placed instance takes its share of its kind's limit (of "
         "the room's 5000 for a kind without one), and a room's shares add up to at most 100%"},
        {"exactly the budget", room({{"obj_rain", 75}, {"obj_menu", 2}}), nullptr},
        // One instance over never reads as 100%.
        {"a kind without a limit counts too",
         room({{"obj_rain", 75}, {"obj_menu", 2}, {"obj_coin", 1}}),
         "fill 100.1% of the room's budget: 75 obj_rain (75% of its 100), 2 obj_menu (25% of its "
         "8), 1 obj_coin (under 0.1% of 5000);"},
        {"kinds without a limit fill it alone at the room's limit", room({{"obj_coin", 5000}}),
         nullptr},
        {"half the room of coins and half a kind's limit",
         room({{"obj_coin", 2500}, {"obj_rain", 50}}), nullptr},
        {"one more coin", room({{"obj_coin", 2501}, {"obj_rain", 50}}),
         "fill 100.1% of the room's budget: 2501 obj_coin (50% of 5000), 50 obj_rain (50% of its "
         "100);"},
        {"the largest five named, the rest together",
         room({{"obj_coin", 100},
               {"obj_star", 40},
               {"obj_rain", 10},
               {"obj_logo", 4},
               {"obj_snow", 20},
               {"obj_title", 10},
               {"obj_menu", 1}}),
         "fill 120% of the room's budget: 20 obj_snow (31.3% of its 64), 10 obj_title (31.3% of "
         "its 32), 4 obj_logo (25% of its 16), 1 obj_menu (12.5% of its 8), 10 obj_rain (10% of "
         "its 100) and 140 of 2 other kinds (10%);"},
        // A kind over its own limit is named with its reason first.
        {"one kind over its own limit", room({{"obj_rain", 101}, {"obj_menu", 4}}),
         "101 placed obj_rain; obj_rain fills the view with rain, so a room holds at most 100 of "
         "it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(dir / "r.tmj", map(c.objects).dump());
        // Loads through the limited lookup, so its per-kind limits apply.
        const auto load_it = [&] {
            return engine::load_room(dir / "r.tmj", "rm", assets, limited);
        };
        if (c.problem != nullptr) {
            expect_error(load_it, "r.tmj", c.problem);
        } else {
            EXPECT_NO_THROW(load_it());
        }
    }
}

// Ids past what the runner can count on are refused: the ids above them are the ones the
// runner gives instances made during play.
TEST_F(RoomFixture, InstanceIdsAboveTheLimitAreRefused) {
    // The first value is just past the largest id allowed. The other two are close to the int
    // limit.
    for (const int id : {engine::kMaxPlacedInstanceId + 1, 2147483646, 2147483647}) {
        expect_error([&] { load(map(json::array({object("obj_coin", id, 0, 0)}))); }, "r.tmj",
                     "'id' must be from");
    }
    // The largest allowed id itself must load and keep its value.
    const engine::RoomDef r =
        load(map(json::array({object("obj_coin", engine::kMaxPlacedInstanceId, 0, 0)})));
    EXPECT_EQ(r.instances.at(0).id, engine::kMaxPlacedInstanceId);
}

// A tile layer's declared size is checked before the map is read into memory: the refusal
// comes even where the rest of the file would not parse, so nothing was built from it.
TEST_F(RoomFixture, OversizedTileLayersAreRefusedBeforeTheMapIsRead) {
    json m = map(json::array());
    m["layers"][0]["width"] = 11000;
    // The layer declares 11000 x 12000 = 132000000 cells, while its data still holds only 6.
    m["layers"][0]["height"] = 12000;
    std::string text = m.dump();
    // A key with no value is inserted before the last closing brace, so a full parse of the file
    // would fail.
    text.insert(text.rfind('}'), ", \"cut\": ");  // no value: the JSON is broken after the layers
    write_text(dir / "r.tmj", text);
    expect_error([&] { engine::load_room(dir / "r.tmj", "rm", assets, small_table()); }, "r.tmj",
                 "a tile layer of 11000 x 12000 cells; the tile layers of a room hold at most");
}

// The JSON library copies nested values recursively: nesting this deep would overflow the
// stack, so it is refused before anything is copied.
TEST_F(RoomFixture, JsonNestedTooDeepIsRefused) {
    // 100000 nested brackets, far past the 64 levels the expected message allows.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const json deep_property = {{"name", "deep"}, {"type", "string"}, {"value", "x"}};
    std::string room = map(json::array(), json::array({deep_property})).dump();
    // The first "x" in the dump is the property's value, and the brackets replace it. The property
    // becomes deeply nested arrays, not a string.
    room.replace(room.find("\"x\""), 3, deep);
    write_text(dir / "r.tmj", room);
    expect_error([&] { engine::load_room(dir / "r.tmj", "rm", assets, small_table()); }, "r.tmj",
                 "nested deeper than 64 levels");
    // The same brackets as the text of a string property. They nest only once "views" is parsed,
    // and the message names that property.
    const json deep_views = {{"name", "views"}, {"type", "string"}, {"value", deep}};
    expect_error([&] { load(map(json::array(), json::array({deep_views}))); }, "r.tmj",
                 "'views' holds JSON nested too deep");
    write_text(dir / "sprites.json", "{\"sprites\": " + deep + "}");
    expect_error([&] { engine::load_sprites(dir, assets); }, "sprites.json", "nested deeper");
    // Brackets inside strings are text, not nesting.
    write_text(dir / "rooms.json", R"({"rooms": [")" + deep + R"("]})");
    EXPECT_EQ(engine::load_room_list(dir), std::vector<std::string>{deep});
}

// Fields only named in messages (ids, layer names, the map's type) may hold anything: the
// room is refused with a message, never ended by the JSON library's type error.
TEST_F(RoomFixture, WronglyTypedLabelsGiveAMessage) {
    json object_id = map(json::array({object("obj_coin", 100001, 0, 0)}));
    // The object's id becomes a string and the id property is removed. The message is expected to
    // print the id as given: "#one".
    object_id["layers"][1]["objects"][0]["id"] = "one";
    object_id["layers"][1]["objects"][0]["properties"] = json::array();
    json layer_name = map(json::array());
    // A number as the layer name is printed as '5'. The layer's properties are removed so that it
    // fails on its depth.
    layer_name["layers"][0]["name"] = 5;
    layer_name["layers"][0].erase("properties");
    json tile_id = map(json::array());
    // An extra tileset whose one tile has the id "x", a string where an integer is expected.
    tile_id["tilesets"].push_back({{"name", "objects"},
                                   {"firstgid", 10},
                                   {"tilecount", 1},
                                   {"tiles", {{{"id", "x"}, {"imagewidth", 16}}}}});
    json map_type = map(json::array());
    map_type["type"] = 5;
    const std::pair<json, const char*> cases[] = {
        {object_id, "object #one (obj_coin): field 'id' is missing"},
        {layer_name, "layer '5': tile layer needs a 'depth' property"},
        {tile_id, "tile #x: field 'id' must be an integer"},
        {map_type, "not a Tiled map"},
    };
    for (const auto& [room, problem] : cases) {
        SCOPED_TRACE(problem);
        expect_error([&] { load(room); }, "r.tmj", problem);
    }
}

// A flag given as a number is true when it is not 0, also past 32 bits.
TEST_F(RoomFixture, NumericFlagsAreTrueUnlessZero) {
    for (const auto& [value, expected] :
         {std::pair{json(4294967296), true}, {json(0), false}, {json(-1), true}}) {
        SCOPED_TRACE(value.dump());
        const json flag = {{"name", "persistent"}, {"type", "int"}, {"value", value}};
        EXPECT_EQ(load(map(json::array(), json::array({flag}))).persistent, expected);
    }
}

// Names read from files are printed with their control bytes escaped: a NUL no longer cuts the
// message short, nor an ESC drives the terminal.
TEST_F(RoomFixture, NamesFromFilesArePrintedWithControlBytesEscaped) {
    json odd = object("obj_coin", 100001, 0, 0);
    // The explicit length of 14 keeps the NUL byte, which would otherwise end the string early.
    odd["type"] = std::string("obj\0\x1B[2Jgoomba", 14);
    expect_error([&] { load(map(json::array({odd}))); }, "r.tmj",
                 "unknown object 'obj\\x00\\x1B[2Jgoomba'");
    // A NUL inside a room name must appear escaped in the file name the message reports.
    json rooms = {{"rooms", {std::string("rm_a\0b", 6)}}};
    write_text(dir / "rooms.json", rooms.dump());
    expect_error([&] { engine::load_rooms(dir, assets, small_table()); }, "rm_a\\x00b.tmj",
                 "missing file");
}

TEST_F(RoomFixture, InstanceIdsAreUniqueAcrossRooms) {
    write_text(dir / "rooms.json", R"({"rooms": ["rm_a", "rm_b"]})");
    // Both rooms place id 100010, each room valid on its own.
    write_text(dir / "rooms" / "rm_a.tmj",
               map(json::array({object("obj_coin", 100010, 0, 0)})).dump());
    write_text(dir / "rooms" / "rm_b.tmj",
               map(json::array({object("obj_coin", 100010, 0, 0)})).dump());
    expect_error([&] { engine::load_rooms(dir, assets, small_table()); }, "rm_b.tmj",
                 "duplicate instance id 100010 (also in rm_a)");
}

// Rooms are parsed together; the problem reported is the first in rooms.json's order, a
// broken room and an id another room holds alike, whichever room was parsed first.
TEST_F(RoomFixture, TheFirstRoomProblemInListOrderIsReported) {
    // Writes rooms/<name>.tmj, the file that a name in rooms.json refers to.
    auto room = [&](const char* name, json objects) {
        write_text(dir / "rooms" / (std::string(name) + ".tmj"), map(objects).dump());
    };
    // A large good room first, so that the later ones finish before it.
    json crowd = json::array();
    // 3000 coins are 60% of the room's 5000, so rm_big loads. Their ids start at 200000, clear of
    // the other rooms'.
    for (int k = 0; k < 3000; ++k) crowd.push_back(object("obj_coin", 200000 + k, k, 0));
    room("rm_big", crowd);
    room("rm_a", json::array({object("obj_coin", 100010, 0, 0)}));
    room("rm_b", json::array({object("obj_coin", 100010, 0, 0)}));
    room("rm_bad", json::array({object("obj_goomba", 100020, 0, 0)}));
    const struct {
        const char* list;
        const char* file;
        const char* problem;
    } cases[] = {
        {R"(["rm_big", "rm_a", "rm_b", "rm_bad"])", "rm_b.tmj", "duplicate instance id 100010"},
        {R"(["rm_big", "rm_a", "rm_bad", "rm_b"])", "rm_bad.tmj", "unknown object 'obj_goomba'"},
        {R"(["rm_big", "rm_gone", "rm_bad"])", "rm_gone.tmj", "missing file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        write_text(dir / "rooms.json", std::string(R"({"rooms": )") + c.list + "}");
        // Three runs each, since which room finishes parsing first can change between runs.
        for (int run = 0; run < 3; ++run)
            expect_error([&] { engine::load_rooms(dir, assets, small_table()); }, c.file,
                         c.problem);
    }
    write_text(dir / "rooms.json", R"({"rooms": ["rm_big", "rm_a"]})");
    // A valid list loads with the rooms in list order.
    const std::vector<engine::RoomDef> rooms = engine::load_rooms(dir, assets, small_table());
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].name, "rm_big");
    EXPECT_EQ(rooms[0].instances.size(), 3000u);
    EXPECT_EQ(rooms[1].name, "rm_a");
}

// Rooms whose instances are tile objects: pictures from an object tileset, placed where the
// game draws the object's sprite.
class TileObjectFixture : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // Sprites: centred origin, an origin outside the picture, and a plain 16 x 16 block.
        json list = json::array();
        // Three sprites: spr_coin with its origin at the centre, spr_pole with its origin five
        // pixels left of the picture, and spr_block with its origin at the top-left.
        for (auto [name, w, h, xo, yo] : {std::tuple{"spr_coin", 8, 6, 4, 3},
                                          {"spr_pole", 6, 16, -5, 0},
                                          {"spr_block", 16, 16, 0, 0}}) {
            // Every pixel is opaque white.
            write_png(dir / (std::string(name) + ".png"), w, h, [](int, int) { return ~0u; });
            list.push_back({{"name", name},
                            {"file", std::string(name) + ".png"},
                            {"frames", 1},
                            {"width", w},
                            {"height", h},
                            {"xorigin", xo},
                            {"yorigin", yo}});
        }
        write_sprites(list);
        engine::load_sprites(dir, assets);
    }
    // The first callable maps a name to a kind. The second maps a kind to its sprite's index,
    // counting the three sprites in load order, with -1 for obj_mark, which has none.
    static engine::ObjectLookup objects() {
        static const std::map<std::string, std::pair<int, int>, std::less<>> table = {
            {"obj_coin", {9, 0}},
            {"obj_pole", {4, 1}},
            {"obj_solid", {3, 2}},
            {"obj_mark", {5, -1}}};
        return {[](std::string_view n) {
                    auto it = table.find(n);
                    return it == table.end() ? -1 : it->second.first;
                },
                [](int obj) {
                    for (const auto& [name, v] : table)
                        if (v.first == obj) return v.second;
                    return -1;
                }};
    }
    // The object tileset follows the two terrain tiles: gids 3 to 7.
    static json object_tileset() {
        json tiles = json::array();
        int id = 0;
        for (auto [type, w, h] : {std::tuple{"obj_coin", 8, 6},
                                  {"obj_pole", 6, 16},
                                  {"obj_solid", 16, 16},
                                  {"obj_mark", 16, 16},
                                  {"", 16, 16}}) {
            json t = {{"id", id++}, {"image", "x.png"}, {"imagewidth", w}, {"imageheight", h}};
            // An empty name is left out, so the tile has no "type" field at all.
            if (*type) t["type"] = type;
            tiles.push_back(t);
        }
        return {{"firstgid", 3},
                {"name", "objects"},
                {"columns", 0},
                {"tilecount", 5},
                {"tiles", tiles}};
    }
    // The object has an empty type, so its kind must come from the tile that gid points to.
    static json tile_object(std::uint32_t gid, double x, double y, double w, double h,
                            json extra = json::array(), double rotation = 0) {
        json o = object("", 100001, x, y, std::move(extra));
        o["gid"] = gid, o["width"] = w, o["height"] = h, o["rotation"] = rotation;
        return o;
    }
    json tile_map(json objects) {
        json m = map(std::move(objects));
        // The object tileset is added after the terrain tileset from map.
        m["tilesets"].push_back(object_tileset());
        return m;
    }
    engine::RoomDef load_tiles(const json& m) {
        write_text(dir / "r.tmj", m.dump());
        return engine::load_room(dir / "r.tmj", "rm_test", assets, objects());
    }
};

TEST_F(TileObjectFixture, TileObjectsLandWhereTheGameDrawsTheSprite) {
    // The two top bits of a gid, which these cases read as mirrored and upside down.
    constexpr std::uint32_t H = 0x80000000u, V = 0x40000000u;
    auto scale = [](const char* key, double v) {
        return json::array({{{"name", key}, {"type", "float"}, {"value", v}}});
    };
    struct Case {
        const char* what;
        json object;
        int kind;
        double x, y, xscale, yscale, angle;
    };
    const Case cases[] = {
        {"centred origin", tile_object(3, 100, 50, 8, 6), 9, 104, 47, 1, 1, 0},
        {"mirrored, twice as wide", tile_object(3 | H, 100, 50, 16, 6), 9, 108, 47, -2, 1, 0},
        {"upside down", tile_object(3 | V, 100, 50, 8, 6), 9, 104, 47, 1, -1, 0},
        {"origin left of the picture", tile_object(4, 200, 160, 6, 144), 4, 195, 16, 1, 9, 0},
        {"scaled solid", tile_object(5, 32, 240, 64, 32), 3, 32, 208, 4, 2, 0},
        {"scale property wins", tile_object(4, 200, 160, 6, 16, scale("yscale", 2.5)), 4, 195, 120,
         1, 2.5, 0},
        {"no sprite: the picture's corner", tile_object(6, 10, 30, 16, 16), 5, 10, 14, 1, 1, 0},
        {"no size: the picture's size", tile_object(6, 10, 30, 0, 0), 5, 10, 14, 1, 1, 0},
        {"turned about the bottom-left", tile_object(5, 0, 100, 16, 16, {}, 90), 3, 16, 100, 1, 1,
         -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::RoomDef r = load_tiles(tile_map(json::array({c.object})));
        ASSERT_EQ(r.instances.size(), 1u);
        const engine::PlacedInstance& pi = r.instances[0];
        EXPECT_EQ(pi.object, c.kind);
        EXPECT_EQ(pi.id, 100001);
        EXPECT_NEAR(pi.x, c.x, 1e-9);
        EXPECT_NEAR(pi.y, c.y, 1e-9);
        EXPECT_EQ(pi.xscale, c.xscale);
        EXPECT_EQ(pi.yscale, c.yscale);
        EXPECT_EQ(pi.angle, c.angle);
    }
    // Point objects of older files still place the instance at their point.
    const engine::RoomDef old = load_tiles(tile_map(json::array({object("obj_coin", 7, 8, 16)})));
    ASSERT_EQ(old.instances.size(), 1u);
    EXPECT_EQ(old.instances[0].x, 8);
    EXPECT_EQ(old.instances[0].y, 16);
}

TEST_F(TileObjectFixture, BadTileObjectsNameFileAndProblem) {
    struct Case {
        json map;
        const char* problem;
    };
    json picture_on_tile_layer = tile_map(json::array());
    // Gid 4 belongs to the object tileset, so it may not stand in a tile layer.
    picture_on_tile_layer["layers"][0]["data"][0] = 4;
    const Case cases[] = {
        {tile_map(json::array({tile_object(500, 0, 16, 16, 16)})),
         "object #100001: tile 500 belongs to no tileset"},
        {tile_map(json::array({tile_object(7, 0, 16, 16, 16)})),
         "tile 7 of tileset 'objects' has no type (object name)"},
        {tile_map(json::array({tile_object(1, 0, 16, 16, 16)})),
         "tile 1 is a terrain tile of 'bgr_tiles', not an object picture"},
        {picture_on_tile_layer, "tile 4 is an object picture of 'objects'"},
        {tile_map(json::array({tile_object(3, 0, 16, -8, 6)})), "field 'width' must be from"},
    };
    for (const Case& c : cases) expect_error([&] { load_tiles(c.map); }, "r.tmj", c.problem);
    // Without the lookup's sprites every object is placed by its picture's corner.
    write_text(dir / "r.tmj", tile_map(json::array({tile_object(3, 100, 50, 8, 6)})).dump());
    const engine::RoomDef r = engine::load_room(dir / "r.tmj", "rm", assets, small_table());
    EXPECT_EQ(r.instances[0].x, 100);
    EXPECT_EQ(r.instances[0].y, 44);
}

// Slope bands: each column is solid for exactly `depth` rows starting at its surface row.
TEST(GameContent, SlopeMasksAreThinDiagonalBands) {
    engine::Assets assets;
    engine::load_sprites(kContent, assets);
    struct Slope {
        const char* name;
        int width, per, depth;
        bool falls_right;
    };
    for (Slope s :
         {Slope{"spr_slope_sl", 16, 1, 2, true}, Slope{"spr_slope_l", 32, 2, 3, true},
          Slope{"spr_slope_ll", 64, 4, 3, true}, Slope{"spr_slope_sr", 16, 1, 2, false},
          Slope{"spr_slope_r", 32, 2, 3, false}, Slope{"spr_slope_lr", 64, 4, 3, false}}) {
        SCOPED_TRACE(s.name);
        const engine::SpriteAsset* spr = assets.sprite(assets.find_sprite(s.name));
        ASSERT_NE(spr, nullptr);
        ASSERT_EQ(spr->width, s.width);
        ASSERT_EQ(spr->height, 16);
        ASSERT_EQ(spr->mask_kind, engine::MaskKind::Precise);
        for (int x = 0; x < s.width; ++x) {
            // This counts columns from the slope's high end. For a slope falling right that is x
            // itself, and for a rising one it is width - 1 - x.
            const int from_high = s.falls_right ? x : s.width - 1 - x;
            // spr_slope_l, for example, has per 2 and depth 3. Column 10 has its surface at row 5,
            // so rows 5, 6 and 7 are solid and all others empty.
            const int surf = from_high / s.per;
            for (int y = 0; y < 16; ++y) {
                const bool want = y >= surf && y < surf + s.depth;
                // The precise mask is read row-major, so any extra or missing pixel outside the
                // band fails here.
                ASSERT_EQ(spr->masks[0][y * s.width + x] != 0, want) << "x " << x << " y " << y;
            }
        }
    }
    // The one-way floor is solid in its top four rows only.
    const engine::SpriteAsset* top = assets.sprite(assets.find_sprite("spr_square_a"));
    ASSERT_NE(top, nullptr);
    // The one-way floor's box must span rows 0 to 3.
    EXPECT_EQ(top->bbox_top, 0);
    EXPECT_EQ(top->bbox_bottom, 3);
}

TEST(GameContent, SpritesKeepTheirFixedGeometry) {
    engine::Assets assets;
    engine::load_sprites(kContent, assets);
    struct Want {
        const char* name;
        int w, h, frames, xo, yo;
        // A leading -1 skips the box check. {-1} leaves the other three at 0, and only the first
        // is tested.
        int bbox[4];  // -1: not checked
    };
    const Want wants[] = {
        {"spr_pole", 6, 16, 1, -5, 0, {0, 0, 5, 15}},
        {"spr_playermask_big", 10, 26, 1, 5, -6, {0, 0, 9, 25}},
        {"spr_playermask_small", 10, 16, 1, 5, -16, {0, 0, 9, 15}},
        {"spr_playermask_starspin", 10, 18, 1, 5, -7, {0, 0, 9, 17}},
        {"spr_player_stand", 32, 32, 37, 16, 0, {-1}},
        {"spr_player_walk", 19, 32, 6, 9, 0, {-1}},
        {"spr_player_misc", 32, 32, 27, 16, 0, {-1}},
        {"spr_player_palette", 15, 15, 3, 0, 0, {-1}},
        {"spr_fireball", 16, 16, 4, 8, 8, {1, 1, 14, 14}},
        {"spr_platform_solidtop", 48, 16, 1, 0, 0, {0, 0, 47, 4}},
        {"spr_npcmask", 10, 16, 1, 5, 0, {0, 0, 9, 15}},
        {"spr_pipemask", 4, 4, 1, 2, 2, {0, 0, 3, 3}},
        {"spr_qblock", 16, 16, 7, 0, 0, {-1}},
        {"spr_coin", 16, 16, 4, 0, 0, {-1}},
        {"spr_coin_stack", 16, 32, 2, 0, 16, {-1}},
        {"spr_mushroom", 16, 16, 4, 0, 0, {-1}},
        {"spr_flower", 16, 16, 1, 0, 0, {-1}},
        {"spr_fervik", 16, 16, 1, 0, 0, {-1}},
        {"spr_qblock_long", 48, 16, 4, 0, 0, {-1}},
        {"spr_font", 9, 9, 94, 0, 0, {-1}},
        {"spr_numbers", 10, 10, 10, 0, 0, {-1}},
        {"spr_lumenite", 24, 24, 8, 4, 4, {-1}},
        {"spr_logo", 809, 195, 2, 404, 97, {-1}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        const engine::SpriteAsset* s = assets.sprite(assets.find_sprite(w.name));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width, w.w);
        EXPECT_EQ(s->height, w.h);
        EXPECT_EQ(static_cast<int>(s->frames.size()), w.frames);
        EXPECT_EQ(s->xorigin, w.xo);
        EXPECT_EQ(s->yorigin, w.yo);
        if (w.bbox[0] >= 0) {
            EXPECT_EQ(s->bbox_left, w.bbox[0]);
            EXPECT_EQ(s->bbox_top, w.bbox[1]);
            EXPECT_EQ(s->bbox_right, w.bbox[2]);
            EXPECT_EQ(s->bbox_bottom, w.bbox[3]);
        }
    }
    const engine::SpriteAsset* stack = assets.sprite(assets.find_sprite("spr_coin_stack"));
    ASSERT_NE(stack, nullptr);
    // The coin stack has one mask per frame.
    EXPECT_EQ(stack->masks.size(), stack->frames.size());
}

// Every colour of the player's sprites that is not transparent appears in the palette's base
// column, so the palette swap recolours the whole figure.
TEST(GameContent, PlayerSpritesUseOnlyPaletteBaseColours) {
    engine::Assets assets;
    engine::load_sprites(kContent, assets);
    const engine::SpriteAsset* pal = assets.sprite(assets.find_sprite("spr_player_palette"));
    ASSERT_NE(pal, nullptr);
    std::set<std::uint32_t> base;
    // The base colours are column 0 of the palette's first frame, one per row.
    for (int r = 0; r < pal->height; ++r) base.insert(pal->frames[0].at(0, r));
    for (const auto& s : assets.sprites) {
        // A prefix test: rfind from position 0 can only match at the start. The palette sprite is
        // skipped.
        if (s.name.rfind("spr_player_", 0) != 0 || s.name == "spr_player_palette") continue;
        for (const auto& f : s.frames)
            for (std::uint32_t px : f.pixels)
                if (px >> 24) {
                    ASSERT_TRUE(base.count(px)) << s.name << " uses colour " << std::hex << px;
                }
    }
}

TEST(GameContent, WholeContentSetLoads) {
    // A stand-in object table: whatever names the rooms place.
    std::map<std::string, int, std::less<>> names;
    // Builds the object table from the room files themselves. Every placed type, tile type and
    // followed name gets an id.
    for (const auto& entry : fs::directory_iterator(kContent / "rooms")) {
        if (entry.path().extension() != ".tmj") continue;  // pictures lie beside the rooms
        std::ifstream in(entry.path());
        const json m = json::parse(in);
        for (const auto& layer : m["layers"])
            if (layer["type"] == "objectgroup")
                for (const auto& o : layer["objects"])
                    if (!o["type"].get<std::string>().empty())
                        names.emplace(o["type"].get<std::string>(), 0);
        // Tilesets without a "tiles" list contribute nothing.
        for (const auto& ts : m["tilesets"])
            for (const auto& tile : ts.value("tiles", json::array()))
                names.emplace(tile["type"].get<std::string>(), 0);
        // ... and whatever their views follow.
        for (const auto& p : m["properties"])
            if (p["name"] == "views")
                for (const auto& v : json::parse(p["value"].get<std::string>()))
                    if (v.contains("follow")) names.emplace(v["follow"].get<std::string>(), 0);
    }
    int next = 0;
    // Ids are handed out in the map's sorted order, 0 to n - 1.
    for (auto& [n, i] : names) i = next++;
    engine::Assets assets;
    std::vector<engine::RoomDef> rooms;
    // The whole set loads through this table, so any name a room uses is known and any other name
    // is -1.
    engine::load_content(kContent, assets, rooms, [&](std::string_view n) {
        auto it = names.find(n);
        return it == names.end() ? -1 : it->second;
    });
    // Lower bounds, not exact counts, so adding content does not break the test.
    EXPECT_GT(assets.sprites.size(), 190u);
    EXPECT_GT(assets.backgrounds.size(), 50u);
    for (const char* f : {"fnt_debug", "fnt_disclaimer", "fnt_ostrel"})
        EXPECT_GE(assets.find_font(f), 0) << f;
    // Every sprite and background name the game uses exists.
    for (const char* s : {"spr_square_a", "spr_square_b", "spr_player_palette", "spr_messagebox",
                          "spr_fontmessage", "spr_font_outline", "spr_fontbig", "spr_title"})
        EXPECT_GE(assets.find_sprite(s), 0) << s;
    for (const char* b :
         {"bgr_sky1", "bgr_fs_space", "bgr_scanlines", "bgr_curtainmenu1", "bgr_intro_bg2"})
        EXPECT_GE(assets.find_background(b), 0) << b;

    // Fixed room indices, sizes and views.
    const std::vector<std::string> order = {
        "rm_logo",          "rm_menu",      "rm_loading", "rm_fileselect", "rm_starscreen",
        "rm_level1",        "rm_level1_c",  "rm_level2",  "rm_level2_c",   "rm_level2_e",
        "rm_level_pudding", "rm_tblevel1",  "rm_level3",  "rm_slider",     "rm_level2old",
        "rm_tblevel2",      "rm_tuskbucks", "rm_ostrel"};
    ASSERT_EQ(rooms.size(), order.size());
    // Room order is fixed: the rooms are checked below and elsewhere by their position in this
    // list.
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(rooms[i].name, order[i]) << i;
    struct Size {
        int index, w, h, vw, vh;
    };
    // Positions in the list: 0 rm_logo, 3 rm_fileselect, 5 rm_level1, 8 rm_level2_c, 14
    // rm_level2old, 17 rm_ostrel.
    for (Size s : {Size{0, 1280, 720, 1280, 720}, Size{3, 852, 240, 426, 240},
                   Size{5, 8128, 240, 426, 240}, Size{8, 4000, 320, 426, 240},
                   Size{14, 2400, 672, 256, 224}, Size{17, 1280, 720, 1280, 720}}) {
        SCOPED_TRACE(order[s.index]);
        EXPECT_EQ(rooms[s.index].width, s.w);
        EXPECT_EQ(rooms[s.index].height, s.h);
        EXPECT_TRUE(rooms[s.index].views_enabled);
        EXPECT_EQ(rooms[s.index].views[0].wview, s.vw);
        EXPECT_EQ(rooms[s.index].views[0].hview, s.vh);
    }
    // rm_logo places the disclaimer before the global controller.
    ASSERT_EQ(rooms[0].instances.size(), 2u);
    // Instance order follows the map, and object ids come from the table built above.
    EXPECT_EQ(rooms[0].instances[0].object, names.at("obj_disclaimer"));
    EXPECT_EQ(rooms[0].instances[1].object, names.at("obj_persistent"));
}

TEST(GameContent, TerrainTestRoomLoads) {
    engine::Assets assets;
    engine::load_backgrounds(kContent, assets);
    std::map<std::string, int, std::less<>> seen;
    const engine::RoomDef r =
        engine::load_room(fs::path(TARNWICK_SOURCE_DIR) / "tests/rooms/test_terrain.tmj",
                          "test_terrain", assets, [&](std::string_view n) {
                              // The argument is evaluated before the insert, so a new name gets
                              // the current count (0, 1, 2, ...), while a name already seen keeps
                              // its id. The map records every name the room asks for.
                              return seen.emplace(std::string(n), int(seen.size())).first->second;
                          });
    for (const char* o : {"obj_solid", "obj_solidtop", "obj_slope_sl", "obj_slope_l",
                          "obj_slope_ll", "obj_slope_sr", "obj_slope_r", "obj_slope_lr",
                          "obj_bridge", "obj_slippery", "obj_swim", "obj_climb", "obj_climb2"})
        EXPECT_TRUE(seen.count(o)) << o;
    EXPECT_FALSE(r.tile_layers.empty());
}

TEST(ContentDir, PrefersTheFolderNextToTheProgram) {
    const fs::path tmp = test_support::fresh_test_dir("tarnwick_exe_dir");
    fs::create_directories(tmp / "content");
    // All five manifests are written, each as an empty JSON object, into a content folder beside
    // tmp/tarnwick.
    for (const char* m :
         {"sprites.json", "backgrounds.json", "fonts.json", "sounds.json", "rooms.json"})
        std::ofstream(tmp / "content" / m) << "{}";
    // The program path is tmp/tarnwick, so the folder next to it is tmp/content.
    EXPECT_EQ(engine::find_content_dir(tmp / "tarnwick"), tmp / "content");
    // Without one beside the program, the source tree's folder.
    EXPECT_EQ(engine::find_content_dir(tmp / "sub" / "tarnwick"), kContent);
    fs::remove_all(tmp);
}
