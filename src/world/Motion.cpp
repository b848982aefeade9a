/*
 * Moves instances: the motion pass of each step, the movement commands, and the built-ins through
 * which scripts reach them. Velocity is held twice, as hspeed and vspeed and as direction and
 * speed; each setter writes one form and recomputes the other, so code that assigns a field
 * directly must call the matching Compute method. Angles run counter-clockwise in degrees while y
 * grows downwards, which is why the sine is negated when an angle becomes a y step. The commands
 * change position through SetPosition and test places through the collision commands.
 */
#include "world/Motion.h"

#include <algorithm>
#include <cmath>

#include "assets/Sprite.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "lib/Random.h"
#include "world/Collision.h"
#include "world/Event.h"
#include "world/EventContext.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/PhysicsHooks.h"
#include "world/Room.h"

namespace
{

constexpr float kSnap = 0.0001f;

// Values within a ten-thousandth of a whole number become that number, so
// that right angles give exact zeros.
float SnapToWhole(float value)
{
    float whole = std::nearbyint(value);
    return std::fabs(value - whole) < kSnap ? whole : value;
}

// Nearest integer, ties to even (the default rounding mode).
float RoundEven(float value)
{
    return std::nearbyint(value);
}

// One test serves both families of built-ins: all selects Command_PlaceEmpty, otherwise
// Command_PlaceFree decides.
bool IsFree(CInstance* self, float x, float y, bool all)
{
    return all ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y);
}

// The number of unit steps a contact or outside move may take.
int MoveSteps(float maxDistance)
{
    // Zero or a negative distance means up to 1000 steps. A distance of 0.4 rounds to 0 steps,
    // which makes the callers return without moving.
    return maxDistance > 0 ? static_cast<int>(RoundEven(maxDistance)) : 1000;
}

} // namespace

float Motion_DegreesToRadians(float degrees)
{
    return static_cast<float>(double(degrees) * MOTION_PI / 180.0);
}

float Motion_Cos(float degrees)
{
    return static_cast<float>(std::cos(double(Motion_DegreesToRadians(degrees))));
}

float Motion_Sin(float degrees)
{
    return static_cast<float>(std::sin(double(Motion_DegreesToRadians(degrees))));
}

void CInstance::Compute_SpeedDirection()
{
    float d;
    // A purely vertical speed gives exactly 270 (down) or 90 (up) without atan2. Standing still
    // gives 0, so an instance brought to rest through hspeed or vspeed loses its old direction.
    if (hspeed == 0.0f)
    {
        d = vspeed > 0.0f ? 270.0f : (vspeed < 0.0f ? 90.0f : 0.0f);
    }
    else
    {
        // atan2 measures clockwise here because y grows downwards, so the angle is mirrored:
        // hspeed 1 with vspeed 1 gives 45 and becomes 315, while vspeed -1 gives -45 and becomes
        // 45.
        float a = static_cast<float>(std::atan2(double(vspeed), double(hspeed)) * 180.0 / MOTION_PI);
        d = a > 0.0f ? 360.0f - a : -a;
    }
    if (std::fabs(d - RoundEven(d)) < kSnap) d = RoundEven(d);
    // An angle just below 360 may have been rounded up to 360 on the line before; the remainder
    // turns it into 0 and keeps direction below 360.
    direction = std::fmod(d, 360.0f);
    float sum = vspeed * vspeed + hspeed * hspeed;
    // The root is never negative, so a negative speed set earlier turns positive here, with
    // direction pointing the opposite way.
    speed = SnapToWhole(std::sqrt(sum));
    bboxDirty = true;
}

void CInstance::Compute_HVSpeed()
{
    hspeed = SnapToWhole(Motion_Cos(direction) * speed);
    // Direction 90 at speed 4 gives hspeed 0 and vspeed -4, which is up the screen.
    vspeed = SnapToWhole(Motion_Sin(direction) * -speed);
    bboxDirty = true;
}

void CInstance::SetDirection(float d)
{
    // A remainder, not a loop of additions: a huge value cannot hang here.
    float wrapped = std::fmod(d, 360.0f);
    // -90 becomes 270. The second remainder is for tiny negative values, where adding 360 rounds
    // to exactly 360 in float.
    if (wrapped < 0.0f) wrapped = std::fmod(wrapped + 360.0f, 360.0f);
    direction = wrapped + 0.0f; // no negative zero
    Compute_HVSpeed();
}

