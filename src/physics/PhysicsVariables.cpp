// The phy_* built-in variables: an instance's body read and written in
// pixels, degrees and pixels per second or per step. A read or write answers
// false, changing nothing, for an instance without a body, and for the rows
// that scale, in a run room without a world.

#include <cmath>

#include "core/BuiltInVariableRows.h"
#include "physics/PhysicsContacts.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsUnits.h"
#include "physics/PhysicsVariables.h"
#include "physics/PhysicsWorld.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

// What a row works on: the body, and the run world's scale where it needs one.
struct Body
{
    // Null when the instance has no body or, through Scaled, when there is no run world. Test the
    // struct as a bool before using the arrow, which follows this pointer unchecked.
    CPhysicsObject* object = nullptr;
    // Stays 0 for bodies from Unscaled, so Inverse is meant only for those from Scaled.
    float scale = 0.0f;
    explicit operator bool() const { return object != nullptr; }
    b2Body* operator->() const { return object->body; }
    float Inverse() const { return Physics_InverseScale(scale); }
};

// For rows whose values hold no lengths, such as angles, damping and flags; they work without a
// run world.
Body Unscaled(CInstance* self)
{
    return {self->physicsBody, 0.0f};
}

Body Scaled(CInstance* self)
{
    const CPhysicsWorld* world = Physics_RunWorld();
    // An empty Body makes a missing world look the same as a missing body, so the rows need one
    // test for both.
    if (world == nullptr) return {};
    return {self->physicsBody, world->scale};
}

float RoomSpeed()
{
    // Reads the run room unchecked. Callers get here only after Scaled gave them a body, which
    // takes a run world and therefore a run room.
    return static_cast<float>(g_RunRoom->speed);
}

float Value(const ScriptValue* in)
{
    return static_cast<float>(Var_Real(in));
}

// ---- position and rotation ----

bool GV_Rotation(CInstance* self, int, ScriptValue* out)
{
    const Body body = Unscaled(self);
    // The && stops before the body is touched when there is none, leaving out unwritten; otherwise
    // the answer is that of Var_OutReal.
    return body && Var_OutReal(out, Physics_RadiansToDegrees(body->GetAngle()));
}
bool SV_Rotation(CInstance* self, int, const ScriptValue* in)
{
    const Body body = Unscaled(self);
    // Written through the physics object, not the library body directly, as the position and
    // velocity setters also do.
    if (body) body.object->SetRotation(Value(in));
    return bool(body);
}

template <float b2Vec2::*Axis> bool GV_Position(CInstance* self, int, ScriptValue* out)
{
    const Body body = Scaled(self);
    // Axis is a pointer to member, x or y, so one template serves both coordinates. Metres become
    // pixels: 5 at 0.1 metres per pixel reads as 50.
    return body && Var_OutReal(out, body->GetPosition().*Axis * body.Inverse());
}
template <float b2Vec2::*Axis> bool SV_Position(CInstance* self, int, const ScriptValue* in)
{
    const Body body = Scaled(self);
    if (!body) return false;
    // The setter takes both coordinates, so the current position is read first and only the chosen
    // axis replaced; the other keeps its value.
    b2Vec2 position = body->GetPosition();
    position.*Axis = Value(in) * body.scale;
    body.object->SetPosition(position.x, position.y);
    return true;
}

template <float CPhysicsObject::*Previous> bool GV_Previous(CInstance* self, int, ScriptValue* out)
{
    const Body body = Scaled(self);
    // The stored values are in metres, saved by CPhysicsWorld::SavePreviousPositions before the
    // world steps, and are turned into pixels only here.
    return body && Var_OutReal(out, body.object->*Previous * body.Inverse());
}

// ---- velocities ----

bool GV_AngularVelocity(CInstance* self, int, ScriptValue* out)
{
    const Body body = Unscaled(self);
    return body && Var_OutReal(out, Physics_RadiansToDegrees(body->GetAngularVelocity()));
}
bool SV_AngularVelocity(CInstance* self, int, const ScriptValue* in)
{
    const Body body = Unscaled(self);
    if (body) body.object->SetAngularVelocity(Value(in));
    return bool(body);
}

