// Damaged content folders: the game refuses to start with a message naming the file and the
// problem, and never mixes in another content folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/game.h"
#include "engine/content/content_loader.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the real content folder made of links, one of whose files a case replaces.
struct ContentCopy {
    // The folder name includes the process id, so separate test processes under the same temporary
    // directory each get their own copy; `dir` is the folder the game is pointed at.
    fs::path root = fs::path(::testing::TempDir()) / ("content_copy_" + std::to_string(::getpid()));
    fs::path dir = root / "content";
    ContentCopy() {
        // Clears anything left under the same name, so every case starts from a fresh set of
        // links.
        fs::remove_all(root);
        fs::create_directories(dir);
        // Each top-level entry becomes a symlink to the real one, including the rooms folder, so
        // nothing is copied until a case replaces a file.
        for (const auto& e : fs::directory_iterator(testing::content_dir()))
            fs::create_symlink(e.path(), dir / e.path().filename());
    }
    ~ContentCopy() {
        // Uses the error_code overload, so a failed cleanup never throws from the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    json read(const char* name) const {
        std::ifstream in(dir / name);
        std::stringstream text;
        text << in.rdbuf();
        // Throws if the file is not valid JSON; the cases only read files they have not yet
        // damaged.
        return json::parse(text.str());
    }
    void write(const char* name, const json& doc) const { write_text(name, doc.dump()); }
    void write_text(const std::string& name, const std::string& text) const {
        // Removes the link first, so the stream creates a new regular file in the copy instead of
        // writing through the symlink into the real content folder.
        fs::remove(dir / name);
        std::ofstream(dir / name) << text;
    }
    // The rooms folder becomes one of links too, so that a case can replace a room file.
    void own_rooms() const {
        const fs::path rooms = dir / "rooms";
        // If rooms is already a real folder, this returns early, which keeps any room an earlier
        // call broke; the two_rooms case breaks two rooms this way.
        if (!fs::is_symlink(rooms)) return;
        fs::remove(rooms);
        fs::create_directory(rooms);
        for (const auto& e : fs::directory_iterator(testing::content_dir() / "rooms"))
            fs::create_symlink(e.path(), rooms / e.path().filename());
    }
    void break_room(const std::string& name) const {
        own_rooms();
        // The object is never closed, so parsing this room file must fail.
        write_text("rooms/" + name + ".tmj", "{\"type\": \"map\",");
    }
};

// Works on its own copy of `doc` and erases only the first entry of `list` that matches `name`;
// with no match the document comes back unchanged.
json without(json doc, const char* list, const std::string& name) {
    json& entries = doc[list];
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // An entry can be a plain name string or an object carrying a "name" field.
        const bool match = it->is_string() ? *it == name : (*it)["name"] == name;
        if (match) {
            entries.erase(it);
            // Stops after the erase, since `erase` invalidates `it`.
            break;
        }
    }
    return doc;
}

struct Case {
    const char* what;
    std::function<void(const ContentCopy&)> damage;
    const char* file;
    const char* problem;
};

