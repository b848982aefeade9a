// The motion and path actions: each sets self's motion through the instance's
// own setters or one of the motion commands.

#include <cstring>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "lib/Random.h"
#include "world/Action.h"
#include "world/Collision.h"
#include "world/Instance.h"
#include "world/Motion.h"
#include "world/MotionPlanning.h"

namespace
{

// The direction of each arrow of the editor's 3 x 3 grid, read from the
// bottom row up; the middle one (-1) stops the instance.
constexpr float kGridDirections[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};
// Index of the middle cell, the -1 entry of kGridDirections. F_ActionMove tests for it before
// reading the table, so -1 is not passed to SetDirection; the two must move together.
constexpr int kGridStop = 4;

} // namespace

// Stores the flag in the global g_ActionRelative, which outlives the call. F_ActionSetMotion reads
// it directly, and no routine here clears it, so it stays as set for the actions that follow.
void F_ActionSetRelative(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_ActionRelative = ZXGB(args, 0);
}

// Picks one of the arrows marked '1' in the nine-character grid at random. For "100000001" the
// choice is between index 0 (225 degrees) and index 8 (45 degrees).
void F_ActionMove(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const char* grid = ZXGS(args, 0);
    const float speed = ZXGF(args, 1);
    // The text needs exactly nine characters because the draw below indexes it with the same
    // number that indexes kGridDirections.
    if (grid == nullptr || std::strlen(grid) != 9)
    {
        Error_Report("Wrong argument to action_move().", false);
        return;
    }
    // A grid with no '1' leaves the motion as it was. The check also guards the loop below, which
    // ends only on a marked cell.
    if (self == nullptr || std::strchr(grid, '1') == nullptr) return;
    // The speed is set before the arrow is drawn, so the stop cell has to put it back to 0
    // afterwards.
    self->SetSpeed(Action_Value(self->speed, speed));
    int arrow = 0;
    // Draws again until a marked cell comes up, so the amount of random numbers consumed varies
    // from call to call.
    do
        arrow = static_cast<int>(Random_IntBelow(9));
    while (grid[arrow] != '1');
    // The stop cell overrides the speed set above, whatever the speed argument or the relative
    // flag was.
    if (arrow == kGridStop)
    {
        self->SetDirection(0);
        self->SetSpeed(0);
        return;
    }
    self->SetDirection(kGridDirections[arrow]);
}

// Unlike the single-value actions around it, this one tests the relative flag itself, because
// direction and speed have to be treated as a pair.
void F_ActionSetMotion(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float direction = ZXGF(args, 0);
    const float speed = ZXGF(args, 1);
    if (self == nullptr) return;
    // In relative mode both values go to AddMotion in one call; adjusting the angle and the speed
    // one by one would not add two motions together.
    if (g_ActionRelative)
    {
        self->AddMotion(direction, speed);
        return;
    }
    self->SetDirection(direction);
    self->SetSpeed(speed);
}

// The new value goes through SetHSpeed, not straight into the field as gravity and friction do
// below.
void F_ActionSetHSpeed(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float hspeed = ZXGF(args, 0);
    if (self != nullptr) self->SetHSpeed(Action_Value(self->hspeed, hspeed));
}

void F_ActionSetVSpeed(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float vspeed = ZXGF(args, 0);
    if (self != nullptr) self->SetVSpeed(Action_Value(self->vspeed, vspeed));
}

// Both the angle and the strength pass through Action_Value with their current values, so the same
// rule is applied to each. They are plain field writes, with no setter involved.
void F_ActionSetGravity(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float direction = ZXGF(args, 0);
    const float gravity = ZXGF(args, 1);
    if (self == nullptr) return;
    self->gravity_direction = Action_Value(self->gravity_direction, direction);
    self->gravity = Action_Value(self->gravity, gravity);
}

void F_ActionSetFriction(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float friction = ZXGF(args, 0);
    if (self != nullptr) self->friction = Action_Value(self->friction, friction);
}

// The position takes arguments 0 and 1, which puts the speed at 2. The speed is handed on as
// given, without Action_Value.
void F_ActionMovePoint(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 0, x, y);
    const float speed = ZXGF(args, 2);
    if (self != nullptr) Command_MoveTowardsPoint(self, x, y, speed);
}

// Shares Action_PositionArgs with the point and step actions, so a target position is worked out
// the same way in all of them.
void F_ActionMoveTo(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 0, x, y);
    if (self != nullptr) self->SetPosition(x, y);
}

void F_ActionMoveStart(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (self != nullptr) self->SetPosition(self->xstart, self->ystart);
}

// The snap sizes are read as whole numbers here, while F_ActionSnap below reads them as floats.
void F_ActionMoveRandom(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int hsnap = ZXGI32(args, 0);
    const int vsnap = ZXGI32(args, 1);
    if (self != nullptr) Command_MoveRandom(self, hsnap, vsnap, 99);
}

void F_ActionSnap(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float hsnap = ZXGF(args, 0);
    const float vsnap = ZXGF(args, 1);
    if (self != nullptr) Command_MoveSnap(self, hsnap, vsnap);
}

