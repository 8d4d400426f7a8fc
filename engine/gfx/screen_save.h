// What the screenshot functions report when there is nothing to save, shared with the tools
// that tell the game's expected reports from faults.
#pragma once
#include <string_view>

namespace engine {

// screen_save's report without a finished picture: before the first frame, and always in a
// run that draws nothing (a headless run without screenshots).
inline constexpr std::string_view kNoPictureToSave =
    "no picture to save (none drawn yet, or drawing is off)";

}  // namespace engine
