// Fuzz target for the content manifests. The first byte picks the manifest ('s' sprites,
// 'b' backgrounds, 'f' fonts, 'w' sounds, 'r' room list; any other byte by its value), the
// rest is its text. The pictures and sounds it names are read from the fixture folder, so
// real files can be hit. Each load gives what it promises or refuses with its exception.
//
// Build with -DTARNWICK_FUZZ=ON (see the README's "Fuzzing"), then:
//   build-fuzz/manifest_fuzz -dict=tests/fuzz/manifest.dict build-fuzz/corpus-manifest
//       tests/fuzz/corpus/manifest
#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_loader.h"
#include "engine/content/sound_loader.h"
#include "tests/fuzz/fuzz_fixture.h"

namespace {

using namespace engine;
using fuzz::check;

void sprites(std::string_view text) {
    Assets a;
    try {
        load_sprites(fuzz::fixture_dir(), text, a);
    } catch (const ContentError&) {
        return;
    }
    for (const SpriteAsset& s : a.sprites) {
        check(s.width >= 1 && s.height >= 1 && !s.frames.empty());
        check(s.bbox_left >= 0 && s.bbox_left <= s.bbox_right && s.bbox_right < s.width);
        check(s.bbox_top >= 0 && s.bbox_top <= s.bbox_bottom && s.bbox_bottom < s.height);
        check(s.mask_kind == MaskKind::Box || !s.masks.empty());
        for (const auto& m : s.masks)
            check(m.size() == static_cast<std::size_t>(s.width) * s.height);
    }
}

void backgrounds(std::string_view text) {
    Assets a;
    try {
        load_backgrounds(fuzz::fixture_dir(), text, a);
    } catch (const ContentError&) {
        return;
    }
    for (const BackgroundAsset& b : a.backgrounds) check(b.width() >= 1 && b.height() >= 1);
}

void fonts(std::string_view text) {
    Assets a = fuzz::fixture_assets();
    const std::size_t had = a.fonts.size();
    try {
        load_fonts(fuzz::fixture_dir(), text, a);
    } catch (const ContentError&) {
        return;
    }
    for (std::size_t i = had; i < a.fonts.size(); ++i) check(a.sprite(a.fonts[i].sprite));
}

void sounds(std::string_view text) {
    std::vector<SoundAsset> out;
    try {
        load_sounds(fuzz::fixture_dir(), text, out);
    } catch (const std::runtime_error&) {
        return;
    }
    for (const SoundAsset& s : out) {
        check(s.channels >= 1 && s.channels <= 2 && s.sample_rate > 0 && s.frame_count() > 0);
        // A streamed sound's samples lie within its file.
        if (s.streamed())
            check(s.stream.offset + static_cast<std::uint64_t>(s.stream.frames) * 2 * s.channels <=
                  std::filesystem::file_size(s.stream.path));
    }
}

void room_list(std::string_view text) {
    std::vector<std::string> names;
    try {
        names = load_room_list(fuzz::fixture_dir(), text);
    } catch (const ContentError&) {
        return;
    }
    check(!names.empty());
    std::set<std::string> seen;
    for (const std::string& n : names) check(!n.empty() && seen.insert(n).second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0]) {
        case 's':
            sprites(text);
            break;
        case 'b':
            backgrounds(text);
            break;
        case 'f':
            fonts(text);
            break;
        case 'w':
            sounds(text);
            break;
        case 'r':
            room_list(text);
            break;
        default: {
            void (*const kinds[])(std::string_view) = {sprites, backgrounds, fonts, sounds,
                                                       room_list};
            kinds[data[0] % 5](text);
        }
    }
    return 0;
}
