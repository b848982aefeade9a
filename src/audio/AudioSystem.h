// The audio system as the main loop sees it.
#pragma once

// Per-frame update of sounds, emitters and streams; nothing plays yet.
void Sound_Update();
