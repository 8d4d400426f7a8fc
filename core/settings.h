// The settings file qelt.ini: its keys, defaults and allowed ranges. Every value read is
// checked: one outside its range (or not a whole number where one is needed) is reported
// and its default used instead, so a damaged file cannot put a garbage key code, volume or
// window size into the game, and the game never writes such a value back.
#pragma once

namespace game {

inline constexpr const char* kSettingsFile = "qelt.ini";

struct SettingKey {
    const char* section;
    const char* key;
    double fallback;
    double lo, hi;
    bool whole;             // only whole numbers allowed
    bool below_hi = false;  // hi itself is not allowed
};

// Section CONTROLS, in the order Game Start reads them.
inline constexpr SettingKey kLeft{"CONTROLS", "left", 37, 0, 255, true};
inline constexpr SettingKey kRight{"CONTROLS", "right", 39, 0, 255, true};
inline constexpr SettingKey kUp{"CONTROLS", "up", 38, 0, 255, true};
inline constexpr SettingKey kDown{"CONTROLS", "down", 40, 0, 255, true};
inline constexpr SettingKey kJump{"CONTROLS", "jump", 16, 0, 255, true};
inline constexpr SettingKey kSJump{"CONTROLS", "sjump", 32, 0, 255, true};
inline constexpr SettingKey kRun{"CONTROLS", "run", 17, 0, 255, true};
inline constexpr SettingKey kPause{"CONTROLS", "pause", 13, 0, 255, true};

// Section QELT. A window size is any value whose whole part is 0..3 (the window code
// truncates it; F11 from 2.5 gives 3.5, which must survive the round trip).
inline constexpr SettingKey kResolution{"QELT", "resolution", 3, 0, 4, false, true};
inline constexpr SettingKey kVsync{"QELT", "vsync", 0, 0, 1, true};
inline constexpr SettingKey kMuVolume{"QELT", "muvolume", 100, 0, 100, false};
inline constexpr SettingKey kVolume{"QELT", "volume", 100, 0, 100, false};
inline constexpr SettingKey kHqShader{"QELT", "hqshader", 0, 0, 1, true};
inline constexpr SettingKey kGamepad{"QELT", "gamepad", 1, 0, 1, true};
inline constexpr SettingKey kVibration{"QELT", "vibration", 1, 0, 1, true};
inline constexpr SettingKey kIntro{"QELT", "intro", 0, 0, 1, true};

// Whether `v` is an allowed value of `k`.
bool setting_in_range(const SettingKey& k, double v);

// Reads `k` from the open settings file (FS_ini_open): its default when absent, and its
// default with a runner error when the stored value is not allowed.
double read_setting(const SettingKey& k);

// One whole access (open, read, close) for a single key.
double load_setting(const SettingKey& k);
// One whole access (open, write, close); a value outside the key's range is not written.
void save_setting(const SettingKey& k, double value);

}  // namespace game
