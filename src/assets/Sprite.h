#pragma once
// Sprite resources as the world model reads them: bounding rectangle, origin,
// frame count, precise-collision flag and kind. Only the lookup stands so far;
// the sprite loader fills the list.

#include <cstdint>

class CSprite
{
  public:
    int32_t width = 0;
    int32_t height = 0;
    int32_t xOrigin = 0;
    int32_t yOrigin = 0;
    int32_t bboxLeft = 0; // frame pixels, inclusive
    int32_t bboxTop = 0;
    int32_t bboxRight = 0;
    int32_t bboxBottom = 0;
    int32_t frameCount = 0;
    bool precise = false; // per-pixel collision tests wanted
    int32_t kind = 0;     // 2: skeleton sprite
};

constexpr int32_t SPRITE_KIND_SKELETON = 2;

// The sprite of an index, null out of range or for an empty slot.
CSprite* Sprite_Data(int32_t index);
bool Sprite_Exists(int32_t index);
// Empties the sprite list (before the chunk walk; tests).
void Sprite_Init();
// Appends a sprite, taking it over; answers its index.
int32_t Sprite_Add(CSprite* sprite);
