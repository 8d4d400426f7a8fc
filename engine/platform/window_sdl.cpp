// The SDL2 window. With GL on a graphics card each picture is streamed into a texture of its
// own size and SDL's renderer scales it to the window (nearest neighbour, the same pixel
// centres as the headless window's fit), so the CPU never touches a window-sized image.
// Where GL would be drawn by the CPU anyway (no graphics card, Xvfb) the picture is scaled
// once straight into the window's surface instead, or drawn there (present_drawn).
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/window.h"

namespace engine {

namespace {

class SdlWindow : public PlacedWindow {
public:
    SdlWindow() = default;
    ~SdlWindow() override {
        SDL_DelEventWatch(count_close, this);
        if (x11_) SDL_UnloadObject(x11_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool open(int w, int h, const std::string& caption) override {
        if (window_ != nullptr) {
            set_size(w, h);
            set_caption(caption);
            return true;
        }
        caption_ = caption;
        wanted_w_ = std::max(w, 1), wanted_h_ = std::max(h, 1);
        placed_ = centred_window(display_bounds(), wanted_w_, wanted_h_);
        window_ = SDL_CreateWindow(caption.c_str(), placed_.x, placed_.y, placed_.w, placed_.h,
                                   SDL_WINDOW_SHOWN);
        if (window_ == nullptr) {
            std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
            return false;
        }
        SDL_AddEventWatch(count_close, this);
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
#if defined(SDL_VIDEO_DRIVER_X11)
        x11_ = SDL_LoadObject("libX11.so.6");
        if (x11_)
            x11_get_geometry_ =
                reinterpret_cast<GetGeometry>(SDL_LoadFunction(x11_, "XGetGeometry"));
        bounds_read_ = false;  // read before the X server could be asked
#endif
        // Without GL on a graphics card, pictures go to the window's own surface, which SDL
        // hands to the X server: GL drawn by the CPU would cost more per frame than the
        // scaled copy, and loads a JIT compiler of tens of megabytes.
        if (!hardware_gl()) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            direct_ = surface_layout(SDL_GetWindowSurface(window_)) != Layout::Unusable;
            if (direct_) return true;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (renderer_ == nullptr)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) {
            std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }

    int get_width() const override { return fullscreen_ ? real_size().w : placed_.w; }
    int get_height() const override { return fullscreen_ ? real_size().h : placed_.h; }

    void set_fullscreen(bool on) override {
        if (on == fullscreen_) return;
        fullscreen_ = on;
        refused_frames_ = 0;
        if (window_ == nullptr) return;
        // Without a window manager nothing grants the request, and SDL would wait a tenth of a
        // second for it: cover the display at once.
        if (on && !window_manager_running()) {
            cover_display();
            return;
        }
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!on) {
            if (covering_) SDL_SetWindowBordered(window_, SDL_TRUE);
            covering_ = false;
            place_centred();
        }
    }
    void set_caption(const std::string& caption) override {
        if (caption == caption_ && window_) return;
        caption_ = caption;
        if (window_) SDL_SetWindowTitle(window_, caption.c_str());
    }
    const std::string& caption() const override { return caption_; }

    int display_get_width() const override { return display_bounds().w; }
    int display_get_height() const override { return display_bounds().h; }

    void set_vsync(bool on) override {
        vsync_ = on;
#if SDL_VERSION_ATLEAST(2, 0, 18)
        if (renderer_) SDL_RenderSetVSync(renderer_, on ? 1 : 0);
#endif
    }

    void present(const Image& frame) override {
        if (frame.width <= 0 || frame.height <= 0) return;
        if (direct_) {
            cover_display_if_refused();
            present_direct(frame);
            return;
        }
        if (renderer_ == nullptr) return;
        cover_display_if_refused();
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        if (ow <= 0 || oh <= 0) return;
        if (texture_ == nullptr || tex_w_ != frame.width || tex_h_ != frame.height) {
            if (texture_) SDL_DestroyTexture(texture_);
            // Replaced whole each frame by SDL_UpdateTexture; a streaming texture would keep
            // a second copy of the picture for locking.
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, frame.width, frame.height);
            if (texture_ == nullptr) return;
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
#if SDL_VERSION_ATLEAST(2, 0, 12)
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
#endif
            tex_w_ = frame.width, tex_h_ = frame.height;
        }
        if (SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4) != 0) return;
        const FitRect r = fit_rect(frame.width, frame.height, ow, oh, fullscreen_);
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        // Only the black bars are filled: the picture covers the rest.
        SDL_Rect rects[4];
        const int nbars = sdl_bars(r, ow, oh, rects);
        if (nbars > 0) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRects(renderer_, rects, nbars);
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    }

