// Collision tests and instance queries. An instance occupies its integer
// bounding box (right and bottom inclusive); a precise test asks the collision
// sprite's per-pixel mask only when that sprite is precise. The shape tests
// are CInstance members (Instance.h); these are the searches of the run room
// that use them and the Game-family built-ins over them.
#pragma once

#include "world/Instance.h"

struct ScriptValue;

// Special targets of the queries; values of 100000 and up are instance ids,
// anything else an object index.
constexpr int INSTANCE_SELF = -1;
constexpr int INSTANCE_OTHER = -2;
constexpr int INSTANCE_ALL = -3;
constexpr int INSTANCE_NOONE = -4;
constexpr int INSTANCE_ID_FIRST = 100000;

// Neither destroyed nor deactivated.
inline bool Instance_IsLive(const CInstance* instance)
{
    return !instance->marked && !instance->deactivated;
}

// Recomputes a dirty box.
void Instance_RefreshBox(CInstance* instance);
// The sprite collisions use: the mask when set, else the sprite.
int Instance_CollisionSprite(const CInstance* instance);
// That sprite exists and has a frame.
bool Instance_HasCollisionData(const CInstance* instance);
// The sprite or the mask names an existing sprite.
bool Instance_HasSpriteOrMask(const CInstance* instance);
bool PointInEllipse(const int rect[4], int px, int py);

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int target, bool precise, bool notme);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notme);
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                 bool precise, bool notme);
CInstance* Command_InstancePosition(float x, float y, int target);
CInstance* Command_InstancePlace(CInstance* self, float x, float y, int target);
// No solid instance (PlaceFree) or no instance at all (PlaceEmpty) meets self
// placed at (x, y).
bool Command_PlaceFree(CInstance* self, float x, float y);
bool Command_PlaceEmpty(CInstance* self, float x, float y);
bool Command_PlaceMeeting(CInstance* self, int target, float x, float y);
bool Command_PositionMeeting(float x, float y, int target);
CInstance* Command_InstanceNearest(float x, float y, int target);
CInstance* Command_InstanceFurthest(float x, float y, int target);
int Command_InstanceNumber(int target);
// instance_number as compiled code calls it.
int Instance_Number(CInstance* self, CInstance* other, int target);
float Instance_BoxDistance(CInstance* a, CInstance* b);
// The targets -1 and -2 as the ids of self and other, when present.
int Instance_ResolveSelfOther(int target, CInstance* self, CInstance* other);

void F_CollisionPoint(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CollisionRectangle(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_CollisionCircle(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CollisionEllipse(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_CollisionLine(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstancePosition(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstanceNearest(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstanceFurthest(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstancePlace(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstanceNumber(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstanceExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_InstanceFind(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the collision and search rows of the "Game.." family.
void InitFunctions_InstanceQuery();
