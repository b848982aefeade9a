/*
 * Fills g_RunnerOptions from built-in defaults, from the OPTN chunk and from ini keys. The chunk
 * is read through tables that give each option's place in two layouts; Options_Load picks the
 * layout, fills a copy and publishes it only after its checks pass. The ini readers instead write
 * single settings in place, and some of those yield to a value that is already set. The abort flag
 * and the window colour are also kept in g_Error and g_Window, so a change to either has to reach
 * both places.
 */
#include "runner/Options.h"

#include <cstdlib>
#include <cstring>

#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "data/DsFunctions.h"
#include "graphics/VertexBuilder.h"
#include "physics/PhysicsAssert.h"
#include "runner/Window.h"

void Options_Default()
{
    RunnerOptions& o = g_RunnerOptions;
    // A freshly built object supplies the defaults. The fields are copied one by one because a
    // whole assignment would also reset settings that do not come from the chunk, such as
    // noErrorsGiven.
    const RunnerOptions fresh;
    o.fullScreen = fresh.fullScreen;
    o.option1 = fresh.option1;
    o.newAudio = fresh.newAudio;
    o.option3 = fresh.option3;
    o.showCursor = fresh.showCursor;
    o.scale = fresh.scale;
    o.option5 = fresh.option5;
    o.option6 = fresh.option6;
    o.windowColour = fresh.windowColour;
    o.changeDisplayMode = fresh.changeDisplayMode;
    o.colourDepthCode = fresh.colourDepthCode;
    o.resolutionCode = fresh.resolutionCode;
    o.frequencyCode = fresh.frequencyCode;
    o.option8 = fresh.option8;
    o.wordOption9 = fresh.wordOption9;
    o.altEnterFullScreen = fresh.altEnterFullScreen;
    std::memcpy(o.options10to14, fresh.options10to14, sizeof(o.options10to14));
    o.wordOption10 = fresh.wordOption10;
    o.freezeWhenInactive = fresh.freezeWhenInactive;
    o.option16 = fresh.option16;
    o.option17 = fresh.option17;
    o.option18 = fresh.option18;
    o.textOption13.clear();
    o.wordOption14 = fresh.wordOption14;
    o.option20 = fresh.option20;
    o.errorsAlwaysAbort = fresh.errorsAlwaysAbort;
    o.unsetVariableValue = fresh.unsetVariableValue;
    o.constants.clear();
    // noErrorsGiven is read here and not reset, so errors that were switched off stay off through
    // a return to the defaults.
    o.showErrors = !o.noErrorsGiven;
    g_Error.abortOnAllErrors = false;
}

namespace
{

// Where each game option stands in the two layouts of the options chunk: in
// the flagged one a bit of the flag word at 8 (switches) or a word at a byte
// offset, in the older one a word of its own (numbered; -1: not there, off).
struct SwitchPlace
{
    bool RunnerOptions::*field;
    int bit;
    int word;
};
// A row gives field, bit and word: showCursor is bit 4 (mask 0x10) of the flag word, or word 4
// (byte 16) of the older layout. Bits 10 to 14 and 23 have no row because LoadLayout reads them
// itself.
const SwitchPlace kSwitches[] = {
    {&RunnerOptions::fullScreen, 0, 0},
    {&RunnerOptions::option1, 1, 1},
    {&RunnerOptions::newAudio, 2, 2},
    {&RunnerOptions::option3, 3, 3},
    {&RunnerOptions::showCursor, 4, 4},
    {&RunnerOptions::option5, 5, 6},
    {&RunnerOptions::option6, 6, 7},
    {&RunnerOptions::changeDisplayMode, 7, 9},
    {&RunnerOptions::option8, 8, 13},
    {&RunnerOptions::altEnterFullScreen, 9, 15},
    {&RunnerOptions::freezeWhenInactive, 15, 22},
    {&RunnerOptions::option16, 16, 23},
    {&RunnerOptions::option17, 17, 27},
    {&RunnerOptions::option18, 18, 29},
    {&RunnerOptions::option20, 20, 31},
    {&RunnerOptions::errorsAlwaysAbort, 21, 32},
    {&RunnerOptions::unsetVariableValue, 22, 33},
    {&RunnerOptions::option24, 24, -1},
    {&RunnerOptions::option25, 25, -1},
};

// Place of a whole-number option: a byte offset in the flagged layout, a word index in the older
// one.
struct NumberPlace
{
    int32_t RunnerOptions::*field;
    size_t offset;
    int word;
};
const NumberPlace kNumbers[] = {
    {&RunnerOptions::scale, 16, 5},           {&RunnerOptions::colourDepthCode, 24, 10},
    {&RunnerOptions::resolutionCode, 28, 11}, {&RunnerOptions::frequencyCode, 32, 12},
    {&RunnerOptions::wordOption9, 36, 14},    {&RunnerOptions::wordOption10, 40, 21},
};

// Copies one chunk's options into `o`. The `at` helper turns a table row into a byte offset: scale
// is at byte 16 when flagged, and at word 5, so byte 20, otherwise.
void LoadLayout(ChunkFields& in, RunnerOptions& o, int formatVersion, bool flagged)
{
    const uint32_t bits = flagged ? in.Word(8) : 0;
    auto at = [flagged](size_t offset, int word) { return flagged ? offset : static_cast<size_t>(word) * 4; };
    auto readSwitch = [&](int bit, int word)
    {
        if (flagged) return (bits & (1u << bit)) != 0;
        // The sign test has to come first, since -1 cast to size_t would become a huge offset.
        // Options the older layout lacks read as off.
        return word >= 0 && in.Flag(static_cast<size_t>(word) * 4);
    };
    for (const SwitchPlace& p : kSwitches)
        o.*p.field = readSwitch(p.bit, p.word);
    for (int i = 0; i < 5; ++i)
        o.options10to14[i] = readSwitch(10 + i, 16 + i);
    // Below format version 5 the field keeps the value `o` came in with. In the older layout this
    // is byte 136, the last word before the constants at 140.
    if (formatVersion >= 5) o.option23 = readSwitch(23, 34);
    for (const NumberPlace& p : kNumbers)
        o.*p.field = in.Int(at(p.offset, p.word));
    o.windowColour = in.Word(at(20, 8));
    o.textOption13 = in.Text(at(52, 26));
    o.wordOption14 = in.Flag(at(56, 28)) ? 1 : 0;
}

} // namespace

