#include "orvane/object0.h"

#include <vector>

#include "engine/api/draw.h"
#include "engine/api/fs.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "engine/input/keys.h"

namespace orvane {

namespace {

constexpr double kNarrowWindow = 860;
constexpr double kLineHeight = 9;  // spr_font's, unscaled
constexpr double kMargin = 16;     // kept clear at the window's sides

const char* const kSaved =
    "The contol settings are succesfully saved.#Please restart the game if it's running on the "
    "background.";
const char* const kPressEnter = "Press Enter to exit.";
const char* const kRefused = "That key cannot be used. Press another key.";
const char* const kWaiting =
    "Waiting for another program to let go of qelt.ini.#The keys are saved as soon as it does.";
const char* const kWaitingToLeave =
    "Waiting for another program to let go of qelt.ini.#The keys are saved as soon as it does,#"
    "then the tool ends.";

// A failure text, with the settings file's own reason for it (without its path) on the line
// under the first.
std::string with_reason(std::string_view first, std::string_view then) {
    const std::string why = engine::ini_last_error();
    std::string text(first);
    if (!why.empty()) text += "#" + why;
    if (!then.empty()) text += "#" + std::string(then);
    return text;
}

std::string not_saved() {
    return with_reason("The key could not be saved to qelt.ini.", "Press a key to try again.");
}
std::string defaults_not_saved() {
    return with_reason("The default keys could not be saved to qelt.ini.", "");
}
std::string keys_lost() {
    return with_reason("qelt.ini no longer holds these keys and cannot be written.",
                       "Press Enter to try again.");
}

}  // namespace

Stored write_settings(const Binding* first, std::size_t count) {
    engine::FS_ini_open(kSettingsFile);
    for (std::size_t i = 0; i < count; ++i) {
        engine::FS_ini_write_real(kSection, first[i].inikey, first[i].code);
    }
    engine::FS_ini_close();
    // The settings calls report trouble on the error display only: what counts is what the
    // file holds now. Asked before the file is read again: the answer waits until the writer
    // has tried the keys, so the read then shows what the disk holds (or the keys still held,
    // which are never counted as read back).
    const bool held = engine::ini_held();
    bool all = true;
    engine::FS_ini_open(kSettingsFile);
    for (std::size_t i = 0; i < count; ++i) {
        all = all && engine::FS_ini_read_real(kSection, first[i].inikey, -1) == first[i].code;
    }
    engine::FS_ini_close();
    if (held) return Stored::Waiting;
    return all ? Stored::Saved : Stored::Failed;
}

const char* reserved_key_name(int code) {
    switch (code) {
        case engine::vk_f11:
            return "F11";
        case engine::vk_f9:
            return "F9";
        case engine::vk_f1:
            return "F1";
        case engine::vk_alt:
            return "Alt";
        default:
            return nullptr;
    }
}

engine::FieldList<object0> object0::fields() {
    static constexpr engine::Field<object0> list[] = {
        {"step", &object0::step},
        {"fontsize", &object0::fontsize},
        {"bgy", &object0::bgy},
    };
    return list;
}

void object0::create() {
    bgy = 0;
    fontsize = 2;
    key = "Left";
    inikey = "left";
    step = 0;
    engine::FS_ini_open(kSettingsFile);
    const bool present = engine::is_true(engine::FS_ini_section_exists(kSection));
    engine::FS_ini_close();
    // Written before the first prompt, so leaving early still leaves a whole section.
    if (present) return;
    const Stored stored = write_settings(kDefaults.data(), kDefaults.size());
    if (!wait_for(stored) && stored == Stored::Failed) note = defaults_not_saved();
}

bool object0::wait_for(Stored stored) {
    waiting = stored == Stored::Waiting;
    if (waiting) note = leaving ? kWaitingToLeave : kWaiting;
    return waiting;
}

void object0::step_event() {
    bgy += 1;
    if (step < kKeyCount) {
        const Prompt& p = kPrompts[static_cast<std::size_t>(step)];
        key = p.key;
        inikey = p.inikey;
    }
    fontsize = engine::rlt(engine::window_get_width(), kNarrowWindow) ? 1.5 : 2;
    // Once the held keys are written, see that the file holds them.
    if (waiting && !engine::ini_held()) {
        waiting = false;
        note.clear();
        if (engine::req(step, kKeyCount) && keep_bound() && leaving) engine::game_end();
        // A failure asks for Enter again; held again, the Enter still counts.
        leaving = leaving && waiting;
    }
}

bool object0::keep_bound() {
    std::vector<Binding> lost;
    const bool held = engine::ini_held();  // before the read, as in write_settings
    engine::FS_ini_open(kSettingsFile);
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (engine::FS_ini_read_real(kSection, kPrompts[i].inikey, -1) != bound[i]) {
            lost.push_back({kPrompts[i].inikey, bound[i]});
        }
    }
    engine::FS_ini_close();
    const Stored stored = held           ? Stored::Waiting
                          : lost.empty() ? Stored::Saved
                                         : write_settings(lost.data(), lost.size());
    saved = stored == Stored::Saved;
    if (!wait_for(stored) && !saved) note = keys_lost();
    return saved;
}

