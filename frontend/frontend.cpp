#include "frontend/frontend.h"

#include "frontend/obj_curtain.h"
#include "frontend/obj_messagebox.h"
#include "frontend/signs.h"

namespace game {

void register_frontend_objects(engine::ObjectTable& t) {
    t.define<obj_curtain>();
    t.define<obj_messagebox>();
    t.define<obj_talksign>();
    t.define<obj_murbo>();
}

}  // namespace game
