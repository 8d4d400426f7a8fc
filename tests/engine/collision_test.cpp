// Masks, bounding boxes, collision queries and the collision stages.
#include "engine/collision/collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/runner/runner.h"

using namespace engine;

namespace {

enum : int { spr_block, spr_npcmask, spr_playerbig, spr_slope_sl, spr_oneway, spr_pole };
enum : int {
    obj_solidtop,
    obj_solid,
    obj_slope,
    obj_walker,
    obj_runner,
    obj_zone,
    obj_killzone,
    obj_fragile
};

SpriteAsset box_sprite(int w, int h, int ox, int oy, int bl, int bt, int br, int bb) {
    SpriteAsset s;
    s.width = w;
    s.height = h;
    s.xorigin = ox;
    s.yorigin = oy;
    s.bbox_left = bl;
    s.bbox_top = bt;
    s.bbox_right = br;
    s.bbox_bottom = bb;
    return s;
}

// A 16 x 16 slope tile falling one pixel per pixel: row j holds columns j - 1 and j.
SpriteAsset slope_sprite() {
    SpriteAsset s = box_sprite(16, 16, 0, 0, 0, 0, 15, 15);
    s.mask_kind = MaskKind::Precise;
    std::vector<std::uint8_t> m(256, 0);
    for (int j = 0; j < 16; ++j) {
        for (int i = j - 1; i <= j; ++i) {
            if (i >= 0) m[j * 16 + i] = 1;
        }
    }
    s.masks = {m};
    return s;
}

// A one-way floor: a 16 x 16 sprite whose precise mask is its top 4 rows.
SpriteAsset oneway_sprite() {
    SpriteAsset s = box_sprite(16, 16, 0, 0, 0, 0, 15, 3);
    s.mask_kind = MaskKind::Precise;
    std::vector<std::uint8_t> m(256, 0);
    for (int i = 0; i < 64; ++i) m[i] = 1;
    s.masks = {m};
    return s;
}

std::vector<std::string>* g_log = nullptr;
// What a zone's walker event does after noting it (a case of a table sets it).
std::function<void()> g_on_walker;

struct Body : Instance {
    void note(const std::string& what) {
        g_log->push_back(runner().objects.get(object_index).name + ":" + what +
                         " other=" + std::to_string(other_id()));
    }
    void hit_top() { note("top"); }
    void hit_solid() { note("solid"); }
    void hit_walker() {
        note("walker");
        if (g_on_walker) g_on_walker();
    }
    void hit_and_die() {
        note("die");
        instance_destroy();
    }
    void outside() { note("outside"); }
    void boundary() { note("boundary"); }
};

class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        r.errors.quiet = true;
        r.assets.sprites = {box_sprite(16, 16, 0, 0, 0, 0, 15, 15),
                            box_sprite(10, 16, 5, 0, 0, 0, 9, 15),
                            box_sprite(10, 32, 5, 0, 0, 6, 9, 31),
                            slope_sprite(),
                            oneway_sprite(),
                            box_sprite(4, 16, -5, 0, 0, 0, 3, 15)};
        r.objects.add<Body>(obj_solidtop, "obj_solidtop").sprite = spr_oneway;
        r.objects.add<Body>(obj_solid, "obj_solid", obj_solidtop).sprite = spr_block;
        r.objects.add<Body>(obj_slope, "obj_slope").sprite = spr_slope_sl;
        Handlers<Body>(r.objects.add<Body>(obj_walker, "obj_walker"))
            .collision(obj_solidtop, &Body::hit_top)
            .on(EventType::OutsideRoom, &Body::outside)
            .on(EventType::IntersectBoundary, &Body::boundary);
        r.objects.get_mut(obj_walker).sprite = spr_npcmask;
        Handlers<Body>(r.objects.add<Body>(obj_runner, "obj_runner", obj_walker))
            .collision(obj_solid, &Body::hit_solid);
        r.objects.get_mut(obj_runner).sprite = spr_npcmask;
        r.objects.add<Body>(obj_zone, "obj_zone").sprite = spr_block;
        Handlers<Body>(r.objects.add<Body>(obj_killzone, "obj_killzone"))
            .collision(obj_walker, &Body::hit_walker);
        r.objects.get_mut(obj_killzone).sprite = spr_block;
        Handlers<Body>(r.objects.add<Body>(obj_fragile, "obj_fragile", obj_walker))
            .collision(obj_killzone, &Body::hit_and_die);
        r.objects.get_mut(obj_fragile).sprite = spr_npcmask;
        r.objects.seal();
        RoomDef room;
        room.name = "rm_test";
        room.width = 320;
        room.height = 240;
        r.rooms = {room};
    }
    void TearDown() override {
        g_log = nullptr;
        g_on_walker = nullptr;
    }

    Instance* make(int obj, double x, double y) {
        Instance* i = r.create(x, y, obj);
        i->sprite_index = r.objects.get(obj).sprite;
        return i;
    }
    std::vector<std::string> take() {
        auto v = log;
        log.clear();
        return v;
    }

    std::vector<std::string> log;
    Runner r;
    RunnerScope scope{r};
};

using Log = std::vector<std::string>;

// Seals a runner's objects and starts it in a room of that width, 240 high.
void start_in_room(Runner& rr, int width) {
    rr.objects.seal();
    RoomDef room;
    room.width = width;
    room.height = 240;
    rr.rooms = {room};
    rr.start(0);
}

TEST_F(CollisionTest, BoundingBoxes) {
    struct Case {
        const char* what;
        int sprite;
        double x, y, xs, ys, angle;
        PixelBox box;
    };
    const Case cases[] = {
        {"npc mask", spr_npcmask, 100, 50, 1, 1, 0, {95, 50, 104, 65}},
        {"mirrored about the origin", spr_npcmask, 100, 50, -1, 1, 0, {96, 50, 105, 65}},
        {"flipped upward from y", spr_npcmask, 100, 50, 1, -1, 0, {95, 35, 104, 50}},
        {"x.25 stays", spr_npcmask, 100.25, 50, 1, 1, 0, {95, 50, 104, 65}},
        {"x.49 stays", spr_npcmask, 100.49, 50, 1, 1, 0, {95, 50, 104, 65}},
        {"x.5 goes right", spr_npcmask, 100.5, 50, 1, 1, 0, {96, 50, 105, 65}},
        {"x.75 goes right", spr_npcmask, 100.75, 50.75, 1, 1, 0, {96, 51, 105, 66}},
        {"negative x.5 goes right", spr_npcmask, -0.5, 0, 1, 1, 0, {-5, 0, 4, 15}},
        {"stretched", spr_block, 0, 0, 2, 3, 0, {0, 0, 31, 47}},
        {"stretched and mirrored", spr_block, 0, 0, -2, 1, 0, {-31, 0, 0, 15}},
        {"zero scale meets nothing", spr_block, 10, 0, 0, 1, 0, {10, 0, 9, 15}},
        {"negative origin", spr_pole, 100, 0, 1, 1, 0, {105, 0, 108, 15}},
        {"negative origin times 7 tall", spr_pole, 100, 0, 1, 7, 0, {105, 0, 108, 111}},
        {"one-way floor: top rows only", spr_oneway, 16, 160, 1, 1, 0, {16, 160, 31, 163}},
        {"rotated a quarter turn", spr_block, 100, 100, 1, 1, 90, {100, 84, 115, 99}},
        // A player whose y is a floor's top edge minus 32 stands on the row above it.
        {"player big on floor at 160", spr_playerbig, 64, 128, 1, 1, 0, {59, 134, 68, 159}},
    };
    for (const Case& c : cases) {
        Instance* i = make(obj_zone, c.x, c.y);
        i->sprite_index = c.sprite;
        i->image_xscale = c.xs;
        i->image_yscale = c.ys;
        i->image_angle = c.angle;
        EXPECT_EQ(bbox_left(*i), c.box.left) << c.what;
        EXPECT_EQ(bbox_top(*i), c.box.top) << c.what;
        EXPECT_EQ(bbox_right(*i), c.box.right) << c.what;
        EXPECT_EQ(bbox_bottom(*i), c.box.bottom) << c.what;
        i->x += 16;  // always fresh after a move
        EXPECT_EQ(bbox_left(*i), c.box.left + 16) << c.what;
        r.destroy(*i, false);
    }
    r.end_stage();
}

// Scales a script may set, however absurd: the box stays within a billion pixels of the
// origin with its int arithmetic intact, and queries still find what it covers.
TEST_F(CollisionTest, HugeScalesGiveBoundedBoxes) {
    constexpr int far = 1 << 29;
    const double huge = std::numeric_limits<double>::max();
    Instance* block = make(obj_solid, 120, 120);
    struct Case {
        double xs, ys;
        PixelBox box;  // unrotated
    };
    const Case cases[] = {
        {1e9, 1e9, {100, 100, far - 1, far - 1}},
        {-1e9, 1, {-far, 100, 100, 115}},
        {1, -1e300, {100, -far, 115, 100}},
        {huge, -huge, {100, -far, far - 1, 100}},
        {-huge, huge, {-far, 100, 100, far - 1}},
        {1e-300, 1, {100, 100, 99, 115}},  // rounds to nothing
    };
    for (const Case& c : cases) {
        for (double angle : {0.0, 45.0, 90.0}) {
            SCOPED_TRACE(std::to_string(c.xs) + " x " + std::to_string(c.ys) + " at " +
                         std::to_string(angle));
            Instance* i = make(obj_zone, 100, 100);
            i->image_xscale = c.xs;
            i->image_yscale = c.ys;
            i->image_angle = angle;
            const PixelBox b{bbox_left(*i), bbox_top(*i), bbox_right(*i), bbox_bottom(*i)};
            if (angle == 0) {
                EXPECT_EQ(b.left, c.box.left);
                EXPECT_EQ(b.top, c.box.top);
                EXPECT_EQ(b.right, c.box.right);
                EXPECT_EQ(b.bottom, c.box.bottom);
            }
            for (int edge : {b.left, b.top, b.right, b.bottom}) {
                EXPECT_GE(edge, -far - 1);
                EXPECT_LE(edge, far);
            }
            const bool covers_block =
                b.left <= 120 && b.right >= 135 && b.top <= 120 && b.bottom >= 135;
            r.with_instance(*i, [&](Instance&) {
                if (covers_block) {
                    EXPECT_TRUE(place_meeting(i->x, i->y, obj_solid));
                }
            });
            (void)collision_rectangle(b.left, b.top, b.right, b.bottom, obj_zone, false, false);
            r.destroy(*i, false);
        }
    }
    r.destroy(*block, false);
    r.end_stage();
}

