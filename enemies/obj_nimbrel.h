// The racing rival of the first level's third mission. It waits in the sky near the start;
// when the player reaches it, it talks, holds the player back through a countdown with its
// fanfare, then flies right at a steady speed to the finish. A player at the finish when it
// arrives gets the mission's lumenite; otherwise it gloats and keeps it. It never hurts.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_nimbrel : engine::Instance {
    static constexpr int index = ids::obj_nimbrel;
    static constexpr std::string_view name = "obj_nimbrel";
    using parent = engine::no_parent;
    double xspeed = 0;  // 0 standing, the race speed while racing
    double ready = 0;   // it has spoken to the player at this stop

    static engine::FieldList<obj_nimbrel> fields();
    void create();
    void step();
    void alarm0();  // the fanfare
    void alarm1();  // the start
    void alarm2();  // the reward
    static void define(engine::ObjectDef& d);

    // Where the course is, in the first level's room.
    static constexpr double kFinishStops = 7424;  // a stop from here on is at the finish
    static constexpr double kFinish = 7856;       // the finish line
    static constexpr double kPrizeX = 7968, kPrizeY = 144;
    static constexpr double kHoldBack = 32;  // the player is kept this far left of it
    static constexpr double kRaceSpeed = 1.875;
    static constexpr double kFanfareDelay = 52, kStartDelay = 256, kPrizeDelay = 64;

private:
    void stand(double px);
    void race(double px);
    void finish(double px);
    void hold_players() const;
};

}  // namespace game
