#include "runner/Options.h"

#include <cstdlib>
#include <cstring>

#include "core/Error.h"
#include "data/DsFunctions.h"
#include "physics/PhysicsAssert.h"
#include "runner/Console.h"

RunnerOptions g_RunnerOptions;

void Options_Reset() { g_RunnerOptions = RunnerOptions{}; }

void Options_Default() {
    RunnerOptions& o = g_RunnerOptions;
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
    o.showErrors = !o.noErrorsGiven;
    g_Error.abortOnAllErrors = false;
}

namespace {

// Reads the chunk's words by offset inside the chunk; every read is checked.
struct OptionWords {
    const ChunkData& data;
    bool ok = true;
    uint32_t Word(size_t offset) {
        auto value = data.ChunkU32(offset);
        if (!value) ok = false;
        return value.value_or(0);
    }
    int32_t Int(size_t offset) { return static_cast<int32_t>(Word(offset)); }
    bool Flag(size_t offset) { return Word(offset) != 0; }
    std::string Text(size_t offset) {
        uint32_t reference = Word(offset);
        if (reference == 0) return std::string();
        const char* text = data.StringAt(reference);
        if (text == nullptr) ok = false;
        return text != nullptr ? std::string(text) : std::string();
    }
};

void LoadFlaggedLayout(OptionWords& in, RunnerOptions& o, int formatVersion) {
    uint32_t bits = in.Word(8);
    auto bit = [bits](int n) { return (bits & (1u << n)) != 0; };
    o.fullScreen = bit(0);
    o.option1 = bit(1);
    o.newAudio = bit(2);
    o.option3 = bit(3);
    o.showCursor = bit(4);
    o.option5 = bit(5);
    o.option6 = bit(6);
    o.changeDisplayMode = bit(7);
    o.option8 = bit(8);
    o.altEnterFullScreen = bit(9);
    for (int i = 0; i < 5; ++i) o.options10to14[i] = bit(10 + i);
    o.freezeWhenInactive = bit(15);
    o.option16 = bit(16);
    o.option17 = bit(17);
    o.option18 = bit(18);
    o.option20 = bit(20);
    o.errorsAlwaysAbort = bit(21);
    o.unsetVariableValue = bit(22);
    if (formatVersion >= 5) o.option23 = bit(23);
    o.option24 = bit(24);
    o.option25 = bit(25);
    o.scale = in.Int(16);
    o.windowColour = in.Word(20);
    o.colourDepthCode = in.Int(24);
    o.resolutionCode = in.Int(28);
    o.frequencyCode = in.Int(32);
    o.wordOption9 = in.Int(36);
    o.wordOption10 = in.Int(40);
    o.textOption13 = in.Text(52);
    o.wordOption14 = in.Word(56) != 0 ? 1 : 0;
}

void LoadWordLayout(OptionWords& in, RunnerOptions& o, int formatVersion) {
    auto word = [&](int n) { return static_cast<size_t>(n) * 4; };
    o.fullScreen = in.Flag(word(0));
    o.option1 = in.Flag(word(1));
    o.newAudio = in.Flag(word(2));
    o.option3 = in.Flag(word(3));
    o.showCursor = in.Flag(word(4));
    o.scale = in.Int(word(5));
    o.option5 = in.Flag(word(6));
    o.option6 = in.Flag(word(7));
    o.windowColour = in.Word(word(8));
    o.changeDisplayMode = in.Flag(word(9));
    o.colourDepthCode = in.Int(word(10));
    o.resolutionCode = in.Int(word(11));
    o.frequencyCode = in.Int(word(12));
    o.option8 = in.Flag(word(13));
    o.wordOption9 = in.Int(word(14));
    o.altEnterFullScreen = in.Flag(word(15));
    for (int i = 0; i < 5; ++i) o.options10to14[i] = in.Flag(word(16 + i));
    o.wordOption10 = in.Int(word(21));
    o.freezeWhenInactive = in.Flag(word(22));
    o.option16 = in.Flag(word(23));
    o.textOption13 = in.Text(word(26));
    o.option17 = in.Flag(word(27));
    o.wordOption14 = in.Flag(word(28)) ? 1 : 0;
    o.option18 = in.Flag(word(29));
    o.option20 = in.Flag(word(31));
    o.errorsAlwaysAbort = in.Flag(word(32));
    o.unsetVariableValue = in.Flag(word(33));
    if (formatVersion >= 5) o.option23 = in.Flag(word(34));
    o.option24 = false;
    o.option25 = false;
}

}  // namespace

