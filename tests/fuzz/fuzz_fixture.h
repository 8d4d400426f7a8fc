// What the content fuzz targets load against: a small content folder of real pictures and
// sounds (tests/fuzz/fixture), so that names in fuzzed text can hit files that exist.
#pragma once
#include <cstdlib>
#include <filesystem>

#include "engine/content/content_loader.h"
#include "engine/core/assets.h"

namespace fuzz {

inline std::filesystem::path fixture_dir() {
    return std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests" / "fuzz" / "fixture";
}

// The fixture's sprites, backgrounds and fonts, loaded once per process.
inline const engine::Assets& fixture_assets() {
    static const engine::Assets assets = [] {
        engine::Assets a;
        engine::load_sprites(fixture_dir(), a);
        engine::load_backgrounds(fixture_dir(), a);
        engine::load_fonts(fixture_dir(), a);
        return a;
    }();
    return assets;
}

// A broken promise of a loader: stop loudly, so the fuzzer and the corpus test report it.
inline void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace fuzz
