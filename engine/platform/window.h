// The game window: a narrow interface with an SDL2 backend and a headless backend. The
// renderer hands it finished pictures; the window scales them (nearest neighbour) to its
// own size. Key, mouse and gamepad events are read elsewhere through native_handle().
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"

namespace engine {

struct WindowPixels;

class Window {
public:
    virtual ~Window() = default;

    // Opens (or re-opens) the window; false when the system refuses.
    virtual bool open(int w, int h, const std::string& caption) = 0;
    virtual void set_size(int w, int h) = 0;
    virtual int get_width() const = 0;
    virtual int get_height() const = 0;
    virtual void set_fullscreen(bool on) = 0;
    virtual bool get_fullscreen() const = 0;
    virtual void center() = 0;
    virtual void set_position(int x, int y) = 0;
    virtual void set_caption(const std::string& caption) = 0;
    virtual const std::string& caption() const = 0;
    virtual int display_get_width() const = 0;
    virtual int display_get_height() const = 0;
    virtual void set_vsync(bool on) = 0;
    // Shows a picture scaled to the window (full screen: aspect kept, black bars).
    virtual void present(const Image& frame) = 0;
    // Shows a w x h picture that `draw` writes straight into the window's own pixels, scaled
    // as present() would scale it (the bars are the window's). False, nothing drawn, when
    // the window has no pixels of its own to lend: then present() a picture.
    virtual bool present_drawn(int w, int h, const std::function<void(const WindowPixels&)>& draw) {
        (void)w, (void)h, (void)draw;
        return false;
    }
    // False while presented pictures go nowhere (a headless window nobody looks at): the
    // renderer then skips the work of making them.
    virtual bool shows_pictures() const { return true; }
    // The runner's modal message: `picture` (the last frame with the box drawn on it) stays
    // up until Enter, Escape, Space or a click; returns at once when headless.
    virtual void show_message(const std::string& text, const Image& picture) = 0;
    // Handles pending window-system events that only concern the window; how many times the
    // user has asked to close it so far. Each request counts once, as it arrives, whoever then
    // takes it from the queue (the input pump, a message, the exit wait).
    virtual int close_requests() = 0;
    // The SDL_Window* for the SDL backend (nullptr headless), for the input event pump.
    virtual void* native_handle() { return nullptr; }
};

// Where a frame_w x frame_h picture lands in a w x h window: all of it, or, with
// keep_aspect, the largest centred fit (the rest shows black bars).
struct FitRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const FitRect&) const = default;
};

// A window's pixels lent for one picture: the picture fills `rect`, rows are `stride`
// pixels apart, in the X server's layout with `xrgb` (see xrgb_of).
struct WindowPixels {
    std::uint32_t* pixels = nullptr;
    std::size_t stride = 0;
    FitRect rect;
    bool xrgb = false;
};
FitRect fit_rect(int frame_w, int frame_h, int w, int h, bool keep_aspect);

// What the window shows for a picture: frame scaled to fill (w, h), or, with keep_aspect,
// the largest centred fit with black bars.
void fit_picture(const Image& frame, int w, int h, bool keep_aspect, Image& out);

// The parts of a w x h window that a picture placed at `r` leaves uncovered (the black
// bars): up to four rectangles written to `out`; returns how many.
int bar_rects(const FitRect& r, int w, int h, FitRect out[4]);

// Whether an X server with these extensions lets GL draw on a graphics card (Mesa's DRI2 or
// DRI3, NVIDIA's own GLX); without, GL would be drawn by the CPU (Xvfb, remote displays).
bool x_server_has_hardware_gl(const std::vector<std::string>& extensions);

// A picture pixel (R | G << 8 | B << 16 | A << 24) as opaque 0xFFRRGGBB, the X server's
// 24-bit layout.
inline std::uint32_t xrgb_of(std::uint32_t p) {
    return 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
}

// The source pixel, of `size`, that pixel i of n scaled pixels shows (nearest, at pixel
// centres).
inline int nearest_source(int i, int n, int size) {
    return static_cast<int>((i * 2LL + 1) * size / (2LL * n));
}

