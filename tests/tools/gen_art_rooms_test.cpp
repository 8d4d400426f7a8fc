// Rooms the art generator writes come back from the game's loader as the instances they were
// made from: the tile objects Tiled shows must not move, scale or lose anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "engine/content/content_loader.h"
#include "rooms.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(TARNWICK_SOURCE_DIR) / "content";

class RoomRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        runner = std::make_unique<engine::Runner>();
        game::install(*runner, kContent);
    }
    static void TearDownTestSuite() { runner.reset(); }
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tarnwick_rooms_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    engine::RoomDef write_and_load(const art::RoomStart& room) {
        const fs::path file = dir / (room.name + ".tmj");
        art::write_room(file, room, kContent);
        return engine::load_room(file, room.name, runner->assets,
                                 engine::lookup_in(runner->objects));
    }
    // Positions come back exactly where the anchor's arithmetic can carry them (whole and
    // binary fractions, as rooms use); otherwise within `slack`.
    static void expect_same(const art::RoomStart& made, const engine::RoomDef& read,
                            double slack = 0) {
        ASSERT_EQ(read.instances.size(), made.instances.size()) << made.name;
        for (std::size_t i = 0; i < made.instances.size(); ++i) {
            const art::Placed& p = made.instances[i];
            const engine::PlacedInstance& q = read.instances[i];
            SCOPED_TRACE(made.name + ": " + p.object + " " + std::to_string(p.id));
            EXPECT_EQ(runner->objects.get(q.object).name, p.object);
            EXPECT_EQ(q.id, p.id);
            if (slack == 0) {
                EXPECT_EQ(q.x, p.x);
                EXPECT_EQ(q.y, p.y);
            } else {
                EXPECT_NEAR(q.x, p.x, slack);
                EXPECT_NEAR(q.y, p.y, slack);
            }
            EXPECT_EQ(q.xscale, p.xscale);
            EXPECT_EQ(q.yscale, p.yscale);
            EXPECT_EQ(q.creation_code, p.code);
            EXPECT_EQ(q.blend, p.blend);
            EXPECT_EQ(q.angle, 0);
        }
    }

    static std::unique_ptr<engine::Runner> runner;
    fs::path dir;
};

std::unique_ptr<engine::Runner> RoomRoundTrip::runner;

TEST_F(RoomRoundTrip, PicturesOfEveryOriginAndScaleComeBackExactly) {
    art::RoomStart r;
    r.name = "rm_round_trip";
    r.width = 640;
    int id = 900000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1,
                   std::string code = {}, int blend = 0xFFFFFF) {
        r.instances.push_back({obj, id++, x, y, xs, ys, std::move(code), blend});
    };
    put("obj_trudlet", 200, 192);                      // centred origin
    put("obj_trudlet", 240.5, 191.25, -1);             // mirrored, off the pixel grid
    put("obj_trudlet", 300, 100, 2, -3, "enemy_red");  // scaled and upside down
    put("obj_climb2", 1520, 32, 1, 10);                // origin outside the picture
    put("obj_solid", 0, 208, 32, 2);                   // scaled solids
    put("obj_solid", 5312, 0, 2, 88 / 16.0);
    put("obj_solid", -3, 0, 0, 1);                    // a zero scale
    put("obj_swim", 1280, 96, 9, 8);                  // invisible zone
    put("obj_persistent", 0, 0);                      // no sprite at all
    put("obj_switch", 960, 128, 1, 1, "", 0x3030E0);  // a blend
    expect_same(r, write_and_load(r));
    // Scales no size holds come back exactly; the position within a hair.
    art::RoomStart odd = r;
    odd.instances = {{"obj_nimbrel", 900100, 0.1, 0.3, 0.7, 1.1}};
    expect_same(odd, write_and_load(odd), 1e-12);
}

TEST_F(RoomRoundTrip, EveryDesignedRoomComesBackExactly) {
    for (const auto& [name, design] : art::room_designs()) {
        const art::RoomStart made = design();
        expect_same(made, write_and_load(made));
    }
}

// The maps point Tiled at the pictures and the tile sheet from their own folder.
TEST_F(RoomRoundTrip, MapsFindTheirImagesFromTheirFolder) {
    const fs::path file = fs::path(TARNWICK_SOURCE_DIR) / "tests/rooms/test_terrain.tmj";
    const nlohmann::json map = nlohmann::json::parse(std::ifstream(file));
    int pictures = 0;
    for (const auto& ts : map["tilesets"]) {
        if (ts.contains("image")) {
            EXPECT_TRUE(fs::exists(file.parent_path() / ts["image"].get<std::string>()));
            continue;
        }
        for (const auto& tile : ts["tiles"]) {
            ++pictures;
            EXPECT_TRUE(fs::exists(file.parent_path() / tile["image"].get<std::string>()))
                << tile["image"];
        }
    }
    EXPECT_GT(pictures, 100);
}

}  // namespace
