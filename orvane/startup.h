// The tool's start-up: loads its content into a runner and gives it the tool's one room.
#pragma once
#include <string>

#include "engine/runner/runner.h"

namespace orvane {

// The tool's content and room: its sprites and backgrounds from `content_dir`, object0,
// and room0 holding one object0; its GUI drawn at the window's size.
void install(engine::Runner& r, const std::string& content_dir);

}  // namespace orvane
