// Searches of the run room built on the shape tests, and their built-ins.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "world/Activation.h"
#include "world/Collision.h"
#include "world/Object.h"
#include "world/PendingInstances.h"
#include "world/Room.h"

namespace
{

// The first live candidate of the target that passes the test, or null.
template <typename Test> CInstance* SearchTarget(CInstance* self, int target, bool notme, Test test)
{
    // A target is everything, one instance id (from INSTANCE_ID_FIRST up) or else an object index.
    // All three branches apply the same filter: skip self when notme is set, skip instances that
    // are not live, then run the test, which is the costly part and so comes last. With a null
    // self, notme excludes nothing.
    if (target == INSTANCE_ALL)
    {
        if (g_RunRoom == nullptr) return nullptr;
        for (CInstance* inst = g_RunRoom->active.head; inst != nullptr;)
        {
            // Read before the test, so the walk does not depend on what the test does to inst.
            CInstance* following = inst->next;
            if (!(notme && inst == self) && Instance_IsLive(inst) && test(inst)) return inst;
            inst = following;
        }
        return nullptr;
    }
    if (target >= INSTANCE_ID_FIRST)
    {
        CInstance* inst = Instance_FindById(target);
        // An id names one instance at most, so failing the filter ends the search with null.
        if (inst == nullptr || (notme && inst == self) || !Instance_IsLive(inst)) return nullptr;
        return test(inst) ? inst : nullptr;
    }
    CObjectQB* object = Object_FindByIndex(target);
    if (object == nullptr) return nullptr;
    for (CInstance* inst : object->recursiveInstances)
    {
        // A null entry ends the list; nothing behind it is looked at.
        if (inst == nullptr) break;
        if (!(notme && inst == self) && Instance_IsLive(inst) && test(inst)) return inst;
    }
    return nullptr;
}

// Calls visit on every live instance of the target's list (no id targets).
template <typename Visit> void ForEachLiveOfTarget(int target, Visit visit)
{
    if (target == INSTANCE_ALL)
    {
        if (g_RunRoom == nullptr) return;
        // The next link is read after the visit, unlike in SearchTarget, so visit must leave inst
        // allocated and linked. The visitors in use only compare positions or count.
        for (CInstance* inst = g_RunRoom->active.head; inst != nullptr; inst = inst->next)
        {
            if (Instance_IsLive(inst)) visit(inst);
        }
        return;
    }
    // An id would be taken for an object index here, so callers deal with id targets before
    // calling.
    CObjectQB* object = Object_FindByIndex(target);
    if (object == nullptr) return;
    for (CInstance* inst : object->recursiveInstances)
    {
        if (inst == nullptr) break;
        if (Instance_IsLive(inst)) visit(inst);
    }
}

// Self placed at (x, y) for the length of a test, then put back.
template <typename Test> auto WithSelfAt(CInstance* self, float x, float y, Test test)
{
    // Self must not be null. For self at (10, 20) and a test at (50, 20), it is moved to (50, 20),
    // the test runs, and it returns to (10, 20) before the answer is handed back. Both moves use
    // SetPosition rather than writing x and y, so that what depends on the position follows each
    // time.
    float oldX = self->x;
    float oldY = self->y;
    self->SetPosition(x, y);
    auto answer = test();
    self->SetPosition(oldX, oldY);
    return answer;
}

bool PlaceClear(CInstance* self, float x, float y, bool solidOnly)
{
    // Without a room nothing can block, and self is not touched.
    if (g_RunRoom == nullptr) return true;
    return WithSelfAt(self, x, y,
                      [&]
                      {
                          // Instances waiting to be deactivated still block; marked ones never collide.
                          for (CInstance* inst = g_RunRoom->active.head; inst != nullptr; inst = inst->next)
                          {
                              // It is the other instance's solid flag that counts, not self's.
                              if (solidOnly && !inst->solid) continue;
                              // The first hit settles the answer. This return leaves only the
                              // lambda, so WithSelfAt still puts self back.
                              if (inst->Collision_Instance(self, true)) return false;
                          }
                          return true;
                      });
}

// Script numbers are doubles, which hold every 32-bit id exactly.
double IdOrNoone(const CInstance* inst)
{
    return inst != nullptr ? inst->id : INSTANCE_NOONE;
}

// Compares squared distances, which sort in the same order as the distances themselves and need no
// square root. From (0, 0), instances at (3, 4) and (6, 0) give 25 and 36, so the first is nearest
// and the second furthest.
CInstance* Extreme(float x, float y, int target, bool nearest)
{
    // ForEachLiveOfTarget takes no ids, so an id target finds nothing.
    if (target >= INSTANCE_ID_FIRST) return nullptr;
    CInstance* found = nullptr;
    // Each start value loses to an ordinary first candidate. It is -1 rather than 0 for the
    // furthest search, so that an instance exactly at the point, with distance 0, can still be
    // found.
    float best = nearest ? FLT_MAX : -1.0f;
    ForEachLiveOfTarget(target,
                        [&](CInstance* inst)
                        {
                            float dx = inst->x - x;
                            float dy = inst->y - y;
                            float d = dx * dx + dy * dy;
                            // Both comparisons are strict, so among equal distances the instance
                            // met first in the list wins.
                            if (nearest ? d < best : d > best)
                            {
                                best = d;
                                found = inst;
                            }
                        });
    return found;
}

} // namespace

