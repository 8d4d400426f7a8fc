// The key binding tool's one object: asks for the game's eight keys one at a time and writes
// each into the CONTROLS section of the settings file as soon as it is pressed; after the
// eighth it reads all eight back (writing again any another program changed meanwhile), says
// the keys are saved once the file holds them, and Enter ends the program (an Enter pressed
// while the keys wait for another program's lock ends it once they are on disk). Every write
// is read back, so a key that did not reach the file is asked for again under a failure text,
// with the file's reason, instead of being reported as saved.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/core/object_table.h"

namespace orvane {

inline constexpr const char* kSettingsFile = "qelt.ini";
inline constexpr const char* kSection = "CONTROLS";
inline constexpr int kKeyCount = 8;

// The tool's own asset tables (content/orvane).
inline constexpr int spr_font = 0;
inline constexpr int bg_0 = 0;
inline constexpr int bg_1 = 1;

struct Prompt {
    const char* key;     // display name
    const char* inikey;  // settings key
};
// The order the keys are asked for.
inline constexpr std::array<Prompt, kKeyCount> kPrompts = {{{"Left", "left"},
                                                            {"Right", "right"},
                                                            {"Up", "up"},
                                                            {"Down", "down"},
                                                            {"Jump", "jump"},
                                                            {"Secondary Jump", "sjump"},
                                                            {"Run", "run"},
                                                            {"Pause", "pause"}}};

struct Binding {
    const char* inikey;
    int code;
};
// Written when the file has no CONTROLS section, in this order.
inline constexpr std::array<Binding, kKeyCount> kDefaults = {{{"left", 37},
                                                              {"right", 39},
                                                              {"up", 38},
                                                              {"down", 40},
                                                              {"run", 17},
                                                              {"jump", 16},
                                                              {"sjump", 32},
                                                              {"pause", 13}}};

// What the settings file holds of a write.
enum class Stored {
    Saved,    // read back from the file
    Waiting,  // held while another program holds the folder's lock: not on disk yet
    Failed,   // not written, or not read back
};

// Writes the values into the settings file and reads them back.
Stored write_settings(const Binding* first, std::size_t count);

// The name of a key the game reacts to by itself (window size, screen pass, screenshot,
// the Alt of Alt+F4), or nullptr.
const char* reserved_key_name(int code);

struct object0 : engine::Instance {
    static constexpr int index = 0;
    static constexpr std::string_view name = "object0";
    using parent = engine::no_parent;
    double step = 0;  // prompt index; 8 when every key is set
    std::string key = "Left";
    std::string inikey = "left";
    double fontsize = 2;
    double bgy = 0;
    std::array<int, kKeyCount> bound{};  // the codes set in this run, by prompt
    std::string note;                    // a warning or failure under the prompt
    bool saved = false;                  // the file was seen to hold every bound key
    bool waiting = false;                // a write waits for another program's lock
    bool leaving = false;                // Enter came while waiting: end once they are saved

    static engine::FieldList<object0> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void step_event();
    void key_enter();
    // Reads the bound keys back and writes again those the file no longer holds; sets and
    // returns `saved` (and `waiting`), with a note when they are not on disk.
    bool keep_bound();
    // Sets `waiting` and its note for a write held for the folder's lock; true when held.
    bool wait_for(Stored stored);
    void key_any();
    void draw_gui();
};

}  // namespace orvane