// Coordinates a script computes can be anything: huge spans still find what they cover,
// NaN finds nothing, and neither may overflow the pixel arithmetic.
TEST_F(CollisionTest, QueriesTakeAnyCoordinates) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Instance* block = make(obj_solid, 32, 32);
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        bool hit;
    };
    const Case rects[] = {
        {"whole line", -inf, -inf, inf, inf, true},
        {"huge finite", -1e300, -1e300, 1e300, 1e300, true},
        {"far away", 1e300, 1e300, 2e300, 2e300, false},
        {"NaN corner", nan, 0, 100, 100, false},
    };
    for (const Case& c : rects) {
        EXPECT_EQ(collision_rectangle(c.x1, c.y1, c.x2, c.y2, obj_solid, true, false) != noone,
                  c.hit)
            << c.what;
    }
    EXPECT_EQ(collision_circle(40, 40, 1e300, obj_solid, true, false), block->id);
    EXPECT_EQ(collision_circle(40, 40, nan, obj_solid, true, false), noone);
    instance_deactivate_object(obj_solid);
    instance_activate_region(nan, 0, 100, 100, true);
    EXPECT_FALSE(block->rt.active);
    instance_activate_region(-1e300, -1e300, inf, inf, true);
    EXPECT_TRUE(block->rt.active);
    r.end_stage();
}

TEST_F(CollisionTest, RectangleCoverage) {
    Instance* block = make(obj_solid, 32, 32);      // pixels 32..47
    Instance* floor = make(obj_solidtop, 96, 160);  // rows 160..163 of 160..175
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        int obj;
        bool hit;
    };
    const Case cases[] = {
        {"corner pixel", 30, 30, 32, 32, obj_solid, true},
        {"corners reversed", 32, 32, 30, 30, obj_solid, true},
        {"far edge inclusive", 47, 40, 60, 40, obj_solid, true},
        {"x.25 past the edge", 47.25, 40, 60, 40, obj_solid, false},
        {"x.5 past the edge", 47.5, 40, 60, 40, obj_solid, false},
        {"x.75 short of it", 20, 40, 31.75, 40, obj_solid, false},
        {"x.25 reaching into it", 20, 40, 32.25, 40, obj_solid, true},
        {"thin span between pixels", 31.25, 40, 31.75, 40, obj_solid, false},
        // Left wall probe (bbox_left - 1 + xspeed .. bbox_left) with xspeed -1.
        {"wall 2 px left of bbox_left turns", 49 - 2, 36, 49, 40, obj_solid, true},
        {"wall 3 px left does not yet", 50 - 2, 36, 50, 40, obj_solid, false},
        // Ground probe (bbox_bottom .. bbox_bottom + 1) against a one-way floor.
        {"bottom 3 rows into the floor", 98, 162, 108, 163, obj_solidtop, true},
        {"bottom 4 rows below its top", 98, 164, 108, 165, obj_solidtop, false},
        {"children count", 30, 30, 32, 32, obj_solidtop, true},
        {"by id", 30, 30, 32, 32, -99, true},
    };
    for (const Case& c : cases) {
        const int target = c.obj == -99 ? block->id : c.obj;
        const int got = collision_rectangle(c.x1, c.y1, c.x2, c.y2, target, true, false);
        EXPECT_EQ(got != noone, c.hit) << c.what;
    }
    EXPECT_EQ(collision_rectangle(96, 163, 111, 175, obj_solidtop, false, false), floor->id);
    EXPECT_EQ(collision_rectangle(96, 164, 111, 175, obj_solidtop, false, false), noone)
        << "the box is the mask's own box, not the image";
}

// Every edge of a query rectangle, against one-pixel instances around it: a rectangle covers
// columns ceil(min x - 1e-9) .. floor(max x + 1e-9) (rows the same), whichever corner is given
// first, on either side of zero, within a hair of a whole pixel or far past the room.
TEST_F(CollisionTest, RectangleEdgesFollowTheCoverRule) {
    r.assets.sprites.push_back(box_sprite(1, 1, 0, 0, 0, 0, 0, 0));
    const int spr_dot = static_cast<int>(r.assets.sprites.size()) - 1;
    constexpr int kSpan = 6;  // dots at -kSpan .. kSpan on both axes, off the other axis' dots
    std::vector<Instance*> across, down;
    for (int k = -kSpan; k <= kSpan; ++k) {
        across.push_back(make(obj_zone, k, 40));
        down.push_back(make(obj_zone, 40, k));
    }
    for (Instance* d : across) d->sprite_index = spr_dot;
    for (Instance* d : down) d->sprite_index = spr_dot;
    const double inf = std::numeric_limits<double>::infinity();
    const double edges[] = {0,        -0.0,  2,     -2,        2.5,       -2.5,       1e-10,
                            -1e-10,   3e-9,  -3e-9, 3 - 1e-10, 3 + 1e-10, -3 - 1e-10, -3 + 2e-9,
                            4.999999, -4.75, 1e300, -1e300,    inf,       -inf};
    // Pixel bounds of the rule, kept within int range for values past it.
    auto first = [](double v) { return std::clamp(std::ceil(v - 1e-9), -1e9, 1e9); };
    auto last = [](double v) { return std::clamp(std::floor(v + 1e-9), -1e9, 1e9); };
    CollisionWorld& w = collision_world(r);
    int hits = 0, misses = 0;
    for (bool grid : {true, false}) {
        w.broad_phase = grid;
        for (double e : edges) {
            for (double other : {-1e6, 1e6}) {  // the rectangle's other end
                const double lo = std::min(e, other), hi = std::max(e, other);
                for (int k = -kSpan; k <= kSpan; ++k) {
                    const bool covered = k >= first(lo) && k <= last(hi);
                    Instance* a = across[k + kSpan];
                    Instance* d = down[k + kSpan];
                    const struct {
                        const char* what;
                        double x1, y1, x2, y2;
                        Instance* dot;
                    } cases[] = {
                        {"across", e, 40, other, 40, a},
                        {"across, corners swapped", other, 40, e, 40, a},
                        {"down", 40, e, 40, other, d},
                        {"down, corners swapped", 40, other, 40, e, d},
                    };
                    for (const auto& c : cases) {
                        Instance* got =
                            w.rectangle(r, c.x1, c.y1, c.x2, c.y2, c.dot->id, false, nullptr);
                        EXPECT_EQ(got != nullptr, covered)
                            << c.what << " from " << e << " to " << other << ", dot " << k
                            << (grid ? " (grid)" : " (scan)");
                        (covered ? hits : misses) += 1;
                    }
                }
            }
        }
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
}

TEST_F(CollisionTest, SlopeBandPreciseAndBox) {
    make(obj_slope, 0, 0);
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        bool precise, hit;
    };
    const Case cases[] = {
        {"first row of the band", 0, 0, 0, 0, true, true},
        {"beside the first row", 1, 0, 15, 0, true, false},
        {"beside the first row, box", 15, 0, 15, 0, false, true},
        {"last row, both pixels", 14, 15, 15, 15, true, true},
        {"under the band's last row", 0, 15, 13, 15, true, false},
        {"middle row hit", 9, 10, 9, 10, true, true},
        {"middle row clear", 0, 10, 8, 10, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collision_rectangle(c.x1, c.y1, c.x2, c.y2, obj_slope, c.precise, false) != noone,
                  c.hit)
            << c.what;
    }
    struct LineCase {
        const char* what;
        double x1, y1, x2, y2;
        bool precise, hit;
    };
    const LineCase lines[] = {
        {"along the band", 0, 0, 15, 15, true, true},
        {"parallel below the band", 0, 3, 12, 15, true, false},
        {"parallel below, box", 0, 3, 12, 15, false, true},
        {"across the band", 0, 12, 15, 12, true, true},
        {"ends short of the band", 0, 12, 10, 12, true, false},
        {"reversed ends short", 10, 12, 0, 12, true, false},
        {"up through the band", 5, 15, 5, 0, true, true},
        {"outside", -5, 0, -1, 15, false, false},
    };
    for (const LineCase& c : lines) {
        EXPECT_EQ(collision_line(c.x1, c.y1, c.x2, c.y2, obj_slope, c.precise, false) != noone,
                  c.hit)
            << c.what;
    }
    EXPECT_NE(collision_point(5.9, 5.1, obj_slope, true, false), noone);
    EXPECT_EQ(collision_point(5.9, 7.1, obj_slope, true, false), noone);
    EXPECT_NE(collision_circle(10, 4, 3, obj_slope, false, false), noone);
    EXPECT_EQ(collision_circle(10, 4, 3, obj_slope, true, false), noone);
    EXPECT_NE(collision_circle(10, 4, 4.5, obj_slope, true, false), noone);
}

// A precise mask sampled at each world pixel's centre, stretched over the shape's box: the
// rule every shape follows, written out plainly.
bool sampled(const Shape& sh, int i, int j) {
    if (i < sh.box.left || i > sh.box.right || j < sh.box.top || j > sh.box.bottom) return false;
    const SpriteAsset& s = *sh.sprite;
    const int bw = s.bbox_right - s.bbox_left + 1, bh = s.bbox_bottom - s.bbox_top + 1;
    const int u =
        std::clamp(static_cast<int>(std::floor((i + 0.5 - sh.l) / (sh.r - sh.l) * bw)), 0, bw - 1);
    const int v =
        std::clamp(static_cast<int>(std::floor((j + 0.5 - sh.t) / (sh.b - sh.t) * bh)), 0, bh - 1);
    const int col = sh.flip_x ? s.bbox_right - u : s.bbox_left + u;
    const int row = sh.flip_y ? s.bbox_bottom - v : s.bbox_top + v;
    return sh.pixels[static_cast<std::size_t>(row) * s.width + col] != 0;
}

