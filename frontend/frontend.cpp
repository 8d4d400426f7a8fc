/*
 * Registers the front-end object types with the object table, one define call per type. Each call
 * hands the table that type's own define, which sets the type's sprite, depth and event handlers.
 */
#include "frontend/frontend.h"

#include "frontend/fileselect_room.h"
#include "frontend/obj_controls.h"
#include "frontend/obj_curtain.h"
#include "frontend/obj_disclaimer.h"
#include "frontend/obj_effectstar.h"
#include "frontend/obj_loading.h"
#include "frontend/obj_logo.h"
#include "frontend/obj_menu.h"
#include "frontend/obj_messagebox.h"
#include "frontend/obj_options.h"
#include "frontend/obj_pause.h"
#include "frontend/obj_savepipe.h"
#include "frontend/obj_soundtest.h"
#include "frontend/obj_starscreen.h"
#include "frontend/obj_title.h"
#include "frontend/signs.h"

namespace game {

// Each type's index comes from its own constant, so the order here only decides when each
// definition is made. A new front-end object whose define is not called here never gets its
// handlers into the table.
void register_frontend_objects(engine::ObjectTable& t) {
    t.define<obj_disclaimer>();
    t.define<obj_logo>();
    t.define<obj_title>();
    t.define<obj_effectstar>();
    t.define<obj_menu>();
    t.define<obj_loading>();
    t.define<obj_savepipe>();
    t.define<obj_fileselect_blocks>();
    t.define<obj_tdstatue>();
    t.define<obj_starscreen>();
    t.define<obj_curtain>();
    t.define<obj_messagebox>();
    t.define<obj_pause>();
    t.define<obj_options>();
    t.define<obj_controls>();
    t.define<obj_soundtest>();
    t.define<obj_talksign>();
    t.define<obj_murbo>();
}

}  // namespace game