void CInstance::SetSpeed(float s)
{
    if (s == speed) return;
    // Direction is not touched, so an instance stopped with speed 0 sets off the same way when it
    // gets a speed again.
    speed = s;
    Compute_HVSpeed();
}

void CInstance::SetHSpeed(float h)
{
    // Returning early also preserves direction: writing 0 to an instance already at rest must not
    // reset its direction to 0.
    if (h == hspeed) return;
    hspeed = h;
    Compute_SpeedDirection();
}

void CInstance::SetVSpeed(float v)
{
    if (v == vspeed) return;
    vspeed = v;
    Compute_SpeedDirection();
}

void CInstance::AddMotion(float dir, float amount)
{
    // Adds the two velocities as vectors, so the new direction and speed come from the sum and
    // opposite pushes cancel.
    hspeed += Motion_Cos(dir) * amount;
    vspeed -= Motion_Sin(dir) * amount;
    Compute_SpeedDirection();
}

void CInstance::ApplyFrictionGravity()
{
    if (friction != 0.0f)
    {
        float s = speed;
        // Friction pulls speed towards zero from either side. Speed 1 with friction 3 gives -2, a
        // change of sign, and so ends at 0; a negative friction accelerates instead.
        float n = s > 0.0f ? s - friction : s + friction;
        if ((s > 0.0f && n < 0.0f) || (s < 0.0f && n > 0.0f))
        {
            speed = 0.0f; // friction stops, it never reverses
            Compute_HVSpeed();
        }
        else if (s != 0.0f && n != s)
        {
            speed = n;
            Compute_HVSpeed();
        }
    }
    // Gravity comes after friction, so this step's pull is not reduced by this step's friction.
    if (gravity != 0.0f) AddMotion(gravity_direction, gravity);
}

bool UpdateMotion(bool anyPath)
{
    CRoom* room = g_RunRoom;
    if (room == nullptr) return false;
    // A physics world takes over the whole step and the loop below is skipped. The result is true
    // only in this case; having no room also gives false.
    if (room->physicsWorld != nullptr)
    {
        WorldPhysics_Hooks().updateWorld(room->physicsWorld, room->speed, anyPath);
        return true;
    }
    int64_t stamp = g_EventStamp++;
    for (CInstance* inst = room->active.head; inst != nullptr;)
    {
        // Read before the path event runs, so the walk does not depend on what the event does to
        // this instance's link.
        CInstance* following = inst->next;
        inst->ApplyFrictionGravity();
        // UpdatePath stands first in the condition because it has to run for every instance; the
        // stamp only decides whether the event follows, holding it back for instances with a later
        // creation stamp.
        if (inst->UpdatePath() && inst->creationStamp <= stamp)
            Perform_Event(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
        // Speeds are read after the event, so a change it makes to them counts in this same step.
        inst->SetPosition(inst->x + inst->hspeed, inst->y + inst->vspeed);
        inst = following;
    }
    return false;
}

void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed)
{
    // The offset to the point is used as a temporary velocity to obtain the direction, then
    // SetSpeed rescales it. From (0, 0) to (3, 4) at speed 10, the speeds go from 3 and 4 to 6 and
    // 8.
    self->SetHSpeed(x - self->x);
    self->SetVSpeed(y - self->y);
    self->SetSpeed(speed);
}

void Command_MoveSnap(CInstance* self, float hsnap, float vsnap)
{
    float x = self->x;
    float y = self->y;
    // With a snap of 16, x 23 goes to 16 and x 24 to 32, but x 40 also goes to 32, since 2.5
    // rounds to the even 2. A snap of 0 or less leaves that axis alone.
    if (hsnap > 0) x = RoundEven(x / hsnap) * hsnap;
    if (vsnap > 0) y = RoundEven(y / vsnap) * vsnap;
    self->SetPosition(x, y);
}

