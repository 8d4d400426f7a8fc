// The objects' pictures for the room editor: one image per object a room can place, so Tiled
// shows every placed instance where the game draws it.
#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace art {

struct ObjectPicture {
    int tile = 0;                  // tile id in the rooms' object tileset
    std::string file;              // under content/rooms/objects
    int width = 16, height = 16;   // the picture, the object's sprite size when it has one
    int xorigin = 0, yorigin = 0;  // the instance's origin in the picture
};

// Every object of the game's table except the parents, by name, in index order of their tiles.
// Sizes and origins come from the sprites of `content`.
std::map<std::string, ObjectPicture> object_pictures(const std::filesystem::path& content);

// Draws the pictures into content/rooms/objects: a visible object's first sprite frame; for
// an invisible one, or one without a sprite, a marker with a short label or an arrow.
void write_object_pictures(const std::filesystem::path& content);

}  // namespace art
