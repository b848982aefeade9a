// The joint rows of the physics family: creators that join the bodies of
// two instances, and the rows that read, write and delete joints by number.

#include <cstdio>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "physics/PhysicsAssert.h"
#include "physics/PhysicsFunctions.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsUnits.h"
#include "physics/PhysicsWorld.h"
#include "world/Collision.h"
#include "world/Instance.h"
#include "world/Object.h"

namespace
{

constexpr const char* kNoJoint = "A joint does not exist";

// Callers return on their own after reporting; none of them counts on this call to end the
// function.
void Report(const char* text)
{
    Error_Report(text, false);
}

// -1 self, -2 other, an object index its first instance (descendants'
// included), 100000 and up an instance id.
CInstance* FindInstance(int value, CInstance* self, CInstance* other)
{
    if (value == INSTANCE_SELF) return self;
    if (value == INSTANCE_OTHER) return other;
    // Instance ids are told apart from object indices by size alone, so this test must come before
    // the object lookup.
    if (value >= INSTANCE_ID_FIRST) return Instance_FindById(value);
    const CObjectQB* object = Object_FindByIndex(value);
    if (object == nullptr) return nullptr;
    // The loop returns on its first pass and serves only to take the first element; an object
    // without instances falls through to null.
    for (CInstance* instance : object->recursiveInstances)
        return instance;
    return nullptr;
}

// What every creator joins: the run room's world and the two instances' bodies.
struct JointParties
{
    CPhysicsWorld* world = nullptr;
    b2Body* a = nullptr;
    b2Body* b = nullptr;
    // Metres per pixel, copied from the world so that creators can convert their arguments.
    float scale = 0.0f;
    // A point in pixels from two arguments, in metres.
    b2Vec2 Metres(int argc, const ScriptValue* args, int n) const
    {
        // Reads arguments n and n + 1 as x and y. At a scale of 0.1, the pixels (320, 64) become
        // (32, 6.4).
        return b2Vec2(PhysicsArg_Float(argc, args, n) * scale, PhysicsArg_Float(argc, args, n + 1) * scale);
    }
};

// Arguments 0 and 1 name the two instances for every creator. The checks run in order: both
// instances, the room's world, both bodies, then that the bodies differ. On false the parties may
// be only partly filled and must not be used.
bool FindParties(const char* creator, CInstance* self, CInstance* other, int argc, const ScriptValue* args,
                 JointParties* parties)
{
    CInstance* instances[2] = {};
    for (int n = 0; n < 2; ++n)
    {
        const int value = PhysicsArg_Int(argc, args, n);
        instances[n] = FindInstance(value, self, other);
        if (instances[n] == nullptr)
        {
            char text[64];
            // The fixed text is 25 characters and an int takes at most 11, so the message with its
            // terminator needs at most 37 of the 64 bytes.
            std::snprintf(text, sizeof text, "Unable to find instance: %d", value);
            Report(text);
            return false;
        }
    }
    parties->world = Physics_RunWorld();
    if (parties->world == nullptr)
    {
        Report("The current room does not have a physics world representation");
        return false;
    }
    // An instance can exist without a body, so this is checked before the body pointers are read
    // below.
    if (instances[0]->physicsBody == nullptr || instances[1]->physicsBody == nullptr)
    {
        const std::string text =
            std::string(creator) + ": An instance does not have an associated physics representation";
        Report(text.c_str());
        return false;
    }
    parties->a = instances[0]->physicsBody->body;
    parties->b = instances[1]->physicsBody->body;
    parties->scale = parties->world->scale;
    // The library cannot join a body to itself.
    if (!Physics_Require(parties->a != parties->b, L"def->bodyA != def->bodyB")) return false;
    // Waking comes after all the checks, so a call refused here does not disturb resting bodies.
    parties->a->SetAwake(true);
    parties->b->SetAwake(true);
    return true;
}

// Replaces the -1 that the creator stored at its start. The record must not be null.
void Answer(ScriptValue& result, const PhysicsJointRecord* record)
{
    result.SetReal(record->id);
}

void F_PhysicsJointDistanceCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args)
{
    // Stored first, so that an early return leaves -1 as the answer; the other creators do the
    // same.
    result.SetReal(-1);
    JointParties p;
    if (!FindParties("physics_joint_distance_create", self, other, argc, args, &p)) return;
    b2DistanceJointDef def;
    // The length is taken from the distance between the two anchors: pixels (100, 100) and (100,
    // 200) at a scale of 0.1 give 10 metres.
    def.Initialize(p.a, p.b, p.Metres(argc, args, 2), p.Metres(argc, args, 4));
    def.collideConnected = PhysicsArg_RoundedOn(argc, args, 6);
    PhysicsJointRecord* record = PhysicsJoint_Create(p.world, def, PhysicsJointKind::Distance);
    // Frequency 0 means no spring, which closes both length limits onto the measured length and
    // makes the joint rigid.
    PhysicsJoint_SetSpring(*record, 0.0f, 0.0f);
    Answer(result, record);
}

