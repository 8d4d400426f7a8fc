// The waving cloth of the checkpoint and goal flags: the flag's sprite drawn in vertical
// strips `part` pixels wide that start about a pixel apart, each lifted by sin(angle + i).
#pragma once
#include "engine/core/instance.h"

namespace game {

// Flag variables shared by the checkpoint and the goal flag.
struct FlagWave {
    double angle = 0;        // wave phase, radians
    double part = 3;         // strip width, pixels
    double wavespeed = 0.2;  // phase advance per step
};

// Draws `self`'s sprite frame `sub` as the waving flag, its left edge at round(x) + dx and
// its top at round(y) + dy: the strips the drawing target shows, and a few beside them.
void draw_waving_flag(const engine::Instance& self, const FlagWave& w, double sub, double dx,
                      double dy);

// The strip counter after k steps, to the bit what adding the step k times from 0 gives,
// found without taking every step.
double strip_counter(long long k);

}  // namespace game
