// The baseline of a game's frame: a plain copy of the picture it drew, pixel for pixel into
// another surface. No drawing path takes part in it, so a ratio to it tracks the frame's
// own paths on a busy machine, whatever they speed up.
#pragma once
#include <algorithm>

#include "engine/gfx/renderer.h"

namespace bench {

class FrameCopy {
public:
    // The renderer's finished picture becomes the copy's source.
    explicit FrameCopy(engine::Renderer& g) : g_(g) {
        const engine::Image& frame = g.frame();
        src_ = g.surface_create(frame.width, frame.height);
        dst_ = g.surface_create(frame.width, frame.height);
        *g.surface(src_) = frame;
    }
    void run() {
        const engine::Image& from = *g_.surface(src_);
        engine::Image& to = *g_.surface(dst_);
        std::copy(from.pixels.begin(), from.pixels.end(), to.pixels.begin());
    }

private:
    engine::Renderer& g_;
    int src_ = -1, dst_ = -1;
};

}  // namespace bench
