/*
 * Reads and writes single keys of the settings file, checking each value against its key's range.
 * read_setting needs the file opened by the caller, while load_setting and save_setting open and
 * close it around one key.
 */
#include "core/settings.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/api/fs.h"
#include "engine/core/errors.h"
#include "engine/settings/ini.h"

namespace game {

bool setting_in_range(const SettingKey& k, double v) {
    // For example, resolution (0 to 4, below_hi) allows 3.5 but not 4, and left (0 to 255, whole)
    // rejects 37.5 and 256. NaN and infinities fail every key.
    if (!std::isfinite(v) || v < k.lo || v > k.hi || (k.below_hi && v == k.hi)) return false;
    return !k.whole || v == std::trunc(v);
}

double read_setting(const SettingKey& k) {
    // The runner reads any text that is no number (nan, inf, hexadecimal, words) as the
    // default; a stored value the game cannot use is reported all the same.
    const std::optional<std::string> text = engine::ini_stored_text(k.section, k.key);
    if (text && !engine::ini_parse_real(*text)) {
        engine::runner_error(std::string(kSettingsFile) + ": " + k.section + "/" + k.key + " = " +
                             *text + " is not a number; using " +
                             engine::ini_format_real(k.fallback));
        return k.fallback;
    }
    // An absent key gives the fallback with no error, and every key's fallback lies in its range.
    double v = engine::FS_ini_read_real(k.section, k.key, k.fallback);
    if (setting_in_range(k, v)) return v;
    engine::runner_error(std::string(kSettingsFile) + ": " + k.section + "/" + k.key + " = " +
                         engine::ini_format_real(v) + " is not allowed; using " +
                         engine::ini_format_real(k.fallback));
    return k.fallback;
}

double load_setting(const SettingKey& k) {
    engine::FS_ini_open(kSettingsFile);
    double v = read_setting(k);
    engine::FS_ini_close();
    return v;
}

void save_setting(const SettingKey& k, double value) {
    // A rejected value leaves the file untouched, so the previous value stays stored.
    if (!setting_in_range(k, value)) {
        engine::runner_error(std::string(kSettingsFile) + ": not writing " + k.section + "/" +
                             k.key + " = " + engine::ini_format_real(value));
        return;
    }
    engine::FS_ini_open(kSettingsFile);
    engine::FS_ini_write_real(k.section, k.key, value);
    engine::FS_ini_close();
}

}  // namespace game
