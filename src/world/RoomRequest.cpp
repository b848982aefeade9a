#include "world/RoomRequest.h"

int32_t RoomRequest = ROOM_REQUEST_NONE;
