// The joint registry: scripts address joints by number. Ids come from one
// counter for the whole run (the first is 1) and are never reused; the
// registry outlives rooms, and a world's teardown takes its joints out.
#pragma once

#include <box2d/box2d.h>

class CPhysicsWorld;

// The kinds scripts make. The library has no rope joint: a rope is a
// distance joint free between no length and its maximum length.
enum class PhysicsJointKind
{
    Distance,
    Rope,
    Revolute,
    Prismatic,
    Pulley,
    Wheel,
    Gear,
    Weld,
    Friction
};

// The value codes of physics_joint_get_value and physics_joint_set_value.
enum PhysicsJointField
{
    JOINT_ANCHOR_1_X = 0,
    JOINT_ANCHOR_1_Y = 1,
    JOINT_ANCHOR_2_X = 2,
    JOINT_ANCHOR_2_Y = 3,
    JOINT_REACTION_FORCE_X = 4,
    JOINT_REACTION_FORCE_Y = 5,
    JOINT_REACTION_TORQUE = 6,
    JOINT_MOTOR_SPEED = 7,
    JOINT_ANGLE = 8,
    JOINT_MOTOR_TORQUE = 9,
    JOINT_MAX_MOTOR_TORQUE = 10,
    JOINT_TRANSLATION = 11,
    JOINT_SPEED = 12,
    JOINT_MOTOR_FORCE = 13,
    JOINT_MAX_MOTOR_FORCE = 14,
    JOINT_LENGTH_1 = 15,
    JOINT_LENGTH_2 = 16,
    JOINT_DAMPING_RATIO = 17,
    JOINT_FREQUENCY = 18,
    JOINT_LOWER_ANGLE_LIMIT = 19,
    JOINT_UPPER_ANGLE_LIMIT = 20,
    JOINT_ANGLE_LIMIT_ON = 21,
    JOINT_MAX_LENGTH = 22,
    JOINT_MAX_TORQUE = 23,
    JOINT_MAX_FORCE = 24,
};

struct PhysicsJointRecord
{
    CPhysicsWorld* world;
    b2Joint* joint;
    int id;
    PhysicsJointKind kind;
    // The spring as the script gave it (the library keeps stiffness and
    // damping derived from the bodies' masses).
    float frequency = 0.0f;
    float dampingRatio = 0.0f;
};

// Makes the joint in the world and registers it under the next id.
PhysicsJointRecord* PhysicsJoint_Create(CPhysicsWorld* world, const b2JointDef& definition,
                                        PhysicsJointKind kind);
PhysicsJointRecord* PhysicsJoint_Find(int id);
PhysicsJointRecord* PhysicsJoint_FindByJoint(const b2Joint* joint);
// False when the id is not registered in that world. A gear joint works through the
// joints it gears, so the gears that use the joint are deleted first.
bool PhysicsJoint_Delete(CPhysicsWorld* world, int id);
// Every registered joint attached to the body.
void PhysicsJoint_DeleteBodyJoints(CPhysicsWorld* world, b2Body* body);
// The world's records leave the registry; its joints go with the library world.
void PhysicsJoint_ForgetWorld(const CPhysicsWorld* world);
// An empty registry and the counter back to 0 (tests).
void PhysicsJoint_Reset();

// A spring of the given frequency and damping ratio on a distance, wheel or
// weld joint (frequency 0: rigid); the record keeps the script's values.
void PhysicsJoint_SetSpring(PhysicsJointRecord& record, float frequency, float dampingRatio);
// The value of a field code for the joint's kind, 0 where the kind has none.
double PhysicsJoint_GetValue(const PhysicsJointRecord& record, int code);
// Writes a field code where the kind has it; anything else changes nothing.
void PhysicsJoint_SetValue(PhysicsJointRecord& record, int code, double value);
// Switches the motor of a revolute, prismatic or wheel joint, waking both bodies.
void PhysicsJoint_EnableMotor(PhysicsJointRecord& record, bool on);
