#pragma once
// Instances waiting for a change to be applied after the current stage: the
// stages walk room and object lists while events run, so object changes,
// depth changes and (de)activations are only listed here and applied between
// stages.

#include "core/PointerList.h"

class CInstance;

// Instances whose object changed during the current stage.
extern PointerList<CInstance> g_ObjectChangeList;
// Instances whose place in the room's active list must be re-sorted.
extern PointerList<CInstance> g_DepthChangeList;
// Instances whose deactivated flag changed.
extern PointerList<CInstance> g_ActivationList;

// Lists the instance for a depth re-sort, once however often its depth changes.
void Instance_ListDepthChange(CInstance* instance);
// Takes the instance out of the depth-change list (a deleted instance).
void Instance_DropDepthChange(CInstance* instance);

// Applies the object changes, then the depth changes, then the activation changes.
void ApplyPendingInstanceChanges();
// Empties the object-change and depth-change lists.
void Instance_ClearPendingLists();
// Drops a deleted instance from every pending list.
void Instance_RemoveFromPendingLists(CInstance* instance);
