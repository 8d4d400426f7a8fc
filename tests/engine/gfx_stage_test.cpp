// Draw-stage order and coordinates through a real Runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/gfx/draw_order.h"
#include "engine/runner/runner.h"
#include "gfx_test_util.h"

namespace engine {
namespace {

using gfx_test::rgba;

struct Painter : Instance {
    int colour = c_red;
    bool vanish = false;  // destroys itself while drawing
    void draw() {
        if (vanish) instance_destroy();
        draw_set_colour(colour);
        draw_rectangle(x, y, x + 3, y + 3, false);
    }
    void gui() {
        draw_set_colour(c_blue);
        draw_rectangle(0, 0, 1, 1, false);  // picture coordinates, not room ones
    }
};

class StageTest : public testing::Test {
protected:
    void SetUp() override {
        r.assets.sprites.push_back(gfx_test::sprite(4, 4, 1, 0, 0));
        ObjectDef& painter = r.objects.add<Painter>(0, "obj_painter");
        Handlers<Painter>(painter)
            .on(EventType::Draw, &Painter::draw)
            .on(EventType::DrawGUI, &Painter::gui);
        r.objects.add<Instance>(1, "obj_plain").sprite = 0;  // default drawing
        r.objects.seal();
        RoomDef room;
        room.name = "rm_test";
        room.width = 64, room.height = 48;
        room.colour = c_gray;
        room.views_enabled = true;
        room.views[0].visible = true;
        room.views[0].xview = 10, room.views[0].yview = 20;
        room.views[0].wview = 32, room.views[0].hview = 16;
        room.views[0].wport = 128, room.views[0].hport = 64;  // four times the view
        r.rooms.push_back(room);
        r.start(0);
    }
    std::uint32_t px(int x, int y) { return r.gfx.frame().at(x, y); }