    // Only the window's own surface is lent: a GL texture is filled from a picture anyway.
    bool present_drawn(int w, int h,
                       const std::function<void(const WindowPixels&)>& draw) override {
        if (!direct_ || w <= 0 || h <= 0) return false;
        cover_display_if_refused();
        SDL_Surface* s = window_surface();
        const Layout layout = surface_layout(s);
        if (layout == Layout::Unusable || s->w <= 0 || s->h <= 0) return true;
        const FitRect r = fit_rect(w, h, s->w, s->h, fullscreen_);
        fill_bars(s, r);
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return true;
        if (r.w > 0 && r.h > 0)
            draw({static_cast<std::uint32_t*>(s->pixels), static_cast<std::size_t>(s->pitch / 4), r,
                  layout == Layout::Xrgb});
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        SDL_UpdateWindowSurface(window_);
        return true;
    }

    void show_message(const std::string& text, const Image& picture) override {
        if (window_ == nullptr) {
            std::fprintf(stderr, "%s\n", text.c_str());
            return;
        }
        // A window asked to close shows no more messages; the driver ends the game.
        if (closes_ > 0) return;
        // Modal: only this picture and the keys that dismiss it until it is closed. A close
        // (or SIGTERM, which SDL turns into a quit) was counted as it came.
        for (;;) {
            present(picture);
            SDL_Event e;
            const bool got = SDL_WaitEventTimeout(&e, 100) != 0;
            if (closes_ > 0) return;
            if (!got) continue;
            if (e.type == SDL_MOUSEBUTTONDOWN) return;
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE || k == SDLK_SPACE)
                    return;
            }
        }
    }

    // The events stay queued for the input pump: they were counted as they came.
    int close_requests() override {
        SDL_PumpEvents();
        return closes_;
    }

    void* native_handle() override { return window_; }

private:
    struct Size {
        int w = 0, h = 0;
    };

    // Counts each close request as SDL queues it, so that none is lost to whoever takes it
    // off the queue, and none is counted twice. SDL queues a quit for SIGINT and SIGTERM;
    // for a close of the window it queues one only when asked (see make_sdl_window).
    static int SDLCALL count_close(void* self, SDL_Event* e) {
        if (e->type == SDL_QUIT ||
            (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE)) {
            ++static_cast<SdlWindow*>(self)->closes_;
        }
        return 1;
    }

    // The black bars around a picture at `r` in a w x h window.
    static int sdl_bars(const FitRect& r, int w, int h, SDL_Rect out[4]) {
        FitRect bars[4];
        const int n = bar_rects(r, w, h, bars);
        for (int i = 0; i < n; ++i) out[i] = {bars[i].x, bars[i].y, bars[i].w, bars[i].h};
        return n;
    }

    enum class Layout { Unusable, Rgba, Xrgb };
    // The window surfaces a picture is written into as it is: 32-bit, ours or the X server's.
    static Layout surface_layout(const SDL_Surface* s) {
        if (s == nullptr || s->format == nullptr) return Layout::Unusable;
        switch (s->format->format) {
            case SDL_PIXELFORMAT_RGBA32:
                return Layout::Rgba;
            case SDL_PIXELFORMAT_RGB888:
            case SDL_PIXELFORMAT_ARGB8888:
                return Layout::Xrgb;
            default:
                return Layout::Unusable;
        }
    }

    // Fills the black bars around a picture at `r` in the window's surface.
    static void fill_bars(SDL_Surface* s, const FitRect& r) {
        SDL_Rect rects[4];
        const int nbars = sdl_bars(r, s->w, s->h, rects);
        if (nbars > 0) SDL_FillRects(s, rects, nbars, SDL_MapRGB(s->format, 0, 0, 0));
    }

    // The window's surface. A new one (the first, or after a resize) is written whole at
    // once: its pages are asked for in one call rather than by a fault each, which costs
    // far more where faults are dear (in a virtual machine: 8 MB at 1920 x 1080 took 40-80
    // ms one fault at a time, half that at once).
    SDL_Surface* window_surface() {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (s == nullptr || s->pixels == nullptr ||
            (s == populated_ && s->pixels == populated_pixels_))
            return s;
        populated_ = s, populated_pixels_ = s->pixels;
#if defined(MADV_POPULATE_WRITE)
        // Whole pages inside the pixels only; an older kernel refuses, and faults do it.
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto begin = reinterpret_cast<std::uintptr_t>(s->pixels);
        const std::uintptr_t end = begin + static_cast<std::uintptr_t>(s->pitch) * s->h;
        const std::uintptr_t first = (begin + page - 1) / page * page, last = end / page * page;
        if (page > 0 && last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
        return s;
    }

    // Scales the picture straight into the window's surface, with the headless window's
    // pixel centres, and fills the bars around it.
    void present_direct(const Image& frame) {
        SDL_Surface* s = window_surface();
        const Layout layout = surface_layout(s);
        if (layout == Layout::Unusable || s->w <= 0 || s->h <= 0) return;
        const FitRect r = fit_rect(frame.width, frame.height, s->w, s->h, fullscreen_);
        fill_bars(s, r);
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
        scale_into(frame, r, static_cast<std::uint32_t*>(s->pixels),
                   static_cast<std::size_t>(s->pitch / 4), layout == Layout::Xrgb, cols_);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        SDL_UpdateWindowSurface(window_);
    }

#if defined(SDL_VIDEO_DRIVER_X11)
    // The window's X connection and window, when it is an X11 window and libX11 is at hand.
    bool x11_window(Display*& display, ::Window& window) const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (x11_ == nullptr || !SDL_GetWindowWMInfo(window_, &info) ||
            info.subsystem != SDL_SYSWM_X11)
            return false;
        display = info.info.x11.display;
        window = info.info.x11.window;
        return true;
    }
