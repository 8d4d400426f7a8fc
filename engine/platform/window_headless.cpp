/*
 * Fits a picture into a window: fit_rect finds the largest centred rectangle with the picture's
 * aspect, bar_rects lists the strips around it, and scale_into fills that rectangle by
 * nearest-neighbour sampling. fit_picture and present_drawn go through prepare_fit, which sizes
 * the target image and blackens the bars before any pixels are written. HeadlessWindow shows
 * nothing: it records each picture's size, counts presents, composes window_image only when
 * keep_window_image is set, and stores messages.
 */
#include <algorithm>

#include "engine/platform/window.h"

namespace engine {

FitRect fit_rect(int frame_w, int frame_h, int w, int h, bool keep_aspect) {
    w = std::max(w, 0), h = std::max(h, 0);
    if (!keep_aspect || frame_w <= 0 || frame_h <= 0) return {0, 0, w, h};
    // Largest size with the picture's aspect that fits, centred.
    int fw = w, fh = static_cast<int>(static_cast<long long>(w) * frame_h / frame_w);
    // Example: 320x200 into 800x800 gives height 500 and {0,150,800,500}; into 800x400 the height
    // 500 is too tall, so it becomes 400, width 640, giving {80,0,640,400}.
    if (fh > h) {
        fh = h;
        fw = static_cast<int>(static_cast<long long>(h) * frame_w / frame_h);
    }
    return {(w - fw) / 2, (h - fh) / 2, fw, fh};
}

int bar_rects(const FitRect& r, int w, int h, FitRect out[4]) {
    int n = 0;
    auto add = [&](int x, int y, int bw, int bh) {
        if (bw > 0 && bh > 0) out[n++] = {x, y, bw, bh};
    };
    // Top and bottom strips span the full width; left and right strips lie only between them, so
    // corners are never counted twice. Clamping keeps a rectangle reaching outside the window
    // inside it, and add drops empty strips.
    const int top = std::clamp(r.y, 0, h), bottom = std::clamp(r.y + r.h, top, h);
    add(0, 0, w, top);
    add(0, bottom, w, h - bottom);
    const int left = std::clamp(r.x, 0, w), right = std::clamp(r.x + r.w, left, w);
    add(0, top, left, bottom - top);
    add(right, top, w - right, bottom - top);
    return n;
}

// An empty list gives false.
bool x_server_has_hardware_gl(const std::vector<std::string>& extensions) {
    for (const std::string& e : extensions)
        if (e == "DRI3" || e == "DRI2" || e == "NV-GLX") return true;
    return false;
}

void scale_into(const Image& frame, const FitRect& r, std::uint32_t* dst, std::size_t stride,
                bool xrgb, std::vector<int>& cols) {
    if (frame.width <= 0 || frame.height <= 0 || r.w <= 0 || r.h <= 0) return;
    cols.resize(static_cast<std::size_t>(r.w));
    // The column map is built once per call; cols comes from the caller so its storage can be
    // reused across frames.
    for (int x = 0; x < r.w; ++x) cols[x] = nearest_source(x, r.w, frame.width);
    std::vector<std::uint32_t> converted(xrgb ? static_cast<std::size_t>(frame.width) : 0);
    const std::uint32_t* prev = nullptr;
    int prev_sy = -1;
    for (int y = 0; y < r.h; ++y) {
        const int sy = nearest_source(y, r.h, frame.height);
        // The stride is in pixels, and r must lie inside dst.
        std::uint32_t* out = dst + static_cast<std::size_t>(r.y + y) * stride + r.x;
        // Upscaling maps neighbouring output rows to one source row, so the row is read and
        // converted once.
        if (sy == prev_sy) {  // a repeated source row: copy the row just made
            std::copy(prev, prev + r.w, out);
            continue;
        }
        const std::uint32_t* in = frame.pixels.data() + static_cast<std::size_t>(sy) * frame.width;
        if (xrgb) {
            // The source row converted first, many pixels at a time, rather than each scaled
            // pixel one by one.
            for (int x = 0; x < frame.width; ++x) converted[x] = xrgb_of(in[x]);
            in = converted.data();
        }
        for (int x = 0; x < r.w; ++x) out[x] = in[cols[x]];
        prev = out, prev_sy = sy;
    }
}

namespace {

// `out` as a w x h window about to show a frame_w x frame_h picture: its bars black; where
// the picture goes.
FitRect prepare_fit(int frame_w, int frame_h, int w, int h, bool keep_aspect, Image& out) {
    w = std::max(w, 0), h = std::max(h, 0);
    const FitRect r = fit_rect(frame_w, frame_h, w, h, keep_aspect);
    // The image is rebuilt only when its size changes; otherwise only the bars are repainted,
    // since the picture area is overwritten anyway.
    if (out.width != w || out.height != h) out = Image(w, h, 0xFF000000u);
    FitRect bars[4];
    const int n = bar_rects(r, w, h, bars);
    for (int i = 0; i < n; ++i)
        for (int y = bars[i].y; y < bars[i].y + bars[i].h; ++y)
            std::fill_n(&out.at(bars[i].x, y), bars[i].w, 0xFF000000u);
    return r;
}

}  // namespace

void fit_picture(const Image& frame, int w, int h, bool keep_aspect, Image& out) {
    const FitRect r = prepare_fit(frame.width, frame.height, w, h, keep_aspect, out);
    std::vector<int> cols;
    scale_into(frame, r, out.pixels.data(), static_cast<std::size_t>(out.width), false, cols);
}

bool HeadlessWindow::open(int w, int h, const std::string& caption) {
    // In full screen, placement waits until set_fullscreen(false) calls place_centred.
    wanted_w_ = std::max(w, 1), wanted_h_ = std::max(h, 1);
    if (!fullscreen_) place_centred();
    caption_ = caption;
    return true;
}

void HeadlessWindow::set_fullscreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    if (!on) place_centred();
}

void HeadlessWindow::present(const Image& frame) {
    last_frame_width = frame.width;
    last_frame_height = frame.height;
    ++presented;
    if (!keep_window_image) return;
    // fullscreen_ is keep_aspect here, so a windowed picture stretches to fill the whole window.
    fit_picture(frame, get_width(), get_height(), fullscreen_, window_image);
}

bool HeadlessWindow::present_drawn(int w, int h,
                                   const std::function<void(const WindowPixels&)>& draw) {
    // Nothing is recorded or counted when it returns false.
    if (!keep_window_image || w <= 0 || h <= 0) return false;
    last_frame_width = w;
    last_frame_height = h;
    ++presented;
    const FitRect r = prepare_fit(w, h, get_width(), get_height(), fullscreen_, window_image);
    if (r.w > 0 && r.h > 0)
        draw({window_image.pixels.data(), static_cast<std::size_t>(window_image.width), r, false});
    return true;
}

void HeadlessWindow::show_message(const std::string& text, const Image&) {
    messages.push_back(text);
}

}  // namespace engine
