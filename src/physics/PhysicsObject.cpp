/*
 * Wraps one Box2D body for an instance: it moves the body, sets its velocity, pushes it, sets its
 * mass and tunes its fixtures. Fixtures are entered under integer indexes by AddFixture, and the
 * material calls and RemoveFixture look them up again through Fixture, so an unknown index is
 * handled in one place. The local force and impulse calls convert to world space and pass on to
 * the world-space ones. PhysicsObject_Destroy takes the object off its instance, and
 * PhysicsObject_Overlaps tests a body at a trial placement without moving it.
 */
#include "physics/PhysicsObject.h"

#include "physics/PhysicsAssert.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShapeChecks.h"
#include "physics/PhysicsUnits.h"
#include "physics/PhysicsWorld.h"
#include "world/Instance.h"

// The previous position starts at the body's current one, so a reader before the first stepping
// sees no movement.
CPhysicsObject::CPhysicsObject(CPhysicsWorld* ownerWorld, b2Body* ownBody, float ox, float oy, int slot)
    : world(ownerWorld), body(ownBody), offsetX(ox), offsetY(oy), previousX(ownBody->GetPosition().x),
      previousY(ownBody->GetPosition().y), categorySlot(slot)
{
}

int CPhysicsObject::AddFixture(b2Fixture* fixture)
{
    // Walking the body's own list proves membership before an index is given out.
    for (b2Fixture* held = body->GetFixtureList(); held != nullptr; held = held->GetNext())
    {
        if (held != fixture) continue;
        fixtures[nextFixtureIndex] = fixture;
        // The counter only rises and RemoveFixture leaves it alone: after 0, 1 and 2, removing 1
        // makes the next index 3, so old indexes are not reused.
        return nextFixtureIndex++;
    }
    return -1;
}

b2Fixture* CPhysicsObject::Fixture(int index) const
{
    const auto found = fixtures.find(index);
    return found != fixtures.end() ? found->second : nullptr;
}

void CPhysicsObject::SetPosition(float x, float y)
{
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    Wake();
}

