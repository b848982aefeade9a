// Runner settings taken, in this order, from the command line, "options.ini"
// beside the game data and the game data's options chunk (OPTN). Plain
// process-wide values read by the subsystems they steer; the runner's readers
// (runner/Options.h) fill them. The headless switch itself lives in the
// platform layer (Platform_IsHeadless).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Bits of the frame overlay flags.
constexpr uint32_t kOverlayBanner = 1;
constexpr uint32_t kOverlayFrameRate = 2;
constexpr uint32_t kOverlayMenu = 8;
constexpr uint32_t kOverlayAudioDebug = 16;
constexpr uint32_t kOverlaySyncDebug = 32;

struct RunnerOptions
{
    // ---- command line (ParseCommandLine) ----
    bool debug = false;         // -debug (or Debug in options.ini)
    bool trace = false;         // -trace: the interpreter logs script calls
    bool extensionsOff = false; // -ext: native extension calls are not made
    // -anylibrary: native libraries may come from the save area or any path,
    // not only from the game's own folder.
    bool anyLibraryPath = false;
    bool showErrors = true;     // cleared by -noerrors: no error dialog is shown
    bool noErrorsGiven = false; // -noerrors lasts the whole run, past Options_Default
    bool codeExecution = true;  // cleared by -oldexec (mirrored in g_CodeExecutionEnabled)
    bool noAudio = false;       // -noaudio
    bool inAWindow = false;     // -inawindow: full screen from OPTN is forced off
    // Full path of the game-data file: "data.win" beside the program, or -game.
    std::optional<std::string> dataPath;
    std::optional<std::string> exitTarget; // -exit
    std::string folder;                    // -dir: stored only
    // -record / -playback: the step input of every step is written to, or
    // read back from, inputFileName (the file named by the later option).
    bool recordInput = false;
    bool playbackInput = false;
    std::string inputFileName;
    // -steam (or header info flag 12): native extension calls and their
    // constants are not registered.
    bool noNativeExtensions = false;
    bool softwareDevice = false;     // -software
    bool adapterWorkaround1 = false; // -intel
    bool adapterWorkaround2 = false;
    bool networkDebug = false;   // -networkdebug
    bool plainGraphics = false;  // -vanillaGFX
    std::string outputFile;      // -output: the game output console also appends here
    std::string debugOutputFile; // -debugoutput: the runner log also appends here
    bool headless = false;       // -headless (the platform switch is set with it)
    // -debugger <port>: the debugger link listens on 127.0.0.1 at that port;
    // its token comes from -debuggertoken or the environment.
    int32_t debuggerPort = -1;
    std::string debuggerToken;
    // -debuggerwait: with the link open, the game waits paused before its
    // first room until a debugger resumes it.
    bool debuggerWait = false;
    std::string profileDumpFile;   // -profiledump <file> <seconds>
    int32_t profileDumpPeriod = 0; // seconds between reports; 0: only at the end
    std::string launchArguments;   // "qbplayer:" / "qbplayer://" token
    int32_t sleepMargin = 10;      // -sleepmargin, else SleepMargin in options.ini (ms)
    bool sleepMarginGiven = false;
    bool vertexBufferGiven = false; // -multivb / -novb
    bool singleVertexBuffer = true;
    bool noVertexBuffer = false;
    bool compressTextures = false; // -compresstextures
    bool manualVsync = false;      // -manualvsync or AlternateSyncMethod
    bool texturesOnDemand = false; // CreateTexturesOnDemand in options.ini
    uint32_t overlayFlags = 0;     // frame overlay: 2 frame rate, 16 audio debug
    // options.ini [DEFAULT]: landscape, landscape flipped, portrait, portrait flipped.
    bool orientation[4] = {true, true, true, true};

    // ---- game options (Options_Default, Options_Load) ----
    bool fullScreen = false;
    bool option1 = false;
    bool newAudio = false; // the SOND, AGRP and AUDO readers of the new audio system
    bool option3 = false;
    // The system cursor is shown over the window.
    bool showCursor = true;
    int32_t scale = 100;
    bool option5 = false;
    bool option6 = false;
    uint32_t windowColour = 0xFFFFFF;
    bool changeDisplayMode = false;
    int32_t colourDepthCode = 0;
    int32_t resolutionCode = 0;
    int32_t frequencyCode = 0;
    bool option8 = false;
    int32_t wordOption9 = 0;
    // Alt+Enter toggles full screen.
    bool altEnterFullScreen = true;
    bool options10to14[5] = {true, true, true, true, true};
    int32_t wordOption10 = 0;
    bool freezeWhenInactive = false;
    bool option16 = true;
    bool option17 = false;
    bool option18 = true;
    std::string textOption13;
    uint32_t wordOption14 = 255;
    bool option20 = false;
    bool errorsAlwaysAbort = false;
    // A variable read before it was set answers 12345678.9 and the read
    // reports failure, instead of reading as 0.
    bool unsetVariableValue = false;
    bool option23 = false; // read from format version 5 on; not reset
    bool option24 = false; // not reset
    bool option25 = false;
    // Constant pairs of the options chunk (name, value text).
    std::vector<std::pair<std::string, std::string>> constants;
    int32_t versionMajor = 0; // from the constants VersionMajor / VersionMinor
    int32_t versionMinor = 0;
    bool releaseMode = true;
};

extern RunnerOptions g_RunnerOptions;

// Puts every setting back to its start value.
void Options_Reset();
