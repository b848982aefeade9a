#pragma once
// Background resources as the room rows read them: their size. Only the
// lookup stands so far; the background loader fills the list.

#include <cstdint>

class CBackground
{
  public:
    int32_t width = 0;
    int32_t height = 0;

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
};

// The background of an index, null out of range or for an empty slot.
CBackground* Background_Data(int32_t index);
bool Background_Exists(int32_t index);
// Empties the background list (before the chunk walk; tests).
void Background_Init();
// Appends a background, taking it over; answers its index.
int32_t Background_Add(CBackground* background);
