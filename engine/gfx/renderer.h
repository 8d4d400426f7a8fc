// Software renderer state (surfaces, draw state, fonts).
#pragma once

namespace engine {

class Runner;

class Renderer {
public:
};

// The Draw and Draw GUI stages of one step.
void run_draw_stages(Runner& r);

}  // namespace engine