void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all)
{
    int steps = MoveSteps(maxDistance);
    if (steps < 1 || !IsFree(self, self->x, self->y, all)) return;
    float dx = Motion_Cos(direction);
    float dy = -Motion_Sin(direction);
    for (int i = 0; i < steps; ++i)
    {
        float nx = self->x + dx;
        float ny = self->y + dy;
        // The next place is tested before the move, so the instance stops on the last free one, up
        // to a unit short of the obstacle.
        if (!IsFree(self, nx, ny, all)) return;
        self->SetPosition(nx, ny);
    }
}

void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all)
{
    int steps = MoveSteps(maxDistance);
    if (steps < 1 || IsFree(self, self->x, self->y, all)) return;
    float dx = Motion_Cos(direction);
    float dy = -Motion_Sin(direction);
    for (int i = 0; i < steps; ++i)
    {
        // Moves first and tests afterwards, the reverse of the contact move. If the steps run out,
        // the instance stays where the last one put it.
        self->SetPosition(self->x + dx, self->y + dy);
        if (IsFree(self, self->x, self->y, all)) return;
    }
}

void Command_MoveBounce(CInstance* self, bool advanced, bool all)
{
    bool collided = false;
    if (!IsFree(self, self->x, self->y, all))
    {
        // An overlapping instance goes back to its previous position, so the probes below start
        // from there.
        self->SetPosition(self->xprevious, self->yprevious);
        collided = true;
    }
    if (!advanced)
    {
        // All three probes are made before any speed changes, because the setters rewrite the
        // fields they read. When both axes are free but the diagonal is blocked, the instance has
        // met a corner and both speeds turn round.
        bool fx = IsFree(self, self->x + self->hspeed, self->y, all);
        bool fy = IsFree(self, self->x, self->y + self->vspeed, all);
        bool fxy = IsFree(self, self->x + self->hspeed, self->y + self->vspeed, all);
        if (!fx)
        {
            self->SetHSpeed(-self->hspeed);
            if (!fy) self->SetVSpeed(-self->vspeed);
        }
        else if (!fy)
        {
            self->SetVSpeed(-self->vspeed);
        }
        else if (!fxy)
        {
            self->SetHSpeed(-self->hspeed);
            self->SetVSpeed(-self->vspeed);
        }
        return;
    }
    // The advanced bounce estimates the surface by turning both ways in steps of 10 degrees until
    // a heading is free. Heading 300 onto a flat floor finds 180 one way and 360 the other, and
    // 360 + 180 + 180 - 300 = 420 wraps to 60, the mirrored heading.
    float d0 = RoundEven(self->direction / 10.0f) * 10.0f;
    float x0 = self->x;
    float y0 = self->y;
    float s = self->speed;
    auto blocked = [&](float a)
    { return !IsFree(self, x0 + Motion_Cos(a) * s, y0 - Motion_Sin(a) * s, all); };
    float down = d0;
    for (int i = 1; i <= 35; ++i)
    {
        down = d0 - 10.0f * i;
        if (!blocked(down)) break;
        collided = true;
    }
    float up = d0;
    for (int i = 1; i <= 35; ++i)
    {
        up = d0 + 10.0f * i;
        if (!blocked(up)) break;
        collided = true;
    }
    // If no heading is free, the searches end 350 degrees either side and the sum reduces to d0 +
    // 180, straight back. With nothing blocked next to the heading and no overlap at the start,
    // direction is kept.
    if (collided) self->SetDirection(up + down + 180.0f - d0);
}

void Command_MoveRandom(CInstance* self, int hsnap, int vsnap, int tries)
{
    CRoom* room = g_RunRoom;
    if (room == nullptr) return;
    float x1 = 0, x2 = float(room->width), y1 = 0, y2 = float(room->height);
    if (Instance_HasSpriteOrMask(self))
    {
        // The limits shift by the box's offset from the origin, so the box has to be current. With
        // x 100, box 84 to 115 and a room 640 wide, x ranges from 16 up to 625.
        Instance_RefreshBox(self);
        x1 = RoundEven(self->x - self->bbox_left);
        x2 = RoundEven(room->width + self->x - self->bbox_right);
        y1 = RoundEven(self->y - self->bbox_top);
        y2 = RoundEven(room->height + self->y - self->bbox_bottom);
    }
    // An empty range gives its lower bound instead of asking the random source
    // to divide by zero.
    auto pick = [](float low, float high, int snap)
    {
        int32_t span = static_cast<int32_t>(high - low);
        float value = span != 0 ? low + float(Random_IntBelow(span)) : low;
        return snap > 0 ? std::floor(value / snap) * snap : value;
    };
    // When every try lands on an occupied place, the instance stays where it was.
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        float nx = pick(x1, x2, hsnap);
        float ny = pick(y1, y2, vsnap);
        if (Command_PlaceFree(self, nx, ny))
        {
            self->SetPosition(nx, ny);
            return;
        }
    }
}

