// The built-in variables facade: each name reaches its own field of the current runner.
#include "engine/api/builtins.h"

#include <gtest/gtest.h>

#include "engine/api/assets.h"
#include "engine/api/rooms.h"
#include "engine/runner/runner.h"

namespace {

// Each view built-in returns a writable reference into the current runner's room views; the table
// pairs it with a member pointer so one loop checks every field of every view.
TEST(Builtins, ViewsReadAndWriteTheirOwnFieldOfTheirOwnView) {
    engine::Runner r;
    engine::RunnerScope scope{r};
    struct Case {
        const char* name;
        // Takes a view number and returns a double reference, so assigning to the call writes the
        // field directly.
        double& (*builtin)(int);
        double engine::View::*field;
    };
    const Case cases[] = {
        {"view_xview", engine::view_xview, &engine::View::xview},
        {"view_yview", engine::view_yview, &engine::View::yview},
        {"view_wview", engine::view_wview, &engine::View::wview},
        {"view_hview", engine::view_hview, &engine::View::hview},
        {"view_wport", engine::view_wport, &engine::View::wport},
        {"view_hport", engine::view_hport, &engine::View::hport},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < engine::kViewCount; ++n) {
            // 1000 + n differs for each view, so a write that lands in the wrong view shows up.
            c.builtin(n) = 1000 + n;
            EXPECT_EQ(r.room.views[n].*c.field, 1000 + n) << c.name << n;
            // The next view, wrapping from the last back to view 0, must not hold the value; this
            // shows each number reaches only its own view.
            EXPECT_NE(r.room.views[(n + 1) % engine::kViewCount].*c.field, 1000 + n) << c.name << n;
            // Resetting to 0 keeps a value from lingering into the checks of later views and
            // fields.
            c.builtin(n) = 0;
        }
    }
    engine::view_surface_id(3) = 7;
    EXPECT_EQ(r.room.views[3].surface_id, 7);
    // A view number outside 0..7 reaches the nearest view instead of other memory.
    engine::view_xview(-1) = 5;
    engine::view_xview(8) = 6;
    EXPECT_EQ(r.room.views[0].xview, 5);
    EXPECT_EQ(r.room.views[7].xview, 6);
}

TEST(Builtins, RoomGameValuesAndQueries) {
    engine::Runner r;
    engine::RunnerScope scope{r};
    r.errors.quiet = true;
    r.room.index = 4;
    r.room.width = 960;
    r.room.height = 480;
    r.room.speed = 30;
    r.fps = 57;
    r.delta_time = 20000;
    r.current_time = 1234;
    // These getters only read the runner fields set above.
    EXPECT_EQ(engine::room(), 4);
    EXPECT_EQ(engine::room_width(), 960);
    EXPECT_EQ(engine::room_height(), 480);
    EXPECT_EQ(engine::room_speed(), 30);
    EXPECT_EQ(engine::fps(), 57);
    EXPECT_EQ(engine::delta_time(), 20000);
    EXPECT_EQ(engine::current_time(), 1234);
    // Unlike the room values, score and health return references that can be assigned.
    engine::score() = 150;
    engine::health() = 25;
    EXPECT_EQ(r.score, 150);
    EXPECT_EQ(r.health, 25);

    engine::SpriteAsset s;
    s.name = "spr_named";
    r.assets.sprites.push_back(s);
    EXPECT_EQ(engine::sprite_get_name(0), "spr_named");
    // An index past the end and a negative index both give an empty name.
    EXPECT_EQ(engine::sprite_get_name(1), "");
    EXPECT_EQ(engine::sprite_get_name(-1), "");
    r.objects.add<engine::Instance>(3, "obj_three");
    r.objects.seal();
    EXPECT_TRUE(engine::object_exists(3));
    EXPECT_FALSE(engine::object_exists(2));
    EXPECT_FALSE(engine::object_exists(-4));
    // Only script 2 is registered, so 1 and -1 must not exist.
    r.scripts.set(2, "scr_two", [](std::span<const engine::Value>) { return engine::Value(); });
    EXPECT_TRUE(engine::script_exists(2));
    EXPECT_FALSE(engine::script_exists(1));
    EXPECT_FALSE(engine::script_exists(-1));
}

}  // namespace
