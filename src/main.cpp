/*
 * Calls Game_InstallLink before RunnerMain, whose result becomes the process's exit code.
 */
#include "game/GameLink.h"
#include "runner/ProcessEntry.h"

int main(int argc, char** argv)
{
    Game_InstallLink();
    return RunnerMain(argc, argv);
}