void CPhysicsObject::SetRotation(float degrees)
{
    body->SetTransform(body->GetPosition(), Physics_DegreesToRadians(degrees));
    Wake();
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy)
{
    const b2Vec2 velocity(vx, vy);
    // Box2D ignores velocities on static bodies, so the type must change first. A velocity of (3,
    // 4) has squared length 25 and makes the body kinematic; (0, 0) leaves it static.
    if (velocity.LengthSquared() > 0.0f && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
    if (body->GetType() != b2_staticBody)
    {
        if (velocity.LengthSquared() > 0.0f) Wake();
        body->SetLinearVelocity(velocity);
    }
    // Box2D wakes a body only for a non-zero velocity, so this call covers the zero case.
    Wake();
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond)
{
    const float omega = Physics_DegreesToRadians(degreesPerSecond);
    // Unlike the linear case, a static body stays static here and the spin is dropped.
    if (body->GetType() != b2_staticBody)
    {
        if (omega * omega > 0.0f) Wake();
        body->SetAngularVelocity(omega);
    }
    Wake();
}

void CPhysicsObject::ApplyForce(const b2Vec2& point, const b2Vec2& force)
{
    if (Dynamic()) body->ApplyForce(force, point, true);
}

void CPhysicsObject::ApplyImpulse(const b2Vec2& point, const b2Vec2& impulse)
{
    if (Dynamic()) body->ApplyLinearImpulse(impulse, point, true);
}

void CPhysicsObject::ApplyLocalForce(const b2Vec2& point, const b2Vec2& force)
{
    // The point is rotated and translated, the force only rotated: on a body at (10, 0) turned 90
    // degrees, point (1, 0) becomes (10, 1) and force (5, 0) becomes (0, 5).
    ApplyForce(body->GetWorldPoint(point), body->GetWorldVector(force));
}

void CPhysicsObject::ApplyLocalImpulse(const b2Vec2& point, const b2Vec2& impulse)
{
    ApplyImpulse(body->GetWorldPoint(point), body->GetWorldVector(impulse));
}

void CPhysicsObject::ApplyTorque(float torque)
{
    if (Dynamic()) body->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse)
{
    if (Dynamic()) body->ApplyAngularImpulse(impulse, true);
}

bool CPhysicsObject::SetMassData(float mass, float centreX, float centreY, float inertia)
{
    b2MassData data;
    data.mass = mass;
    data.center = b2Vec2(centreX, centreY);
    data.I = inertia;
    // Checked before the body is touched, so a refusal leaves the old mass data in place.
    if (!Physics_Require(PhysicsShape_MassDataSound(data), L"m_I > 0.0f")) return false;
    body->SetMassData(&data);
    return true;
}

float CPhysicsObject::GetFriction(int index) const
{
    const b2Fixture* fixture = Fixture(index);
    return fixture != nullptr ? fixture->GetFriction() : 0.0f;
}

float CPhysicsObject::GetDensity(int index) const
{
    const b2Fixture* fixture = Fixture(index);
    return fixture != nullptr ? fixture->GetDensity() : 0.0f;
}

float CPhysicsObject::GetRestitution(int index) const
{
    const b2Fixture* fixture = Fixture(index);
    return fixture != nullptr ? fixture->GetRestitution() : 0.0f;
}

void CPhysicsObject::SetFriction(int index, float value)
{
    if (b2Fixture* fixture = Fixture(index)) fixture->SetFriction(value);
}

void CPhysicsObject::SetRestitution(int index, float value)
{
    if (b2Fixture* fixture = Fixture(index)) fixture->SetRestitution(value);
}

void CPhysicsObject::SetDensity(int index, float value)
{
    b2Fixture* fixture = Fixture(index);
    if (fixture == nullptr) return;
    fixture->SetDensity(value);
    // Box2D does not update the body's mass on a density change. This recomputes it from the
    // fixtures, replacing values given through SetMassData.
    body->ResetMassData();
}

bool CPhysicsObject::RemoveFixture(int index)
{
    b2Fixture* fixture = Fixture(index);
    if (fixture == nullptr) return false;
    // The contact records must drop the fixture while its pointer is still valid, since
    // DestroyFixture frees it.
    world->contacts.ClearFixture(fixture);
    body->DestroyFixture(fixture);
    fixtures.erase(index);
    return true;
}

void PhysicsObject_Destroy(CInstance* instance)
{
    CPhysicsObject* object = instance->physicsBody;
    if (object == nullptr) return;
    // A physics object outlives its world never: the world's teardown takes
    // it away first, so its body can be reached here.
    if (Physics_RunWorld() == object->world)
    {
        // Box2D destroys attached joints along with a body, so they have to leave the registry
        // before that happens.
        PhysicsJoint_DeleteBodyJoints(object->world, object->body);
        object->world->DestroyBody(object);
    }
    else
    {
        // The body stays with its world, but no longer names the instance.
        object->body->GetUserData().pointer = 0;
    }
    delete object;
    instance->physicsBody = nullptr;
}

bool PhysicsObject_Overlaps(const CPhysicsObject& object, const b2Transform& placed,
                            const CPhysicsObject& other)
{
    const b2Transform& otherPlace = other.body->GetTransform();
    // This walks the bodies' own lists, not the index maps, so fixtures never entered by
    // AddFixture count too.
    for (const b2Fixture* a = object.body->GetFixtureList(); a != nullptr; a = a->GetNext())
    {
        for (const b2Fixture* b = other.body->GetFixtureList(); b != nullptr; b = b->GetNext())
        {
            const b2Shape* shapeA = a->GetShape();
            const b2Shape* shapeB = b->GetShape();
            // A chain shape has one child per edge, so each pair of children is tested; the first
            // hit ends the search.
            for (int32 i = 0; i < shapeA->GetChildCount(); ++i)
                for (int32 j = 0; j < shapeB->GetChildCount(); ++j)
                    if (b2TestOverlap(shapeA, i, shapeB, j, placed, otherPlace)) return true;
        }
    }
    return false;
}