#endif

    // False when GL would be drawn by the CPU: an X server without DRI or NVIDIA's GLX. A
    // renderer named in SDL_RENDER_DRIVER is left to SDL.
    bool hardware_gl() const {
        if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
        Display* display = nullptr;
        ::Window window = 0;
        if (!x11_window(display, window)) return true;
        using List = char** (*)(Display*, int*);
        using Free = int (*)(char**);
        auto list = reinterpret_cast<List>(SDL_LoadFunction(x11_, "XListExtensions"));
        auto free_list = reinterpret_cast<Free>(SDL_LoadFunction(x11_, "XFreeExtensionList"));
        if (list == nullptr || free_list == nullptr) return true;
        int n = 0;
        char** names = list(display, &n);
        if (names == nullptr) return true;
        std::vector<std::string> extensions(names, names + n);
        free_list(names);
        return x_server_has_hardware_gl(extensions);
#else
        return true;
#endif
    }

    // The size the window really has. SDL keeps the size it asked for even when nothing
    // granted it (full screen without a window manager), so under X11 ask the X server;
    // libX11 is already loaded by SDL's X11 driver, and is looked up, not linked.
    Size real_size() const {
        Size s;
        if (window_ == nullptr) return s;
        SDL_GetWindowSize(window_, &s.w, &s.h);
#if defined(SDL_VIDEO_DRIVER_X11)
        Display* display = nullptr;
        ::Window window = 0;
        if (x11_get_geometry_ && x11_window(display, window)) {
            ::Window root;
            int x = 0, y = 0;
            unsigned w = 0, h = 0, border = 0, depth = 0;
            if (x11_get_geometry_(display, window, &root, &x, &y, &w, &h, &border, &depth) != 0) {
                s.w = static_cast<int>(w), s.h = static_cast<int>(h);
            }
        }
#endif
        return s;
    }

    // A full-screen request that no window manager grants leaves the window at its old size
    // while SDL draws for the display's: after half a second of that, cover the display with
    // a plain borderless window instead, which the X server sizes at once.
    void cover_display_if_refused() {
        if (!fullscreen_ || covering_) return;
        int sw = 0, sh = 0;
        SDL_GetWindowSize(window_, &sw, &sh);
        const Size real = real_size();
        if (real.w == sw && real.h == sh) {
            refused_frames_ = 0;
            return;
        }
        if (++refused_frames_ < 30) return;
        cover_display();
    }

    // Full screen as a plain borderless window over the display, which the X server sizes at
    // once.
    void cover_display() {
        const FitRect bounds = display_bounds();
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        // Sized first: SDL puts a window of fixed size back where it thinks it is when
        // sizing it.
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        if (!x11_move(bounds.x, bounds.y)) SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        covering_ = true;
    }

    // Moves the window through the X server itself, where SDL would wait up to a tenth of a
    // second to see the move made; SDL learns the new place from the server's notice.
    bool x11_move(int x, int y) const {
#if defined(SDL_VIDEO_DRIVER_X11)
        Display* display = nullptr;
        ::Window window = 0;
        if (!x11_window(display, window)) return false;
        using Move = int (*)(Display*, ::Window, int, int);
        using Flush = int (*)(Display*);
        auto move = reinterpret_cast<Move>(SDL_LoadFunction(x11_, "XMoveWindow"));
        auto flush = reinterpret_cast<Flush>(SDL_LoadFunction(x11_, "XFlush"));
        if (move == nullptr || flush == nullptr) return false;
        move(display, window, x, y);
        flush(display);
        return true;
#else
        (void)x, (void)y;
        return false;
#endif
    }

    // False only where the X server is known to run none: no window manager has announced
    // itself on the root window.
    bool window_manager_running() const {
#if defined(SDL_VIDEO_DRIVER_X11)
        Display* display = nullptr;
        ::Window window = 0;
        if (!x11_window(display, window)) return true;
        using Intern = Atom (*)(Display*, const char*, Bool);
        using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
        using Free = int (*)(void*);
        auto intern = reinterpret_cast<Intern>(SDL_LoadFunction(x11_, "XInternAtom"));
        auto get_property =
            reinterpret_cast<GetProperty>(SDL_LoadFunction(x11_, "XGetWindowProperty"));
        auto free_data = reinterpret_cast<Free>(SDL_LoadFunction(x11_, "XFree"));
        if (intern == nullptr || get_property == nullptr || free_data == nullptr) return true;
        const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;  // no client ever named it
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = get_property(display, DefaultRootWindow(display), check, 0, 1, False,
                                        AnyPropertyType, &type, &format, &items, &after, &data);
        if (data != nullptr) free_data(data);
        return status != Success || items > 0;
#else
        return true;
#endif
    }

    // The bounds of the window's display. SDL keeps the sizes it read at start, and xrandr
    // changes the screen under it: with one display, the X server's root window is the
    // display as it is now.
    // The game asks for the display's size every step; the X server is asked at most every
    // quarter second (a round trip each), which still follows a display change at once to the eye.
    FitRect display_bounds() const override {
        const Uint64 now = SDL_GetTicks64();
        if (bounds_read_ && now - bounds_at_ < 250) return bounds_;
        bounds_ = read_display_bounds();
        bounds_at_ = now, bounds_read_ = true;
        return bounds_;
    }

    FitRect read_display_bounds() const {
        SDL_Rect b{0, 0, 0, 0};
        const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &b) != 0 || b.w <= 0 || b.h <= 0)
            b = {0, 0, 1920, 1080};