bool Options_Load(const ChunkData& data, int formatVersion) {
    OptionWords in{data};
    RunnerOptions loaded = g_RunnerOptions;
    size_t constantsAt;
    if (static_cast<int32_t>(in.Word(0)) < 0) {
        if (in.Word(4) != 2) return false;
        LoadFlaggedLayout(in, loaded, formatVersion);
        constantsAt = 60;
    } else {
        LoadWordLayout(in, loaded, formatVersion);
        constantsAt = 35 * 4;
    }
    if (loaded.inAWindow) loaded.fullScreen = false;

    uint32_t count = in.Word(constantsAt);
    // Each pair takes eight bytes of the chunk: a bound before anything is reserved.
    if (!in.ok || !data.InChunk(constantsAt + 4, size_t{count} * 8)) return false;
    loaded.constants.clear();
    loaded.constants.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = constantsAt + 4 + size_t{i} * 8;
        std::string name = in.Text(at);
        std::string value = in.Text(at + 4);
        if (name == "VersionMajor") loaded.versionMajor = std::atoi(value.c_str());
        if (name == "VersionMinor") loaded.versionMinor = std::atoi(value.c_str());
        loaded.constants.emplace_back(std::move(name), std::move(value));
    }
    if (!in.ok) return false;
    // The window colour reaches the window with an opaque top byte.
    loaded.windowColour |= 0xFF000000u;
    g_RunnerOptions = std::move(loaded);
    g_Error.abortOnAllErrors = g_RunnerOptions.errorsAlwaysAbort;
    return true;
}

void Options_SetDebug(bool on) {
    g_RunnerOptions.debug = on;
    if (!on) return;
    g_RunnerOptions.overlayFlags = 2;
    Physics_InstallAssertReport();
}

void ReadWindowsOptions(const OptionsIniSource& ini) {
    RunnerOptions& o = g_RunnerOptions;
    int value;
    if (ini.readInt("Windows", "CreateTexturesOnDemand", &value)) o.texturesOnDemand = value != 0;
    if (!o.vertexBufferGiven && ini.readInt("Windows", "VertexBufferMethod", &value)) {
        if (value == 0) {
            o.singleVertexBuffer = true;
            o.noVertexBuffer = false;
        } else if (value == 1) {
            o.singleVertexBuffer = false;
            o.noVertexBuffer = false;
        } else if (value == 2) {
            o.singleVertexBuffer = false;
            o.noVertexBuffer = true;
        }
    }
    if (!o.manualVsync && ini.readInt("Windows", "AlternateSyncMethod", &value)) o.manualVsync = value != 0;
    if (!o.sleepMarginGiven && ini.readInt("Windows", "SleepMargin", &value)) o.sleepMargin = value > 0 ? value : 0;
}

void ReadOptionsIni(const OptionsIniSource& ini) {
    ReadWindowsOptions(ini);
    RunnerOptions& o = g_RunnerOptions;
    static const char* const kOrientationKeys[4] = {"OrientLandscape", "OrientLandscapeFlipped", "OrientPortrait",
                                                    "OrientPortraitFlipped"};
    for (int i = 0; i < 4; ++i) {
        int value;
        o.orientation[i] = !ini.readInt("DEFAULT", kOrientationKeys[i], &value) || value != 0;
    }
    // The platform's orientation hook does nothing here.
    int value;
    if (ini.readInt("DEFAULT", "Debug", &value)) Options_SetDebug(value != 0);
    if (ini.readInt("DEFAULT", "Trace", &value)) o.trace = value != 0;
}

void Code_SetReleaseMode(bool release) {
    g_RunnerOptions.releaseMode = release;
    DsGrid_RegisterAccessors(release);
}
