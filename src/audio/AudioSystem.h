// The sound system as the runner sees it: started with the game's
// preparation, ticked once a frame before the step, ended after the main loop.
#pragma once

// Opens the audio device (unless one is open already) and starts the audio
// system; nothing with -noaudio.
void SoundSystem_Init();
// Per-frame update of sounds and streams; nothing with -noaudio.
void Sound_Update();
// Ends the audio system and closes the device; answers true.
bool Sound_End();
