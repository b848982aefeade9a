// Runner settings taken from the command line, "options.ini" and the game
// data's options chunk. Read by the subsystems they steer. The headless
// switch lives in the platform layer (Platform_IsHeadless).
#pragma once

#include <string>

struct RunnerOptions {
    bool showErrors = true;         // cleared by -noerrors: no error dialog is shown
    std::string outputFile;         // -output: the game output console also appends here
    std::string debugOutputFile;    // -debugoutput: the runner log also appends here
    // Game option: a variable read before it was set answers 12345678.9 and
    // the read reports failure, instead of reading as 0.
    bool unsetVariableValue = false;
    // -steam: native extension calls and their constants are not registered.
    bool noNativeExtensions = false;
    // -record / -playback: the step input of every step is written to, or
    // read back from, inputFileName (the file named by the later option).
    bool recordInput = false;
    bool playbackInput = false;
    std::string inputFileName;
    // Game options: the system cursor is shown over the window, and Alt+Enter
    // toggles full screen.
    bool showCursor = true;
    bool altEnterFullScreen = true;
};

extern RunnerOptions g_RunnerOptions;

// Puts every setting back to its start value.
void Options_Reset();
