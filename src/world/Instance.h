#pragma once
// An instance of an object living in the run room. Only what the runtime core
// needs so far: identity, life-cycle flags and the room-list links; the slots
// and named variables come from ZxObjectBase.

#include "core/ZxObjectBase.h"

class CInstance : public ZxObjectBase {
public:
    // Every slot starts unset; the instance joins the instance hash.
    CInstance(int id, int objectIndex);
    ~CInstance() override;
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    bool marked = false;       // destroyed: absent everywhere until the room deletes it
    bool deactivated = false;  // deactivated or waiting to become so
    int id;
    int object_index;
    CInstance* next = nullptr;  // links of the room list the instance is in
    CInstance* previous = nullptr;
};

// The instance with that id (whatever its flags), null for a negative or unknown id.
CInstance* Instance_FindById(int id);
