// What the drawing and the assets, which sit below the world, read of the
// room being played: its size and its speed. The world installs the source
// at start-up; without one, as before the first room, there is no room.
#pragma once

#include <cstdint>

struct RunRoomFacts
{
    bool present = false;
    float width = 0.0f;
    float height = 0.0f;
    int32_t speed = 0;
};

using RunRoomFactsSource = RunRoomFacts (*)();
void RunRoom_SetFactsSource(RunRoomFactsSource source);
RunRoomFacts RunRoom_Facts();
