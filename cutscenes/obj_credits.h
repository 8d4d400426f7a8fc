// The staff roll: sends fourteen lines one after another from below the room, each an
// obj_text that rises slowly and leaves above the top; once the last has gone the game
// restarts from its first room. It also scrolls the room's background layers 0 and 2.
#pragma once
#include <array>
#include <string>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

inline constexpr int kCreditLines = 14;

struct obj_credits : engine::Instance {
    static constexpr int index = ids::obj_credits;
    static constexpr std::string_view name = "obj_credits";
    using parent = engine::no_parent;
    std::array<std::string, kCreditLines> text{};
    std::array<double, kCreditLines> tcol{};  // 0: white
    double numb = -1;                         // the last line sent
    double limit = kCreditLines - 1;

    void list_text(engine::VarSink& out, std::string_view n) const {
        engine::describe_texts(out, n, text);
    }
    void list_tcol(engine::VarSink& out, std::string_view n) const {
        engine::describe_numbers(out, n, tcol);
    }
    static engine::FieldList<obj_credits> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void alarm0();
    void alarm1();
    void alarm2();
    void step();
    void game_end_event();
};

// One line of the staff roll.
struct obj_text : engine::Instance {
    static constexpr int index = ids::obj_text;
    static constexpr std::string_view name = "obj_text";
    using parent = engine::no_parent;
    std::string text;
    double color = 0;

    static engine::FieldList<obj_text> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void end_step();
    void draw();
};

}  // namespace game
