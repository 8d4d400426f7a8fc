#include "engine/gfx/renderer.h"

namespace engine {

void run_draw_stages(Runner&) {}

}  // namespace engine
