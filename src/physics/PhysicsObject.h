// An instance's body and the fixtures bindings gave it, numbered 0, 1, 2, ...
// per instance. The operations take metres, radians and library units; the
// built-ins and phy_* variables convert.
#pragma once

#include <box2d/box2d.h>

#include <map>

class CInstance;
class CPhysicsWorld;

class CPhysicsObject
{
  public:
    CPhysicsObject(CPhysicsWorld* world, b2Body* body, float offsetX, float offsetY, int categorySlot);
    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;

    // Enters a fixture of the body under the next index; -1 when the body does not hold it.
    int AddFixture(b2Fixture* fixture);
    // The bound fixture of that index, null for none.
    b2Fixture* Fixture(int index) const;

    void SetPosition(float x, float y);
    void SetRotation(float degrees);
    // A static body given a moving velocity becomes kinematic first.
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(float degreesPerSecond);
    // Forces and impulses act on dynamic bodies only.
    void ApplyForce(const b2Vec2& point, const b2Vec2& force);
    void ApplyImpulse(const b2Vec2& point, const b2Vec2& impulse);
    void ApplyLocalForce(const b2Vec2& point, const b2Vec2& force);
    void ApplyLocalImpulse(const b2Vec2& point, const b2Vec2& impulse);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);
    // False (reported) for mass data the library would refuse.
    bool SetMassData(float mass, float centreX, float centreY, float inertia);
    // The bound fixture's material; 0 (or nothing) for an index not bound.
    float GetFriction(int index) const;
    float GetDensity(int index) const;
    float GetRestitution(int index) const;
    void SetFriction(int index, float value);
    void SetRestitution(int index, float value);
    void SetDensity(int index, float value);
    // False for an index not bound; else the fixture leaves the contact
    // stack's records and the body.
    bool RemoveFixture(int index);
    // The instance's drawing of its own fixtures and joints (debug drawing).
    void DrawDebug(float inverseScale) const;

    CPhysicsWorld* world;
    b2Body* body;
    float offsetX; // pixels, in the body's unrotated frame
    float offsetY;
    float previousX; // metres, before the last stepping
    float previousY;
    int categorySlot; // -1: none
    int nextFixtureIndex = 0;
    std::map<int, b2Fixture*> fixtures;

  private:
    void Wake() { body->SetAwake(true); }
    bool Dynamic() const { return body->GetType() == b2_dynamicBody; }
};

// Takes the instance's physics object away: when its body lives in the run
// room's world, the body's joints leave the registry and the body goes;
// nothing for an instance without one.
void PhysicsObject_Destroy(CInstance* instance);

// Whether some fixture of the object, its body placed at `placed`, overlaps
// some fixture of the other body where that body stands.
bool PhysicsObject_Overlaps(const CPhysicsObject& object, const b2Transform& placed,
                            const CPhysicsObject& other);