// Pixels per second, or per step when PerStep.
template <float b2Vec2::*Axis, bool PerStep> bool GV_Velocity(CInstance* self, int, ScriptValue* out)
{
    const Body body = Scaled(self);
    if (!body) return false;
    const float pixels = body->GetLinearVelocity().*Axis * body.Inverse();
    // Dividing by the room speed turns a second's travel into one step's: 60 pixels per second at
    // room speed 30 reads as 2.
    return Var_OutReal(out, PerStep ? pixels / RoomSpeed() : pixels);
}
template <float b2Vec2::*Axis, bool PerStep> bool SV_Velocity(CInstance* self, int, const ScriptValue* in)
{
    const Body body = Scaled(self);
    if (!body) return false;
    b2Vec2 velocity = body->GetLinearVelocity();
    // The reverse of the read: 2 pixels per step at scale 0.1 and room speed 30 stores 6 metres
    // per second. The other axis is carried over from the current velocity.
    velocity.*Axis = PerStep ? Value(in) * body.scale * RoomSpeed() : Value(in) * body.scale;
    body.object->SetLinearVelocity(velocity.x, velocity.y);
    return true;
}

bool GV_Speed(CInstance* self, int, ScriptValue* out)
{
    const Body body = Scaled(self);
    if (!body) return false;
    // Both parts are per step, as in phy_speed_x and phy_speed_y, not per second; parts of 3 and 4
    // give 5. The result has no direction, and the row has no setter.
    const float x = body->GetLinearVelocity().x * body.Inverse() / RoomSpeed();
    const float y = body->GetLinearVelocity().y * body.Inverse() / RoomSpeed();
    return Var_OutReal(out, std::sqrt(x * x + y * y));
}

// ---- body settings ----

template <float (b2Body::*Get)() const> bool GV_BodyValue(CInstance* self, int, ScriptValue* out)
{
    const Body body = Unscaled(self);
    // Get is a member function of the library body, fixed at compile time, so the table can name a
    // getter without a wrapper of its own.
    return body && Var_OutReal(out, (body.object->body->*Get)());
}
template <void (b2Body::*Set)(float)> bool SV_BodyValue(CInstance* self, int, const ScriptValue* in)
{
    const Body body = Unscaled(self);
    // The value goes to the library as a float with no range check here, so any limit is the
    // library's.
    if (body) (body.object->body->*Set)(Value(in));
    return bool(body);
}
template <bool (b2Body::*Get)() const> bool GV_BodyFlag(CInstance* self, int, ScriptValue* out)
{
    const Body body = Unscaled(self);
    return body && Var_OutReal(out, (body.object->body->*Get)() ? 1 : 0);
}
template <void (b2Body::*Set)(bool)> bool SV_BodyFlag(CInstance* self, int, const ScriptValue* in)
{
    const Body body = Unscaled(self);
    // Script truth: a value has to be above 0.5 to count as true, so 0.5 itself and negative
    // numbers switch the flag off.
    if (body) (body.object->body->*Set)(Var_Real(in) > 0.5);
    return bool(body);
}

template <b2BodyType Type> bool GV_IsType(CInstance* self, int, ScriptValue* out)
{
    const Body body = Unscaled(self);
    return body && Var_OutReal(out, body->GetType() == Type ? 1 : 0);
}

bool GV_Sleeping(CInstance* self, int, ScriptValue* out)
{
    const Body body = Unscaled(self);
    // The library records being awake, so the answer is turned round: 1 for a body at rest in
    // sleep.
    return body && Var_OutReal(out, body->IsAwake() ? 0 : 1);
}

template <float b2Vec2::*Axis> bool GV_CentreOfMass(CInstance* self, int, ScriptValue* out)
{
    const Body body = Scaled(self);
    // The centre in world coordinates, so it moves and turns with the body and is not an offset
    // from its origin.
    return body && Var_OutReal(out, body->GetWorldCenter().*Axis * body.Inverse());
}

// ---- the current contact ----

bool GV_CollisionPoints(CInstance* self, int, ScriptValue* out)
{
    const CPhysicsWorld* world = Physics_RunWorld();
    // Asks for a run world but no body: the count comes from the query, given the instance.
    return world != nullptr && Var_OutReal(out, Physics_GetCollisionPointCount(*world, self));
}