TEST_F(CollisionTest, PreciseMasksCoverTheirSampledPixels) {
    // An uneven 7 x 5 mask within a 9 x 6 image, so that a column or row taken from the
    // wrong side shows.
    SpriteAsset s = box_sprite(9, 6, 3, 2, 1, 0, 7, 4);
    s.mask_kind = MaskKind::Precise;
    std::vector<std::uint8_t> m(54, 0);
    for (int j = 0; j <= 4; ++j) {
        for (int i = 1; i <= 7; ++i) m[j * 9 + i] = (i * 3 + j * 5 + i * j) % 7 < 3;
    }
    s.masks = {m};
    r.assets.sprites.push_back(s);
    const int spr = static_cast<int>(r.assets.sprites.size()) - 1;
    Instance* i = make(obj_zone, 0, 0);
    i->sprite_index = spr;
    struct Case {
        double x, y, xs, ys;
    };
    // Unscaled (each axis on its own), mirrored, stretched and shrunk, at whole, half and
    // other positions, on both sides of 0.
    const Case cases[] = {
        {10, 20, 1, 1},     {10.5, 20.5, 1, 1},  {10.49, 19.51, 1, 1}, {-3.5, -7.25, 1, 1},
        {250.75, 3, -1, 1}, {11, 7.5, 1, -1},    {-0.5, 0.5, -1, -1},  {40, 40, 2, 1},
        {40.3, 40.6, 1, 3}, {40, 40, -1.5, 0.5}, {5.5, 5.5, 0.75, -2}, {63, 64, 1, 1},
    };
    int covered = 0, rect_hits = 0;
    for (const Case& c : cases) {
        i->x = c.x, i->y = c.y, i->image_xscale = c.xs, i->image_yscale = c.ys;
        Shape sh;
        ASSERT_TRUE(make_shape(r.assets, *i, i->x, i->y, sh));
        ASSERT_TRUE(sh.precise());
        for (int y = sh.box.top - 1; y <= sh.box.bottom + 1; ++y) {
            for (int x = sh.box.left - 1; x <= sh.box.right + 1; ++x) {
                EXPECT_EQ(sh.covers(x, y), sampled(sh, x, y))
                    << "at " << c.x << ", " << c.y << " scale " << c.xs << ", " << c.ys
                    << ": pixel " << x << ", " << y;
                covered += sh.covers(x, y);
            }
        }
        // Rectangles over the mask answer as their sampled pixels do, whatever part of the
        // box they take.
        const int sizes[][2] = {{1, 1}, {3, 2}, {1, 6}, {20, 1}};
        for (const auto& [w, h] : sizes) {
            for (int y = sh.box.top - h; y <= sh.box.bottom + 1; ++y) {
                for (int x = sh.box.left - w; x <= sh.box.right + 1; ++x) {
                    bool any = false;
                    for (int v = y; v < y + h; ++v) {
                        for (int u = x; u < x + w; ++u) any = any || sampled(sh, u, v);
                    }
                    EXPECT_EQ(sh.covers_any(PixelBox{x, y, x + w - 1, y + h - 1}), any)
                        << "at " << c.x << ", " << c.y << " scale " << c.xs << ", " << c.ys << ": "
                        << w << " x " << h << " from " << x << ", " << y;
                    rect_hits += any;
                }
            }
        }
    }
    EXPECT_GT(covered, 100);
    EXPECT_GT(rect_hits, 1000);
    // Rotated, a rectangle answers as the pixels of it the mask covers.
    for (double angle : {30.0, 90.0, -135.0}) {
        i->x = 20.5, i->y = 10, i->image_xscale = 1.5, i->image_yscale = -1;
        i->image_angle = angle;
        Shape sh;
        ASSERT_TRUE(make_shape(r.assets, *i, i->x, i->y, sh));
        ASSERT_TRUE(sh.rotated);
        for (int y = sh.box.top - 2; y <= sh.box.bottom; ++y) {
            for (int x = sh.box.left - 2; x <= sh.box.right; ++x) {
                bool any = false;
                for (int v = y; v < y + 3; ++v) {
                    for (int u = x; u < x + 3; ++u) any = any || sh.covers(u, v);
                }
                EXPECT_EQ(sh.covers_any(PixelBox{x, y, x + 2, y + 2}), any)
                    << "angle " << angle << ": from " << x << ", " << y;
            }
        }
    }
}

// A mask scaled far beyond the query: each mask row and column the rectangle reaches is read
// once, so a rectangle of a million pixels a side over a mask scaled 100,000 times answers at
// once, and exactly: a corner pixel is found from its last stretched column and row only.
TEST_F(CollisionTest, MasksScaledFarPastTheQueryAnswerByTheirPixels) {
    // A 7 x 5 mask (image columns 1..7) holding only its bottom-right pixel.
    SpriteAsset s = box_sprite(9, 6, 0, 0, 1, 0, 7, 4);
    s.mask_kind = MaskKind::Precise;
    std::vector<std::uint8_t> m(54, 0);
    m[4 * 9 + 7] = 1;
    s.masks = {m};
    r.assets.sprites.push_back(s);
    Instance* i = make(obj_zone, 0, 0);
    i->sprite_index = static_cast<int>(r.assets.sprites.size()) - 1;
    struct Case {
        double xs, ys;
    };
    const Case cases[] = {{1e5, 1e5}, {-1e5, 1e5}, {1e5, -1e5},      {-1e5, -1e5},
                          {1e5, 1},   {1, 1e5},    {12345.5, 777.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xs) + " x " + std::to_string(c.ys));
        i->image_xscale = c.xs, i->image_yscale = c.ys;
        Shape sh;
        ASSERT_TRUE(make_shape(r.assets, *i, 0, 0, sh));
        const PixelBox b = sh.box;
        // The world pixels of the set mask pixel: the last stretched column and row, or the
        // first where mirrored.
        const int cw = static_cast<int>(std::abs(c.xs)), ch = static_cast<int>(std::abs(c.ys));
        const int cl = c.xs > 0 ? b.right - (b.right - b.left + 1) / 7 + 1 : b.left;
        const int cr = c.xs > 0 ? b.right : b.left + (b.right - b.left + 1) / 7 - 1;
        const int ct = c.ys > 0 ? b.bottom - (b.bottom - b.top + 1) / 5 + 1 : b.top;
        const int cb = c.ys > 0 ? b.bottom : b.top + (b.bottom - b.top + 1) / 5 - 1;
        ASSERT_GE(cr - cl + 1, cw - 1);
        ASSERT_GE(cb - ct + 1, ch - 1);
        EXPECT_TRUE(sh.covers(cl, ct) && sh.covers(cr, cb));
        EXPECT_FALSE(sh.covers(c.xs > 0 ? cl - 1 : cr + 1, ct) ||
                     sh.covers(cl, c.ys > 0 ? ct - 1 : cb + 1));
        const int far = 1 << 22;
        EXPECT_TRUE(sh.covers_any({-far, -far, far, far}));
        EXPECT_TRUE(sh.covers_any(b));
        EXPECT_TRUE(sh.covers_any({cr, cb, cr, cb}));
        // Everything but the set pixel's columns, or its rows: nothing.
        if (c.xs > 0) {
            EXPECT_FALSE(sh.covers_any({-far, -far, cl - 1, far}));
            EXPECT_TRUE(sh.covers_any({-far, -far, cl, far}));
        } else {
            EXPECT_FALSE(sh.covers_any({cr + 1, -far, far, far}));
            EXPECT_TRUE(sh.covers_any({cr, -far, far, far}));
        }
        if (c.ys > 0) {
            EXPECT_FALSE(sh.covers_any({-far, -far, far, ct - 1}));
        } else {
            EXPECT_FALSE(sh.covers_any({-far, cb + 1, far, far}));
        }
    }
}

TEST_F(CollisionTest, FirstInListOrderAndWhatIsFound) {
    Instance* a = make(obj_solid, 0, 0);
    Instance* b = make(obj_solidtop, 0, 0);
    Instance* c = make(obj_solid, 0, 0);
    EXPECT_EQ(collision_rectangle(1, 1, 2, 2, obj_solidtop, true, false), a->id);
    EXPECT_EQ(collision_rectangle(1, 1, 2, 2, all, true, false), a->id);
    r.set_active(*a, false);
    EXPECT_EQ(collision_rectangle(1, 1, 2, 2, obj_solidtop, true, false), b->id)
        << "deactivated instances are never found";
    r.destroy(*b, false);
    EXPECT_EQ(collision_rectangle(1, 1, 2, 2, obj_solidtop, true, false), b->id)
        << "destroyed in this stage: still found";
    r.end_stage();
    EXPECT_EQ(collision_rectangle(1, 1, 2, 2, obj_solidtop, true, false), c->id);
    r.with_instance(*c, [&](Instance&) {
        EXPECT_EQ(collision_rectangle(1, 1, 2, 2, obj_solidtop, true, true), noone);
    });
}

TEST_F(CollisionTest, PlaceMeetingUsesOwnMaskAtThePosition) {
    Instance* w = make(obj_walker, 50, 100);  // 45..54 x 100..115
    Instance* floor = make(obj_solidtop, 40, 116);
    make(obj_slope, 80, 100);
    r.with_instance(*w, [&](Instance&) {
        EXPECT_FALSE(place_meeting(w->x, w->y, obj_solidtop));
        EXPECT_TRUE(place_meeting(w->x, w->y + 1, obj_solidtop));
        EXPECT_EQ(instance_place(w->x, w->y + 4, obj_solidtop), floor->id);
        EXPECT_FALSE(place_meeting(w->x, w->y + 20, obj_solidtop)) << "below the 4 top rows";
        // Box 88..97 x 88..103 meets the slope's box but not its band; 8 rows lower it does.
        EXPECT_FALSE(place_meeting(93, 88, obj_slope));
        EXPECT_TRUE(place_meeting(93, 96, obj_slope));
        EXPECT_FALSE(place_meeting(w->x, w->y, obj_walker)) << "the caller is left out";
        EXPECT_TRUE(place_free(w->x, w->y + 8));
        EXPECT_FALSE(place_empty(w->x, w->y + 1));
    });
    EXPECT_TRUE(position_meeting(41.5, 117.5, obj_solidtop));
    EXPECT_EQ(instance_position(41.5, 121, obj_solidtop), noone);
}

