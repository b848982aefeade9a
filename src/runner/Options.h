// Runner settings taken from the command line, "options.ini" and the game
// data's options chunk. Read by the subsystems they steer.
#pragma once

#include <string>

struct RunnerOptions {
    bool showErrors = true;         // cleared by -noerrors: no error dialog is shown
    bool headless = false;          // -headless: no standard-output echo, no dialogs, no splash
    std::string outputFile;         // -output: the game output console also appends here
    std::string debugOutputFile;    // -debugoutput: the runner log also appends here
};

extern RunnerOptions g_RunnerOptions;

// Puts every setting back to its start value.
void Options_Reset();
