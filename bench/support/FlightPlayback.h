#pragma once
// A flight flown by a key script: the lander thrusts and turns through the
// runner's input playback, so the view follows it over the room, after the
// generated flight's walk of nodes has laid the room out.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/GameFlight.h"
#include "core/RunnerOptions.h"
#include "runner/InputRecording.h"
#include "tests/support/PlaybackScript.h"

namespace gamebench
{

// Thrust in bursts with turns both ways between them, and drifts with nothing
// held: the view follows the lander over the room.
constexpr const char* kFlightKeyScript = R"(
40 Up
20 Up+Left
30 -
40 Up
25 Up+Right
30 Right
40 Up
30 -
20 Left
60 Up
25 Up+Left
40 -
30 Up+Right
40 Up
30 -
)";

// A generated flight is laid out by a walk of nodes over its first steps:
// it is done once no node is left (the first comes at step 4).
inline void WalkTheNodes()
{
    static const FunctionNameRecord& instance_number = BuiltIn("instance_number");
    for (int step = 1; step <= kWalkStepCap; ++step)
    {
        KeepHullWhole();
        MainLoop_RunFrames(1);
        CInstance* self = AnyInstance();
        if (step > 4 && Real(Call(instance_number, self, self, res::oNodeParent)) == 0) return;
    }
}

// The key script's records become the step input from the next step on.
inline bool UsePlayback(const KeyHolds& steps, const std::filesystem::path& file, std::string* error)
{
    const std::vector<uint8_t> records = PlaybackScript_Records(steps);
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr || std::fwrite(records.data(), 1, records.size(), out) != records.size())
    {
        if (out != nullptr) std::fclose(out);
        *error = "cannot write " + file.string();
        return false;
    }
    std::fclose(out);
    g_RunnerOptions.playbackInput = true;
    g_RunnerOptions.inputFileName = file.string();
    IO_RecordOpen();
    return true;
}

inline void StopPlayback()
{
    IO_RecordClose();
    g_RunnerOptions.playbackInput = false;
}

} // namespace gamebench
