// Readable key scripts for the runner's input playback. A script lists, line
// by line, how many steps a set of keys is held:
//
//     # comment
//     120 -            nothing held for 120 steps
//     1 Enter          Enter held for one step
//     40 Up+Left       Up and Left held together for 40 steps
//
// Keys are named Left, Right, Up, Down, Enter, Space, Esc, Backspace, a
// letter A-Z or a digit 0-9. The records are made by passing the key changes
// through the runner's own window-message path, so a playback steps exactly
// as the same keys held live would.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The keys held in each step, by virtual-key code, in script order.
using KeyHolds = std::vector<std::vector<int>>;

// The steps of a script; nullopt with the line and the fault in *error.
std::optional<KeyHolds> PlaybackScript_Parse(std::string_view text, std::string* error);

// The script text of the steps, runs of equal steps on one line each.
std::string PlaybackScript_Format(const KeyHolds& steps);

// One playback record per step, in the file's layout. The runner's input
// state is left as it was.
std::vector<uint8_t> PlaybackScript_Records(const KeyHolds& steps);

// Reads a script file and writes its playback file; false with the reason in
// *error.
bool PlaybackScript_Convert(const std::filesystem::path& script, const std::filesystem::path& playback,
                            std::string* error);
