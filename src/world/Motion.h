// Motion: the motion stage of the step and the motion built-ins of the Game
// family, with the place and distance tests that stand among them in the
// family's order. The velocity setters are CInstance members (Instance.h).
#pragma once

struct ScriptValue;
class CInstance;

// Single-precision pi, as every angle conversion uses it.
constexpr double MOTION_PI = 3.1415927410125732;

// Degrees to radians, rounded to single precision, and the single-precision
// cosine and sine of an angle in degrees.
float Motion_DegreesToRadians(float degrees);
float Motion_Cos(float degrees);
float Motion_Sin(float degrees);

// The motion stage: friction and gravity, paths, then each instance moves by
// its velocity. Answers true for a room with a physics world, whose step
// replaces all of it (the step then has no collision stage).
bool UpdateMotion(bool anyPath);

void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed);
void Command_MoveSnap(CInstance* self, float hsnap, float vsnap);
// all: any instance blocks, else only solid ones.
void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all);
void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all);
void Command_MoveBounce(CInstance* self, bool advanced, bool all);
// Up to `tries` random places free of solid instances; after as many blocked
// ones the instance stays (move_random tries 100 times, the action 99).
void Command_MoveRandom(CInstance* self, int hsnap, int vsnap, int tries);
void Command_MoveWrap(CInstance* self, bool horizontal, bool vertical, float margin);
// The drag-and-drop wrap: by the sprite's scaled size.
void Command_WrapBySprite(CInstance* self, bool horizontal, bool vertical);

void F_MotionSet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MotionAdd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveTowardsPoint(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveSnap(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PlaceSnapped(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveRandom(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveWrap(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveContactSolid(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveContactAll(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveContact(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveOutsideSolid(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveOutsideAll(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveBounceSolid(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MoveBounceAll(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PlaceFree(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PlaceEmpty(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_PlaceMeeting(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DistanceToPoint(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DistanceToObject(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the motion rows of the "Game.." family.
void InitFunctions_Motion();