void Command_MoveWrap(CInstance* self, bool horizontal, bool vertical, float margin)
{
    CRoom* room = g_RunRoom;
    if (room == nullptr) return;
    float x = self->x;
    float y = self->y;
    if (horizontal)
    {
        // The overshoot carries over: with margin 32 and width 640, x -40 becomes 664, inside the
        // right limit of 672. An axis is shifted at most once per call.
        if (x < -margin)
            x = x + room->width + 2 * margin;
        else if (x > room->width + margin)
            x = x - room->width - 2 * margin;
    }
    if (vertical)
    {
        if (y < -margin)
            y = y + room->height + 2 * margin;
        else if (y > room->height + margin)
            y = y - room->height - 2 * margin;
    }
    self->SetPosition(x, y);
}

void Command_WrapBySprite(CInstance* self, bool horizontal, bool vertical)
{
    CRoom* room = g_RunRoom;
    if (room == nullptr) return;
    const CSprite* sprite = Sprite_Data(self->sprite_index);
    float w = sprite != nullptr ? sprite->width * self->image_xscale : 0.0f;
    float h = sprite != nullptr ? sprite->height * self->image_yscale : 0.0f;
    float x = self->x;
    float y = self->y;
    if (horizontal)
    {
        // Wraps only when moving outwards. For a 32 wide sprite in a 640 wide room, x -2 moving
        // left becomes 670, and is not sent back because the other test needs a positive hspeed.
        if (self->hspeed < 0 && x < 0)
            x = room->width + x + w;
        else if (self->hspeed > 0 && x >= room->width)
            x = x - room->width - w;
    }
    if (vertical)
    {
        if (self->vspeed < 0 && y < 0)
            y = room->height + y + h;
        else if (self->vspeed > 0 && y >= room->height)
            y = y - room->height - h;
    }
    self->SetPosition(x, y);
}

// Built-ins; self is the calling instance.

void F_MotionSet(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    self->SetDirection(ZXGF(args, 0));
    self->SetSpeed(ZXGF(args, 1));
}

void F_MotionAdd(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    self->AddMotion(ZXGF(args, 0), ZXGF(args, 1));
}

void F_MoveTowardsPoint(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveTowardsPoint(self, ZXGF(args, 0), ZXGF(args, 1), ZXGF(args, 2));
}

void F_MoveSnap(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveSnap(self, ZXGF(args, 0), ZXGF(args, 1));
}

void F_PlaceSnapped(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    // Allows for rounding error: 31.9995 counts as being on a grid of 16. A snap of 0 or less
    // accepts any value.
    auto onGrid = [](double value, double snap)
    { return snap <= 0 || std::fabs(value - std::nearbyint(value / snap) * snap) < 0.001; };
    bool snapped = onGrid(self->x, ZXGR(args, 0)) && onGrid(self->y, ZXGR(args, 1));
    result.SetReal(snapped ? 1.0 : 0.0);
}

void F_MoveRandom(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveRandom(self, ZXGI32(args, 0), ZXGI32(args, 1), 100);
}

void F_MoveWrap(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveWrap(self, ZXGB(args, 0), ZXGB(args, 1), ZXGF(args, 2));
}

void F_MoveContactSolid(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveContact(self, ZXGF(args, 0), ZXGF(args, 1), false);
}

void F_MoveContactAll(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveContact(self, ZXGF(args, 0), ZXGF(args, 1), true);
}

void F_MoveContact(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    // A free start moves up to contact and a blocked one moves out; the -1 selects the 1000 step
    // limit in both.
    if (Command_PlaceFree(self, self->x, self->y))
        Command_MoveContact(self, ZXGF(args, 0), -1, false);
    else
        Command_MoveOutside(self, ZXGF(args, 0), -1, false);
}

void F_MoveOutsideSolid(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveOutside(self, ZXGF(args, 0), ZXGF(args, 1), false);
}

