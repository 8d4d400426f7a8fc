#include <algorithm>

#include "engine/gfx/raster.h"
#include "engine/platform/window.h"

namespace engine {

void fit_picture(const Image& frame, int w, int h, bool keep_aspect, Image& out) {
    if (!keep_aspect || frame.width <= 0 || frame.height <= 0) {
        scale_nearest(frame, out, w, h);
        return;
    }
    // Largest size with the picture's aspect that fits, centred on black.
    int fw = w, fh = static_cast<int>(static_cast<long long>(w) * frame.height / frame.width);
    if (fh > h) {
        fh = h;
        fw = static_cast<int>(static_cast<long long>(h) * frame.width / frame.height);
    }
    Image scaled;
    scale_nearest(frame, scaled, fw, fh);
    out = Image(std::max(w, 0), std::max(h, 0), 0xFF000000u);
    int ox = (w - fw) / 2, oy = (h - fh) / 2;
    for (int y = 0; y < fh; ++y) {
        const std::uint32_t* row = scaled.pixels.data() + static_cast<std::size_t>(y) * fw;
        std::copy(row, row + fw, &out.at(ox, oy + y));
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
    int w = fullscreen_ ? display_w : width_, h = fullscreen_ ? display_h : height_;
    fit_picture(frame, w, h, fullscreen_, window_image);
}

void HeadlessWindow::show_message(const std::string& text, const Image&) {
    messages.push_back(text);
}

}  // namespace engine
