// The instance base: the runner's built-in instance variables. Game objects derive from
// it (parents are base classes) and add their own variables as typed members.
#pragma once
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int noone = -4;
inline constexpr int all = -3;
inline constexpr int self_ = -1;   // the runner's `self` keyword value
inline constexpr int other_ = -2;  // the runner's `other` keyword value
inline constexpr int kFirstInstanceId = 100000;

// Receives an object's own variables for the state dump and for debugging.
class VarSink {
public:
    virtual ~VarSink() = default;
    virtual void number(std::string_view name, double value) = 0;
    virtual void text(std::string_view name, std::string_view value) = 0;
};

// One alarm slot: assignment rounds to whole steps (halves to even); -1 is idle.
class Alarm {
public:
    Alarm& operator=(double steps);
    operator int() const { return steps_; }  // NOLINT: reads like the runner's variable
    int steps() const { return steps_; }

private:
    int steps_ = -1;
};

class Instance {
public:
    Instance() = default;
    Instance(const Instance&) = default;
    Instance& operator=(const Instance&) = default;
    virtual ~Instance() = default;

    // Lists the object's own variables (name and value) for the state dump.
    virtual void describe(VarSink&) const {}
    // Sets one of the object's own variables by name; false when it has none of that name.
    virtual bool set_variable(std::string_view, double) { return false; }
    // The same for a text variable.
    virtual bool set_text_variable(std::string_view, std::string_view) { return false; }

    int id = 0;
    int object_index = -1;

    double x = 0, y = 0;
    double xprevious = 0, yprevious = 0;
    double xstart = 0, ystart = 0;

    // Motion: hspeed/vspeed are the stored vector; speed and direction are derived.
    double hspeed = 0, vspeed = 0;
    double friction = 0, gravity = 0, gravity_direction = 270;
    double speed() const { return std::hypot(hspeed, vspeed); }
    double direction() const;
    void set_speed(double s);
    void set_direction(double degrees);
    void motion_set(double degrees, double s);

    int sprite_index = -1;
    double image_index = 0;
    double image_speed = 1;
    double image_xscale = 1, image_yscale = 1;
    double image_angle = 0;
    double image_alpha = 1;
    int image_blend = 0xFFFFFF;
    int mask_index = -1;
    // Frame count of sprite_index, 0 without a sprite (defined with the built-ins: it reads
    // the current runner's sprites).
    int image_number() const;

    double depth = 0;
    bool visible = true;
    bool solid = false;
    bool persistent = false;

    std::array<Alarm, 12> alarm{};

    // Runner bookkeeping: engine modules read and write it, game code only reads it
    // through destroyed() / active() and the instance functions.
    struct Runtime {
        bool destroyed = false;
        bool destroying = false;  // inside its own Destroy event
        bool active = true;
        bool outside = false;     // last Outside Room state
        bool boundary = false;    // last Intersect Boundary state
        unsigned born_stage = 0;  // stage serial at creation: not in that stage's snapshot
        long long order = 0;      // position in the instance list (creation order)
        int grid_slot = -1;       // its entry in the collision grid (collision module)
        double direction = 0;     // kept for a zero-length motion vector
    } rt;
    bool destroyed() const { return rt.destroyed; }
    bool active() const { return rt.active; }
};

// Gives `to` the value of each variable of `from` that `to` has by the same name (what an
// instance keeps when instance_change gives it another object).
void copy_variables(const Instance& from, Instance& to);

}  // namespace engine
