/*
 * Finds an asset's table index by name with a linear scan of the sprites, backgrounds, sounds or
 * fonts table.
 */
#include "engine/content/assets.h"

namespace engine {

namespace {
template <class List>
int find_named(const List& v, std::string_view name) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The first match wins, so with duplicate names the earlier entry is returned.
        if (v[i].name == name) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

int Assets::find_sprite(std::string_view name) const { return find_named(sprites, name); }
int Assets::find_background(std::string_view name) const { return find_named(backgrounds, name); }
int Assets::find_sound(std::string_view name) const { return find_named(sounds, name); }
int Assets::find_font(std::string_view name) const { return find_named(fonts, name); }

}  // namespace engine
