#pragma once
// Registration of the built-in variables: the per-instance rows first (x is
// id 0), then the global rows, which end with the platform rows. The order
// is fixed: compiled code resolves the names to ids once, at the link step.

// The per-instance rows (position, motion, sprite, path, timeline, physics ...).
void Variable_RegisterInstanceVariables();
// Every global row, then Vesk_RegisterVariables.
void Variable_RegisterGlobalVariables();
// The six platform rows: os_type, os_device, os_version, os_browser,
// browser_width, browser_height.
void Vesk_RegisterVariables();
// Makes Variable_BuiltIn_Init run the two registrations above again, after a
// test chose others (they are what it runs from process start).
void Variable_BuiltIn_UseStandardRegistrations();

// Sets the working folder from the game-data file's path, once per pass:
// the path up to and including its last slash (else backslash), logged on
// the runner log; empty when there is none or it is the first character.
void Variable_InitWorkingDirectory(const char* gameDataPath);
// The working folder ("" until set) and its reset at the end of a pass.
const char* Variable_WorkingDirectory();
void Variable_FreeWorkingDirectory();
