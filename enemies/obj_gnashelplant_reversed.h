// The biting plant hanging upside down from a ceiling pipe: the same cycle, coming down out
// of the pipe and going back up.
#pragma once
#include "enemies/obj_gnashelplant.h"

namespace game {

struct obj_gnashelplant_reversed : obj_gnashelplant {
    static constexpr int index = ids::obj_gnashelplant_reversed;
    static constexpr std::string_view name = "obj_gnashelplant_reversed";
    using parent = obj_gnashelplant;

    void create();
    void alarm0() { emerge(kDown); }
    void alarm1() { come_out(kDown); }
    void alarm2() { sink(kDown); }
    static void define(engine::ObjectDef& d);

private:
    static constexpr double kDown = 1;
};

}  // namespace game
