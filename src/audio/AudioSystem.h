// The sound system as the runner sees it: started with the game's
// preparation, ticked once a frame before the step, ended after the main loop.
#pragma once

// Opens the audio device (unless one is open already), starts the legacy
// back end and then the audio system; nothing with -noaudio.
void SoundSystem_Init();
// Per-frame update of the legacy back end's fades, then of the audio
// system's sounds and streams; nothing with -noaudio.
void Sound_Update();
// Ends the legacy back end (and with it the audio system and the music) and
// closes the device; answers true.
bool Sound_End();
