#include "runner/MainLoop.h"

int32_t RoomRequest = ROOM_REQUEST_NONE;