TEST_F(CollisionTest, BroadPhaseAgreesWithFullScan) {
    r.room.width = 2000;
    r.room.height = 240;
    for (int k = 0; k < 120; ++k)
        make(k % 3 == 0 ? obj_slope : obj_solid, k * 17 % 1990, k * 37 % 230);
    for (int k = 0; k < 10; ++k) make(obj_walker, k * 200 - 20, 200);
    CollisionWorld& w = collision_world(r);
    for (int q = 0; q < 400; ++q) {
        const double x = (q * 53) % 2100 - 50, y = (q * 29) % 260 - 10;
        // Move someone mid-way: the grid must not miss it.
        if (q == 200) instance_get(r.instance_list()[5]->id)->x += 300;
        std::vector<int> got;
        for (bool on : {true, false}) {
            w.broad_phase = on;
            Instance* a = w.rectangle(r, x, y, x + 20, y + 12, obj_solidtop, true, nullptr);
            Instance* b = w.line(r, x, y, x + 40, y + 30, all, true, nullptr);
            Instance* c = w.circle(r, x, y, 7, all, false, nullptr);
            got.push_back(a ? a->id : noone);
            got.push_back(b ? b->id : noone);
            got.push_back(c ? c->id : noone);
        }
        r.end_stage();
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 3),
                  std::vector<int>(got.begin() + 3, got.end()))
            << "query " << q;
    }
    w.broad_phase = true;
}

TEST_F(CollisionTest, LinesCoverEveryPixelTheyCross) {
    // A precise mask holding the single pixel (1, 0).
    SpriteAsset dot = box_sprite(4, 4, 0, 0, 0, 0, 3, 3);
    dot.mask_kind = MaskKind::Precise;
    dot.masks = {std::vector<std::uint8_t>(16, 0)};
    dot.masks[0][1] = 1;
    r.assets.sprites.push_back(dot);
    make(obj_zone, 0, 0)->sprite_index = static_cast<int>(r.assets.sprites.size()) - 1;
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        bool hit;
    };
    const Case cases[] = {
        {"steep diagonal nicking the pixel's corner", 0, 1.05, 10, -8.95, true},
        {"through the pixel's own top-left corner", 3, -2, 0, 1, true},
        {"through the opposite corner only", 0, 0, 2, 2, false},
        {"the same, reversed", 2, 2, 0, 0, false},
        {"vertical inside the column", 1.999, 5, 1.999, -5, true},
        {"vertical on the next column's edge", 2, 5, 2, -5, false},
        {"horizontal on the row below", -3, 1, 6, 1, false},
        {"a single point on the pixel", 1.5, 0.5, 1.5, 0.5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collision_line(c.x1, c.y1, c.x2, c.y2, obj_zone, true, false) != noone, c.hit)
            << c.what;
    }
}

TEST_F(CollisionTest, MovesWithinAStage) {
    r.room.width = 640;
    r.room.height = 240;
    Instance* block = make(obj_solid, 100, 100);  // 100..115
    Instance* pusher = make(obj_walker, 300, 100);
    CollisionWorld& w = collision_world(r);
    EXPECT_EQ(w.rectangle(r, 100, 100, 101, 101, obj_solid, true, nullptr), block);
    // Moved by someone else's code: wherever it is found, it is tested where it is now.
    r.with_instance(*pusher, [&](Instance&) {
        block->x = 120;
        EXPECT_EQ(collision_rectangle(100, 100, 101, 101, obj_solid, true, false), noone);
        EXPECT_EQ(collision_rectangle(125, 100, 126, 101, obj_solid, true, false), block->id);
    });
    // Moving itself: found at its new place at once.
    r.with_instance(*block, [&](Instance&) {
        block->x = 400;
        EXPECT_EQ(collision_rectangle(400, 100, 401, 101, obj_solid, true, false), block->id);
        EXPECT_EQ(collision_rectangle(400, 100, 401, 101, obj_solid, true, true), noone);
    });
    r.end_stage();
    // The next stage finds it where it is, by anyone.
    EXPECT_EQ(w.rectangle(r, 400, 100, 401, 101, obj_solid, true, nullptr), block);
    // Moved through a lookup, outside any handler: found at its new place at once.
    instance_get(block->id)->x = 500;
    EXPECT_EQ(w.rectangle(r, 500, 100, 501, 101, obj_solid, true, nullptr), block);
    EXPECT_EQ(w.rectangle(r, 400, 100, 401, 101, obj_solid, true, nullptr), nullptr);
    EXPECT_EQ(w.rectangle(r, 500, 100, 501, 101, obj_walker, true, nullptr), nullptr)
        << "filtered by target";
    // Changed object: the grid follows the replacement.
    r.change(*pusher, obj_solid, false);
    Instance* changed = r.find_id(pusher->id);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(w.rectangle(r, 300, 100, 301, 101, obj_solid, true, nullptr), changed);
    EXPECT_EQ(w.rectangle(r, 300, 100, 301, 101, changed->id, true, nullptr), changed);
}

TEST_F(CollisionTest, PlaceFreeSeesOnlySolids) {
    Instance* w = make(obj_walker, 50, 100);  // 45..54 x 100..115
    Instance* wall = make(obj_solid, 55, 100);
    make(obj_zone, 40, 100);  // not solid
    r.with_instance(*w, [&](Instance&) {
        EXPECT_TRUE(place_free(w->x, w->y)) << "the zone is not solid";
        EXPECT_FALSE(place_empty(w->x, w->y));
        wall->solid = true;
        EXPECT_FALSE(place_free(w->x + 1, w->y));
        r.set_active(*wall, false);
        EXPECT_TRUE(place_free(w->x + 1, w->y)) << "deactivated";
        r.set_active(*wall, true);
        w->solid = true;
        make(obj_solid, 20, 100)->solid = true;
        EXPECT_TRUE(place_free(w->x - 4, w->y)) << "its own solidity does not count";
        EXPECT_FALSE(place_free(w->x - 20, w->y));
    });
}

// Grid and full scan agree while instances move between stages, change masks, get
// deactivated, destroyed and created, and while the running instance moves itself.
// A target of a few instances is tested instance by instance: still the earliest in list
// order over the whole family, still blind to deactivated ones and the excluded one, still
// seeing one destroyed in this stage and one moved through a kept pointer (as the full scan
// does), in checking mode too.
TEST_F(CollisionTest, FewInstancesAnswerAsTheFullScan) {
    r.room.width = 640;
    r.room.height = 240;
    r.collision_check = true;
    for (int k = 0; k < 8; ++k) make(obj_zone, 16 * k, 0);  // the grid holds some others
    Instance* top = make(obj_solidtop, 100, 100);
    Instance* solid = make(obj_solid, 100, 100);  // child of obj_solidtop, later in the list
    Instance* far = make(obj_solid, 400, 100);
    CollisionWorld& w = collision_world(r);
    auto both = [&](double x, double y, int target, const Instance* exclude) {
        w.broad_phase = false;
        Instance* full = w.rectangle(r, x, y, x + 1, y + 1, target, false, exclude);
        w.broad_phase = true;
        Instance* got = w.rectangle(r, x, y, x + 1, y + 1, target, false, exclude);
        EXPECT_EQ(got, full);
        return got;
    };
    EXPECT_EQ(both(100, 100, obj_solidtop, nullptr), top) << "earliest of the family";
    EXPECT_EQ(both(100, 100, obj_solid, nullptr), solid);
    EXPECT_EQ(both(100, 100, obj_solidtop, top), solid) << "excluded";
    r.set_active(*top, false);
    EXPECT_EQ(both(100, 100, obj_solidtop, nullptr), solid) << "deactivated";
    r.set_active(*top, true);
    r.destroy(*top, false);
    EXPECT_EQ(both(100, 100, obj_solidtop, nullptr), top) << "destroyed in this stage";
    r.end_stage();
    EXPECT_EQ(both(100, 100, obj_solidtop, nullptr), solid) << "removed";
    far->x = 200;  // never lent: the cells would not know
    EXPECT_EQ(both(200, 100, obj_solid, nullptr), far) << "moved through a kept pointer";
    EXPECT_EQ(both(400, 100, obj_solid, nullptr), nullptr);
}

TEST_F(CollisionTest, BroadPhaseAgreesUnderChurn) {
    r.room.width = 1000;
    r.room.height = 240;
    for (int k = 0; k < 60; ++k)
        // Some start past the room's edges, where the grid's margin or the direct list holds them.
        make(k % 3 == 0 ? obj_slope : (k % 3 == 1 ? obj_solid : obj_walker), k * 31 % 1400 - 200,
             k * 43 % 500 - 130);
    CollisionWorld& w = collision_world(r);
    unsigned seed = 7;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    auto agree = [&](const char* what, int round) {
        for (int q = 0; q < 12; ++q) {
            const double x = next(1500) - 250, y = next(560) - 160, dx = next(60) - 30;
            const int targets[] = {all, obj_solidtop, obj_slope, obj_walker,
                                   r.instance_list()[next(40)]->id};
            const int target = targets[q % 5];
            Instance* got[2][4];
            for (int on = 0; on < 2; ++on) {
                w.broad_phase = on == 1;
                got[on][0] = w.rectangle(r, x, y, x + 25, y + 9, target, true, nullptr);
                got[on][1] = w.line(r, x, y, x + dx, y + 20, target, true, nullptr);
                got[on][2] = w.point(r, x, y, target, true, nullptr);
                got[on][3] = r.self() != nullptr ? w.place(r, *r.self(), x, y, target) : nullptr;
            }
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(got[0][k], got[1][k]) << what << " round " << round << " kind " << k;
            }
            // Several targets over one rectangle, from one gathering: each answer is the
            // single query's, with or without the grid. Among them a target of few
            // instances, an id, one that names nothing and a repeat.
            // Without `all` among them, the grid looks up the runs of their objects.
            const std::vector<int> several[] = {{obj_solid, obj_walker, obj_solidtop, obj_zone, all,
                                                 obj_runner, target, -1, obj_solid},
                                                {obj_walker, obj_solidtop, obj_zone}};
            const Instance* exclude = q % 2 == 0 ? r.self() : nullptr;
            const bool precise = q % 3 != 0;
            for (const std::vector<int>& targets : several) {
                for (int on = 0; on < 2; ++on) {
                    w.broad_phase = on == 1;
                    std::vector<Instance*> each(targets.size());
                    w.rectangles(r, x + 25, y + 9, x, y, targets, precise, exclude, each);
                    for (std::size_t k = 0; k < targets.size(); ++k) {
                        EXPECT_EQ(each[k],
                                  w.rectangle(r, x, y, x + 25, y + 9, targets[k], precise, exclude))
                            << what << " round " << round << " target " << targets[k];
                    }
                }
            }
        }
    };
    for (int round = 0; round < 40; ++round) {
        const auto& list = r.instance_list();
        for (int m = 0; m < 6; ++m) {
            Instance& i = *list[next(static_cast<int>(list.size()))];
            switch (next(7)) {
                case 0:
                    i.x += next(200) - 100;
                    break;
                case 1:
                    i.image_xscale = next(3) - 1;
                    break;
                case 2:
                    i.sprite_index = i.sprite_index < 0 ? spr_block : -1;
                    break;
                case 3:
                    r.set_active(i, !i.rt.active);
                    break;
                case 4:
                    i.image_angle = next(4) * 30;
                    break;
                case 5: {
                    // Another object in its place: the grid files entries by object.
                    const int objs[] = {obj_solid, obj_slope, obj_walker, obj_zone};
                    const int to = objs[next(4)];
                    if (!i.rt.destroyed) r.change(i, to, false);
                    break;
                }
                default:
                    i.y = next(300) - 30;
                    break;
            }
        }
        if (round % 4 == 1) r.destroy(*list[next(static_cast<int>(list.size()))], false);
        if (round % 4 == 2) make(obj_solid, next(1000), next(240));
        agree("between stages", round);
        Instance& me = *list[next(static_cast<int>(list.size()))];
        r.with_instance(me, [&](Instance&) {
            me.x += next(300) - 150;
            agree("moving self", round);
        });
        r.end_stage();
    }
    w.broad_phase = true;
}

