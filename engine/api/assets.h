// The runner's sprites, backgrounds, sounds and 3D models by their own names: what is
// loaded, and loading and saving them from and to files.
#pragma once
#include <string>

namespace engine {

// ---- queries ---------------------------------------------------------------------------------
bool sprite_exists(int spr);
int sprite_get_number(int spr);  // frames of the sprite, 0 when it does not exist
bool background_exists(int bg);
std::string sprite_get_name(int spr);  // "" for a sprite that does not exist

// ---- images from and to files -----------------------------------------------------------------
// Names as for fs.h's buffers. `removeback` makes every pixel of the bottom-left pixel's colour
// transparent; `smooth` (softened edges) has no use here. An add gives the new index, -1 on
// failure; a replace or save gives false on failure (reported).
int background_add(const std::string& name, bool removeback, bool smooth);
bool background_replace(int background, const std::string& name, bool removeback, bool smooth);
bool background_save(int background, const std::string& name);
// The file holds `count` frames side by side.
int sprite_add(const std::string& name, double count, bool removeback, bool smooth, double xorig,
               double yorig);
bool sprite_replace(int sprite, const std::string& name, double count, bool removeback, bool smooth,
                    double xorig, double yorig);
bool sprite_save(int sprite, double subimage, const std::string& name);
bool sprite_save_strip(int sprite, const std::string& name);
bool surface_save(int surface, const std::string& name);
bool surface_save_part(int surface, const std::string& name, double x, double y, double w,
                       double h);

// ---- sounds from files ------------------------------------------------------------------------
// Names as for fs.h's buffers. The file is a 16-bit PCM WAV file of at most 64 MiB, read whole
// into memory whatever `kind` says (1, background music, and 3, the media player, are kept
// as music): the temporary copy it is usually read from goes with the temporary folder.
// `preload` has no use here. An add gives the new index, -1 on failure; a replace gives
// false on failure (reported), and the copies playing then finish with the old sound.
int sound_add(const std::string& name, double kind, bool preload);
bool sound_replace(int sound, const std::string& name, double kind, bool preload);

// ---- 3D models (engine/runner/models.h) -------------------------------------------------------
// A new empty model's index.
int d3d_model_create();
void d3d_model_destroy(int model);  // a model that does not exist is reported
// Names as for fs.h's buffers. A load replaces the model's records with the file's; on failure
// (reported) it gives false and the model keeps what it had. A save gives false on failure.
bool d3d_model_load(int model, const std::string& name);
bool d3d_model_save(int model, const std::string& name);

}  // namespace engine
