// Fuzz target for the settings-file reader.
//
// Build with -DTARNWICK_FUZZ=ON (see the README's "Fuzzing"), then:
//   build-fuzz/ini_fuzz -max_len=65536 build-fuzz/corpus-ini tests/fuzz/corpus/ini
//
// Besides no crash, hang or runaway memory, it checks that a value written into any
// document reads back, and that writing a document out and reading it again is stable.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/settings/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::IniDocument doc(text);
    (void)doc.has_section("CONTROLS");
    (void)doc.read_real("CONTROLS", "left", 37);
    (void)engine::ini_parse_real(text);

    std::string once = doc.serialize();
    if (engine::IniDocument(once).serialize() != once) std::abort();

    doc.write_real("CONTROLS", "left", 65);
    doc.write_real("QELT", "volume", 0.5);
    engine::IniDocument again(doc.serialize());
    if (again.read_real("CONTROLS", "left", -1) != 65) std::abort();
    if (again.read_real("QELT", "volume", -1) != 0.5) std::abort();
    return 0;
}
