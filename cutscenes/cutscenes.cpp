/*
 * Registers the five cut-scene object types with the object table, including the rising obj_text
 * lines.
 */
#include "cutscenes/cutscenes.h"

#include "cutscenes/obj_credits.h"
#include "cutscenes/obj_ostrel.h"
#include "cutscenes/obj_tuskbuckintro.h"

namespace game {

void register_cutscene_objects(engine::ObjectTable& t) {
    t.define<obj_credits>();
    t.define<obj_text>();
    t.define<obj_ostrel>();
    t.define<obj_tuskbuckintro>();
    t.define<obj_tuskbuckintro_bigbuck>();
}

}  // namespace game
