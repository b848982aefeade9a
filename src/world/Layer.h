#pragma once
// The run layers of the run room: the bookkeeping of which layer each
// instance is on. Rooms without layer records build none.

class CInstance;
class CRoom;

// Builds the run layers from the room's layer records at room start.
void Layer_BuildFromRoom(CRoom* room);
// Puts an instance on its layer.
void Layer_AddInstance(CInstance* instance);
// Takes an instance off its layer.
void Layer_RemoveInstance(CInstance* instance);
// Frees every run layer.
void Layer_FreeAll();