void F_MoveOutsideAll(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveOutside(self, ZXGF(args, 0), ZXGF(args, 1), true);
}

void F_MoveBounceSolid(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveBounce(self, ZXGB(args, 0), false);
}

void F_MoveBounceAll(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_MoveBounce(self, ZXGB(args, 0), true);
}

void F_PlaceFree(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Command_PlaceFree(self, ZXGF(args, 0), ZXGF(args, 1)) ? 1.0 : 0.0);
}

void F_PlaceEmpty(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Command_PlaceEmpty(self, ZXGF(args, 0), ZXGF(args, 1)) ? 1.0 : 0.0);
}

void F_PlaceMeeting(ScriptValue& result, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    int target = Instance_ResolveSelfOther(ZXGI32(args, 2), self, other);
    result.SetReal(Command_PlaceMeeting(self, target, ZXGF(args, 0), ZXGF(args, 1)) ? 1.0 : 0.0);
}

void F_DistanceToPoint(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    double x = ZXGR(args, 0), y = ZXGR(args, 1);
    Instance_RefreshBox(self);
    // Measured to the nearest edge, and 0 on an axis where the point lies within the box. A point
    // 3 right of the box and 4 below it is at distance 5.
    double dx =
        x > self->bbox_right ? x - self->bbox_right : (x < self->bbox_left ? x - self->bbox_left : 0.0);
    double dy =
        y > self->bbox_bottom ? y - self->bbox_bottom : (y < self->bbox_top ? y - self->bbox_top : 0.0);
    result.SetReal(std::sqrt(dx * dx + dy * dy));
}

void F_DistanceToObject(ScriptValue& result, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    int target = ZXGI32(args, 0);
    // Also the answer when no instance is found, and the largest distance that can be returned.
    float best = 1000000.0f;
    auto consider = [&](CInstance* inst) { best = std::min(best, Instance_BoxDistance(inst, self)); };
    if (target == INSTANCE_OTHER)
    {
        consider(other);
    }
    else if (target == INSTANCE_ALL)
    {
        if (g_RunRoom != nullptr)
            for (CInstance* inst = g_RunRoom->active.head; inst != nullptr; inst = inst->next)
                consider(inst);
    }
    else if (target >= INSTANCE_ID_FIRST)
    {
        CInstance* inst = Instance_FindById(target);
        if (inst != nullptr && Instance_IsLive(inst)) consider(inst);
    }
    else if (CObjectQB* object = Object_FindByIndex(target))
    {
        for (CInstance* inst : object->recursiveInstances)
            consider(inst);
    }
    result.SetReal(best);
}

// The motion rows of the "Game.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kMotionFunctions[] = {
    {"move_random", F_MoveRandom, 2, 0},
    {"place_free", F_PlaceFree, 2, 0},
    {"place_empty", F_PlaceEmpty, 2, 0},
    {"place_meeting", F_PlaceMeeting, 3, 0},
    {"place_snapped", F_PlaceSnapped, 2, 0},
    {"move_snap", F_MoveSnap, 2, 0},
    {"move_towards_point", F_MoveTowardsPoint, 3, 0},
    {"move_contact", F_MoveContact, 1, 0},
    {"move_contact_solid", F_MoveContactSolid, 2, 0},
    {"move_contact_all", F_MoveContactAll, 2, 0},
    {"move_outside_solid", F_MoveOutsideSolid, 2, 0},
    {"move_outside_all", F_MoveOutsideAll, 2, 0},
    {"move_bounce", F_MoveBounceSolid, 1, 0},
    {"move_bounce_solid", F_MoveBounceSolid, 1, 0},
    {"move_bounce_all", F_MoveBounceAll, 1, 0},
    {"move_wrap", F_MoveWrap, 3, 0},
    {"motion_set", F_MotionSet, 2, 0},
    {"motion_add", F_MotionAdd, 2, 0},
    {"distance_to_point", F_DistanceToPoint, 2, 0},
    {"distance_to_object", F_DistanceToObject, 1, 0},
};

// Adds the rows as one block in table order. move_bounce and move_bounce_solid share a function,
// but both rows have to stay, or the indices after them would shift.
void InitFunctions_Motion()
{
    Function_AddTable(kMotionFunctions);
}
