// The baseline of a game's frame: a plain full-screen copy of the picture it drew (nearest,
// one tint), which the frame's own drawing paths do not share, so a ratio to it tracks them
// on a busy machine.
#pragma once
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
        // The copy never smooths, whatever the game left interpolation at.
        const bool smooth = g_.interpolation();
        g_.set_interpolation(false);
        g_.surface_set_target(dst_);
        g_.draw_surface(src_, 0, 0);
        g_.surface_reset_target();
        g_.set_interpolation(smooth);
    }

private:
    engine::Renderer& g_;
    int src_ = -1, dst_ = -1;
};

}  // namespace bench
