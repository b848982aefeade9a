// The room request: what the main loop does after the frame, asked for by
// the room built-ins, the game's end and restart, and the error report.
#pragma once

#include <cstdint>

// The pending room request, acted on after the frame: -1 none, -100 end the
// game, -200 restart it, -300 load a saved game, -400 quit, 0 and up the index
// of the next room.
extern int32_t RoomRequest;

constexpr int32_t ROOM_REQUEST_NONE = -1;
constexpr int32_t ROOM_REQUEST_END_GAME = -100;
constexpr int32_t ROOM_REQUEST_RESTART_GAME = -200;
constexpr int32_t ROOM_REQUEST_LOAD_GAME = -300;
constexpr int32_t ROOM_REQUEST_QUIT = -400;
