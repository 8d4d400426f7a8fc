/*
 * Flattens dynamic values into a VarSink for the state dump, and registers table-defined objects.
 * describe_value recurses through arrays, naming each element by row and index, and cuts off at a
 * fixed depth. ObjectTable::define turns each ObjectRow into an ObjectDef whose instance factory
 * is copied from its parent. Rows must therefore follow their parents.
 */
#include "engine/core/object_def.h"

#include <stdexcept>
#include <string>

#include "engine/core/object_table.h"

namespace engine {

namespace {
// Deep enough for every array the game builds; only an array held inside itself gets there.
constexpr int kMaxArrayDepth = 8;

void describe_at(VarSink& out, const std::string& name, const Value& v, int depth) {
    switch (v.kind()) {
        case Value::Kind::Real:
            out.number(name, v.real());
            return;
        case Value::Kind::String:
            out.text(name, v.str());
            return;
        case Value::Kind::Pointer:
            out.text(name, "pointer " + std::to_string(v.pointer().id));
            return;
        case Value::Kind::Undefined:
            out.text(name, "undefined");
            return;
        case Value::Kind::Array:
            break;
    }
    // The cap keeps an array held inside itself from recursing without end; past it the entry is a
    // single "...".
    if (depth >= kMaxArrayDepth) {
        out.text(name, "...");
        return;
    }
    const std::size_t rows = v.height();
    for (std::size_t r = 0; r < rows; ++r) {
        // Only multi-row arrays show the row: one row of a gives a[0], a[1], while two rows give
        // a[0][0] … a[1][0].
        const std::string row = rows > 1 ? name + "[" + std::to_string(r) + "]" : name;
        const std::size_t n = v.length(static_cast<double>(r));
        for (std::size_t i = 0; i < n; ++i) {
            describe_at(out, row + "[" + std::to_string(i) + "]",
                        v.get(static_cast<double>(r), static_cast<double>(i)), depth + 1);
        }
    }
}
}  // namespace

void describe_value(VarSink& out, const std::string& name, const Value& v) {
    describe_at(out, name, v, 0);
}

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
            // The row copies its parent's factory, so its instances are whatever the parent
            // builds.
            make = get(row.parent).make;
        }
        // add throws when the table is sealed or the index or name is taken; nothing is filled in
        // before that.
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
