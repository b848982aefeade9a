// What core asks of the shell, which lies above every subsystem: its dialogs,
// its input and the room requests its main loop carries out. The runner
// installs the hooks at start-up; until then each asks for nothing.
#pragma once

struct ShellHooks
{
    // Shows a text in the shell's message box.
    void (*showMessage)(const char* text) = nullptr;
    // Shows an error report to the player; true when the player chose Abort.
    bool (*askAboutError)(const char* text, bool ignoreOffered) = nullptr;
    // Forgets every key and button held, so what was pressed in a dialog does
    // not reach the game.
    void (*clearInput)() = nullptr;
    // Asks the main loop to end the game (room request -100), or to quit the
    // process (-400), after the frame.
    void (*requestEndGame)() = nullptr;
    void (*requestQuit)() = nullptr;
    // Hands the window's waiting messages to the shell, so a long loop in
    // game code keeps the window answering.
    void (*pumpMessages)() = nullptr;
};

void Shell_SetHooks(const ShellHooks& hooks);
const ShellHooks& Shell_Hooks();

void Shell_ShowMessage(const char* text);
bool Shell_AskAboutError(const char* text, bool ignoreOffered);
void Shell_ClearInput();
void Shell_RequestEndGame();
void Shell_RequestQuit();
void Shell_PumpMessages();
