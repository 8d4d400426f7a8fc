// Collision probes around one mover's bounding box: the floor, wall, ceiling and slope
// tests that the player's movement and the NPC step share. Rectangles are tested precisely
// with the mover left out unless a probe says otherwise; a probe gives the first instance
// it meets (instances destroyed earlier in the stage included, as every collision query
// finds them) or nullptr. The mover must be the running self, as for the runner's own
// collision functions.
#pragma once
#include <span>

#include "engine/api/collision.h"
#include "engine/core/instance.h"

namespace game {

// Two slope kinds that fall away in the direction of travel: a mover going right walks
// down `going_right`, one going left walks down `going_left`; it sinks `drop` rows per
// pixel of speed.
struct Downhill {
    int going_right;
    int going_left;
    double drop;
};

class Probe {
public:
    explicit Probe(engine::Instance& self);

    // The mover's bounding box now.
    engine::PixelBox box() const;
    engine::Instance* rect(double x1, double y1, double x2, double y2, int obj, bool precise = true,
                           bool notme = true) const;
    bool meets(double x1, double y1, double x2, double y2, int obj) const {
        return rect(x1, y1, x2, y2, obj) != nullptr;
    }
    // rect() for several targets over one rectangle, their candidates gathered once:
    // out[k] is what rect() gives for objs[k] (precise).
    void rects(double x1, double y1, double x2, double y2, std::span<const int> objs,
               std::span<engine::Instance*> out, bool notme = true) const;
    // The mover's own mask placed at (x, y).
    bool place(double x, double y, int obj) const;

    // A zone over the whole box (water, nets): a plain box test, the mover included.
    engine::Instance* zone(int obj) const;
    // The floor: the bottom row and the row under it, without the outermost columns.
    engine::Instance* floor(int obj) const;
    // floor() for several targets at once: out[k] for objs[k].
    void floors(std::span<const int> objs, std::span<engine::Instance*> out) const;
    // Walls reaching |xspeed| beyond a side of box `b` (the mover's box, taken once for
    // several probes), from `skip_top` rows below its top to `skip_bottom` rows above its
    // bottom.
    engine::Instance* wall_left(const engine::PixelBox& b, double xspeed, int skip_top,
                                int skip_bottom, int obj) const;
    engine::Instance* wall_right(const engine::PixelBox& b, double xspeed, int skip_top,
                                 int skip_bottom, int obj) const;
    // True when a wall of any of `objs` lies there (one gathering for all of them).
    bool any_wall_left(const engine::PixelBox& b, double xspeed, int skip_top, int skip_bottom,
                       std::span<const int> objs) const;
    bool any_wall_right(const engine::PixelBox& b, double xspeed, int skip_top, int skip_bottom,
                        std::span<const int> objs) const;
    // The row above box `b`, without `inset` columns at each side.
    engine::Instance* ceiling(const engine::PixelBox& b, int inset, int obj) const;

    // Raises the mover one row at a time until no slope pixel lies in its lowest twelve
    // rows (outermost columns left out), by at most kMaxRise rows a step: play rises a few
    // rows, and a mover buried deep in a huge slope climbs out over several steps instead
    // of stalling the game in one.
    static constexpr int kMaxRise = 64;
    void rise_out_of_slopes() const;
    // Keeps a mover on a slope it walks down: unless it rises or a floor lies at head
    // height 2 * xspeed ahead, it sinks for each slope pair in turn that lies 4 rows
    // under its mask in its direction of travel.
    void walk_downhill(double xspeed, double yspeed, std::span<const Downhill> slopes) const;

private:
    struct Rect {
        double x1, y1, x2, y2;
    };
    static Rect floor_rect(const engine::PixelBox& b);
    static Rect wall_left_rect(const engine::PixelBox& b, double xspeed, int skip_top,
                               int skip_bottom);
    static Rect wall_right_rect(const engine::PixelBox& b, double xspeed, int skip_top,
                                int skip_bottom);
    engine::Instance* rect(const Rect& q, int obj) const {
        return rect(q.x1, q.y1, q.x2, q.y2, obj);
    }
    bool any(const Rect& q, std::span<const int> objs) const;

    engine::Instance& self_;
    // The box worked out last and what placed it: probes ask for it many times a step, and
    // it changes only when the mover does.
    struct Placed {
        double x, y, xscale, yscale, angle, frame;
        int sprite, mask;
        bool operator==(const Placed&) const = default;
    };
    Placed placed() const;
    mutable bool boxed_ = false;
    mutable Placed box_at_{};
    mutable engine::PixelBox box_;
};

}  // namespace game