// Replaces self or other by the id of that instance, which sends later searches down the single-id
// path. Any other target, or one whose instance is null, comes back unchanged.
int Instance_ResolveSelfOther(int target, CInstance* self, CInstance* other)
{
    if (target == INSTANCE_SELF && self != nullptr) return self->id;
    if (target == INSTANCE_OTHER && other != nullptr) return other->id;
    return target;
}

// Like the three shape searches below, this wraps one shape test for SearchTarget. The lambda
// holds references to the parameters, which is sound because SearchTarget finishes with it before
// returning.
CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int target, bool precise, bool notme)
{
    return SearchTarget(self, target, notme,
                        [&](CInstance* inst) { return inst->Collision_Point(x, y, precise); });
}

CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notme)
{
    return SearchTarget(self, target, notme,
                        [&](CInstance* inst) { return inst->Collision_Rectangle(x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme)
{
    return SearchTarget(self, target, notme,
                        [&](CInstance* inst) { return inst->Collision_Ellipse(x1, y1, x2, y2, precise); });
}

CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                 bool precise, bool notme)
{
    return SearchTarget(self, target, notme,
                        [&](CInstance* inst) { return inst->Collision_Line(x1, y1, x2, y2, precise); });
}

CInstance* Command_InstancePosition(float x, float y, int target)
{
    // With no self and notme off, nobody is excluded, so the instance whose event asks may itself
    // be the result.
    return Command_CollisionPoint(nullptr, x, y, target, true, false);
}

CInstance* Command_InstancePlace(CInstance* self, float x, float y, int target)
{
    // Self is moved once for the whole search, not once per candidate, and is back in place before
    // the result is returned. Self must not be null.
    return WithSelfAt(self, x, y,
                      [&]
                      {
                          return SearchTarget(self, target, false,
                                              [&](CInstance* inst)
                                              { return inst->Collision_Instance(self, true); });
                      });
}

// Only solid instances block here, whereas Command_PlaceEmpty lets every colliding instance block.
// A spot covered just by a non-solid instance is therefore free but not empty.
bool Command_PlaceFree(CInstance* self, float x, float y)
{
    return PlaceClear(self, x, y, true);
}

bool Command_PlaceEmpty(CInstance* self, float x, float y)
{
    return PlaceClear(self, x, y, false);
}

// The target comes before the coordinates here, the reverse of Command_InstancePlace, so take care
// when swapping one call for the other.
bool Command_PlaceMeeting(CInstance* self, int target, float x, float y)
{
    return Command_InstancePlace(self, x, y, target) != nullptr;
}

bool Command_PositionMeeting(float x, float y, int target)
{
    return Command_InstancePosition(x, y, target) != nullptr;
}

CInstance* Command_InstanceNearest(float x, float y, int target)
{
    return Extreme(x, y, target, true);
}

CInstance* Command_InstanceFurthest(float x, float y, int target)
{
    return Extreme(x, y, target, false);
}

int Command_InstanceNumber(int target)
{
    if (target >= INSTANCE_ID_FIRST)
    {
        CInstance* inst = Instance_FindById(target);
        return inst != nullptr && Instance_IsLive(inst) ? 1 : 0;
    }
    // An unknown object counts 0 at once, without a look at the pending changes.
    if (target != INSTANCE_ALL && Object_FindByIndex(target) == nullptr) return 0;
    int count = 0;
    ForEachLiveOfTarget(target, [&](CInstance*) { ++count; });
    // Skipped for INSTANCE_ALL, since the room's own list already holds the changed instances and
    // they would count twice. For an object with 3 live instances in its list and one more waiting
    // to join, the count goes from 3 to 4.
    if (target != INSTANCE_ALL)
    {
        // An instance that changed into the object during this stage counts
        // before it joins the object's lists.
        for (int i = 0; i < g_ObjectChangeList.count; ++i)
        {
            CInstance* inst = g_ObjectChangeList.items[i];
            if (inst->object_index == target && Instance_IsLive(inst)) ++count;
        }
    }
    return count;
}

int Instance_Number(CInstance* self, CInstance* other, int target)
{
    // Self and other are judged from the pointers given, with no lookup by id; a null one counts
    // as 0.
    if (target == INSTANCE_SELF) return self != nullptr && Instance_IsLive(self) ? 1 : 0;
    if (target == INSTANCE_OTHER) return other != nullptr && Instance_IsLive(other) ? 1 : 0;
    return Command_InstanceNumber(target);
}

// Straight-line gap between the bounding boxes of a and b, 0 when they overlap or touch on both
// axes. b must not be null.
float Instance_BoxDistance(CInstance* a, CInstance* b)
{
    // A fixed large distance stands for no usable neighbour: a is missing, is b itself or is not
    // live.
    if (a == nullptr || a == b || !Instance_IsLive(a)) return 1000000.0f;
    // The stored boxes may be out of date after a move, so both are refreshed before any edge is
    // read.
    Instance_RefreshBox(a);
    Instance_RefreshBox(b);
    int dx = 0, dy = 0;
    // An axis on which the boxes overlap keeps a gap of 0. If a spans 50 to 60 across and b 10 to
    // 20, dx is 50 - 20 = 30.
    if (a->bbox_left > b->bbox_right)
        dx = a->bbox_left - b->bbox_right;
    else if (a->bbox_right < b->bbox_left)
        dx = a->bbox_right - b->bbox_left;
    // If a spans 0 to 10 down and b 50 to 60, dy is 10 - 50 = -40; the sign vanishes in the
    // square. With dx 30 from above, the distance is 50.
    if (a->bbox_top > b->bbox_bottom)
        dy = a->bbox_top - b->bbox_bottom;
    else if (a->bbox_bottom < b->bbox_top)
        dy = a->bbox_bottom - b->bbox_top;
    // Squared as doubles because an int product would overflow for wide gaps: 50000 squared is
    // 2500000000, beyond the 32-bit limit of 2147483647.
    return static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
}

// Built-ins: an instance result is its id, or noone.

void F_CollisionPoint(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    // In each collision_ built-in the last two arguments are precise and notme, in that order,
    // directly after the target.
    result.SetReal(IdOrNoone(Command_CollisionPoint(self, ZXGF(args, 0), ZXGF(args, 1), ZXGI32(args, 2),
                                                    ZXGB(args, 3), ZXGB(args, 4))));
}

void F_CollisionRectangle(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    result.SetReal(
        IdOrNoone(Command_CollisionRectangle(self, ZXGF(args, 0), ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3),
                                             ZXGI32(args, 4), ZXGB(args, 5), ZXGB(args, 6))));
}

void F_CollisionCircle(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    // A circle is tested as the ellipse that fills its square: centre (100, 100) with radius 20
    // becomes the box from (80, 80) to (120, 120).
    float x = ZXGF(args, 0), y = ZXGF(args, 1), r = ZXGF(args, 2);
    result.SetReal(IdOrNoone(Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, ZXGI32(args, 3),
                                                      ZXGB(args, 4), ZXGB(args, 5))));
}

