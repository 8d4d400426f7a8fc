/*
 * Registers obj_persistent in the object table and adds two extension hooks: start-up sets the
 * save area through FS_filesys_initialize_detail, finalisation calls FS_clean_temporary.
 */
#include "core/core.h"

#include "core/filesys.h"
#include "core/obj_persistent.h"
#include "engine/api/fs.h"
#include "engine/core/registry.h"

namespace game {

void register_core_objects(engine::ObjectTable& t) { t.define<obj_persistent>(); }

void register_core_hooks(const engine::Registry& r) {
    r.hooks.extension_init.push_back([] { FS_filesys_initialize_detail(); });
    r.hooks.extension_final.push_back([] { engine::FS_clean_temporary(); });
}

}  // namespace game