// An instance that had not moved, moved within a stage by another instance's code or its
// own, is found at its new place by a later query in that stage that shares no grid cell
// with its old box (the grid used to find it there only from the next stage on).
namespace moved {
enum How { by_itself, through_with, through_instance_get, through_set, as_other, created };
How how = by_itself;
struct Actor : Instance {
    int block = noone;
    int seen_step = -2, seen_collision = -2;
};
}  // namespace moved

TEST_F(CollisionTest, MovedWithinAStageFoundByLaterQueries) {
    using namespace moved;
    const std::pair<How, const char*> cases[] = {
        {by_itself, "moving itself"},
        {through_with, "moved by another through with"},
        {through_instance_get, "moved by another through instance_get"},
        {through_set, "moved by another through set()"},
        {as_other, "moved as other in a collision event"},
        {created, "created and moved by its creator"}};
    for (const auto& [c, what] : cases) {
        how = c;
        Runner rr;
        RunnerScope scope2(rr);
        rr.errors.quiet = true;
        rr.assets.sprites = {box_sprite(16, 16, 0, 0, 0, 0, 15, 15)};
        // Object 0 is the block, 1 the mover, 2 the looker: their events run in that order.
        rr.objects.add<Actor>(0, "obj_block");
        rr.objects.add<Actor>(1, "obj_mover");
        rr.objects.add<Actor>(2, "obj_looker");
        ObjectDef& block_def = rr.objects.get_mut(0);
        ObjectDef& mover = rr.objects.get_mut(1);
        ObjectDef& looker = rr.objects.get_mut(2);
        block_def.sprite = mover.sprite = looker.sprite = 0;
        // Each stage's first query comes before the move (the grid is checked then).
        block_def.handlers[EventId{EventType::Step, 0}] = [](Instance& me) {
            collision_rectangle(0, 0, 1, 1, all, true, false);
            if (how == by_itself) me.x = 600;
        };
        mover.handlers[EventId{EventType::Step, 0}] = [](Instance& me) {
            const int b = static_cast<Actor&>(me).block;
            if (how == through_with) with(b, [](Instance& i) { i.x = 600; });
            if (how == through_instance_get) instance_get(b)->x = 600;
            if (how == through_set) set(b, &Instance::x, 600);
            if (how == created) {
                Instance* made = runner().create(100, 100, 0);
                made->x = 600;
            }
        };
        mover.handlers[EventId{EventType::Collision, 0}] = [](Instance&) {
            collision_rectangle(0, 0, 1, 1, all, true, false);
            if (how == as_other) other_instance()->x = 600;
        };
        looker.handlers[EventId{EventType::Step, 0}] = [](Instance& me) {
            static_cast<Actor&>(me).seen_step =
                collision_rectangle(600, 100, 601, 101, 0, true, false);
        };
        looker.handlers[EventId{EventType::Collision, 1}] = [](Instance& me) {
            static_cast<Actor&>(me).seen_collision =
                collision_rectangle(600, 100, 601, 101, 0, true, false);
        };
        start_in_room(rr, 640);
        Instance* block = c == created ? nullptr : rr.create(100, 100, 0);  // grid cell 1
        auto* m = static_cast<Actor*>(rr.create(100, 100, 1));
        auto* l = static_cast<Actor*>(rr.create(100, 100, 2));
        m->block = block != nullptr ? block->id : noone;
        // The first query files everything where it stands; cell 9 holds nothing.
        EXPECT_EQ(collision_rectangle(600, 100, 601, 101, 0, true, false), noone) << what;
        rr.end_stage();
        rr.step();
        if (c == created) block = rr.first(0);
        ASSERT_NE(block, nullptr) << what;
        EXPECT_DOUBLE_EQ(block->x, 600) << what;
        if (c == as_other) {
            EXPECT_EQ(l->seen_collision, block->id) << what;
        } else {
            EXPECT_EQ(l->seen_step, block->id) << what;
        }
    }
}

// A grid query trusts a mask an earlier query tested only while nothing can have moved the
// instance unseen. Each case tests the block where it stands, moves it as running code may,
// and asks again at both places, in that stage and the next: every answer is the full
// scan's.
TEST_F(CollisionTest, TestedMasksFollowLaterMoves) {
    r.room.width = 640;
    r.room.height = 240;
    // More solids than a few, so that queries for them go through the grid.
    for (int k = 0; k < 6; ++k) make(obj_solid, 300 + 20 * k, 200);
    Instance* b = make(obj_solid, 100, 100);
    Instance* a = make(obj_zone, 0, 0);
    CollisionWorld& w = collision_world(r);
    enum How { moves_itself, lent_to_another, away_and_back, asked_by_id, between_stages };
    const std::pair<How, const char*> cases[] = {{moves_itself, "moves itself"},
                                                 {lent_to_another, "moved by another"},
                                                 {away_and_back, "moved away and back"},
                                                 {asked_by_id, "asked for by id"},
                                                 {between_stages, "moved between stages"}};
    // Each case asks one target at a time, then several over one rectangle.
    for (int round = 0; round < 2 * static_cast<int>(std::size(cases)); ++round) {
        const auto [how, what] = cases[round / 2];
        const bool several = round % 2 == 1;
        // Asks at (x, y) for the block (by id or by object), with and without the grid.
        auto found = [&, how = how, what = what](double x, double y, const char* when) {
            const int targets[] = {how == asked_by_id ? b->id : obj_solid, obj_solidtop};
            Instance* want[2];
            Instance* got[2];
            for (int on = 0; on < 2; ++on) {
                w.broad_phase = on == 1;
                Instance** out = on == 1 ? got : want;
                if (several) {
                    w.rectangles(r, x, y, x + 1, y + 1, targets, true, nullptr, {out, 2});
                } else {
                    out[0] = w.rectangle(r, x, y, x + 1, y + 1, targets[0], true, nullptr);
                    out[1] = out[0];  // the one asked for
                }
            }
            EXPECT_EQ(got[0], want[0]) << what << ", " << when << ", at " << x;
            EXPECT_EQ(got[1], want[1]) << what << ", " << when << ", at " << x;
            return got[0] == b;
        };
        b->x = 100;
        r.end_stage();
        EXPECT_TRUE(found(100, 100, "before"));  // tested where it stands
        switch (how) {
            case moves_itself:
                r.with_instance(*b, [&](Instance& me) {
                    me.x = 400;
                    EXPECT_TRUE(found(400, 100, "while it runs"));
                    EXPECT_FALSE(found(100, 100, "while it runs"));
                });
                break;
            case lent_to_another:
            case asked_by_id:
                r.with_instance(*a, [&](Instance&) {
                    instance_get(b->id)->x = 400;
                    EXPECT_TRUE(found(400, 100, "while lent"));
                    EXPECT_FALSE(found(100, 100, "while lent"));
                });
                break;
            case away_and_back:
                r.with_instance(*a, [&](Instance&) {
                    Instance* p = instance_get(b->id);
                    p->x = 400;
                    EXPECT_TRUE(found(400, 100, "while lent"));
                    p->x = 100;  // no query sees it back before the handler returns
                });
                break;
            case between_stages:
                r.end_stage();
                b->x = 400;
                break;
        }
        const bool moved = how != away_and_back;
        EXPECT_EQ(found(400, 100, "after"), moved) << what;
        EXPECT_EQ(found(100, 100, "after"), !moved) << what;
        r.end_stage();
        EXPECT_EQ(found(400, 100, "next stage"), moved) << what;
        EXPECT_EQ(found(100, 100, "next stage"), !moved) << what;
    }
}

// In checking mode a query that the grid answers differently from the full scan stops the
// program: here a pointer kept from outside the handler moves an instance mid-stage.
TEST_F(CollisionTest, CheckingModeStopsOnADifference) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    r.room.width = 640;
    r.room.height = 240;
    r.collision_check = true;
    Instance* block = make(obj_solid, 100, 100);
    // Enough solids that queries for them go through the grid, not instance by instance.
    for (int k = 0; k < 5; ++k) make(obj_solid, 20 + 16 * k, 200);
    Instance* w = make(obj_walker, 300, 100);
    EXPECT_EQ(collision_rectangle(100, 100, 101, 101, obj_solid, true, false), block->id);
    r.with_instance(*w, [&](Instance&) {
        EXPECT_EQ(collision_rectangle(100, 100, 101, 101, obj_solid, true, false), block->id)
            << "agreeing queries pass";
        EXPECT_DEATH(
            {
                block->x = 600;  // the runner never lent `block` to this handler
                collision_rectangle(600, 100, 601, 101, obj_solid, true, false);
            },
            "collision check failed.*grid found: nothing.*full scan found: instance");
    });
}

