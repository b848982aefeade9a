// The run state of one pass of the outer loop: score, lives and health with
// their captions and show flags, the transition kind and the cursor sprite.
// The built-in variables read and write it; RunState_Init puts it back to the
// start of a pass.
#pragma once

#include <cstdint>

struct SharedString;

struct RunState
{
    SharedString* captionScore = nullptr; // null: the caption has no text
    SharedString* captionLives = nullptr;
    SharedString* captionHealth = nullptr;
    int32_t transitionKind = 0;
    int32_t score = 0;
    bool showScore = true;
    bool captionSet = false; // show_score was assigned; game save keeps it
    int32_t lives = -1;
    bool showLives = false;
    double health = 100.0;
    bool showHealth = false;
    int32_t cursorSprite = -1;
    int32_t cursorImage = 0; // frame of the cursor sprite, advanced once a step
};
extern RunState g_RunState;

// Start of a pass: the default captions and values above; no view is being
// drawn and there is no application surface.
void RunState_Init();
// End of a pass: drops the captions and puts the values back; forgets the
// application surface.
void RunState_Free();

// Set lives or health; losing the last of either performs No More Lives or
// No More Health on every live instance.
void RunState_SetLives(int32_t lives);
void RunState_SetHealth(double health);
