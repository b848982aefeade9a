/*
 * Collects the contacts Box2D reports through the listener and answers queries about the contact
 * being handled. Each fixture pair gets one record, to which repeated reports add manifolds, and
 * Pop hands records back last first. The pair index is reset only when a contact arrives at an
 * empty stack, so the stack should be drained before new contacts are added. The collision queries
 * read the world's currentContact and answer only for an instance that owns one of its fixtures.
 */
#include "physics/PhysicsContacts.h"

#include <algorithm>

#include "core/Console.h"
#include "physics/PhysicsUnits.h"
#include "physics/PhysicsWorld.h"

PhysicsContactStack::PhysicsContactStack() : records_(kContactStackGrowth) {}

size_t PhysicsContactStack::PairHash::operator()(const PairKey& key) const
{
    const std::hash<const void*> hash;
    return hash(key.low) * 31 + hash(key.high);
}

PhysicsContactStack::PairKey PhysicsContactStack::KeyOf(const b2Fixture* a, const b2Fixture* b)
{
    // Both orders of a pair give the same key. std::less is used because a plain < on unrelated
    // pointers has no guaranteed order.
    return std::less<const b2Fixture*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
}

void PhysicsContactStack::AddContact(b2Contact* contact)
{
    b2WorldManifold worldManifold;
    // The world manifold is computed and copied now, since Box2D may change or destroy the contact
    // after the callback.
    contact->GetWorldManifold(&worldManifold);
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (count_ == 0) recordOfPair_.clear();
    // Stores the index the new record is about to take. An index stays valid when records_ grows,
    // where a pointer would not.
    const auto [entry, added] = recordOfPair_.try_emplace(KeyOf(a, b), count_);
    if (!added)
    {
        AddManifold(records_[size_t(entry->second)], contact->GetManifold()->pointCount, worldManifold);
        return;
    }
    if (count_ == Capacity()) records_.resize(records_.size() + kContactStackGrowth);
    PhysicsContactRecord& record = records_[size_t(count_++)];
    record.manifoldCount = 1;
    record.fixtureA = a;
    record.fixtureB = b;
    record.pointCounts[0] = contact->GetManifold()->pointCount;
    record.worldManifolds[0] = worldManifold;
}

void PhysicsContactStack::AddManifold(PhysicsContactRecord& record, int pointCount,
                                      const b2WorldManifold& worldManifold)
{
    // Manifolds past the limit are dropped with a warning, and the record keeps the earlier ones.
    if (record.manifoldCount >= kContactManifoldLimit)
    {
        g_RunnerLog->Output("WARNING: Too many manifolds in collision\n");
        return;
    }
    record.pointCounts[record.manifoldCount] = pointCount;
    record.worldManifolds[record.manifoldCount] = worldManifold;
    ++record.manifoldCount;
}

const PhysicsContactRecord* PhysicsContactStack::Pop()
{
    if (count_ == 0) return nullptr;
    // The record stays in its slot, readable until a later AddContact reuses the slot or makes the
    // storage grow.
    return &records_[size_t(--count_)];
}

void PhysicsContactStack::ClearFixture(const b2Fixture* fixture)
{
    // The record popped last may be the one whose events are running: the
    // phy_collision_* rows still read its fixtures.
    const int held = std::min(count_ + 1, Capacity());
    // After a pop from three records count_ is 2, and the loop still covers indices 0 to 2. The
    // capacity bound matters when the stack is full.
    for (int i = 0; i < held; ++i)
    {
        PhysicsContactRecord& record = records_[size_t(i)];
        if (record.fixtureA == fixture) record.fixtureA = nullptr;
        if (record.fixtureB == fixture) record.fixtureB = nullptr;
    }
}

void CRunnerContactListener::BeginContact(b2Contact* contact)
{
    // Box2D does not solve sensor contacts, so they never reach PostSolve and have to be taken
    // here. Their manifolds hold no points, so they add nothing to the point count.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
        world_->contacts.AddContact(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*)
{
    world_->contacts.AddContact(contact);
}

namespace
{

bool TakesPart(const PhysicsContactRecord& record, const CInstance* instance)
{
    const auto owns = [&](const b2Fixture* fixture)
    { return fixture != nullptr && Physics_InstanceOf(fixture->GetBody()) == instance; };
    // ClearFixture may have nulled either side, hence the null test before the body is read.
    return owns(record.fixtureA) || owns(record.fixtureB);
}

// The record when the instance takes part in the current contact.
const PhysicsContactRecord* CurrentFor(const CPhysicsWorld& world, const CInstance* instance)
{
    const PhysicsContactRecord* record = world.currentContact;
    return record != nullptr && instance != nullptr && TakesPart(*record, instance) ? record : nullptr;
}

// The manifold that holds point i, and the point's place in it.
bool Locate(const CPhysicsWorld& world, const CInstance* instance, int i, int* manifold, int* point)
{
    const PhysicsContactRecord* record = CurrentFor(world, instance);
    if (record == nullptr || i < 0) return false;
    // Points are numbered through all manifolds in turn. With counts 2 and 1, i = 2 passes the
    // first manifold and lands on point 0 of the second, while i = 3 finds nothing.
    int before = 0;
    for (int m = 0; m < record->manifoldCount; ++m)
    {
        const int count = record->pointCounts[m];
        if (i < before + count)
        {
            *manifold = m;
            *point = i - before;
            return true;
        }
        before += count;
    }
    return false;
}

} // namespace

int Physics_GetCollisionPointCount(const CPhysicsWorld& world, const CInstance* instance)
{
    const PhysicsContactRecord* record = CurrentFor(world, instance);
    if (record == nullptr) return 0;
    int points = 0;
    for (int m = 0; m < record->manifoldCount; ++m)
        points += record->pointCounts[m];
    return points;
}

bool Physics_GetCollisionPoint(const CPhysicsWorld& world, const CInstance* instance, int i, b2Vec2* point)
{
    int manifold = 0;
    int index = 0;
    if (!Locate(world, instance, i, &manifold, &index)) return false;
    // Contact points are in world units, so the inverse scale brings them back to room units.
    const float inverse = Physics_InverseScale(world.scale);
    const b2Vec2 p = world.currentContact->worldManifolds[manifold].points[index];
    *point = b2Vec2(p.x * inverse, p.y * inverse);
    return true;
}

// Every point of a manifold shares its normal, a direction that needs no scaling. Box2D points it
// from fixture A to fixture B, whichever of them the instance owns.
bool Physics_GetCollisionNormal(const CPhysicsWorld& world, const CInstance* instance, int i, b2Vec2* normal)
{
    int manifold = 0;
    int index = 0;
    if (!Locate(world, instance, i, &manifold, &index)) return false;
    *normal = world.currentContact->worldManifolds[manifold].normal;
    return true;
}
