#include "world/Layer.h"

#include "world/Instance.h"

// No run layers are built yet: an instance is on no layer.
void Layer_BuildFromRoom(CRoom*) {}

void Layer_AddInstance(CInstance*) {}

void Layer_RemoveInstance(CInstance* instance)
{
    instance->onLayer = false;
}

void Layer_FreeAll() {}
