// A run through the terrain test room for benchmarks: the player runs right over the
// slopes, bridge and ice, jumps the water pit, turns at the far wall, jumps the pit back
// and runs to the start wall. The keys are a fixed script from the room's first step; at
// its end the benchmark restarts the room and the run begins again, so the player never
// stands still.
#pragma once
#include <vector>

#include "engine/runner/headless.h"

namespace bench {

inline constexpr long kTestRoomRunSteps = 600;

inline std::vector<engine::ScriptedKey> test_room_run() {
    constexpr int left = 37, right = 39, jump = 16, spin = 32, run = 17;
    return {{5, run, true},     {5, right, true},   {40, jump, true},    {52, jump, false},
            {236, jump, true},  {256, jump, false}, {312, right, false}, {312, left, true},
            {366, jump, true},  {386, jump, false}, {470, spin, true},   {480, spin, false},
            {590, left, false}, {590, run, false}};
}

}  // namespace bench