void F_CollisionEllipse(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    result.SetReal(
        IdOrNoone(Command_CollisionEllipse(self, ZXGF(args, 0), ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3),
                                           ZXGI32(args, 4), ZXGB(args, 5), ZXGB(args, 6))));
}

void F_CollisionLine(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    result.SetReal(
        IdOrNoone(Command_CollisionLine(self, ZXGF(args, 0), ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3),
                                        ZXGI32(args, 4), ZXGB(args, 5), ZXGB(args, 6))));
}

void F_InstancePosition(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IdOrNoone(Command_InstancePosition(ZXGF(args, 0), ZXGF(args, 1), ZXGI32(args, 2))));
}

void F_InstanceNearest(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IdOrNoone(Command_InstanceNearest(ZXGF(args, 0), ZXGF(args, 1), ZXGI32(args, 2))));
}

void F_InstanceFurthest(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IdOrNoone(Command_InstanceFurthest(ZXGF(args, 0), ZXGF(args, 1), ZXGI32(args, 2))));
}

void F_InstancePlace(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    result.SetReal(IdOrNoone(Command_InstancePlace(self, ZXGF(args, 0), ZXGF(args, 1), ZXGI32(args, 2))));
}

void F_InstanceNumber(ScriptValue& result, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    result.SetReal(Instance_Number(self, other, ZXGI32(args, 0)));
}

