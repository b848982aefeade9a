/*
 * Keeps the joints that scripts make in a registry from number to record, and turns script reads
 * and writes into calls on the matching library joint class. PhysicsJoint_Create makes the library
 * joint and its record together, and the other functions work from a record found by number or by
 * joint pointer. The record's kind decides which class the joint pointer is cast to, so it must
 * match the definition the joint was made from. Single deletions go through PhysicsJoint_Delete,
 * which removes dependent gears first, while a world's teardown drops only the records.
 */
#include "physics/PhysicsJoint.h"

#include <map>
#include <memory>
#include <vector>

#include "physics/PhysicsAssert.h"
#include "physics/PhysicsUnits.h"
#include "physics/PhysicsWorld.h"

namespace
{

// One registry serves all worlds; the world pointer in a record is what lets deletion and teardown
// tell their joints apart.
struct JointRegistry
{
    // The map owns the records. A record's address stays the same while other joints are added or
    // removed, so a found pointer holds until that record itself is erased.
    std::map<int, std::unique_ptr<PhysicsJointRecord>> records;
    // The last id handed out. It is raised before use, so 0 is not the id of any joint.
    int lastId = 0;
};
JointRegistry s_registry;

// The registered gear joints that work through the joint.
std::vector<int> GearsUsing(const b2Joint* joint)
{
    // Ids are collected instead of deleting on the spot, because deletion erases from the map this
    // loop walks.
    std::vector<int> gears;
    for (const auto& [id, record] : s_registry.records)
    {
        // The kind is checked before the cast: only a gear joint has the two inner joints read
        // below.
        if (record->kind != PhysicsJointKind::Gear) continue;
        auto* gear = static_cast<b2GearJoint*>(record->joint);
        if (gear->GetJoint1() == joint || gear->GetJoint2() == joint) gears.push_back(id);
    }
    return gears;
}

// The solver skips sleeping bodies, so a motor change on a resting pair would show no effect until
// something else woke it.
void WakeBodies(const PhysicsJointRecord& record)
{
    record.joint->GetBodyA()->SetAwake(true);
    record.joint->GetBodyB()->SetAwake(true);
}

// A rigid distance joint holds its length through equal limits, a spring
// through open ones.
void SetDistanceLength(b2DistanceJoint* joint, float length, bool spring)
{
    joint->SetLength(length);
    // The upper limit is opened first because the library clamps the lower limit to the current
    // upper one. Going from a rigid length 2 to 5 without this line would clamp the lower limit to
    // 2 and leave a range of 2 to 5 instead of exactly 5.
    joint->SetMaxLength(b2_maxFloat);
    joint->SetMinLength(spring ? 0.0f : length);
    joint->SetMaxLength(spring ? b2_maxFloat : length);
}

// The factor handed to the library's reaction and motor getters, which multiply the accumulated
// impulse by it.
float InverseStep(const PhysicsJointRecord& record)
{
    return 1.0f / static_cast<float>(record.world->updateSpeed);
}

// An unchecked cast, so the caller must test the kind first. Distance and Rope records both hold a
// b2DistanceJoint.
template <typename Joint> Joint* As(const PhysicsJointRecord& record)
{
    return static_cast<Joint*>(record.joint);
}

bool Is(const PhysicsJointRecord& record, std::initializer_list<PhysicsJointKind> kinds)
{
    for (PhysicsJointKind kind : kinds)
        if (record.kind == kind) return true;
    return false;
}

// The speed is passed on in the library's own unit, with no pixel or degree conversion; kinds
// without a motor give 0.
double MotorSpeed(const PhysicsJointRecord& record)
{
    switch (record.kind)
    {
    case PhysicsJointKind::Revolute:
        return As<b2RevoluteJoint>(record)->GetMotorSpeed();
    case PhysicsJointKind::Prismatic:
        return As<b2PrismaticJoint>(record)->GetMotorSpeed();
    case PhysicsJointKind::Wheel:
        return As<b2WheelJoint>(record)->GetMotorSpeed();
    default:
        return 0.0;
    }
}

} // namespace

// The kind is taken on trust and must fit the definition's type, since later casts rely on it. The
// record starts with frequency and damping ratio 0, so a creator that wants a spring calls
// PhysicsJoint_SetSpring afterwards.
PhysicsJointRecord* PhysicsJoint_Create(CPhysicsWorld* world, const b2JointDef& definition,
                                        PhysicsJointKind kind)
{
    b2Joint* joint = world->World()->CreateJoint(&definition);
    const int id = ++s_registry.lastId;
    auto record = std::make_unique<PhysicsJointRecord>(PhysicsJointRecord{world, joint, id, kind});
    PhysicsJointRecord* made = record.get();
    s_registry.records[id] = std::move(record);
    return made;
}

