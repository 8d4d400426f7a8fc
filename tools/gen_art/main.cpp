// Placeholder art generator: draws every sprite, background and glyph sheet into PNGs under a
// content folder and writes sprites.json, backgrounds.json and fonts.json.
//
//   ./build/gen_art content                 (from the source tree)
//   ./build/gen_art content /usr/share/fonts/truetype/dejavu
//   ./build/gen_art --room tests/rooms/test_terrain.tmj   (or any test or level room:
//   content/rooms/rm_level1.tmj rewrites that room from its design in code)
//
// rooms.json is rewritten; a room's .tmj is written only when missing, so rooms edited in
// Tiled are kept.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "art.h"
#include "rooms.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json sprite_entry(const art::SpriteSpec& s, const std::string& file) {
    json e = {{"name", s.name},
              {"file", file},
              {"frames", s.frames},
              {"width", s.w},
              {"height", s.h},
              {"xorigin", s.xo},
              {"yorigin", s.yo},
              {"mask", s.precise ? "precise" : "box"},
              {"separate_masks", s.separate_masks},
              {"interpolate", false}};
    if (s.bbox[0] < 0)
        e["bbox"] = "auto";
    else
        e["bbox"] = {s.bbox[0], s.bbox[1], s.bbox[2], s.bbox[3]};
    return e;
}

void write_json(const fs::path& file, const json& j) {
    std::ofstream out(file);
    out << j.dump(1) << "\n";
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Draws every sprite into out/sprites/NAME.png; gives the manifest entries.
json write_sprites(const fs::path& out, const std::vector<art::SpriteSpec>& sprites) {
    json list = json::array();
    for (const auto& s : sprites) {
        std::vector<art::Canvas> frames;
        for (int f = 0; f < s.frames; ++f) {
            art::Canvas c(s.w, s.h);
            s.draw(c, f);
            frames.push_back(std::move(c));
        }
        const std::string file = "sprites/" + s.name + ".png";
        art::save_png((out / file).string(), art::strip(frames));
        list.push_back(sprite_entry(s, file));
    }
    return list;
}

json write_backgrounds(const fs::path& out, const std::vector<art::BackgroundSpec>& list) {
    json bgs = json::array();
    for (const auto& b : list) {
        art::Canvas c(b.w, b.h);
        b.draw(c);
        const std::string file = "backgrounds/" + b.name + ".png";
        art::save_png((out / file).string(), c);
        bgs.push_back({{"name", b.name}, {"file", file}, {"interpolate", false}});
    }
    return bgs;
}

int run(int argc, char** argv) {
    const std::string first = argv[1];
    if ((first == "--room" || first == "--test-room") && argc == 3) {
        // The file's name says which room it is.
        const std::string which = fs::path(argv[2]).stem().string();
        const auto& designs = art::room_designs();
        const auto it = designs.find(which);
        if (it == designs.end()) {
            std::cerr << "gen_art: no room design named " << which << "\n";
            return 2;
        }
        art::write_room(argv[2], it->second());
        return 0;
    }
    const fs::path out = argv[1];
    const std::string font_dir = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    fs::create_directories(out / "sprites");
    fs::create_directories(out / "backgrounds");

    std::vector<art::SpriteSpec> sprites;
    for (auto group : {art::terrain_sprites(), art::player_sprites(), art::creature_sprites(),
                       art::interface_sprites(font_dir)})
        for (auto& s : group) sprites.push_back(std::move(s));

    const json list = write_sprites(out, sprites);
    write_json(out / "sprites.json", {{"sprites", list}});
    const json bgs = write_backgrounds(out, art::backgrounds());
    write_json(out / "backgrounds.json", {{"backgrounds", bgs}});

    // The key binding tool's art, a content folder of its own.
    const fs::path tool = out / "orvane";
    fs::create_directories(tool / "sprites");
    fs::create_directories(tool / "backgrounds");
    write_json(tool / "sprites.json",
               {{"sprites", write_sprites(tool, art::orvane_sprites(font_dir))}});
    write_json(tool / "backgrounds.json",
               {{"backgrounds", write_backgrounds(tool, art::orvane_backgrounds())}});

    json fonts = json::array();
    for (const auto& f : art::font_assets()) {
        json font = {{"name", f.name},
                     {"sprite", f.sprite},
                     {"first", f.first},
                     {"proportional", f.proportional},
                     {"separation", f.separation}};
        if (!f.ranges.empty()) font["ranges"] = f.ranges;
        fonts.push_back(font);
    }
    write_json(out / "fonts.json", {{"fonts", fonts}});
    art::write_rooms(out);
    std::cout << sprites.size() << " sprites, " << bgs.size() << " backgrounds, " << fonts.size()
              << " fonts written to " << out << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: gen_art CONTENT_DIR [TTF_DIR]\n";
        return 2;
    }
    // A room the generator refuses (a --room too) is named, never a crash.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "gen_art: " << e.what() << "\n";
        return 1;
    }
}
