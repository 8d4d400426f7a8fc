/*
 * Loads the tool's pictures into the runner, checks that the three entries object0.h names by
 * number sit at those positions, adds the runner's font, defines and seals the object table, and
 * then sets up a single room. The checks run right after load_pictures because spr_font, bg_0 and
 * bg_1 are plain indices into the loaded lists, and a wrong order would draw the wrong picture
 * without any error.
 */
#include "orvane/startup.h"

#include "engine/content/content_loader.h"
#include "orvane/object0.h"

namespace orvane {

namespace {

template <class List>
void expect(const List& list, int at, const char* name, const std::string& manifest) {
    // The size test comes first, so a list too short for the index throws the same ContentError as
    // a misnamed entry. For example, with only one background loaded, bg_1 fails the size test and
    // the message says it must be entry 1.
    if (at < static_cast<int>(list.size()) && list[static_cast<std::size_t>(at)].name == name) {
        return;
    }
    throw engine::ContentError(manifest + ": '" + name + "' must be entry " + std::to_string(at));
}

}  // namespace

void install(engine::Runner& r, const std::string& content_dir) {
    engine::load_pictures(content_dir, r.assets);
    expect(r.assets.sprites, spr_font, "spr_font", content_dir + "/sprites.json");
    expect(r.assets.backgrounds, bg_0, "bg_0", content_dir + "/backgrounds.json");
    expect(r.assets.backgrounds, bg_1, "bg_1", content_dir + "/backgrounds.json");
    // The runner's own texts (its error band) take the first font: the tool's letters.
    engine::FontAsset letters;
    letters.name = "fnt_runner";
    letters.sprite = spr_font;
    letters.first = 33;
    letters.proportional = false;
    letters.separation = -1;
    r.assets.fonts.push_back(letters);
    r.gfx.use_assets(&r.assets);
    // object0 lays its text out by the window's size.
    r.gfx.set_gui_follows_window(true);
    r.objects.define<object0>();
    r.objects.seal();

    engine::RoomDef room;
    room.name = "room0";
    room.width = 949;
    room.height = 556;
    room.colour = 0;
    room.views_enabled = false;
    // Only bg_0 is shown, stretched over the room; bg_1 is checked above but not placed here.
    engine::BackgroundSlot& back = room.backgrounds[0];
    back.visible = true;
    back.background = bg_0;
    back.stretch = true;
    engine::PlacedInstance p;
    p.object = object0::index;
    p.id = 100001;
    room.instances.push_back(p);
    // assign(1, room) replaces whatever rooms were held, so room0 is the only room.
    r.rooms.assign(1, room);
}

}  // namespace orvane
