// The working folder: where the game-data file lies. The save area and the
// working_directory built-in read it.
#pragma once

// Sets the working folder from the game-data file's path, once per pass:
// the path up to and including its last slash (else backslash), logged on
// the runner log; empty when there is none or it is the first character.
void Variable_InitWorkingDirectory(const char* gameDataPath);
// The working folder ("" until set) and its reset at the end of a pass.
const char* Variable_WorkingDirectory();
void Variable_FreeWorkingDirectory();
