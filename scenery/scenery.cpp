/*
 * Twelve scenery object types are entered into the object table. The placed rays' instance
 * creation code runs only for instances that are obj_godray; the dynamic_cast fails for any other
 * and leaves it untouched.
 */
#include "scenery/scenery.h"

#include "engine/core/registry.h"
#include "scenery/animals.h"
#include "scenery/decoration.h"
#include "scenery/lightning.h"
#include "scenery/water.h"
#include "scenery/weather.h"

namespace game {

void register_scenery_objects(engine::ObjectTable& t) {
    t.define<obj_waterticker>();
    t.define<obj_waterbg>();
    t.define<obj_waterfall>();
    t.define<obj_rain>();
    t.define<obj_snow>();
    t.define<obj_thunder>();
    t.define<obj_thunder_sheet>();
    t.define<obj_godray>();
    t.define<obj_bird>();
    t.define<obj_butterfly>();
    t.define<obj_marti>();
    t.define<obj_flowerdecor>();
}

void register_scenery_code(const engine::Registry& r) {
    r.instance_code["godray"] = [](engine::Instance& i) {
        // A failed cast gives null, so code attached to some other object does nothing.
        if (auto* ray = dynamic_cast<obj_godray*>(&i)) godray_setup(*ray);
    };
}

}  // namespace game
