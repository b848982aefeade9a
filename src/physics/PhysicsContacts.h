// Contacts as the library reports them while stepping: recorded on the
// world's contact stack, the reports of one fixture pair within a game step
// merged into one record, then turned into collision events after stepping.
// While those events run, the record is the world's current contact, which
// the phy_collision_* variables read.
#pragma once

#include <box2d/box2d.h>

#include <unordered_map>
#include <vector>

class CInstance;
class CPhysicsWorld;

constexpr int kContactManifoldLimit = 8;
constexpr int kContactStackGrowth = 10;

struct PhysicsContactRecord
{
    int manifoldCount = 0;
    b2Fixture* fixtureA = nullptr; // null once the fixture was removed
    b2Fixture* fixtureB = nullptr;
    // Of each recording, the points its manifold held and its world-space
    // form; the queries read nothing else of a manifold.
    int pointCounts[kContactManifoldLimit];
    b2WorldManifold worldManifolds[kContactManifoldLimit];
};

class PhysicsContactStack
{
  public:
    PhysicsContactStack();

    // Merges the contact into the record of its fixture pair (either order),
    // or appends a new record.
    void AddContact(b2Contact* contact);
    // Appends a manifold; a ninth is dropped with a warning on the log.
    static void AddManifold(PhysicsContactRecord& record, int pointCount,
                            const b2WorldManifold& worldManifold);
    // The last record, null when empty; it stays intact until the next AddContact.
    const PhysicsContactRecord* Pop();
    // Forgets the fixture in every record, and in the one popped last, so
    // none of them raises events or names the fixture.
    void ClearFixture(const b2Fixture* fixture);

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(records_.size()); }

  private:
    // A fixture pair in either order as one key.
    struct PairKey
    {
        const b2Fixture* low;
        const b2Fixture* high;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash
    {
        size_t operator()(const PairKey& key) const;
    };
    static PairKey KeyOf(const b2Fixture* a, const b2Fixture* b);

    std::vector<PhysicsContactRecord> records_;
    int count_ = 0;
    // Where each pair recorded since the stack was last empty has its record;
    // a step solves thousands of contacts, so the search is by key.
    std::unordered_map<PairKey, int, PairHash> recordOfPair_;
};

// Records solved contacts, and sensor contacts as they begin (the library
// solves no contact that involves a sensor).
class CRunnerContactListener : public b2ContactListener
{
  public:
    explicit CRunnerContactListener(CPhysicsWorld* world) : world_(world) {}
    void BeginContact(b2Contact* contact) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

  private:
    CPhysicsWorld* world_;
};

// The current contact's points for an instance that takes part in it.
int Physics_GetCollisionPointCount(const CPhysicsWorld& world, const CInstance* instance);
// Point i over the record's manifolds in recording order, in pixels; false
// when there is no such point.
bool Physics_GetCollisionPoint(const CPhysicsWorld& world, const CInstance* instance, int i, b2Vec2* point);
// The normal of the manifold that holds point i, unscaled.
bool Physics_GetCollisionNormal(const CPhysicsWorld& world, const CInstance* instance, int i, b2Vec2* normal);