void F_InstanceExists(ScriptValue& result, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    result.SetReal(Instance_Exists(self, other, ZXGI32(args, 0)) ? 1.0 : 0.0);
}

// Finds the n-th live instance of the target, counting from 0 in list order, or noone when there
// are fewer.
void F_InstanceFind(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    int target = ZXGI32(args, 0);
    int n = ZXGI32(args, 1);
    CInstance* found = nullptr;
    if (target >= INSTANCE_ID_FIRST)
    {
        CInstance* inst = Instance_FindById(target);
        // A single id has only a position 0, so any other n finds nothing.
        if (n == 0 && inst != nullptr && Instance_IsLive(inst)) found = inst;
    }
    else if (target == INSTANCE_ALL && g_RunRoom != nullptr)
    {
        // n drops only for live instances, because the liveness check comes first in the
        // condition. With n = 2 the first two live ones lower it to 0 and the third is taken. A
        // negative n never meets 0, so it finds nothing.
        for (CInstance* inst = g_RunRoom->active.head; inst != nullptr && found == nullptr; inst = inst->next)
            if (Instance_IsLive(inst) && n-- == 0) found = inst;
    }
    else if (CObjectQB* object = Object_FindByIndex(target))
    {
        for (CInstance* inst : object->recursiveInstances)
        {
            if (inst == nullptr) break;
            // The same countdown as for the whole room, over the object's own list.
            if (Instance_IsLive(inst) && n-- == 0)
            {
                found = inst;
                break;
            }
        }
    }
    result.SetReal(found != nullptr ? found->id : INSTANCE_NOONE);
}

// The collision and search rows of the "Game.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kInstanceQueryFunctions[] = {
    {"collision_point", F_CollisionPoint, 5, 0},     {"collision_rectangle", F_CollisionRectangle, 7, 0},
    {"collision_circle", F_CollisionCircle, 6, 0},   {"collision_ellipse", F_CollisionEllipse, 7, 0},
    {"collision_line", F_CollisionLine, 7, 0},       {"instance_find", F_InstanceFind, 2, 0},
    {"instance_exists", F_InstanceExists, 1, 0},     {"instance_number", F_InstanceNumber, 1, 0},
    {"instance_position", F_InstancePosition, 3, 0}, {"instance_nearest", F_InstanceNearest, 3, 0},
    {"instance_furthest", F_InstanceFurthest, 3, 0}, {"instance_place", F_InstancePlace, 3, 0},
};

// The handlers read args by fixed position without checking the count passed in, so the third
// number in a row has to match what its handler reads: collision_circle reads 0 to 5 and states 6.
void InitFunctions_InstanceQuery()
{
    Function_AddTable(kInstanceQueryFunctions);
}
