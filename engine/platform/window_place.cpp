// Where the window goes on the display: the arithmetic, and the placement both backends share.
#include <algorithm>

#include "engine/platform/window.h"

namespace engine {

FitRect centred_window(const FitRect& display, int w, int h) {
    w = std::max(w, 1), h = std::max(h, 1);
    if (display.w <= 0 || display.h <= 0) return {display.x, display.y, w, h};
    FitRect r{0, 0, w, h};
    if (w > display.w || h > display.h) r = fit_rect(w, h, display.w, display.h, true);
    r.w = std::max(r.w, 1), r.h = std::max(r.h, 1);
    return {display.x + (display.w - r.w) / 2, display.y + (display.h - r.h) / 2, r.w, r.h};
}

FitRect window_at(const FitRect& display, int x, int y, int w, int h) {
    // Along one axis: inside the display where the window fits, else at its start.
    const auto keep = [](int pos, int size, int start, int length) {
        if (length <= 0) return pos;  // a display of unknown size: as asked
        return size >= length ? start : std::clamp(pos, start, start + length - size);
    };
    return {keep(x, w, display.x, display.w), keep(y, h, display.y, display.h), w, h};
}

void PlacedWindow::set_size(int w, int h) {
    w = std::max(w, 1), h = std::max(h, 1);
    const bool same = w == wanted_w_ && h == wanted_h_;
    wanted_w_ = w, wanted_h_ = h;
    if (fullscreen_ || !placeable()) return;
    if (same) {  // set every step: keep it cheap
        int cw = 0, ch = 0;
        current_size(cw, ch);
        if (cw == placed_.w && ch == placed_.h) return;
    }
    place_centred();
}

void PlacedWindow::center() {
    if (!fullscreen_ && placeable()) place_centred();
}

void PlacedWindow::set_position(int x, int y) {
    if (fullscreen_ || !placeable()) return;
    placed_ = window_at(display_bounds(), x, y, placed_.w, placed_.h);
    move_resize(placed_);
}

void PlacedWindow::place_centred() {
    placed_ = centred_window(display_bounds(), wanted_w_, wanted_h_);
    move_resize(placed_);
}

}  // namespace engine