void F_PhysicsJointRopeCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args)
{
    result.SetReal(-1);
    JointParties p;
    if (!FindParties("physics_rope_distance_create", self, other, argc, args, &p)) return;
    b2DistanceJointDef def;
    // The fields are filled by hand because Initialize would take the length from the anchors'
    // present distance, while a rope's length comes from argument 6. The anchors must therefore be
    // turned into each body's local coordinates here.
    def.bodyA = p.a;
    def.bodyB = p.b;
    def.localAnchorA = p.a->GetLocalPoint(p.Metres(argc, args, 2));
    def.localAnchorB = p.b->GetLocalPoint(p.Metres(argc, args, 4));
    // Slack up to the maximum length, taut at it, and no spring.
    def.maxLength = def.length = PhysicsArg_Float(argc, args, 6) * p.scale;
    def.minLength = 0.0f;
    def.stiffness = 0.0f;
    def.collideConnected = PhysicsArg_RoundedOn(argc, args, 7);
    Answer(result, PhysicsJoint_Create(p.world, def, PhysicsJointKind::Rope));
}

void F_PhysicsJointRevoluteCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args)
{
    result.SetReal(-1);
    JointParties p;
    if (!FindParties("physics_joint_revolute_create", self, other, argc, args, &p)) return;
    b2RevoluteJointDef def;
    // Initialize also records the bodies' present relative angle as zero for the joint, so the
    // limits below count from the pose at creation. With bodies at 0 and 90 degrees, limits of -45
    // and 45 let the second one turn between 45 and 135.
    def.Initialize(p.a, p.b, p.Metres(argc, args, 2));
    def.lowerAngle = Physics_DegreesToRadians(PhysicsArg_Real(argc, args, 4));
    def.upperAngle = Physics_DegreesToRadians(PhysicsArg_Real(argc, args, 5));
    def.enableLimit = PhysicsArg_RoundedOn(argc, args, 6);
    // The motor arguments come as torque, speed, switch here; the wheel creator takes the switch
    // first. Torque and speed are passed on without scaling.
    def.maxMotorTorque = PhysicsArg_Float(argc, args, 7);
    def.motorSpeed = PhysicsArg_Float(argc, args, 8);
    def.enableMotor = PhysicsArg_RoundedOn(argc, args, 9);
    def.collideConnected = PhysicsArg_RoundedOn(argc, args, 10);
    Answer(result, PhysicsJoint_Create(p.world, def, PhysicsJointKind::Revolute));
}

void F_PhysicsJointPrismaticCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args)
{
    result.SetReal(-1);
    JointParties p;
    if (!FindParties("physics_joint_prismatic_create", self, other, argc, args, &p)) return;
    b2PrismaticJointDef def;
    // The axis gives only a direction, which the library normalizes, so unlike the anchor it is
    // not scaled to metres.
    def.Initialize(p.a, p.b, p.Metres(argc, args, 2),
                   b2Vec2(PhysicsArg_Float(argc, args, 4), PhysicsArg_Float(argc, args, 5)));
    // Translation is measured from the position at creation, where it is 0. Limits of 0 and 50
    // pixels at a scale of 0.1 allow 5 metres of travel along the axis.
    def.lowerTranslation = PhysicsArg_Float(argc, args, 6) * p.scale;
    def.upperTranslation = PhysicsArg_Float(argc, args, 7) * p.scale;
    def.enableLimit = PhysicsArg_RoundedOn(argc, args, 8);
    def.maxMotorForce = PhysicsArg_Float(argc, args, 9);
    def.motorSpeed = PhysicsArg_Float(argc, args, 10);
    def.enableMotor = PhysicsArg_RoundedOn(argc, args, 11);
    def.collideConnected = PhysicsArg_RoundedOn(argc, args, 12);
    Answer(result, PhysicsJoint_Create(p.world, def, PhysicsJointKind::Prismatic));
}