    Runner r;
    RunnerScope scope{r};
};

// The order is that of a stable sort by depth (greatest first), then kind: for a few depths
// (the usual room), for more depths than the bucket pass takes, for equal depths of every kind
// and for a depth that is not a number.
TEST(DrawOrder, MatchesAStableSortByDepthThenKind) {
    std::mt19937 rng(5);
    struct Case {
        int items;
        int depths;
        bool nan;
    };
    const Case cases[] = {{0, 1, false},    {1, 1, false},     {900, 6, false}, {300, 32, false},
                          {300, 33, false}, {200, 300, false}, {50, 4, true}};
    for (const Case& c : cases) {
        std::vector<DrawItem> items;
        for (int kind = 0; kind < 3; ++kind) {
            for (int n = 0; n < c.items; ++n) {
                double depth = static_cast<double>(rng() % c.depths) - 3;
                if (depth == 0 && rng() % 2 == 0) depth = -0.0;  // equal to 0
                if (c.nan && n == c.items / 2) depth = std::nan("");
                items.push_back({depth, kind, nullptr, nullptr, -1, kind * 100000 + n});
            }
        }
        std::vector<DrawItem> want = items;
        std::stable_sort(want.begin(), want.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.kind < b.kind;
        });
        sort_draw_list(items);
        ASSERT_EQ(items.size(), want.size());
        for (std::size_t k = 0; k < items.size(); ++k) {
            ASSERT_EQ(items[k].id, want[k].id) << c.items << " items, " << c.depths << " depths";
        }
    }
}

// Draw and Draw GUI order over two steps: ties keep list order; what a Draw handler changes
// is seen by the items after it (an instance made invisible is skipped, one made visible is
// drawn, a destroyed one is skipped), and an instance made while drawing waits for the next
// step. The second step changes nothing, so the list it sorts is the one the first left.
struct Logger : Instance {
    std::string tag;
    std::vector<std::string>* log = nullptr;
    std::function<void()> on_draw;
    void draw() {
        log->push_back("draw " + tag);
        if (on_draw) std::exchange(on_draw, nullptr)();
    }
    void gui() { log->push_back("gui " + tag); }
};

TEST(DrawOrder, EventsFollowDepthListOrderAndChangesMadeWhileDrawing) {
    Runner r;
    RunnerScope scope(r);
    Handlers<Logger>(r.objects.add<Logger>(0, "obj_logger"))
        .on(EventType::Draw, &Logger::draw)
        .on(EventType::DrawGUI, &Logger::gui);
    r.objects.seal();
    r.errors.quiet = true;
    RoomDef room;
    room.width = 64, room.height = 48;
    r.rooms.push_back(room);
    r.start(0);
    r.gfx.set_rasterize(false);
    std::vector<std::string> log;
    auto make = [&](const char* tag, double depth, bool visible = true) {
        auto* i = static_cast<Logger*>(r.create(0, 0, 0));
        i->tag = tag;
        i->log = &log;
        i->depth = depth;
        i->visible = visible;
        return i;
    };
    Logger* a = make("a", 5);
    make("b", 5);
    Logger* c = make("c", 0);
    make("d", 5);
    Logger* e = make("e", -5);
    Logger* f = make("f", -5, false);
    Logger* g = make("g", -10);
    make("i", -20, false);
    a->on_draw = [&] { make("h", 10); };  // made while drawing: drawn from the next step
    c->on_draw = [&] {
        e->visible = false;
        f->visible = true;
        instance_destroy(g->id);
    };
    r.step(1e6 / 60);
    r.step(1e6 / 60);
    const std::vector<std::string> want = {
        "draw a", "draw b", "draw d", "draw c", "draw f", "gui a",  "gui b",  "gui d",
        "gui c",  "gui f",  "draw h", "draw a", "draw b", "draw d", "draw c", "draw f",
        "gui h",  "gui a",  "gui b",  "gui d",  "gui c",  "gui f"};
    EXPECT_EQ(log, want);
}

TEST_F(StageTest, DepthOrderViewCoordinatesAndGui) {
    Instance* back = r.create(12, 22, 0);
    back->depth = 10;
    Instance* front = r.create(12, 22, 0);
    front->depth = -10;
    static_cast<Painter*>(front)->colour = c_yellow;
    Instance* hidden = r.create(30, 30, 0);
    hidden->visible = false;
    run_draw_stages(r, r.gfx);
    ASSERT_EQ(r.gfx.frame().width, 32);          // the picture keeps the view's size
    EXPECT_EQ(px(2, 2), rgba(255, 255, 0));      // room (12, 22) is picture (2, 2); front wins
    EXPECT_EQ(px(0, 0), rgba(0, 0, 255));        // Draw GUI in picture coordinates
    EXPECT_EQ(px(20, 10), rgba(128, 128, 128));  // hidden instance not drawn
}

// An instance that destroys itself in Draw is removed at the draw stage's end and its Draw
// GUI does not run (reaching it would read freed memory).
TEST_F(StageTest, DestroyedWhileDrawingIsNotReachedByTheGuiPass) {
    auto* p = static_cast<Painter*>(r.create(12, 22, 0));
    p->vanish = true;
    run_draw_stages(r, r.gfx);
    EXPECT_EQ(r.count(0), 0);
    EXPECT_EQ(px(0, 0), rgba(128, 128, 128)) << "no GUI drawing";
}

TEST_F(StageTest, TileLayersSitAmongInstancesByDepth) {
    BackgroundAsset bg;
    bg.image = Image(4, 4, rgba(0, 255, 0));
    r.assets.backgrounds.push_back(bg);
    TileLayer layer;
    layer.depth = 9;
    Tile t;
    t.background = 0, t.width = 4, t.height = 4, t.x = 12, t.y = 22;
    layer.tiles.push_back(t);
    r.room.tile_layers.push_back(layer);
    Instance* behind = r.create(12, 22, 0);
    behind->depth = 10;  // drawn first, covered by the tiles at depth 9
    run_draw_stages(r, r.gfx);
    EXPECT_EQ(px(2, 2), rgba(0, 255, 0));
    tile_layer_hide(9);
    run_draw_stages(r, r.gfx);
    EXPECT_EQ(px(2, 2), rgba(255, 0, 0));
}

// A tiled room background covers the view from the copy left of (above) it; a scale too
// small to show anything is skipped instead of tiling for ever.
TEST_F(StageTest, TiledBackgroundsCoverTheViewAndDegenerateScalesFinish) {
    BackgroundAsset bg;
    bg.image = Image(4, 4, rgba(0, 255, 0));
    bg.image.at(0, 0) = rgba(255, 0, 255);
    r.assets.backgrounds.push_back(bg);
    BackgroundSlot slot;
    slot.background = 0, slot.visible = true, slot.htiled = slot.vtiled = true;
    slot.x = 1, slot.y = 2;
    r.room.backgrounds = {slot};
    run_draw_stages(r, r.gfx);
    // The view starts at room (10, 20): copies start at room x 9, 13, ... and y 18, 22, ...
    EXPECT_EQ(px(3, 2), rgba(255, 0, 255));
    EXPECT_EQ(px(7, 6), rgba(255, 0, 255));
    EXPECT_EQ(px(4, 2), rgba(0, 255, 0));
    for (double scale : {1e-12, 1e-300}) {
        r.room.backgrounds[0].xscale = r.room.backgrounds[0].yscale = scale;
        run_draw_stages(r, r.gfx);  // finishes
        EXPECT_EQ(px(4, 2), rgba(128, 128, 128));
    }
}

TEST_F(StageTest, ViewSurfaceTakesTheViewAndFreeingItRestoresDrawing) {
    r.create(12, 22, 1);  // default drawing of its sprite
    int s = surface_create(32, 16);
    r.room.views[0].surface_id = s;
    run_draw_stages(r, r.gfx);
    EXPECT_EQ(surface_getpixel(s, 3, 3),
              static_cast<int>(r.assets.sprites[0].frames[0].at(1, 1) & 0xFFFFFF));
    EXPECT_EQ(px(3, 3), rgba(128, 128, 128));  // the picture holds only the room colour
    surface_free(s);
    run_draw_stages(r, r.gfx);
    EXPECT_EQ(px(3, 3), r.assets.sprites[0].frames[0].at(1, 1));
}

TEST_F(StageTest, ViewFollowingKeepsBordersInsideTheRoom) {
    Instance* cam = r.create(40, 30, 1);
    View& v = r.room.views[0];
    v.follow = 1;
    v.hborder = 8, v.vborder = 4;
    v.xview = 0, v.yview = 0;
    update_view_follow(r);
    EXPECT_EQ(v.xview, 40 + 8 - 32);
    EXPECT_EQ(v.yview, 30 + 4 - 16);
    cam->x = 63;
    update_view_follow(r);
    EXPECT_EQ(v.xview, 64 - 32);  // kept inside the room
}

}  // namespace
}  // namespace engine
