// The room built-ins of the "Resource.." family: reading, making and editing
// room definitions. They never touch the run room: a change shows the next
// time the room is entered afresh.
#pragma once

#include <cstdint>

// Registers the room rows of the "Resource.." family.
void InitFunctions_Rooms();

// An empty room named "__newroom<index>" at the end of the list; answers its index.
int32_t Room_Add();
// A copy of the room's definition at the end of the list, -1 when the room
// does not exist.
int32_t Room_Duplicate(int32_t room);
// The destination's definition becomes a copy of the source's; false unless
// both hold rooms.
bool Room_Assign(int32_t room, int32_t source);
