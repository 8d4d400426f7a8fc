// Fuzz target for the key-script reader (--input). A script is accepted or refused with a
// message naming its line; an accepted one holds keys in step order with codes 0-255, and
// written back out as "STEP press|release CODE" lines it reads back to the same keys.
//
// Build with -DTARNWICK_FUZZ=ON (see the README's "Fuzzing"), then:
//   build-fuzz/input_script_fuzz build-fuzz/corpus-input_script tests/fuzz/corpus/input_script
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runner/headless.h"
#include "tests/fuzz/fuzz_fixture.h"

namespace {

bool same(const std::vector<engine::ScriptedKey>& a, const std::vector<engine::ScriptedKey>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].step != b[i].step || a[i].code != b[i].code || a[i].down != b[i].down)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ScriptedKey> keys;
    std::string error;
    if (!engine::parse_input_script(text, keys, error)) {
        check(error.rfind("line ", 0) == 0);
        return 0;
    }
    std::string again;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const engine::ScriptedKey& k = keys[i];
        check(k.step >= 1 && k.code >= 0 && k.code <= 255);
        check(i == 0 || keys[i - 1].step <= k.step);
        again += std::to_string(k.step) + (k.down ? " press " : " release ") +
                 std::to_string(k.code) + "\n";
    }
    std::vector<engine::ScriptedKey> reread;
    check(engine::parse_input_script(again, reread, error));
    check(same(keys, reread));
    return 0;
}
