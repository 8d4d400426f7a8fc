/*
 * Reads one number of another object's instance by name, passing a FindNumber sink to the
 * instance's describe() and keeping the first value reported under that name.
 */
#include "core/neighbours.h"

#include "engine/core/api.h"

namespace game {

namespace {

class FindNumber : public engine::VarSink {
public:
    explicit FindNumber(std::string_view name) : name_(name) {}
    void number(std::string_view name, double value) override {
        // Only the first match is kept, so a later variable of the same name is ignored.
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

std::optional<double> read_first(int obj, std::string_view name) {
    engine::Instance* inst = engine::instance_get(obj);
    if (inst == nullptr) return std::nullopt;
    FindNumber f(name);
    inst->describe(f);
    return f.result;
}

}  // namespace game