TEST_F(CollisionTest, SeveralTargetsOverOneRectangle) {
    r.room.width = 640;
    r.room.height = 240;
    r.collision_check = true;
    // Enough of each that their queries go through the grid.
    std::vector<Instance*> tops, solids, walkers;
    for (int k = 0; k < 6; ++k) {
        tops.push_back(make(obj_solidtop, 100 + 16 * k, 100));
        solids.push_back(make(obj_solid, 100 + 16 * k, 100));  // over the one-way floors
        walkers.push_back(make(obj_walker, 300 + 40 * k, 100));
    }
    const Instance* slope = make(obj_slope, 200, 100);  // alone: asked for by itself
    CollisionWorld& w = collision_world(r);
    const int targets[] = {obj_solid, obj_walker, obj_solidtop, obj_slope};
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        bool precise;
        const Instance* exclude;
        std::vector<const Instance*> want;
    };
    const Case cases[] = {
        {"floor and its parent: each its own first",
         100,
         100,
         120,
         101,
         true,
         nullptr,
         {solids[0], nullptr, tops[0], nullptr}},
        {"one-way rows left out when precise",
         100,
         110,
         101,
         111,
         true,
         nullptr,
         {solids[0], nullptr, solids[0], nullptr}},
        {"a slope's box but none of its pixels",
         215,
         100,
         215,
         101,
         true,
         nullptr,
         {nullptr, nullptr, nullptr, nullptr}},
        {"the box alone when not precise",
         215,
         100,
         215,
         101,
         false,
         nullptr,
         {nullptr, nullptr, nullptr, slope}},
        {"the excluded skipped",
         100,
         100,
         101,
         101,
         true,
         tops[0],
         {solids[0], nullptr, solids[0], nullptr}},
        {"a walker", 341, 101, 338, 99, true, nullptr, {nullptr, walkers[1], nullptr, nullptr}},
        {"nothing there", 10, 10, 20, 20, true, nullptr, {nullptr, nullptr, nullptr, nullptr}},
        {"no coordinates",
         std::numeric_limits<double>::quiet_NaN(),
         100,
         120,
         101,
         true,
         nullptr,
         {nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Case& c : cases) {
        Instance* got[std::size(targets)];
        w.rectangles(r, c.x1, c.y1, c.x2, c.y2, targets, c.precise, c.exclude, got);
        EXPECT_EQ(std::vector<const Instance*>(got, got + std::size(targets)), c.want) << c.what;
    }
    // The checking mode compares each answer with the full scan.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    r.with_instance(*walkers[0], [&](Instance&) {
        EXPECT_DEATH(
            {
                solids[5]->x = 600;  // the runner never lent it to this handler
                Instance* got[std::size(targets)];
                w.rectangles(r, 600, 100, 601, 101, targets, true, nullptr, got);
            },
            "collision check failed.*target 1.*grid found: nothing.*full scan found: instance");
    });
}

// An instance too big for the cells is tested only where its box was filed: it must still be
// found where it is now after each way a handler may move or reshape it, and no longer where
// it was. The checking mode compares every query with the full scan as well.
TEST_F(CollisionTest, BigInstancesFoundWhereTheyAreNow) {
    // Whose code changes it: none (between stages), its own handler or the walker's.
    enum Runs { between_stages, itself, the_walker };
    struct Case {
        const char* what;
        double xscale;  // the instance's width in tiles as placed
        Runs runs;
        void (*change)(Instance& big);
    };
    const Case cases[] = {
        {"moved through a kept pointer between stages", 200, between_stages,
         [](Instance& b) { b.y = 150; }},
        {"moved by its own handler", 200, itself, [](Instance& b) { b.y = 150; }},
        {"moved through with() by another's handler", 200, the_walker,
         [](Instance& b) { with(b.id, [](Instance& i) { i.y = 150; }); }},
        {"moved through instance_get by another's handler", 200, the_walker,
         [](Instance& b) { instance_get(b.id)->y = 150; }},
        {"shrunk by its own handler", 200, itself,
         [](Instance& b) { b.y = 150, b.image_xscale = 1; }},
        {"grown by its own handler", 1, itself,
         [](Instance& b) { b.y = 150, b.image_xscale = 200; }},
    };
    for (const Case& c : cases) {
        Runner rr;
        RunnerScope scope2(rr);
        rr.errors.quiet = true;
        rr.collision_check = true;
        rr.assets.sprites = r.assets.sprites;
        rr.objects.add<Body>(obj_solidtop, "obj_solidtop");
        rr.objects.add<Body>(obj_solid, "obj_solid", obj_solidtop);
        rr.objects.add<Body>(obj_slope, "obj_slope");
        rr.objects.add<Body>(obj_walker, "obj_walker");
        start_in_room(rr, 4000);
        auto put = [&](int obj, int sprite, double x, double y) {
            Instance* i = rr.create(x, y, obj);
            i->sprite_index = sprite;
            return i;
        };
        // Enough walkers and tiles that the grid answers.
        for (int k = 0; k < 8; ++k) put(obj_walker, spr_npcmask, 300 + 40 * k, 40);
        for (int k = 0; k < 8; ++k) put(obj_solid, spr_block, 1000 + 16 * k, 220);
        Instance* big = put(obj_solid, spr_block, 40, 40);
        big->image_xscale = c.xscale;
        Instance* walker = put(obj_walker, spr_npcmask, 100, 150);
        CollisionWorld& w = collision_world(rr);
        // Everything filed where it stands.
        EXPECT_EQ(w.rectangle(rr, 50, 40, 51, 41, obj_solid, true, nullptr), big) << c.what;
        EXPECT_EQ(w.rectangle(rr, 50, 150, 51, 151, obj_solid, true, nullptr), nullptr) << c.what;
        auto looks = [&] {
            const int several[] = {obj_walker, obj_solid, obj_solidtop};
            Instance* got[3];
            w.rectangles(rr, 40, 150, 60, 151, several, true, nullptr, got);
            EXPECT_EQ(got[1], big) << c.what;
            EXPECT_EQ(got[2], big) << c.what;
            EXPECT_EQ(w.point(rr, 55, 152, obj_solid, true, nullptr), big) << c.what;
            EXPECT_EQ(w.line(rr, 50, 100, 50, 160, obj_solidtop, true, nullptr), big) << c.what;
            EXPECT_EQ(w.place(rr, *walker, 50, 150, obj_solid), big) << c.what;
            EXPECT_EQ(w.rectangle(rr, 50, 40, 51, 41, obj_solid, true, nullptr), nullptr)
                << c.what << ": not where it was";
            std::vector<Instance*> near;
            const int solids[] = {obj_solid};
            w.candidates(rr, PixelBox{40, 150, 60, 151}, solids, near);
            EXPECT_NE(std::find(near.begin(), near.end(), big), near.end()) << c.what;
        };
        if (c.runs == between_stages) {
            rr.end_stage();
            c.change(*big);
            looks();
        } else {
            rr.with_instance(c.runs == itself ? *big : *walker, [&](Instance&) {
                c.change(*big);
                looks();
            });
        }
    }
}

// A collision event's partners: only instances of the objects asked for (children
// included), in list order, and every one of them whose box meets the area.
TEST_F(CollisionTest, CandidatesOfSomeObjects) {
    r.room.width = 4000;
    r.room.height = 240;
    r.collision_check = true;
    for (int k = 0; k < 30; ++k) {
        const int kinds[] = {obj_solid, obj_walker, obj_runner, obj_zone, obj_slope};
        make(kinds[k % 5], 90 + 7 * k, 100 + (k % 3) * 5);
    }
    Instance* big = make(obj_solidtop, 0, 110);
    big->image_xscale = 200;
    CollisionWorld& w = collision_world(r);
    struct Case {
        const char* what;
        std::vector<int> objs;
        PixelBox area;
    };
    const Case cases[] = {
        {"walkers and their children", {obj_walker}, {100, 100, 180, 120}},
        {"a parent takes its children", {obj_solidtop}, {100, 100, 180, 120}},
        {"two objects", {obj_zone, obj_slope}, {100, 100, 300, 120}},
        {"every object", {all}, {80, 90, 200, 130}},
        {"none near", {obj_walker}, {2000, 0, 2100, 50}},
        {"an object without instances", {obj_killzone}, {0, 0, 3999, 239}},
    };
    std::vector<Instance*> got;
    for (const Case& c : cases) {
        r.with_instance(*r.instance_list()[3],
                        [&](Instance&) { w.candidates(r, c.area, c.objs, got); });
        auto of = [&](const Instance* i) {
            return std::any_of(c.objs.begin(), c.objs.end(), [&](int t) {
                return t == all || r.objects.is_a(i->object_index, t);
            });
        };
        EXPECT_TRUE(std::all_of(got.begin(), got.end(), of)) << c.what;
        EXPECT_TRUE(std::is_sorted(
            got.begin(), got.end(),
            [](const Instance* a, const Instance* b) { return a->rt.order < b->rt.order; }))
            << c.what;
        for (const auto& p : r.instance_list()) {
            if (of(p.get()) && bounding_box(r.assets, *p).meets(c.area)) {
                EXPECT_NE(std::find(got.begin(), got.end(), p.get()), got.end())
                    << c.what << ": instance " << p->id;
            }
        }
    }
}

// A precise mask per frame follows the image index, within a stage too; a single mask does
// not change with it.
// A 16 x 16 sprite with a precise mask per frame: its left half, then its right half.
SpriteAsset halves_sprite() {
    SpriteAsset two = box_sprite(16, 16, 0, 0, 0, 0, 15, 15);
    two.mask_kind = MaskKind::Precise;
    two.separate_masks = true;
    std::vector<std::uint8_t> left(256, 0), right(256, 0);
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 8; ++i) left[j * 16 + i] = right[j * 16 + 8 + i] = 1;
    }
    two.masks = {left, right};
    return two;
}