void object0::key_enter() {
    if (!engine::req(step, kKeyCount)) return;
    // "Saved" holds for what the file holds as the tool ends: a key another program put
    // back since it was bound is written again, and the tool stays while it cannot be. While
    // the keys wait for another program's lock, the Enter is kept until they are on disk.
    leaving = true;
    if (keep_bound()) engine::game_end();
    leaving = waiting;
}

void object0::key_any() {
    if (!(step < kKeyCount)) return;
    const int code = engine::keyboard_lastkey();
    // The game reads key codes 1 to 255; 0 is no key at all and would bind nothing.
    if (code <= engine::vk_anykey || code > 255) {
        note = kRefused;
        return;
    }
    const Binding b{inikey.c_str(), code};
    const Stored stored = write_settings(&b, 1);
    if (stored == Stored::Failed) {
        note = not_saved();
        return;
    }
    const auto at = static_cast<std::size_t>(step);
    bound[at] = code;
    note.clear();
    if (const char* reserved = reserved_key_name(code)) {
        note = std::string("Note: the game also uses ") + reserved + " for itself.";
    }
    for (std::size_t i = 0; i < at; ++i) {
        if (bound[i] == code) {
            note = std::string("Note: this key is also set for '") + kPrompts[i].key + "'.";
        }
    }
    wait_for(stored);
    step += 1;
    // "Saved" is shown only once the file is seen to hold every key of this run: another
    // program may have written over the earlier ones meanwhile.
    if (engine::req(step, kKeyCount)) keep_bound();
}

void object0::draw_gui() {
    const double w = engine::window_get_width();
    const double h = engine::window_get_height();
    engine::draw_background_tiled(bg_1, bgy, bgy);
    engine::draw_set_halign(engine::fa_center);
    engine::draw_set_valign(engine::fa_middle);
    engine::draw_set_colour(0xFFFFFF);
    engine::draw_set_font(engine::font_add_sprite(spr_font, 33, false, -1));
    double below = 12;  // the note's first line's middle under the window's, unscaled
    if (engine::req(step, kKeyCount)) {
        if (saved) {
            engine::draw_text_transformed(w / 2, h / 2 - 8 * fontsize, kSaved, fontsize, fontsize,
                                          0);
            engine::draw_text_transformed(w / 2, h / 2 + 12 * fontsize, kPressEnter, fontsize,
                                          fontsize, 0);
            below = 32;
        }
    } else {
        engine::draw_text_transformed(w / 2, h / 2 - 8 * fontsize, "Set a key for '" + key + "'.",
                                      fontsize, fontsize, 0);
    }
    engine::draw_set_valign(engine::fa_top);
    if (!note.empty()) {
        // Wrapped within the window, growing downwards from its first line's place.
        const double top = h / 2 + (below - kLineHeight / 2) * fontsize;
        engine::draw_text_ext_transformed(w / 2, top, note, -1, (w - 2 * kMargin) / fontsize,
                                          fontsize, fontsize, 0);
    }
    engine::draw_text_transformed(w / 2, 16, "Tarnwick Orvane", fontsize, fontsize, 0);
}

void object0::define(engine::ObjectDef& d) {
    d.depth = 0;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<object0>(d)
        .on(E::Create, &object0::create)
        .on(E::Step, &object0::step_event)
        .on(engine::EventId{E::KeyPress, engine::vk_enter}, &object0::key_enter)
        .on(engine::EventId{E::KeyPress, engine::vk_anykey}, &object0::key_any)
        .on(E::DrawGUI, &object0::draw_gui);
}

}  // namespace orvane
