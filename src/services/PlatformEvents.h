// Operating-system events the platform-service layer raises to the game.
#pragma once

// The window lost activation to another program: the pause event is raised
// at the next platform update.
extern bool g_PauseEventPending;
void SetPauseEventPending();