// Null for an unknown or deleted id. As ids are not reused, a stale number cannot reach a newer
// joint.
PhysicsJointRecord* PhysicsJoint_Find(int id)
{
    const auto found = s_registry.records.find(id);
    return found != s_registry.records.end() ? found->second.get() : nullptr;
}

// A linear walk over the joints of all worlds, with null for a joint that was not registered here.
PhysicsJointRecord* PhysicsJoint_FindByJoint(const b2Joint* joint)
{
    for (const auto& entry : s_registry.records)
        if (entry.second->joint == joint) return entry.second.get();
    return nullptr;
}

// Works in a fixed order: check the id and world, delete the gears that use the joint, take the
// record out of the map, then destroy the library joint. A false return leaves everything
// unchanged.
bool PhysicsJoint_Delete(CPhysicsWorld* world, int id)
{
    const auto found = s_registry.records.find(id);
    // A joint of another world is no joint of this one.
    if (found == s_registry.records.end() || found->second->world != world) return false;
    // The gear creator accepts only revolute and prismatic joints, so no gear uses another gear
    // and the recursion ends after one level.
    for (int gear : GearsUsing(found->second->joint))
        PhysicsJoint_Delete(world, gear);
    // The local pointer keeps the record alive after the erase, because its joint pointer is still
    // needed for the destroy call.
    std::unique_ptr<PhysicsJointRecord> record = std::move(s_registry.records.at(id));
    s_registry.records.erase(id);
    world->World()->DestroyJoint(record->joint);
    return true;
}

void PhysicsJoint_DeleteBodyJoints(CPhysicsWorld* world, b2Body* body)
{
    // The ids are gathered before anything is deleted, since destroying a joint unlinks and frees
    // the edge that the walk stands on.
    std::vector<int> ids;
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        if (const PhysicsJointRecord* record = PhysicsJoint_FindByJoint(edge->joint))
            ids.push_back(record->id);
    // A gear deleted with an earlier joint is no longer registered.
    for (int id : ids)
        PhysicsJoint_Delete(world, id);
}

// Compares only the stored world pointers and does not touch the joints, so it makes no difference
// whether the library has already freed them.
void PhysicsJoint_ForgetWorld(const CPhysicsWorld* world)
{
    std::erase_if(s_registry.records, [&](const auto& entry) { return entry.second->world == world; });
}

// Frees the records but does not destroy library joints, which stay with their worlds. The next
// joint made gets id 1 again.
void PhysicsJoint_Reset()
{
    s_registry = JointRegistry{};
}

// Stiffness and damping are derived from the bodies' masses at the time of the call, so a later
// mass change does not update them until the spring is set again.
void PhysicsJoint_SetSpring(PhysicsJointRecord& record, float frequency, float dampingRatio)
{
    record.frequency = frequency;
    record.dampingRatio = dampingRatio;
    float stiffness = 0.0f;
    float damping = 0.0f;
    const b2Body* a = record.joint->GetBodyA();
    const b2Body* b = record.joint->GetBodyB();
    switch (record.kind)
    {
    case PhysicsJointKind::Distance:
    {
        // For two bodies of mass 2 the effective mass is 1, so frequency 1 and damping ratio 0.5
        // give a stiffness of about 39.5 and a damping of about 6.28.
        b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
        auto* joint = As<b2DistanceJoint>(record);
        joint->SetStiffness(stiffness);
        joint->SetDamping(damping);
        // The length stays as it is, but is applied again because the limits depend on whether
        // there is a spring: a frequency above 0 opens them, 0 closes them onto the length.
        SetDistanceLength(joint, joint->GetLength(), frequency > 0.0f);
        break;
    }
    case PhysicsJointKind::Wheel:
        b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
        As<b2WheelJoint>(record)->SetStiffness(stiffness);
        As<b2WheelJoint>(record)->SetDamping(damping);
        break;
    case PhysicsJointKind::Weld:
        b2AngularStiffness(stiffness, damping, frequency, dampingRatio, a, b);
        As<b2WeldJoint>(record)->SetStiffness(stiffness);
        As<b2WeldJoint>(record)->SetDamping(damping);
        break;
    default:
        break;
    }
}

