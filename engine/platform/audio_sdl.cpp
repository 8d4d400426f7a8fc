#include "engine/platform/audio_sdl.h"

#include <SDL.h>

#include <memory>

#include "engine/audio/mixer.h"

namespace engine {

namespace {

class SdlAudio : public AudioBackend {
public:
    explicit SdlAudio(SDL_AudioDeviceID device) : device_(device) {}
    ~SdlAudio() override {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    void lock() override { SDL_LockAudioDevice(device_); }
    void unlock() override { SDL_UnlockAudioDevice(device_); }
    void start() { SDL_PauseAudioDevice(device_, 0); }

private:
    SDL_AudioDeviceID device_;
};

void SDLCALL fill(void* userdata, Uint8* stream, int len) {
    static_cast<Mixer*>(userdata)->mix(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

}  // namespace

bool open_sdl_audio(Mixer& mixer, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // The subsystem stays, as the input ones do: quitting it joins SDL's device watcher,
        // which sleeps up to 100 ms at a time, and start-up would wait for it.
        if (error) *error = SDL_GetError();
        return false;
    }
    auto backend = std::make_unique<SdlAudio>(device);
    SdlAudio* raw = backend.get();
    mixer.set_backend(std::move(backend));
    raw->start();
    return true;
}

}  // namespace engine
