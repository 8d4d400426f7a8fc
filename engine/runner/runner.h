// The runner: owns the rooms, the live world (engine/world/world.h) and every subsystem's
// state, and runs the step loop. Game code reaches the current runner only through the
// built-ins of engine/api/, which carry the runner's own names; the program's start-up
// builds the runner and hands registration its registry().
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/assets.h"
#include "engine/core/direction_turn.h"
#include "engine/core/ds.h"
#include "engine/core/errors.h"
#include "engine/core/event.h"
#include "engine/core/game_state.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/room.h"
#include "engine/core/scripts.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/platform/platform.h"
#include "engine/settings/ini.h"
#include "engine/world/world.h"

namespace engine {

class Runner : public World {
public:
    Runner();
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // ---- content ----------------------------------------------------------------------
    std::vector<RoomDef> rooms;  // the room order; index = room id
    RoomCode room_code;
    InstanceCode instance_code;
    GameHooks hooks;
    int find_room(std::string_view name) const;
    // What registration fills: the objects, scripts, room and instance code and hooks.
    Registry registry() { return {objects, scripts, room_code, instance_code, hooks}; }

    // ---- subsystems --------------------------------------------------------------------
    Input input;
    Random rng;
    DsStore ds;
    ScriptTable scripts;
    Renderer gfx;
    Mixer audio;
    Platform platform;
    IniFile ini;  // the settings file opened by FS_ini_open
    std::unique_ptr<GameState> game;
    // One state of each extension type per runner, made on first use.
    ExtensionState& extension(std::type_index type, std::unique_ptr<ExtensionState> (*make)()) {
        auto& slot = extensions_[type];
        if (!slot) slot = make();
        return *slot;
    }
    template <class T>
    T& extension() {
        return static_cast<T&>(
            extension(typeid(T), [] { return std::unique_ptr<ExtensionState>(new T()); }));
    }

    // ---- built-in globals --------------------------------------------------------------
    double score = 0;
    double health = 100;
    double fps = 60;
    double current_time = 0;    // milliseconds since start
    double delta_time = 16667;  // microseconds since the previous step

    // ---- life cycle --------------------------------------------------------------------
    // Runs the extension start-up scripts and enters `first_room` (Game Start included).
    void start(int first_room);
    // Runs one step. `elapsed_us` feeds current_time/delta_time (a fixed 16667 headless).
    void step(double elapsed_us = 16667);
    // step() in its two halves, for timing them apart: the logic (every stage from Begin
    // Step to End Step, particles and the view) and then the frame (the draw stages). Called
    // in this order they do exactly what step() does.
    void step_logic(double elapsed_us = 16667);
    void step_frame();
    bool running() const { return running_; }
    // Ends the game now (Room End, Game End, extension final scripts) if still running.
    void shutdown();

    // ---- instances ---------------------------------------------------------------------
    Instance* create(double x, double y, int obj);  // runs Create before returning
    Instance* create_placed(const PlacedInstance& p);
    void destroy(Instance& inst, bool run_event = true);
    void change(Instance& inst, int obj, bool perform);

    // ---- rooms and game ----------------------------------------------------------------
    void room_goto(int room_index);
    void game_end();
    void game_restart();
    int first_room() const { return first_room_; }
    // Runner notes (not errors): printed to stderr unless errors.quiet, and kept.
    void note(const std::string& text);
    const std::vector<std::string>& notes() const { return notes_; }

private:
    void enter_room(int index, bool game_start);
    void leave_room(bool all_instances);
    void run_stage(EventType type, int sub, bool by_object);
    void run_keyboard_stage();
    void run_alarm_stages();
    void advance_animation();
    void apply_motion();
    void finish_step();
    void do_restart();
    bool frame_due_ = false;  // step_logic ran to its end: the frame is drawn
    void request_abort(Abort a);
    std::vector<Instance*> by_depth(bool front_to_back) const;
    void init_instance(Instance& inst, int obj, double x, double y);

    std::map<std::type_index, std::unique_ptr<ExtensionState>> extensions_;
    DirectionTurn gravity_turn_;  // the motion stage's cos/sin of the last gravity direction
    std::vector<std::string> notes_;
    std::vector<int> noted_skips_;  // placed ids whose skip was noted
    int next_id_ = kFirstInstanceId;
    int first_room_ = 0;
    int pending_room_ = -1;
    bool running_ = false;
    bool ending_ = false;  // inside Game End / final scripts: game_end() is ignored
};

// The current runner (set by RunnerScope). Game code and the api functions use it.
Runner& runner();
bool has_runner();

class RunnerScope {
public:
    explicit RunnerScope(Runner& r);
    ~RunnerScope();
    RunnerScope(const RunnerScope&) = delete;
    RunnerScope& operator=(const RunnerScope&) = delete;

private:
    Runner* previous_;
};

// The current runner's renderer, drawing from the runner's assets.
Renderer& gfx();

}  // namespace engine
