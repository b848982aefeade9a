#pragma once
// The run layers of the run room: the bookkeeping of which layer each
// instance is on. Built at room start from the room's layer records in
// ascending depth (equal depths in record order), emptied at room end.
// Nothing draws from them: drawing uses the room's background slots and
// tiles. Rooms without layer records build none, and then every operation
// finds nothing to do.

#include <cstdint>
#include <vector>

#include "world/Room.h"

class CInstance;

// One element of a run layer; which payload counts depends on the kind.
struct RunLayerElement
{
    int32_t kind = 0;                            // 1 background, 2 instance, 3 tiles
    const CRoomBackground* background = nullptr; // kind 1: the record's
    int32_t instanceId = -1;                     // kind 2
    CInstance* instance = nullptr;
    std::vector<CTile> tiles; // kind 3
};

struct CLayer
{
    int32_t id = -1;
    int32_t depth = 0;
    std::vector<RunLayerElement> elements; // record order, instances appended
};

// Builds the run layers from the room's layer records at room start, then
// puts every instance on its layer.
void Layer_BuildFromRoom(CRoom* room);
// Puts an instance on its layer; one without a layer id goes on the first
// (least deep) layer when there are layers.
void Layer_AddInstance(CInstance* instance);
// Takes an instance off its layer.
void Layer_RemoveInstance(CInstance* instance);
// Takes every instance off its layer and drops every run layer.
void Layer_FreeAll();
// The run layers, least depth first.
const std::vector<CLayer>& Layer_RunLayers();
