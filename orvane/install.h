// The key binding tool's start-up: what it puts into the runner before the first room.
#pragma once
#include <string>

#include "engine/runner/runner.h"

namespace orvane {

// The tool's content and room: its sprites and backgrounds from `content_dir`, object0,
// and room0 holding one object0.
void install(engine::Runner& r, const std::string& content_dir);

}  // namespace orvane