bool Options_Load(const ChunkData& data, int formatVersion)
{
    ChunkFields in{data};
    // Work goes on in a copy of the current settings, so each early return leaves the live ones
    // untouched and fields outside the chunk survive.
    RunnerOptions loaded = g_RunnerOptions;
    size_t constantsAt;
    // A set top bit in the first word marks the flagged layout. In the older layout the same word
    // is the full-screen switch.
    if (static_cast<int32_t>(in.Word(0)) < 0)
    {
        if (in.Word(4) != 2) return false;
        LoadLayout(in, loaded, formatVersion, true);
        constantsAt = 60;
    }
    else
    {
        LoadLayout(in, loaded, formatVersion, false);
        constantsAt = 35 * 4;
    }
    // The window setting comes from the current options, not from the chunk, and overrides the
    // game's wish for full screen.
    if (loaded.inAWindow) loaded.fullScreen = false;

    uint32_t count = in.Word(constantsAt);
    // Each pair takes eight bytes of the chunk: a bound before anything is reserved.
    if (!in.ok || !data.InChunk(constantsAt + 4, size_t{count} * 8)) return false;
    loaded.constants.clear();
    loaded.constants.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        size_t at = constantsAt + 4 + size_t{i} * 8;
        std::string name = in.Text(at);
        std::string value = in.Text(at + 4);
        // The version constants are parsed and also stay in the list. Text that is not a number
        // gives 0, and of two equal names the later one counts.
        if (name == "VersionMajor") loaded.versionMajor = std::atoi(value.c_str());
        if (name == "VersionMinor") loaded.versionMinor = std::atoi(value.c_str());
        loaded.constants.emplace_back(std::move(name), std::move(value));
    }
    if (!in.ok) return false;
    // The window colour reaches the window with an opaque top byte.
    loaded.windowColour |= 0xFF000000u;
    // From here on `loaded` is moved from, so the lines below read the published options.
    g_RunnerOptions = std::move(loaded);
    g_Window.colour = g_RunnerOptions.windowColour;
    g_Error.abortOnAllErrors = g_RunnerOptions.errorsAlwaysAbort;
    return true;
}

// Switching off clears the flag alone; the overlay and the assertion report stay as they are.
void Options_SetDebug(bool on)
{
    g_RunnerOptions.debug = on;
    if (!on) return;
    g_RunnerOptions.overlayFlags = kOverlayFrameRate;
    Physics_InstallAssertReport();
}

void ReadWindowsOptions(const OptionsIniSource& ini)
{
    RunnerOptions& o = g_RunnerOptions;
    int value;
    if (ini.readInt("Windows", "CreateTexturesOnDemand", &value)) o.texturesOnDemand = value != 0;
    // A method that was given beforehand wins over the ini. Values other than 0, 1 and 2 change
    // neither flag.
    if (!o.vertexBufferGiven && ini.readInt("Windows", "VertexBufferMethod", &value))
    {
        if (value == 0)
        {
            o.singleVertexBuffer = true;
            o.noVertexBuffer = false;
        }
        else if (value == 1)
        {
            o.singleVertexBuffer = false;
            o.noVertexBuffer = false;
        }
        else if (value == 2)
        {
            o.singleVertexBuffer = false;
            o.noVertexBuffer = true;
        }
    }
    // The key is read only while the setting is off, so the ini can turn it on but not off.
    if (!o.manualVsync && ini.readInt("Windows", "AlternateSyncMethod", &value)) o.manualVsync = value != 0;
    if (!o.sleepMarginGiven && ini.readInt("Windows", "SleepMargin", &value))
        o.sleepMargin = value > 0 ? value : 0;
}

void ReadOptionsIni(const OptionsIniSource& ini)
{
    ReadWindowsOptions(ini);
    RunnerOptions& o = g_RunnerOptions;
    static const char* const kOrientationKeys[4] = {"OrientLandscape", "OrientLandscapeFlipped",
                                                    "OrientPortrait", "OrientPortraitFlipped"};
    for (int i = 0; i < 4; ++i)
    {
        int value;
        // An orientation is allowed unless its key is present and 0. The short circuit keeps
        // `value` from being read when the key is missing.
        o.orientation[i] = !ini.readInt("DEFAULT", kOrientationKeys[i], &value) || value != 0;
    }
    // The platform's orientation hook does nothing here.
    int value;
    if (ini.readInt("DEFAULT", "Debug", &value)) Options_SetDebug(value != 0);
    if (ini.readInt("DEFAULT", "Trace", &value)) o.trace = value != 0;
}

void Code_SetReleaseMode(bool release)
{
    g_RunnerOptions.releaseMode = release;
    DsGrid_RegisterAccessors(release);
    VertexBuilder_SelectChecks(release);
}