TEST_F(CollisionTest, MaskPerFrameFollowsTheImage) {
    const SpriteAsset two = halves_sprite();
    SpriteAsset one = two;
    one.masks = {two.masks[0]};
    r.assets.sprites.push_back(two);
    r.assets.sprites.push_back(one);
    const int spr_two = static_cast<int>(r.assets.sprites.size()) - 2, spr_one = spr_two + 1;
    r.collision_check = true;
    for (int k = 0; k < 8; ++k) make(obj_zone, 16 * k, 0);
    Instance* per_frame = make(obj_walker, 100, 100);
    per_frame->sprite_index = spr_two;
    Instance* single = make(obj_walker, 200, 100);
    single->sprite_index = spr_one;
    struct Case {
        double frame;
        Instance* at_left;   // what a point in the left halves finds
        Instance* at_right;  // and one in the right halves
    };
    const Case cases[] = {{0, per_frame, nullptr},
                          {1, nullptr, per_frame},
                          {2.5, per_frame, nullptr},
                          {1.25, nullptr, per_frame}};
    CollisionWorld& w = collision_world(r);
    for (const Case& c : cases) {
        r.with_instance(*per_frame, [&](Instance&) {
            per_frame->image_index = single->image_index = c.frame;
            EXPECT_EQ(w.point(r, 103, 105, obj_walker, true, nullptr), c.at_left) << c.frame;
            EXPECT_EQ(w.point(r, 112, 105, obj_walker, true, nullptr), c.at_right) << c.frame;
            EXPECT_EQ(w.point(r, 203, 105, obj_walker, true, nullptr), single) << c.frame;
            EXPECT_EQ(w.point(r, 212, 105, obj_walker, true, nullptr), nullptr) << c.frame;
        });
    }
    // The frame changed between stages, where its placement did not: more walkers, so that
    // the grid answers.
    r.collision_check = false;
    for (int k = 0; k < 4; ++k) make(obj_walker, 300, 200);
    for (const Case& c : cases) {
        r.end_stage();
        per_frame->image_index = c.frame;
        EXPECT_EQ(w.point(r, 103, 105, obj_walker, true, nullptr), c.at_left) << c.frame;
        EXPECT_EQ(w.point(r, 112, 105, obj_walker, true, nullptr), c.at_right) << c.frame;
    }
}

// A target with no instance finds nothing, placed masks included, and finds one as soon as
// it is made.
TEST_F(CollisionTest, TargetWithoutInstances) {
    r.collision_check = true;
    for (int k = 0; k < 8; ++k) make(obj_zone, 16 * k, 0);
    Instance* walker = make(obj_walker, 100, 100);
    CollisionWorld& w = collision_world(r);
    r.with_instance(*walker, [&](Instance&) {
        EXPECT_EQ(w.place(r, *walker, 100, 100, obj_solidtop), nullptr);
        EXPECT_FALSE(place_meeting(100, 100, obj_solidtop));
        EXPECT_EQ(w.rectangle(r, 90, 90, 130, 130, obj_solidtop, true, nullptr), nullptr);
        Instance* floor = make(obj_solid, 100, 110);  // a child of the target
        EXPECT_EQ(w.place(r, *walker, 100, 100, obj_solidtop), floor);
        EXPECT_TRUE(place_meeting(100, 100, obj_solidtop));
        EXPECT_EQ(w.rectangle(r, 90, 90, 130, 130, obj_solidtop, true, nullptr), floor);
    });
}

TEST_F(CollisionTest, InstanceBoxFollowsEveryPlacementChange) {
    r.room.width = 640;
    r.room.height = 240;
    for (int k = 0; k < 6; ++k) make(obj_solid, 16 * k, 200);  // a grid to cache masks in
    Instance* i = make(obj_walker, 100, 100);
    const std::pair<const char*, void (*)(Instance&)> changes[] = {
        {"as placed", [](Instance&) {}},
        {"moved a fraction", [](Instance& w) { w.x += 0.4; }},
        {"moved past a half", [](Instance& w) { w.x += 0.2; }},
        {"mirrored", [](Instance& w) { w.image_xscale = -1; }},
        {"stretched", [](Instance& w) { w.image_yscale = 2.5; }},
        {"turned", [](Instance& w) { w.image_angle = 30; }},
        {"another sprite", [](Instance& w) { w.sprite_index = spr_playerbig; }},
        {"a mask of its own", [](Instance& w) { w.mask_index = spr_pole; }},
        {"no mask at all", [](Instance& w) { w.sprite_index = w.mask_index = -1; }},
    };
    for (const auto& [what, change] : changes) {
        change(*i);
        // A query first, so that the world holds a mask for the placement before.
        collision_rectangle(0, 0, 640, 240, obj_walker, false, false);
        change(*i);
        EXPECT_EQ(instance_box(*i), bounding_box(r.assets, *i)) << what;
        collision_rectangle(0, 0, 640, 240, obj_walker, false, false);
        EXPECT_EQ(instance_box(*i), bounding_box(r.assets, *i)) << what << ", asked again";
        EXPECT_EQ(bbox_right(*i), bounding_box(r.assets, *i).right) << what;
        r.end_stage();
    }
}

// place_meeting takes the caller's own mask as the grid keeps it, placed where it asks: that
// mask must follow each change of the caller made since the grid last looked at it, in
// whichever way the caller was made, moved, reshaped, deactivated or destroyed.
TEST_F(CollisionTest, PlacedMaskFollowsTheCaller) {
    r.assets.sprites.push_back(halves_sprite());
    const int spr_two = static_cast<int>(r.assets.sprites.size()) - 1;
    r.room.width = 640;
    r.room.height = 240;
    // Posts one pixel apart in height and place: a mask a pixel off meets another set.
    for (int k = 0; k < 12; ++k) make(obj_solid, 60 + 7 * k, 100 + k % 4);
    Instance* i = make(obj_walker, 100, 60);
    const std::pair<const char*, void (*)(Runner&, Instance*&)> changes[] = {
        {"as placed", [](Runner&, Instance*&) {}},
        {"moved a fraction", [](Runner&, Instance*& w) { w->x += 0.4; }},
        {"moved past a half", [](Runner&, Instance*& w) { w->x += 0.2; }},
        {"mirrored", [](Runner&, Instance*& w) { w->image_xscale = -1; }},
        {"stretched", [](Runner&, Instance*& w) { w->image_yscale = 2.5; }},
        {"flipped", [](Runner&, Instance*& w) { w->image_yscale = -1; }},
        {"turned", [](Runner&, Instance*& w) { w->image_angle = 30; }},
        {"turned back", [](Runner&, Instance*& w) { w->image_angle = 0; }},
        {"another sprite", [](Runner&, Instance*& w) { w->sprite_index = spr_playerbig; }},
        {"a mask of its own", [](Runner&, Instance*& w) { w->mask_index = spr_pole; }},
        {"a mask per frame",
         [](Runner&, Instance*& w) {
             w->mask_index = -1, w->sprite_index = 6;
             w->image_xscale = w->image_yscale = 1;
         }},
        {"the next frame", [](Runner&, Instance*& w) { w->image_index = 1; }},
        {"no mask at all", [](Runner&, Instance*& w) { w->sprite_index = w->mask_index = -1; }},
        {"a mask again", [](Runner&, Instance*& w) { w->sprite_index = spr_npcmask; }},
        {"deactivated", [](Runner& rr, Instance*& w) { rr.set_active(*w, false); }},
        {"active again, mirrored",
         [](Runner& rr, Instance*& w) {
             rr.set_active(*w, true);
             w->image_xscale = 1;
         }},
        {"made in this step",
         [](Runner& rr, Instance*& w) {
             w = rr.create(w->x, w->y, obj_walker);
             w->sprite_index = spr_playerbig;
         }},
        {"another object",
         [](Runner& rr, Instance*& w) {
             const int id = w->id;
             rr.change(*w, obj_runner, false);
             w = rr.find_id(id);
         }},
        {"destroyed in this step",
         [](Runner& rr, Instance*& w) {
             w->image_xscale = 2;
             rr.destroy(*w, false);
         }},
    };
    ASSERT_EQ(spr_two, 6);
    CollisionWorld& w = collision_world(r);
    int hits = 0;
    for (const auto& [what, change] : changes) {
        // A query first, so that the grid holds a mask for the caller as it was.
        w.place(r, *i, i->x, i->y + 30, obj_solid);
        change(r, i);
        r.with_instance(*i, [&](Instance&) {
            for (double x = 40; x <= 170; x += 1.5) {
                for (double y : {84.0, 85.5, 86.0, 88.0}) {
                    w.broad_phase = false;
                    Instance* full = w.place(r, *i, x, y, obj_solid);
                    w.broad_phase = true;
                    Instance* got = w.place(r, *i, x, y, obj_solid);
                    EXPECT_EQ(got, full) << what << " at " << x << ", " << y;
                    hits += full != nullptr;
                }
            }
        });
    }
    EXPECT_GT(hits, 100) << "the posts are met";
}

// A change made to an instance between stages, by no handler, is seen by the next stage's
// queries through the grid: each change below takes the mask's far corner out of the cells
// it was filed under, so only filing it again finds it there.
TEST_F(CollisionTest, ChangesBetweenStagesAreFiledAgain) {
    r.assets.sprites.push_back(box_sprite(200, 16, 0, 0, 0, 0, 199, 15));
    const int spr_wide = static_cast<int>(r.assets.sprites.size()) - 1;
    r.room.width = 640;
    r.room.height = 480;
    // More of the object than a target answered instance by instance.
    for (int k = 0; k < 6; ++k) make(obj_zone, 600, 20 * k);
    using Change = void (*)(Instance&);
    const struct {
        const char* what;
        Change before, change;
    } cases[] = {
        {"moved across", [](Instance&) {}, [](Instance& i) { i.x += 150; }},
        {"moved down", [](Instance&) {}, [](Instance& i) { i.y += 150; }},
        {"stretched across", [](Instance&) {}, [](Instance& i) { i.image_xscale = 12; }},
        {"stretched down", [](Instance&) {}, [](Instance& i) { i.image_yscale = 12; }},
        {"turned", [](Instance& i) { i.image_xscale = 12; },
         [](Instance& i) { i.image_angle = 270; }},
        {"another sprite", [](Instance&) {},
         [](Instance& i) {
             i.sprite_index = static_cast<int>(runner().assets.sprites.size()) - 1;
         }},
        {"a mask of its own", [](Instance&) {},
         [](Instance& i) { i.mask_index = static_cast<int>(runner().assets.sprites.size()) - 1; }},
    };
    ASSERT_EQ(spr_wide, 6);
    CollisionWorld& w = collision_world(r);
    for (const auto& c : cases) {
        Instance* i = make(obj_zone, 40, 40);
        c.before(*i);
        const PixelBox old = bounding_box(r.assets, *i);
        EXPECT_EQ(w.rectangle(r, old.left, old.top, old.right, old.bottom, obj_zone, true, nullptr),
                  i)
            << c.what << ": filed where it was";
        r.end_stage();
        c.change(*i);
        const PixelBox now = bounding_box(r.assets, *i);
        const int x = now.right, y = now.bottom;
        ASSERT_TRUE(x > old.right + 64 || y > old.bottom + 64) << c.what << ": a far corner";
        EXPECT_EQ(w.rectangle(r, x, y, x, y, obj_zone, true, nullptr), i) << c.what;
        r.destroy(*i, false);
        r.end_stage();
    }
}

