/*
 * Keeps one process-wide hook table and forwards core's requests through it, skipping a request
 * whose hook is null.
 */
#include "core/ShellHooks.h"

namespace
{

ShellHooks s_hooks;

} // namespace

void Shell_SetHooks(const ShellHooks& hooks)
{
    // The whole table is replaced, so a hook left null in the new one is switched off.
    s_hooks = hooks;
}

const ShellHooks& Shell_Hooks()
{
    return s_hooks;
}

void Shell_ShowMessage(const char* text)
{
    if (s_hooks.showMessage != nullptr) s_hooks.showMessage(text);
}

bool Shell_AskAboutError(const char* text, bool ignoreOffered)
{
    // Without a hook the answer is false, meaning Abort was not chosen.
    return s_hooks.askAboutError != nullptr && s_hooks.askAboutError(text, ignoreOffered);
}

void Shell_ClearInput()
{
    if (s_hooks.clearInput != nullptr) s_hooks.clearInput();
}

void Shell_RequestEndGame()
{
    if (s_hooks.requestEndGame != nullptr) s_hooks.requestEndGame();
}

void Shell_RequestQuit()
{
    if (s_hooks.requestQuit != nullptr) s_hooks.requestQuit();
}

void Shell_PumpMessages()
{
    if (s_hooks.pumpMessages != nullptr) s_hooks.pumpMessages();
}