#if defined(SDL_VIDEO_DRIVER_X11)
        Display* display = nullptr;
        ::Window window = 0;
        if (SDL_GetNumVideoDisplays() == 1 && x11_get_geometry_ && x11_window(display, window)) {
            ::Window root;
            int x = 0, y = 0;
            unsigned w = 0, h = 0, border = 0, depth = 0;
            if (x11_get_geometry_(display, DefaultRootWindow(display), &root, &x, &y, &w, &h,
                                  &border, &depth) != 0 &&
                w > 0 && h > 0)
                b = {0, 0, static_cast<int>(w), static_cast<int>(h)};
        }
#endif
        return {b.x, b.y, b.w, b.h};
    }

    void current_size(int& w, int& h) const override { SDL_GetWindowSize(window_, &w, &h); }

    // Sized first: SDL puts a window of fixed size back where it thinks it is when sizing it.
    void move_resize(const FitRect& r) override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != r.w || h != r.h) SDL_SetWindowSize(window_, r.w, r.h);
        SDL_SetWindowPosition(window_, r.x, r.y);
    }

    bool placeable() const override { return window_ != nullptr; }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int tex_w_ = 0, tex_h_ = 0;
    bool direct_ = false;  // pictures go to the window surface, not through a renderer
    const SDL_Surface* populated_ = nullptr;  // the surface window_surface() prepared last
    const void* populated_pixels_ = nullptr;
    std::vector<int> cols_;  // scratch of present_direct
    bool covering_ = false;  // full screen as a borderless window over the display
    int refused_frames_ = 0;
    bool vsync_ = false;
    std::atomic<int> closes_{0};  // SDL may queue events from threads of its own
    std::string caption_;
    void* x11_ = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    using GetGeometry = int (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*,
                                unsigned*, unsigned*);
    GetGeometry x11_get_geometry_ = nullptr;
    mutable FitRect bounds_{};
    mutable Uint64 bounds_at_ = 0;
    mutable bool bounds_read_ = false;
#endif
};

}  // namespace

std::unique_ptr<Window> make_sdl_window() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start video: %s\n", SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; only one asked for by
    // name (SDL_VIDEODRIVER) may be used.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
        std::fprintf(stderr, "no display to show a window on (SDL offers only its '%s' driver)\n",
                     driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // One close of the window is one event: by default SDL queues a quit after the close of
    // its last window too.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The renderer draws flat pictures: no window-sized depth buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    return std::make_unique<SdlWindow>();
}

}  // namespace engine
