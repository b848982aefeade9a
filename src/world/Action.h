#pragma once
// State shared by the drag-and-drop actions.

// The "relative" box of the action being run; events clear it while they run.
extern bool g_ActionRelative;