double PhysicsJoint_GetValue(const PhysicsJointRecord& record, int code)
{
    using K = PhysicsJointKind;
    const b2Joint* joint = record.joint;
    // Positions and lengths are kept in metres and multiplied by this to return to pixels: with a
    // factor of 10, an anchor at 3.2 reads as 32.
    const float inverse = Physics_InverseScale(record.world->scale);
    switch (code)
    {
    case JOINT_ANCHOR_1_X:
        return joint->GetAnchorA().x * inverse;
    case JOINT_ANCHOR_1_Y:
        return joint->GetAnchorA().y * inverse;
    case JOINT_ANCHOR_2_X:
        return joint->GetAnchorB().x * inverse;
    case JOINT_ANCHOR_2_Y:
        return joint->GetAnchorB().y * inverse;
    case JOINT_REACTION_FORCE_X:
        return joint->GetReactionForce(InverseStep(record)).x;
    case JOINT_REACTION_FORCE_Y:
        return joint->GetReactionForce(InverseStep(record)).y;
    case JOINT_REACTION_TORQUE:
        return joint->GetReactionTorque(InverseStep(record));
    case JOINT_MOTOR_SPEED:
        return MotorSpeed(record);
    case JOINT_ANGLE:
        if (record.kind == K::Revolute) return As<b2RevoluteJoint>(record)->GetJointAngle();
        if (record.kind == K::Weld) return As<b2WeldJoint>(record)->GetReferenceAngle();
        return 0.0;
    case JOINT_MOTOR_TORQUE:
        if (record.kind == K::Revolute)
            return As<b2RevoluteJoint>(record)->GetMotorTorque(InverseStep(record));
        if (record.kind == K::Wheel) return As<b2WheelJoint>(record)->GetMotorTorque(InverseStep(record));
        return 0.0;
    case JOINT_MAX_MOTOR_TORQUE:
        if (record.kind == K::Revolute) return As<b2RevoluteJoint>(record)->GetMaxMotorTorque();
        if (record.kind == K::Wheel) return As<b2WheelJoint>(record)->GetMaxMotorTorque();
        return 0.0;
    case JOINT_TRANSLATION:
        if (record.kind == K::Prismatic) return As<b2PrismaticJoint>(record)->GetJointTranslation() * inverse;
        if (record.kind == K::Wheel) return As<b2WheelJoint>(record)->GetJointTranslation() * inverse;
        return 0.0;
    case JOINT_SPEED:
        if (record.kind == K::Prismatic) return As<b2PrismaticJoint>(record)->GetJointSpeed();
        if (record.kind == K::Wheel) return As<b2WheelJoint>(record)->GetJointLinearSpeed();
        return 0.0;
    case JOINT_MOTOR_FORCE:
        return record.kind == K::Prismatic ? As<b2PrismaticJoint>(record)->GetMotorForce(InverseStep(record))
                                           : 0.0;
    case JOINT_MAX_MOTOR_FORCE:
        return record.kind == K::Prismatic ? As<b2PrismaticJoint>(record)->GetMaxMotorForce() : 0.0;
    // This is the length the joint was set up with, not the present distance between the anchors.
    // For a pulley it is the first body's side.
    case JOINT_LENGTH_1:
        if (record.kind == K::Distance) return As<b2DistanceJoint>(record)->GetLength() * inverse;
        if (record.kind == K::Pulley) return As<b2PulleyJoint>(record)->GetLengthA() * inverse;
        return 0.0;
    case JOINT_LENGTH_2:
        return record.kind == K::Pulley ? As<b2PulleyJoint>(record)->GetLengthB() * inverse : 0.0;
    // Read from the record, because the library joint holds only the derived stiffness and
    // damping.
    case JOINT_DAMPING_RATIO:
        return Is(record, {K::Distance, K::Wheel, K::Weld}) ? record.dampingRatio : 0.0;
    case JOINT_FREQUENCY:
        return Is(record, {K::Distance, K::Wheel, K::Weld}) ? record.frequency : 0.0;
    // The library keeps the limits in radians; scripts give and read them in degrees.
    case JOINT_LOWER_ANGLE_LIMIT:
        return record.kind == K::Revolute
                   ? Physics_RadiansToDegrees(As<b2RevoluteJoint>(record)->GetLowerLimit())
                   : 0.0;
    case JOINT_UPPER_ANGLE_LIMIT:
        return record.kind == K::Revolute
                   ? Physics_RadiansToDegrees(As<b2RevoluteJoint>(record)->GetUpperLimit())
                   : 0.0;
    case JOINT_ANGLE_LIMIT_ON:
        return record.kind == K::Revolute && As<b2RevoluteJoint>(record)->IsLimitEnabled() ? 1.0 : 0.0;
    case JOINT_MAX_LENGTH:
        return record.kind == K::Rope ? As<b2DistanceJoint>(record)->GetMaxLength() * inverse : 0.0;
    case JOINT_MAX_TORQUE:
        return record.kind == K::Friction ? As<b2FrictionJoint>(record)->GetMaxTorque() : 0.0;
    case JOINT_MAX_FORCE:
        return record.kind == K::Friction ? As<b2FrictionJoint>(record)->GetMaxForce() : 0.0;
    default:
        return 0.0;
    }
}

