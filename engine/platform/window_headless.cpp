#include <algorithm>

#include "engine/gfx/raster.h"
#include "engine/platform/window.h"

namespace engine {

FitRect fit_rect(int frame_w, int frame_h, int w, int h, bool keep_aspect) {
    w = std::max(w, 0), h = std::max(h, 0);
    if (!keep_aspect || frame_w <= 0 || frame_h <= 0) return {0, 0, w, h};
    // Largest size with the picture's aspect that fits, centred.
    int fw = w, fh = static_cast<int>(static_cast<long long>(w) * frame_h / frame_w);
    if (fh > h) {
        fh = h;
        fw = static_cast<int>(static_cast<long long>(h) * frame_w / frame_h);
    }
    return {(w - fw) / 2, (h - fh) / 2, fw, fh};
}

void fit_picture(const Image& frame, int w, int h, bool keep_aspect, Image& out) {
    const FitRect r = fit_rect(frame.width, frame.height, w, h, keep_aspect);
    if (r.w == w && r.h == h) {
        scale_nearest(frame, out, w, h);
        return;
    }
    Image scaled;
    scale_nearest(frame, scaled, r.w, r.h);
    out = Image(std::max(w, 0), std::max(h, 0), 0xFF000000u);
    for (int y = 0; y < r.h; ++y) {
        const std::uint32_t* row = scaled.pixels.data() + static_cast<std::size_t>(y) * r.w;
        std::copy(row, row + r.w, &out.at(r.x, r.y + y));
    }
}

bool HeadlessWindow::open(int w, int h, const std::string& caption) {
    set_size(w, h);
    caption_ = caption;
    return true;
}

void HeadlessWindow::set_size(int w, int h) {
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
}

void HeadlessWindow::present(const Image& frame) {
    last_frame_width = frame.width;
    last_frame_height = frame.height;
    ++presented;
    if (!keep_window_image) return;
    fit_picture(frame, get_width(), get_height(), fullscreen_, window_image);
}

void HeadlessWindow::show_message(const std::string& text, const Image&) {
    messages.push_back(text);
}

}  // namespace engine
