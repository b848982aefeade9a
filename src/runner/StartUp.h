// The staged start-up of one pass: from initialised subsystems to a running
// game. Every stage logs its line on the runner log before it runs, so a log
// shows how far a failed start got.
#pragma once

#include <vector>

#include "runner/ProcessEntry.h"

// One family of built-ins: its log text and its registrars, in order. A
// family whose built-ins live in several folders has one registrar per
// owner's table; the built-in indices follow this order.
struct FunctionFamily
{
    const char* logText;
    std::vector<void (*)()> registrars;
};
// Every family in registration order.
const std::vector<FunctionFamily>& FunctionFamilies();

// The stages in order; true when the game runs (the running flag is then set).
bool StartUp();
// Stage "Do The Work": the chunk walk, the preparation steps and Run_Start.
bool DoTheWork();
// Registers the built-in function families in their fixed order (run by the
// "Get Resolution" pass when it reads the header).
void InitQBLFunctions();
// Stage "Init Graphics"; true when the device exists.
bool InitGraphics();
// True when "splash.png" stands in the bundle folder (beside the game data).
bool SplashAvailable();
// One splash frame (0 to 4); -1 frees the splash file's bytes.
void Splash_DrawFrame(int frame);
// Starts the game and hands over to the main loop (MainLoop.h): sets the
// running flag, runs StartGame when it was clear, resets the frame clock.
void Run_Start();
// Game start in the first room of the room order; also game_restart.
void StartGame();
// Enters the first room of the room order with its input cleared (and, once,
// the room its start asks for).
void StartGame_EnterFirstRoom();
// Resets the frame clock and logs the start of the main loop.
void EnterMainLoop();