// Scales `frame` (nearest neighbour, sampling at pixel centres) into the r.w x r.h rectangle
// of `dst` at (r.x, r.y), rows `stride` pixels apart, in the X server's layout with `xrgb`.
// `cols` is scratch kept by the caller, so a frame allocates nothing.
void scale_into(const Image& frame, const FitRect& r, std::uint32_t* dst, std::size_t stride,
                bool xrgb, std::vector<int>& cols);

// Where a window of the size the game set (w x h) goes on a display with these bounds: that
// size where it fits, else the largest size of the same shape that does (never below 1 x 1),
// centred. A display of unknown size (0) leaves the size as it is, at the display's corner.
FitRect centred_window(const FitRect& display, int w, int h);
// A w x h window asked to be at (x, y): moved the least that keeps it on the display, or at
// the display's left or top edge where it is larger.
FitRect window_at(const FitRect& display, int x, int y, int w, int h);

// The placement both backends share. The window keeps the size the game set, fitted to the
// display; a new size, window_center and leaving full screen centre it on the display as it
// is now, a window moved by the game stays on it, and a window that the window system
// resized is given its size back, centred.
class PlacedWindow : public Window {
public:
    void set_size(int w, int h) override;
    void center() override;
    void set_position(int x, int y) override;
    bool get_fullscreen() const override { return fullscreen_; }

protected:
    // The display the window is on, read anew each time: it can change size while we run.
    virtual FitRect display_bounds() const = 0;
    // The window's size as the window system has it now.
    virtual void current_size(int& w, int& h) const = 0;
    // Gives the window this place and size (never called in full screen).
    virtual void move_resize(const FitRect& r) = 0;
    // False while there is no window to place yet.
    virtual bool placeable() const { return true; }
    // Centres the window at the game's size on the display.
    void place_centred();

    int wanted_w_ = 426, wanted_h_ = 240;  // the size the game set
    FitRect placed_{0, 0, 426, 240};       // what the window was last given
    bool fullscreen_ = false;
};

// A window that only records: tests and --headless use it. It reports the sizes a real
// window would (the display's in full screen) and scales pictures only when asked to keep
// them, so a headless step costs no presentation.
class HeadlessWindow : public PlacedWindow {
public:
    bool open(int w, int h, const std::string& caption) override;
    int get_width() const override { return fullscreen_ ? display_w : frame_.w; }
    int get_height() const override { return fullscreen_ ? display_h : frame_.h; }
    void set_fullscreen(bool on) override;
    void center() override {
        ++centre_calls;
        PlacedWindow::center();
    }
    void set_caption(const std::string& caption) override { caption_ = caption; }
    const std::string& caption() const override { return caption_; }
    int display_get_width() const override { return display_w; }
    int display_get_height() const override { return display_h; }
    void set_vsync(bool on) override { vsync = on; }
    void present(const Image& frame) override;
    // Lends window_image while keep_window_image is on.
    bool present_drawn(int w, int h, const std::function<void(const WindowPixels&)>& draw) override;
    bool shows_pictures() const override { return keep_window_image; }
    void show_message(const std::string& text, const Image& picture) override;
    int close_requests() override { return closes; }
    // What a window manager may do behind the game's back: give the window another size
    // and place.
    void resize_by_window_system(const FitRect& r) { move_resize(r); }

    // Recorded state, readable and settable by tests.
    int display_w = 1920, display_h = 1080;
    int pos_x = 0, pos_y = 0;  // the window's top-left corner on the display
    int centre_calls = 0;
    bool vsync = false;
    int closes = 0;  // the close requests it has had
    int presented = 0;
    int last_frame_width = 0, last_frame_height = 0;  // the picture handed to present()
    bool keep_window_image = false;  // on: scale each presented picture into window_image
    Image window_image;              // the last presented picture at window size
    std::vector<std::string> messages;

private:
    FitRect display_bounds() const override { return {0, 0, display_w, display_h}; }
    void current_size(int& w, int& h) const override { w = frame_.w, h = frame_.h; }
    void move_resize(const FitRect& r) override { frame_ = r, pos_x = r.x, pos_y = r.y; }
    FitRect frame_{0, 0, 426, 240};  // the window's place and size
    std::string caption_;
};

// The SDL2 window (a texture the size of the picture, scaled by SDL's renderer).
// Returns nullptr when SDL cannot start video.
std::unique_ptr<Window> make_sdl_window();

}  // namespace engine
