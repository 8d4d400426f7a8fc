// Starting the key binding tool. The game names it "Orvane.exe"; here that is the `orvane`
// program next to the game's own executable, started through the platform launcher (an
// argument vector, no shell, no waiting) with the game's settings folder, so both
// programs use the same qelt.ini.
#pragma once
#include <string>

namespace game {

inline constexpr const char* kOrvaneName = "Orvane.exe";
inline constexpr const char* kOrvaneProgram = "orvane";

// What the player is told when the tool is missing or would not start: the program by the
// path it is started from.
std::string tool_missing_text();

// FS_file_exists with the tool's name mapped: "Orvane.exe" answers for the program that
// ExecuteShell would start; any other name is a file in the working directory. 1 or 0.
double FS_file_exists(const std::string& name);

// Starts `file` without waiting; `number` is passed on by the original and has no use
// here. Only the key binding tool can be started; any other name, and a failure to start,
// is reported on the runner's error display. True when the program started, so the caller
// can tell the player when it did not.
bool ExecuteShell(const std::string& file, double number);

}  // namespace game