using ContactQuery = bool (*)(const CPhysicsWorld&, const CInstance*, int, b2Vec2*);
// Query picks between points and normals and Axis the coordinate; index is the script's array
// index. When the query finds nothing the row answers false and out is not written. The value is
// passed on as the query gave it, with no scaling here.
template <ContactQuery Query, float b2Vec2::*Axis>
bool GV_Contact(CInstance* self, int index, ScriptValue* out)
{
    const CPhysicsWorld* world = Physics_RunWorld();
    b2Vec2 found;
    return world != nullptr && Query(*world, self, index, &found) && Var_OutReal(out, found.*Axis);
}

// Each row pairs a name with a getter and a setter, and nullptr marks a row without a setter. The
// true or false in the velocity rows chooses per step or per second, so phy_speed_x and
// phy_linear_velocity_x reach the same body velocity in different units.
constexpr BuiltInRow kPhysicsRows[] = {
    {"phy_rotation", GV_Rotation, SV_Rotation},
    {"phy_position_x", GV_Position<&b2Vec2::x>, SV_Position<&b2Vec2::x>},
    {"phy_position_y", GV_Position<&b2Vec2::y>, SV_Position<&b2Vec2::y>},
    {"phy_angular_velocity", GV_AngularVelocity, SV_AngularVelocity},
    {"phy_linear_velocity_x", GV_Velocity<&b2Vec2::x, false>, SV_Velocity<&b2Vec2::x, false>},
    {"phy_linear_velocity_y", GV_Velocity<&b2Vec2::y, false>, SV_Velocity<&b2Vec2::y, false>},
    {"phy_speed_x", GV_Velocity<&b2Vec2::x, true>, SV_Velocity<&b2Vec2::x, true>},
    {"phy_speed_y", GV_Velocity<&b2Vec2::y, true>, SV_Velocity<&b2Vec2::y, true>},
    {"phy_angular_damping", GV_BodyValue<&b2Body::GetAngularDamping>,
     SV_BodyValue<&b2Body::SetAngularDamping>},
    {"phy_linear_damping", GV_BodyValue<&b2Body::GetLinearDamping>, SV_BodyValue<&b2Body::SetLinearDamping>},
    {"phy_bullet", GV_BodyFlag<&b2Body::IsBullet>, SV_BodyFlag<&b2Body::SetBullet>},
    {"phy_fixed_rotation", GV_BodyFlag<&b2Body::IsFixedRotation>, SV_BodyFlag<&b2Body::SetFixedRotation>},
    {"phy_active", GV_BodyFlag<&b2Body::IsEnabled>, SV_BodyFlag<&b2Body::SetEnabled>},
    {"phy_mass", GV_BodyValue<&b2Body::GetMass>, nullptr},
    // The library's inertia is already about the body origin.
    {"phy_inertia", GV_BodyValue<&b2Body::GetInertia>, nullptr},
    {"phy_com_x", GV_CentreOfMass<&b2Vec2::x>, nullptr},
    {"phy_com_y", GV_CentreOfMass<&b2Vec2::y>, nullptr},
    {"phy_speed", GV_Speed, nullptr},
    {"phy_dynamic", GV_IsType<b2_dynamicBody>, nullptr},
    {"phy_kinematic", GV_IsType<b2_kinematicBody>, nullptr},
    {"phy_sleeping", GV_Sleeping, nullptr},
    {"phy_position_xprevious", GV_Previous<&CPhysicsObject::previousX>, nullptr},
    {"phy_position_yprevious", GV_Previous<&CPhysicsObject::previousY>, nullptr},
    {"phy_collision_points", GV_CollisionPoints, nullptr},
    {"phy_collision_x", GV_Contact<Physics_GetCollisionPoint, &b2Vec2::x>, nullptr},
    {"phy_collision_y", GV_Contact<Physics_GetCollisionPoint, &b2Vec2::y>, nullptr},
    {"phy_col_normal_x", GV_Contact<Physics_GetCollisionNormal, &b2Vec2::x>, nullptr},
    {"phy_col_normal_y", GV_Contact<Physics_GetCollisionNormal, &b2Vec2::y>, nullptr},
};

} // namespace

const BuiltInRowTable g_PhysicsRows = kVarInstanceRows<kPhysicsRows>;