TEST_F(CollisionTest, CollisionEvents) {
    r.rooms[0].instances = {};
    r.start(0);
    make(obj_runner, 20, 20);                    // child of walker: inherits the solidtop handler
    Instance* top = make(obj_solidtop, 10, 30);  // rows 30..33
    Instance* solid = make(obj_solid, 20, 28);
    make(obj_walker, 22, 20);
    make(obj_zone, 20, 20);  // overlaps, but nobody handles it
    r.step();
    // obj_runner handles obj_solidtop (inherited) and obj_solid (its own): a partner that is
    // both runs both, in ascending target order.
    EXPECT_EQ(take(), (Log{"obj_walker:top other=" + std::to_string(top->id),
                           "obj_walker:top other=" + std::to_string(solid->id),
                           "obj_runner:top other=" + std::to_string(top->id),
                           "obj_runner:top other=" + std::to_string(solid->id),
                           "obj_runner:solid other=" + std::to_string(solid->id)}))
        << "owners by object index, partners in list order, each target its own event";
    r.step();
    EXPECT_EQ(take().size(), 5u) << "once per pair and target per step";
}

TEST_F(CollisionTest, BothSidesAndDestruction) {
    r.start(0);
    Instance* z1 = make(obj_killzone, 96, 100);
    Instance* w = make(obj_fragile, 100, 100);
    Instance* z2 = make(obj_killzone, 98, 100);
    const std::string wid = std::to_string(w->id);
    r.step();
    // The zones (object 6) run first and see the fragile walker (a child of the walker); the
    // walker (object 7) dies at its first zone and runs no more events of its own.
    EXPECT_EQ(take(), (Log{"obj_killzone:walker other=" + wid, "obj_killzone:walker other=" + wid,
                           "obj_fragile:die other=" + std::to_string(z1->id)}));
    (void)z2;
    r.step();
    EXPECT_TRUE(take().empty());
}

TEST_F(CollisionTest, SolidInstanceGoesBackBeforeTheEvent) {
    r.start(0);
    Instance* w = make(obj_walker, 0, 20);
    w->solid = true;
    w->hspeed = 8;               // 8 per step: reaches the block in the second step
    make(obj_solidtop, 20, 35);  // top rows 35..38, columns 20..35
    r.step();
    EXPECT_DOUBLE_EQ(w->x, 8);
    r.step();
    EXPECT_EQ(take().size(), 1u);
    EXPECT_DOUBLE_EQ(w->x, 8) << "put back at xprevious";
}

TEST_F(CollisionTest, OutsideRoomAndBoundary) {
    r.start(0);
    Instance* w = make(obj_walker, 300, 100);  // 295..304; room is 320 wide
    w->hspeed = 8;
    std::vector<std::string> seen;
    for (int s = 0; s < 10; ++s) {
        r.step();
        for (auto& e : take()) seen.push_back(std::to_string(s) + " " + e.substr(0, e.find(' ')));
    }
    // 311..320 touches the edge in step 1 (x 316); wholly outside from x 328 (323..332).
    EXPECT_EQ(seen, (Log{"1 obj_walker:boundary", "3 obj_walker:outside"}));
    w->hspeed = -8;
    seen.clear();
    for (int s = 0; s < 10; ++s) {
        r.step();
        for (auto& e : take()) seen.push_back(e.substr(0, e.find(' ')));
    }
    EXPECT_TRUE(seen.empty()) << "back in: no Outside Room, and no second edge event";
    w->hspeed = 8;
    for (int s = 0; s < 10; ++s) r.step();
    seen.clear();
    for (auto& e : take()) seen.push_back(e.substr(0, e.find(' ')));
    EXPECT_EQ(seen, (Log{"obj_walker:boundary", "obj_walker:outside"})) << "again after re-entry";
    Instance* born_out = make(obj_walker, -100, 100);
    r.step();
    r.step();
    ASSERT_EQ(take().size(), 1u) << "created outside: once";
    born_out->sprite_index = -1;
}

TEST_F(CollisionTest, ActivateRegion) {
    Instance* in = make(obj_solid, 10, 10);    // 10..25
    Instance* edge = make(obj_solid, 90, 10);  // 90..105 crosses x 100
    Instance* bare = make(obj_zone, 50, 50);
    bare->sprite_index = -1;
    for (Instance* i : {in, edge, bare}) r.set_active(*i, false);
    instance_activate_region(0, 0, 100, 100, true);
    EXPECT_TRUE(in->rt.active);
    EXPECT_FALSE(edge->rt.active);
    EXPECT_TRUE(bare->rt.active) << "by x, y without a mask";
}

// Region activation walks the list only as far as the last inactive instance, by the count the
// world keeps: whatever made or unmade an inactive one, the count stays true and the walk still
// reaches each of them, the one made last included.
TEST_F(CollisionTest, ActivateRegionReachesEveryInactiveInstance) {
    struct Case {
        const char* what;
        std::function<void(Instance& first, Instance& second)> change;
    };
    const Case cases[] = {
        {"as deactivated", [](Instance&, Instance&) {}},
        {"an inactive one destroyed",
         [&](Instance& first, Instance&) {
             r.with_instance(first, [](Instance&) { instance_destroy(); });
             r.end_stage();
         }},
        {"an inactive one destroyed and activated in its stage",
         [&](Instance& first, Instance&) {
             r.with_instance(first, [](Instance&) { instance_destroy(); });
             r.set_active(first, true);
             r.end_stage();
         }},
        {"an inactive one changed to another object",
         [&](Instance&, Instance& second) {
             r.with_instance(second, [](Instance&) { instance_change(obj_zone, false); });
             r.end_stage();
         }},
        {"one activated and deactivated again",
         [&](Instance& first, Instance&) {
             r.set_active(first, true);
             r.set_active(first, false);
         }},
        {"all deactivated", [](Instance&, Instance&) { instance_deactivate_all(false); }},
    };
    auto inactive = [&] {
        std::size_t n = 0;
        for (const auto& i : r.instance_list()) n += !i->rt.active && !i->rt.destroyed ? 1 : 0;
        return n;
    };
    for (const Case& c : cases) {
        Instance* first = make(obj_solid, 10, 10);
        Instance* second = make(obj_solid, 30, 10);
        for (int k = 0; k < 20; ++k) make(obj_zone, 8 * k, 60);
        Instance* last = make(obj_zone, 200, 100);
        for (Instance* i : {first, second, last}) r.set_active(*i, false);
        c.change(*first, *second);
        EXPECT_EQ(r.inactive_count(), inactive()) << c.what;
        instance_activate_region(0, 0, 320, 240, true);
        EXPECT_EQ(inactive(), 0u) << c.what;
        EXPECT_EQ(r.inactive_count(), 0u) << c.what;
        instance_destroy(all);
        r.end_stage();
    }
}

// A zone's events as its handler moves, makes, changes or destroys instances during the stage:
// partners are taken in list order past the last one an event ran for, each where it is when
// its turn comes; instances made during the stage take no part in it.
TEST_F(CollisionTest, HandlersChangingTheRoomDuringTheCollisionStage) {
    struct Case {
        const char* what;
        // Given the zone and the walkers (w[0..3] on the zone, w[4] far away), what the zone's
        // first event does.
        std::function<void(Instance& zone, std::vector<Instance*>& w)> first_event;
        std::vector<int> partners;  // the walkers the zone's events run for, in order
    };
    auto far_away = [](Instance& i) { i.x = 280, i.y = 200; };
    auto onto_zone = [](Instance& i) { i.x = 104, i.y = 100; };
    const Case cases[] = {
        {"nothing changes", [](Instance&, auto&) {}, {0, 1, 2, 3}},
        {"a later partner moved away",
         [&](Instance&, auto& w) { far_away(*runner().first(w[2]->id)); },
         {0, 1, 3}},
        {"a far walker moved onto the zone",
         [&](Instance&, auto& w) { onto_zone(*runner().first(w[4]->id)); },
         {0, 1, 2, 3, 4}},
        {"the partner that ran moved along the zone: no second event",
         [&](Instance&, auto& w) { runner().first(w[0]->id)->x = 110; },
         {0, 1, 2, 3}},
        {"the zone moved onto the far walker",
         [&](Instance& zone, auto&) { zone.x = 272, zone.y = 192; },
         {0, 4}},
        {"a later partner changed into a walker: the new one takes no part",
         [&](Instance&, auto& w) {
             runner().with_instance(*runner().first(w[2]->id),
                                    [](Instance&) { instance_change(obj_walker, false); });
         },
         {0, 1, 3}},
        {"a walker made on the zone takes no part",
         [&](Instance&, auto&) { runner().create(104, 100, obj_walker); },
         {0, 1, 2, 3}},
        {"a later partner destroyed still meets the zone this stage",
         [&](Instance&, auto& w) { runner().destroy(*runner().first(w[1]->id)); },
         {0, 1, 2, 3}},
    };
    r.start(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Instance*> w;
        for (int k = 0; k < 4; ++k) w.push_back(make(obj_walker, 102 + k, 100));
        w.push_back(make(obj_walker, 276, 196));
        make(obj_killzone, 100, 100);
        std::vector<int> ids;
        for (Instance* i : w) ids.push_back(i->id);
        bool first = true;
        g_on_walker = [&] {
            if (!first) return;
            first = false;
            c.first_event(*runner().self(), w);
        };
        r.step();
        Log want;
        for (int k : c.partners) {
            want.push_back("obj_killzone:walker other=" + std::to_string(ids[k]));
        }
        EXPECT_EQ(take(), want);
        g_on_walker = nullptr;
        for (Instance* i : r.resolve(all)) r.destroy(*i, false);
        r.step();
    }
}

}  // namespace