// Lets gtest print a failing parameter by its `what` text instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DamagedContent : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedContent, GameRefusesToStartNamingTheProblem) {
    const Case& c = GetParam();
    ContentCopy copy;
    c.damage(copy);
    engine::Runner r;
    engine::RunnerScope scope(r);
    // With errors quiet, the expected failure is checked only through the thrown message.
    r.errors.quiet = true;
    std::string error;
    try {
        // If `install` accepts the damaged folder, `error` stays empty and both checks below fail.
        install(r, copy.dir);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The message must name the full path inside the copy, which also shows that this copy was the
    // folder read.
    EXPECT_NE(error.find((copy.dir / c.file).string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DamagedContent,
    ::testing::Values(Case{"sprite_missing",
                           [](const ContentCopy& c) {
                               c.write("sprites.json",
                                       without(c.read("sprites.json"), "sprites", "spr_coin"));
                           },
                           "sprites.json", "sprite 'spr_coin' is missing, and the game uses it"},
                      Case{"sprite_out_of_place",
                           [](const ContentCopy& c) {
                               json doc = c.read("sprites.json");
                               // Exchanges the first two entries, so the sprite that belongs at
                               // place 0 ends up at place 1.
                               std::swap(doc["sprites"][0], doc["sprites"][1]);
                               c.write("sprites.json", doc);
                           },
                           "sprites.json", "sprite 'spr_square_a' is not at place 0"},
                      Case{"last_sound_missing",
                           [](const ContentCopy& c) {
                               json doc = c.read("sounds.json");
                               // Erases by index to drop the last sound, so the expected text
                               // leaves out the sound's name.
                               doc["sounds"].erase(doc["sounds"].size() - 1);
                               c.write("sounds.json", doc);
                           },
                           "sounds.json", "is missing, and the game uses it"},
                      Case{"room_list_empty",
                           [](const ContentCopy& c) {
                               // The braces build {"rooms": []}.
                               c.write("rooms.json", {{"rooms", json::array()}});
                           },
                           "rooms.json", "lists no rooms"},
                      Case{"room_missing",
                           [](const ContentCopy& c) {
                               c.write("rooms.json",
                                       without(c.read("rooms.json"), "rooms", "rm_ostrel"));
                           },
                           "rooms.json", "room 'rm_ostrel' is missing"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// The rooms are parsed on loader threads while the pictures decode. Whatever is damaged, the
// start reports what loading one part after another reports: the pictures, the fonts, the
// sounds, then the first room in the list with a problem.
struct LoadOrderCase {
    const char* what;
    std::function<void(const ContentCopy&)> damage;
    const char* file;  // named in the message
};

void PrintTo(const LoadOrderCase& c, std::ostream* os) { *os << c.what; }

class LoadOrder : public ::testing::TestWithParam<LoadOrderCase> {};

// Returns the thrown message, or "" if the start succeeds; each call gets its own runner, so the
// two starts share no state.
std::string start_problem(const std::function<void(engine::Runner&)>& start) {
    engine::Runner r;
    engine::RunnerScope scope(r);
    r.errors.quiet = true;
    try {
        start(r);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST_P(LoadOrder, ProblemsFoundMeanwhileAreToldInLoadingOrder) {
    const LoadOrderCase& c = GetParam();
    ContentCopy copy;
    c.damage(copy);
    // Here `install` loads the folder itself, with rooms parsed alongside the picture decoding.
    const std::string told = start_problem([&](engine::Runner& r) { install(r, copy.dir); });
    // Here the assets are loaded first, in one pass, and then handed to `install`; the two
    // messages must match exactly.
    const std::string in_turn = start_problem([&](engine::Runner& r) {
        engine::Assets assets = load_assets(copy.dir);
        install(r, copy.dir, std::move(assets));
    });
    // The file must appear followed by ": ", as in ".../rooms/rm_menu.tmj: ...", so a path merely
    // mentioned in the text does not count.
    EXPECT_NE(told.find((copy.dir / c.file).string() + ": "), std::string::npos) << told;
    EXPECT_EQ(told, in_turn);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LoadOrder,
    ::testing::Values(
        LoadOrderCase{"room", [](const ContentCopy& c) { c.break_room("rm_menu"); },
                      "rooms/rm_menu.tmj"},
        // rm_level1 is the largest room, parsed first; the earlier one in the list is told.
        LoadOrderCase{"two_rooms",
                      [](const ContentCopy& c) {
                          c.break_room("rm_level1");
                          // Both rooms are broken, so `told` must name rm_loading, the earlier one
                          // in the list, even though rm_level1 is parsed first.
                          c.break_room("rm_loading");
                      },
                      "rooms/rm_loading.tmj"},
        LoadOrderCase{"room_file_missing",
                      [](const ContentCopy& c) {
                          c.own_rooms();
                          // After `own_rooms`, only this room's link is deleted; the other rooms
                          // stay linked.
                          fs::remove(c.dir / "rooms" / "rm_starscreen.tmj");
                      },
                      "rooms/rm_starscreen.tmj"},
        LoadOrderCase{"room_list",
                      [](const ContentCopy& c) { c.write_text("rooms.json", "{\"rooms\": 3}"); },
                      "rooms.json"},
        LoadOrderCase{"background_a_room_cuts",
                      [](const ContentCopy& c) {
                          // Removing a background that a room uses is reported against that room's
                          // file, not backgrounds.json.
                          c.write("backgrounds.json",
                                  without(c.read("backgrounds.json"), "backgrounds", "bgr_tiles"));
                      },
                      "rooms/rm_logo.tmj"},
        LoadOrderCase{"sprite_picture_and_room",
                      [](const ContentCopy& c) {
                          json doc = c.read("sprites.json");
                          // A sprite pointing at a picture that does not exist, together with a
                          // broken room: the picture problem comes first.
                          doc["sprites"][3]["file"] = "sprites/gone.png";
                          c.write("sprites.json", doc);
                          c.break_room("rm_logo");
                      },
                      "sprites/gone.png"},
        LoadOrderCase{"sprite_entry_and_room",
                      [](const ContentCopy& c) {
                          json doc = c.read("sprites.json");
                          // Entry 5 loses its width, so the sprite list itself is at fault before
                          // any room is considered.
                          doc["sprites"][5].erase("width");
                          c.write("sprites.json", doc);
                          c.break_room("rm_logo");
                      },
                      "sprites.json"},
        LoadOrderCase{"background_list_and_room",
                      [](const ContentCopy& c) {
                          // An unterminated array, so backgrounds.json cannot be parsed at all.
                          c.write_text("backgrounds.json", "[");
                          c.break_room("rm_logo");
                      },
                      "backgrounds.json"},
        LoadOrderCase{"fonts_and_room",
                      [](const ContentCopy& c) {
                          // "fonts" holds a number instead of a list; this must be told before the
                          // broken room.
                          c.write_text("fonts.json", "{\"fonts\": 1}");
                          c.break_room("rm_logo");
                      },
                      "fonts.json"},
        LoadOrderCase{"sounds_and_room",
                      [](const ContentCopy& c) {
                          c.write_text("sounds.json", "{");
                          c.break_room("rm_logo");
                      },
                      "sounds.json"}),
    [](const ::testing::TestParamInfo<LoadOrderCase>& info) {
        return std::string(info.param.what);
    });

// A content folder beside the program is the one used, and must be whole; only without one
// does the program use the source tree's, and says so unless it is a program of the build
// folder.
TEST(ContentFolder, BesideTheProgramWholeOrRefused) {
    ContentCopy copy;
    // The program file need not exist; only its folder matters, and its sibling "content" is
    // `copy.dir`.
    const fs::path program = copy.root / "tarnwick";
    std::string note;
    EXPECT_EQ(engine::find_content_dir(program, &note), copy.dir);
    // Using the folder beside the program leaves no note.
    EXPECT_EQ(note, "");

    // Two files are removed, so the refusal must list both missing names, separated by a space,
    // with fonts.json first.
    fs::remove(copy.dir / "rooms.json");
    fs::remove(copy.dir / "fonts.json");
    std::string error;
    try {
        // Only `ContentError` is caught; any other exception fails the test.
        engine::find_content_dir(program, &note);
    } catch (const engine::ContentError& e) {
        error = e.what();
    }
    EXPECT_NE(error.find(copy.dir.string()), std::string::npos) << error;
    EXPECT_NE(error.find("lacks fonts.json rooms.json"), std::string::npos) << error;

    // Outside the build folder, which the temporary folder may lie in.
    const fs::path elsewhere = fs::path("/") / "tarnwick";
    // The folder used must be the source tree's content, and the note must name that path.
    const fs::path used = engine::find_content_dir(elsewhere, &note);
    EXPECT_EQ(used, fs::path(TARNWICK_SOURCE_DIR) / "content");
    EXPECT_NE(note.find(used.string()), std::string::npos) << note;

    // A program of the build folder (this test's own) uses it as a matter of course.
    note.clear();
    // The test program's own path lies in the build folder, so it gets the same source content
    // without any note.
    EXPECT_EQ(engine::find_content_dir(engine::current_executable_path(), &note), used);
    EXPECT_EQ(note, "");
}

}  // namespace
}  // namespace game
