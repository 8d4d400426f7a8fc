// Preloaded into the game by dev/startup_time.py: notes on CLOCK_MONOTONIC when each SDL call
// that opens something starts and ends, and when the first picture reaches the display, so
// that start-up can be timed from outside without changing the program.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

// Whole nanoseconds, for example 3 s and 500 ns give 3000000500.
static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Each call appends one line, "name nanoseconds", to the file named by STARTUP_PROBE_OUT. Without
// that variable nothing is written. The file is closed after every line, so the notes are complete
// even when _exit ends the process.
static void note(const char* what, long long ns) {
    const char* path = getenv("STARTUP_PROBE_OUT");
    if (path == NULL) return;
    FILE* f = fopen(path, "a");
    if (f == NULL) return;
    fprintf(f, "%s %lld\n", what, ns);
    fclose(f);
}

// RTLD_NEXT looks past this preloaded library, so the lookup finds the real SDL function that is
// being wrapped.
static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

// Becomes 1 at the first frame shown. After that the wrappers stop writing notes but still pass
// every call through.
static int presented = 0;

static void first_present(void) {
    if (presented) return;
    presented = 1;
    note("first_present", now_ns());
    // STARTUP_PROBE_EXIT ends the run at the first frame. _exit skips atexit handlers and any
    // other shutdown work.
    if (getenv("STARTUP_PROBE_EXIT") != NULL) _exit(0);
}

// Defines a function with the SDL name that finds the real function once and keeps it in a static.
// The begin line is written after the call, using the time saved before it, so file writing falls
// outside the measured span.
#define TIMED(ret, name, params, args)                       \
    ret name params {                                        \
        static ret(*real) params = NULL;                     \
        if (real == NULL) real = (ret(*) params)next(#name); \
        const long long t0 = now_ns();                       \
        ret r = real args;                                   \
        if (!presented) {                                    \
            note(#name "_begin", t0);                        \
            note(#name "_end", now_ns());                    \
        }                                                    \
        return r;                                            \
    }

#define VOID_TIMED(name, params, args)                        \
    void name params {                                        \
        static void(*real) params = NULL;                     \
        if (real == NULL) real = (void(*) params)next(#name); \
        const long long t0 = now_ns();                        \
        real args;                                            \
        if (!presented) {                                     \
            note(#name "_begin", t0);                         \
            note(#name "_end", now_ns());                     \
        }                                                     \
    }

// Each wrapper passes its arguments through unchanged and returns the real result.
TIMED(int, SDL_Init, (uint32_t flags), (flags))
TIMED(int, SDL_InitSubSystem, (uint32_t flags), (flags))
TIMED(void*, SDL_CreateWindow, (const char* t, int x, int y, int w, int h, uint32_t f),
      (t, x, y, w, h, f))
TIMED(void*, SDL_GetWindowSurface, (void* w), (w))
TIMED(void*, SDL_CreateRenderer, (void* w, int i, uint32_t f), (w, i, f))
TIMED(int, SDL_SetWindowFullscreen, (void* w, uint32_t f), (w, f))
VOID_TIMED(SDL_SetWindowBordered, (void* w, int b), (w, b))
VOID_TIMED(SDL_SetWindowPosition, (void* w, int x, int y), (w, x, y))
VOID_TIMED(SDL_SetWindowSize, (void* w, int x, int y), (w, x, y))
VOID_TIMED(SDL_QuitSubSystem, (uint32_t flags), (flags))
TIMED(uint32_t, SDL_OpenAudioDevice, (const char* d, int c, const void* w, void* h, int a),
      (d, c, w, h, a))

int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*) = NULL;
    if (real == NULL) real = (int (*)(void*))next("SDL_UpdateWindowSurface");
    // Only a begin line is written here. The first_present note that follows serves as the end of
    // the first frame.
    if (!presented) note("SDL_UpdateWindowSurface_begin", now_ns());
    int r = real(window);
    first_present();
    return r;
}

// Presenting records only the time of the first frame, taken after the real call returns.
void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*) = NULL;
    if (real == NULL) real = (void (*)(void*))next("SDL_RenderPresent");
    real(renderer);
    first_present();
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*) = NULL;
    if (real == NULL) real = (void (*)(void*))next("SDL_GL_SwapWindow");
    real(window);
    first_present();
}
