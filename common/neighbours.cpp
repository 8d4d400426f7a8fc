/*
 * Reads a named number from the first instance of an object. For the player, healt and fervik are
 * read through typed accessors. Any other read creates a FindNumber sink and lets the instance
 * describe its fields into it.
 */
#include "common/neighbours.h"

#include "common/object_ids.h"
#include "engine/runner/api.h"
#include "player/obj_player.h"

namespace game {

namespace {

class FindNumber : public engine::VarSink {
public:
    explicit FindNumber(std::string_view name) : name_(name) {}
    void number(std::string_view name, double value) override {
        // Only the first field with the matching name is kept, and later duplicates are ignored.
        if (!found && name == name_) {
            found = true;
            result = value;
        }
    }
    void text(std::string_view, std::string_view) override {}
    bool found = false;
    double result = 0;

private:
    std::string_view name_;
};

}  // namespace

std::optional<double> first_player_healt() {
    const obj_player* p = engine::first<obj_player>();
    if (p == nullptr) return std::nullopt;
    return p->healt;
}

std::optional<double> first_player_fervik() {
    const obj_player* p = engine::first<obj_player>();
    if (p == nullptr) return std::nullopt;
    return p->fervik;
}

std::optional<double> read_first(int obj, std::string_view name) {
    if (obj == ids::obj_player) {
        if (name == "healt") return first_player_healt();
        if (name == "fervik") return first_player_fervik();
    }
    engine::Instance* inst = engine::instance_get(obj);
    // A null from instance_get means no instance to read, so the result is empty.
    if (inst == nullptr) return std::nullopt;
    FindNumber f(name);
    inst->describe(f);
    // A name that no field matches still returns a value: the sink's default of 0.
    return f.result;
}

}  // namespace game