// Direction 0 wraps with the flags (true, false), 1 with (false, true) and 2 with (true, true).
// Other values do nothing and are not reported.
void F_ActionWrap(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int direction = ZXGI32(args, 0);
    if (self == nullptr || direction < 0 || direction > 2) return;
    Command_WrapBySprite(self, direction != 1, direction != 0);
}

// Negates the current component, so two calls in a row restore it. The relative flag is not
// consulted.
void F_ActionReverseXDir(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (self != nullptr) self->SetHSpeed(-self->hspeed);
}

void F_ActionReverseYDir(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (self != nullptr) self->SetVSpeed(-self->vspeed);
}

// The three values are passed on as read; neither the direction nor the distance goes through
// Action_Value.
void F_ActionMoveContact(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float direction = ZXGF(args, 0);
    const float maxDistance = ZXGF(args, 1);
    const bool all = ZXGB(args, 2);
    if (self != nullptr) Command_MoveContact(self, direction, maxDistance, all);
}

void F_ActionBounce(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const bool advanced = ZXGB(args, 0);
    const bool all = ZXGB(args, 1);
    if (self != nullptr) Command_MoveBounce(self, advanced, all);
}

// The relative flag plays no part: the fourth argument alone chooses whether
// the path is anchored where the instance stands.
void F_ActionPath(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int path = ZXGI32(args, 0);
    const float speed = ZXGF(args, 1);
    const int endAction = ZXGI32(args, 2);
    const bool absolute = ZXGB(args, 3);
    // The argument says "absolute" while StartPath gets the opposite sense, hence the negation: an
    // argument of 1 passes false, 0 passes true.
    if (self != nullptr) self->StartPath(path, speed, 1, 0, !absolute, endAction);
}

// Ends the path through the same StartPath call that begins one, with -1 in place of a path index
// and a speed of 0.
void F_ActionPathEnd(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (self != nullptr) self->StartPath(-1, 0, 1, 0, false, 0);
}

// The current position is offered to Action_Value first, and the outcome goes through
// SetPathPosition instead of being written to the field.
void F_ActionPathPosition(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float position = ZXGF(args, 0);
    if (self != nullptr) self->SetPathPosition(Action_Value(self->path_position, position));
}

void F_ActionPathSpeed(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float speed = ZXGF(args, 0);
    if (self != nullptr) self->SetPathSpeed(Action_Value(self->path_speed, speed));
}

// Passes INSTANCE_ALL as the object to consider, so the script cannot narrow it; only the last
// flag is left to the caller.
void F_ActionLinearStep(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 0, x, y);
    const float stepSize = ZXGF(args, 2);
    const bool all = ZXGB(args, 3);
    if (self != nullptr) Motion_Linear_Step(self, x, y, stepSize, INSTANCE_ALL, all);
}

void F_ActionPotentialStep(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 0, x, y);
    const float stepSize = ZXGF(args, 2);
    // Read as an integer and compared with 0, so -1 counts as false. The linear step above reads
    // its flag with ZXGB instead.
    const bool all = ZXGI32(args, 3) > 0;
    if (self != nullptr) Motion_Potential_Step(self, x, y, stepSize, INSTANCE_ALL, all);
}

namespace
{

// This file's rows of the "Action.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kActionMotionBuiltIns[] = {
    {"action_set_relative", F_ActionSetRelative, 1, 0},
    {"action_move", F_ActionMove, 2, 0},
    {"action_set_motion", F_ActionSetMotion, 2, 0},
    {"action_set_hspeed", F_ActionSetHSpeed, 1, 0},
    {"action_set_vspeed", F_ActionSetVSpeed, 1, 0},
    {"action_set_gravity", F_ActionSetGravity, 2, 0},
    {"action_set_friction", F_ActionSetFriction, 1, 0},
    {"action_move_point", F_ActionMovePoint, 3, 0},
    {"action_move_to", F_ActionMoveTo, 2, 0},
    {"action_move_start", F_ActionMoveStart, 0, 0},
    {"action_move_random", F_ActionMoveRandom, 2, 0},
    {"action_snap", F_ActionSnap, 2, 0},
    {"action_wrap", F_ActionWrap, 1, 0},
    {"action_reverse_xdir", F_ActionReverseXDir, 0, 0},
    {"action_reverse_ydir", F_ActionReverseYDir, 0, 0},
    {"action_move_contact", F_ActionMoveContact, 3, 0},
    {"action_bounce", F_ActionBounce, 2, 0},
    {"action_path", F_ActionPath, 4, 0},
    {"action_path_end", F_ActionPathEnd, 0, 0},
    {"action_path_position", F_ActionPathPosition, 1, 0},
    {"action_path_speed", F_ActionPathSpeed, 1, 0},
    {"action_linear_step", F_ActionLinearStep, 4, 0},
    {"action_potential_step", F_ActionPotentialStep, 4, 0},
};

} // namespace

// The table is added in row order. Inserting or moving a row would shift the built-ins after it,
// and compiled game code calls them by index.
void InitFunctions_ActionMotion()
{
    Function_AddTable(kActionMotionBuiltIns);
}