void PhysicsJoint_SetValue(PhysicsJointRecord& record, int code, double value)
{
    using K = PhysicsJointKind;
    const float v = static_cast<float>(value);
    switch (code)
    {
    case JOINT_MOTOR_SPEED:
        // Other kinds leave before WakeBodies, so a write that has no effect does not wake their
        // bodies either.
        if (!Is(record, {K::Revolute, K::Prismatic, K::Wheel})) return;
        WakeBodies(record);
        if (record.kind == K::Revolute) As<b2RevoluteJoint>(record)->SetMotorSpeed(v);
        if (record.kind == K::Prismatic) As<b2PrismaticJoint>(record)->SetMotorSpeed(v);
        if (record.kind == K::Wheel) As<b2WheelJoint>(record)->SetMotorSpeed(v);
        return;
    case JOINT_MAX_MOTOR_TORQUE:
        if (record.kind == K::Revolute) As<b2RevoluteJoint>(record)->SetMaxMotorTorque(v);
        if (record.kind == K::Wheel) As<b2WheelJoint>(record)->SetMaxMotorTorque(v);
        return;
    case JOINT_MAX_MOTOR_FORCE:
        if (record.kind == K::Prismatic) As<b2PrismaticJoint>(record)->SetMaxMotorForce(v);
        return;
    case JOINT_LENGTH_1:
        if (record.kind == K::Distance)
            SetDistanceLength(As<b2DistanceJoint>(record), v, record.frequency > 0.0f);
        return;
    // Both spring values feed the derived stiffness and damping, so changing one reapplies the
    // other from the record.
    case JOINT_DAMPING_RATIO:
        if (Is(record, {K::Distance, K::Wheel, K::Weld})) PhysicsJoint_SetSpring(record, record.frequency, v);
        return;
    case JOINT_FREQUENCY:
        if (Is(record, {K::Distance, K::Wheel, K::Weld}))
            PhysicsJoint_SetSpring(record, v, record.dampingRatio);
        return;
    case JOINT_LOWER_ANGLE_LIMIT:
    case JOINT_UPPER_ANGLE_LIMIT:
    {
        if (record.kind != K::Revolute) return;
        auto* joint = As<b2RevoluteJoint>(record);
        const float angle = Physics_DegreesToRadians(value);
        // Only one limit changes and the other is read back, so the pair must be in order after
        // each single write. With limits -45 and 45, a lower limit of 60 is refused; to reach 60
        // to 90, set the upper limit first.
        const float lower = code == JOINT_LOWER_ANGLE_LIMIT ? angle : joint->GetLowerLimit();
        const float upper = code == JOINT_UPPER_ANGLE_LIMIT ? angle : joint->GetUpperLimit();
        if (Physics_Require(lower <= upper, L"lower <= upper")) joint->SetLimits(lower, upper);
        return;
    }
    case JOINT_ANGLE_LIMIT_ON:
        if (record.kind == K::Revolute) As<b2RevoluteJoint>(record)->EnableLimit(value > 0.5);
        return;
    case JOINT_MAX_LENGTH:
        if (record.kind != K::Rope) return;
        As<b2DistanceJoint>(record)->SetLength(v);
        As<b2DistanceJoint>(record)->SetMaxLength(v);
        return;
    // A negative value or NaN fails the comparison and leaves the old maximum in place; the same
    // goes for the force below.
    case JOINT_MAX_TORQUE:
        if (record.kind == K::Friction && Physics_Require(v >= 0.0f, L"b2IsValid(torque) && torque >= 0.0f"))
            As<b2FrictionJoint>(record)->SetMaxTorque(v);
        return;
    case JOINT_MAX_FORCE:
        if (record.kind == K::Friction && Physics_Require(v >= 0.0f, L"b2IsValid(force) && force >= 0.0f"))
            As<b2FrictionJoint>(record)->SetMaxForce(v);
        return;
    default:
        return;
    }
}

// The bodies are woken for switching off as well as on, so a resting pair reacts to either. Kinds
// without a motor return before that.
void PhysicsJoint_EnableMotor(PhysicsJointRecord& record, bool on)
{
    using K = PhysicsJointKind;
    if (!Is(record, {K::Revolute, K::Prismatic, K::Wheel})) return;
    WakeBodies(record);
    if (record.kind == K::Revolute) As<b2RevoluteJoint>(record)->EnableMotor(on);
    if (record.kind == K::Prismatic) As<b2PrismaticJoint>(record)->EnableMotor(on);
    if (record.kind == K::Wheel) As<b2WheelJoint>(record)->EnableMotor(on);
}
