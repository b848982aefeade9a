#include "world/Room.h"

#include "world/Instance.h"

CRoom* g_RunRoom = nullptr;

void CRoom::AddInstance(CInstance* instance) {
    instance->previous = activeTail;
    instance->next = nullptr;
    if (activeTail != nullptr) activeTail->next = instance;
    else activeHead = instance;
    activeTail = instance;
}