void F_PhysicsJointPulleyCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args)
{
    result.SetReal(-1);
    JointParties p;
    if (!FindParties("physics_joint_pulley_create", self, other, argc, args, &p)) return;
    const float ratio = PhysicsArg_Float(argc, args, 10);
    // The library divides by the ratio, so zero, negative and NaN values are turned away before
    // the definition is built.
    if (!Physics_Require(ratio > b2_epsilon, L"ratio > b2_epsilon")) return;
    // The local anchors are metres already, unlike the ground anchors.
    const b2Vec2 localA(PhysicsArg_Float(argc, args, 6), PhysicsArg_Float(argc, args, 7));
    const b2Vec2 localB(PhysicsArg_Float(argc, args, 8), PhysicsArg_Float(argc, args, 9));
    b2PulleyJointDef def;
    // Initialize expects world points, so the local anchors are first carried through each body's
    // position and rotation. The rope lengths are then measured from there to the ground anchors.
    // With a ratio of 2, the first side gives 2 metres for each metre the second side takes.
    def.Initialize(p.a, p.b, p.Metres(argc, args, 2), p.Metres(argc, args, 4), p.a->GetWorldPoint(localA),
                   p.b->GetWorldPoint(localB), ratio);
    def.collideConnected = PhysicsArg_RoundedOn(argc, args, 11);
    Answer(result, PhysicsJoint_Create(p.world, def, PhysicsJointKind::Pulley));
}

void F_PhysicsJointWheelCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args)
{
    result.SetReal(-1);
    JointParties p;
    if (!FindParties("physics_joint_wheel_create", self, other, argc, args, &p)) return;
    b2WheelJointDef def;
    def.Initialize(p.a, p.b, p.Metres(argc, args, 2),
                   b2Vec2(PhysicsArg_Float(argc, args, 4), PhysicsArg_Float(argc, args, 5)));
    // The argument order is switch, torque, speed, then the spring in 9 and 10 and the collision
    // flag in 11.
    def.enableMotor = PhysicsArg_RoundedOn(argc, args, 6);
    def.maxMotorTorque = PhysicsArg_Float(argc, args, 7);
    def.motorSpeed = PhysicsArg_Float(argc, args, 8);
    def.collideConnected = PhysicsArg_RoundedOn(argc, args, 11);
    PhysicsJointRecord* record = PhysicsJoint_Create(p.world, def, PhysicsJointKind::Wheel);
    // The spring can be set only once the joint exists, since its stiffness is worked out from the
    // joint's two bodies.
    PhysicsJoint_SetSpring(*record, PhysicsArg_Float(argc, args, 9), PhysicsArg_Float(argc, args, 10));
    Answer(result, record);
}

// The library's gear joint can link only these two kinds, so others must be kept out before the
// definition reaches it.
bool Gearable(const PhysicsJointRecord& record)
{
    return record.kind == PhysicsJointKind::Revolute || record.kind == PhysicsJointKind::Prismatic;
}

void F_PhysicsJointGearCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args)
{
    result.SetReal(-1);
    JointParties p;
    // The two instances must still pass the shared checks and are woken, although the gear's own
    // bodies come from the joints below.
    if (!FindParties("physics_joint_gear_create", self, other, argc, args, &p)) return;
    const PhysicsJointRecord* first = PhysicsJoint_Find(PhysicsArg_Int(argc, args, 2));
    const PhysicsJointRecord* second = PhysicsJoint_Find(PhysicsArg_Int(argc, args, 3));
    // A kept room's world holds its joints while another room runs; the
    // library cannot gear across worlds.
    if (first == nullptr || second == nullptr || first->world != p.world || second->world != p.world)
    {
        Report(kNoJoint);
        return;
    }
    // Joints of an unsuitable kind end the call without a report; the script sees only the -1.
    if (!Gearable(*first) || !Gearable(*second)) return;
    // The library takes a gear's bodies from the joints it gears (each one's
    // second body) and keeps its bookkeeping on them, so those are the
    // bodies the gear is made with.
    b2GearJointDef def;
    def.bodyA = first->joint->GetBodyB();
    def.bodyB = second->joint->GetBodyB();
    if (!Physics_Require(def.bodyA != def.bodyB, L"def->bodyA != def->bodyB")) return;
    // The gear keeps pointers to both joints, which is why PhysicsJoint_Delete removes a gear
    // before either joint it uses.
    def.joint1 = first->joint;
    def.joint2 = second->joint;
    // The library holds the first joint's coordinate plus ratio times the second's constant. With
    // a ratio of 2 between revolute joints, turning the second by 1 radian turns the first by -2.
    def.ratio = PhysicsArg_Float(argc, args, 4);
    Answer(result, PhysicsJoint_Create(p.world, def, PhysicsJointKind::Gear));
}

