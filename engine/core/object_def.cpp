#include "engine/core/object_def.h"

#include <stdexcept>
#include <string>

#include "engine/core/object_table.h"

namespace engine {

void ObjectTable::define(std::span<const ObjectRow> rows) {
    for (const ObjectRow& row : rows) {
        // A row's instances are of its parent's C++ type: the handlers it inherits work on
        // that type.
        std::function<std::unique_ptr<Instance>()> make = make_instance<Instance>;
        if (row.parent != no_parent::index) {
            if (!exists(row.parent)) {
                throw std::invalid_argument("object " + std::string(row.name) +
                                            ": its parent must be defined before it");
            }
            make = get(row.parent).make;
        }
        ObjectDef& d = add(row.index, std::string(row.name), row.parent);
        d.make = std::move(make);
        d.sprite = row.sprite;
        d.mask = row.mask;
        d.depth = row.depth;
        d.visible = row.visible;
        d.solid = row.solid;
        d.persistent = row.persistent;
    }
}

}  // namespace engine
