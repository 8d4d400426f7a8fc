// The script table: game scripts that are called by index (script_execute, the tweening
// library's setters, easings and callbacks).
#pragma once

namespace engine {

class ScriptTable {
public:
};

}  // namespace engine