void F_PhysicsJointWeldCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args)
{
    result.SetReal(-1);
    JointParties p;
    if (!FindParties("physics_joint_weld_create", self, other, argc, args, &p)) return;
    b2WeldJointDef def;
    def.Initialize(p.a, p.b, p.Metres(argc, args, 2));
    // Must follow Initialize, which sets the reference angle from the bodies' present pose; this
    // line replaces it with the script's angle, negated. An argument of 30 gives about -0.524
    // radians, so the second body is held 30 degrees below the first in the library's angles.
    def.referenceAngle = -Physics_DegreesToRadians(PhysicsArg_Real(argc, args, 4));
    def.collideConnected = PhysicsArg_RoundedOn(argc, args, 7);
    PhysicsJointRecord* record = PhysicsJoint_Create(p.world, def, PhysicsJointKind::Weld);
    // A frequency of 0 leaves the weld rigid; above 0 it becomes an angular spring.
    PhysicsJoint_SetSpring(*record, PhysicsArg_Float(argc, args, 5), PhysicsArg_Float(argc, args, 6));
    Answer(result, record);
}

void F_PhysicsJointFrictionCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args)
{
    result.SetReal(-1);
    JointParties p;
    if (!FindParties("physics_joint_friction_create", self, other, argc, args, &p)) return;
    b2FrictionJointDef def;
    def.Initialize(p.a, p.b, p.Metres(argc, args, 2));
    // Force comes before torque in the arguments, and both go to the library unscaled.
    def.maxForce = PhysicsArg_Float(argc, args, 4);
    def.maxTorque = PhysicsArg_Float(argc, args, 5);
    def.collideConnected = PhysicsArg_RoundedOn(argc, args, 6);
    Answer(result, PhysicsJoint_Create(p.world, def, PhysicsJointKind::Friction));
}

// Looks the joint up by id alone, whatever its world, so a joint in a kept room's world can be
// reached while another room runs. A null return has already been reported, and callers simply
// skip their work.
PhysicsJointRecord* JointOrReport(int argc, const ScriptValue* args)
{
    PhysicsJointRecord* record = PhysicsJoint_Find(PhysicsArg_Int(argc, args, 0));
    if (record == nullptr) Report(kNoJoint);
    return record;
}

void F_PhysicsJointEnableMotor(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (PhysicsJointRecord* record = JointOrReport(argc, args))
        PhysicsJoint_EnableMotor(*record, PhysicsArg_RoundedOn(argc, args, 1));
}

// When the joint does not exist, the result is left as the caller passed it in.
void F_PhysicsJointGetValue(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (const PhysicsJointRecord* record = JointOrReport(argc, args))
        result.SetReal(PhysicsJoint_GetValue(*record, PhysicsArg_Int(argc, args, 1)));
}

void F_PhysicsJointSetValue(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The value goes on as a double; PhysicsJoint_SetValue narrows it or converts it from degrees
    // as the field requires.
    if (PhysicsJointRecord* record = JointOrReport(argc, args))
        PhysicsJoint_SetValue(*record, PhysicsArg_Int(argc, args, 1), PhysicsArg_Real(argc, args, 2));
}

// Unlike the other rows that take a joint number, this one needs the running room's world, because
// deletion is limited to joints of that world.
void F_PhysicsJointDelete(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    CPhysicsWorld* world = Physics_RunWorld();
    if (world == nullptr)
    {
        Report("The current room does not have a physics world representation");
        return;
    }
    // The returned false is dropped, so an unknown id, or one from another world, passes without a
    // report. Gears that use the joint go with it.
    PhysicsJoint_Delete(world, PhysicsArg_Int(argc, args, 0));
}

// In the family's fixed order: compiled game code calls built-ins by index.
const FunctionTableEntry kPhysicsJointFunctions[] = {
    {"physics_joint_distance_create", F_PhysicsJointDistanceCreate, 7, 1},
    {"physics_joint_rope_create", F_PhysicsJointRopeCreate, 8, 1},
    {"physics_joint_revolute_create", F_PhysicsJointRevoluteCreate, 11, 1},
    {"physics_joint_prismatic_create", F_PhysicsJointPrismaticCreate, 13, 1},
    {"physics_joint_pulley_create", F_PhysicsJointPulleyCreate, 12, 1},
    {"physics_joint_wheel_create", F_PhysicsJointWheelCreate, 12, 1},
    {"physics_joint_gear_create", F_PhysicsJointGearCreate, 5, 1},
    {"physics_joint_weld_create", F_PhysicsJointWeldCreate, 8, 1},
    {"physics_joint_friction_create", F_PhysicsJointFrictionCreate, 7, 0},
    {"physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2, 1},
    {"physics_joint_get_value", F_PhysicsJointGetValue, 2, 1},
    {"physics_joint_set_value", F_PhysicsJointSetValue, 3, 1},
    {"physics_joint_delete", F_PhysicsJointDelete, 1, 1},
};

} // namespace

// Has to run between the world rows and the particle rows, because the place of these rows in the
// whole family counts as well as their order within the table.
void InitFunctions_PhysicsJoints()
{
    Function_AddTable(kPhysicsJointFunctions);
}
