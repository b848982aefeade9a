/*
 * Runs a room's physics and keeps bodies and instances in agreement. An update moves path
 * followers, steps the bodies and liquid particles, copies the results to the instances, and only
 * then raises collision events from the contact records. Which fixtures may touch is decided by a
 * category and a mask held in each fixture's user data. Those words come from the objects'
 * collision pairs through a limited table of category slots, and UpdateCollisionFilters brings
 * existing fixtures in line when masks have grown.
 */
#include "physics/PhysicsWorld.h"

#include <cstdio>
#include <vector>

#include "core/Error.h"
#include "core/ProfilerSection.h"
#include "physics/PhysicsDebugDraw.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsUnits.h"
#include "world/Event.h"
#include "world/EventLists.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"

static_assert(sizeof(uintptr_t) >= 8, "a fixture's user data carries two 32-bit filter words");

PhysicsFilter PhysicsFilter_Of(const b2Fixture* fixture)
{
    // The category is the high half and the mask the low half, the reverse of PhysicsFilter_Pack.
    // The cast is there because the accessor isn't const; nothing is written.
    const uintptr_t words = const_cast<b2Fixture*>(fixture)->GetUserData().pointer;
    return {static_cast<uint32_t>(words >> 32), static_cast<uint32_t>(words)};
}

uintptr_t PhysicsFilter_Pack(PhysicsFilter filter)
{
    // Widened before the shift, or the category would be lost: category 2 and mask 5 pack to
    // 0x0000000200000005.
    return (uintptr_t{filter.category} << 32) | filter.mask;
}

void PhysicsFilter_Set(b2Fixture* fixture, PhysicsFilter filter)
{
    fixture->GetUserData().pointer = PhysicsFilter_Pack(filter);
    // Without this, contacts that already exist would go on under the old words.
    fixture->Refilter();
}

bool PhysicsContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const int16 groupA = fixtureA->GetFilterData().groupIndex;
    // A shared group other than 0 settles it alone: positive collides, negative doesn't.
    if (groupA == fixtureB->GetFilterData().groupIndex && groupA != 0) return groupA > 0;
    const PhysicsFilter a = PhysicsFilter_Of(fixtureA);
    const PhysicsFilter b = PhysicsFilter_Of(fixtureB);
    // Both sides have to accept. Category 1 with mask 2 against category 2 with mask 0 doesn't
    // collide, as the second test fails.
    return (a.mask & b.category) != 0 && (a.category & b.mask) != 0;
}

CPhysicsWorld::CPhysicsWorld(const b2Vec2& gravity)
    : world_(std::make_unique<b2World>(gravity)), listener_(std::make_unique<CRunnerContactListener>(this)),
      debugRender_(std::make_unique<CPhysicsDebugRender>(this)),
      particles_(std::make_unique<LiquidParticleSystem>(world_.get()))
{
    // The library keeps plain pointers to these three, so the objects behind them must last as
    // long as it may call them.
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(&filter_);
    world_->SetDebugDraw(debugRender_.get());
}

CPhysicsWorld::CPhysicsWorld(float worldScale, int speed) : CPhysicsWorld(b2Vec2(0.0f, 10.0f))
{
    // The delegated constructor has already made the library world with gravity 10 along positive
    // y, which is down the room.
    scale = worldScale;
    updateSpeed = speed;
}

std::unique_ptr<CPhysicsWorld> CPhysicsWorld::CopyConstruct(const CPhysicsWorld& source)
{
    // Only settings are carried over: gravity, update speed, iterations and scale. The copy starts
    // without bodies or particles.
    std::unique_ptr<CPhysicsWorld> copy(new CPhysicsWorld(source.world_->GetGravity()));
    copy->updateSpeed = source.updateSpeed;
    copy->iterations = source.iterations;
    copy->scale = source.scale;
    return copy;
}

CPhysicsWorld::~CPhysicsWorld()
{
    // Detached first, so that taking the world apart raises no contact callbacks.
    world_->SetContactListener(nullptr);
    // Instances still holding bodies of this world let go of them; their
    // joints and bodies go with the library world.
    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        CInstance* instance = Physics_InstanceOf(body);
        // An instance may by now hold a body of another world, which must be left alone.
        if (instance == nullptr || instance->physicsBody == nullptr || instance->physicsBody->world != this)
            continue;
        delete instance->physicsBody;
        instance->physicsBody = nullptr;
    }
    PhysicsJoint_ForgetWorld(this);
}

void CPhysicsWorld::SetGravity(float gx, float gy)
{
    world_->SetGravity(b2Vec2(gx, gy));
    // The library doesn't apply gravity to sleeping bodies, so they are woken to feel the new
    // pull. With zero gravity there is nothing to start them moving, and they sleep on.
    if (gx == 0.0f && gy == 0.0f) return;
    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && !body->IsAwake()) body->SetAwake(true);
}

void CPhysicsWorld::Update(int roomSpeed, bool anyPath)
{
    const ProfilerSection section(PROFILE_PHYSICS_WORLD_UPDATE);
    if (roomSpeed <= 0) return;
    // Comes before the pause test, so paths advance and their end events run even while physics is
    // paused.
    if (anyPath) SyncKinematicBodies();
    if (paused) return;
    // Taken once, ahead of all the steps below, so the previous position is the one from before
    // this whole update.
    SavePreviousPositions();
    float steps = static_cast<float>(updateSpeed) / static_cast<float>(roomSpeed);
    const float step = 1.0f / static_cast<float>(updateSpeed);
    while (steps > 0.0f)
    {
        // Full steps and then the remainder, adding up to one room step. An update speed of 60 in
        // a room at 40 gives 1.5 steps: one of 1/60 second and one of 1/120.
        const float dt = steps > 1.0f ? step : steps * step;
        world_->Step(dt, iterations, iterations);
        particles_->Step(dt);
        steps -= 1.0f;
    }
    world_->ClearForces();
    // Instances are moved before the contacts are dispatched, so collision events see positions
    // from after the step.
    UpdateInstancesFromBodies();
    DispatchContacts();
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* object)
{
    // Records of this step may still name the body's fixtures.
    for (b2Fixture* fixture = object->body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext())
        contacts.ClearFixture(fixture);
    world_->DestroyBody(object->body);
    // The library has freed the body, so the pointer is cleared to keep it from being followed.
    object->body = nullptr;
}

void CPhysicsWorld::SyncKinematicBodies()
{
    CRoom* room = g_RunRoom;
    if (room == nullptr) return;
    for (CInstance* instance = room->active.head; instance != nullptr;)
    {
        // Read before the path event, since script run there may take this instance out of the
        // list.
        CInstance* following = instance->next;
        if (instance->path_index >= 0)
        {
            if (instance->UpdatePath()) Perform_Event(instance, instance, EVENT_OTHER, OTHER_END_OF_PATH);
            // Fetched after the event, which may have changed the instance's body. Dynamic bodies
            // are left to the simulation; only static and kinematic ones follow the path.
            CPhysicsObject* object = instance->physicsBody;
            if (object != nullptr && object->world == this && object->body->GetType() != b2_dynamicBody)
                object->SetPosition(instance->x * scale, instance->y * scale);
        }
        instance = following;
    }
}

void CPhysicsWorld::SavePreviousPositions()
{
    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        CInstance* instance = Physics_InstanceOf(body);
        if (instance == nullptr || instance->physicsBody == nullptr) continue;
        instance->physicsBody->previousX = body->GetPosition().x;
        instance->physicsBody->previousY = body->GetPosition().y;
    }
}

void CPhysicsWorld::UpdateInstancesFromBodies()
{
    const float inverse = Physics_InverseScale(scale);
    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        CInstance* instance = Physics_InstanceOf(body);
        if (instance == nullptr || instance->physicsBody == nullptr) continue;
        const float angle = body->GetAngle();
        // The instance's origin needn't be the body's, so the stored pixel offset is turned with
        // the body and added. At angle 0 an offset of (-16, -8) puts the instance 16 pixels left
        // of and 8 above the body.
        const PhysicsOffset r =
            Physics_RotateOffset(instance->physicsBody->offsetX, instance->physicsBody->offsetY, angle);
        instance->x = body->GetPosition().x * inverse + r.x;
        instance->y = body->GetPosition().y * inverse + r.y;
        instance->SetImageAngle(Physics_ImageAngle(angle));
        instance->bboxDirty = true;
    }
}

void CPhysicsWorld::DispatchContacts()
{
    while (const PhysicsContactRecord* record = contacts.Pop())
    {
        // Events for an earlier record may destroy a body, and DestroyBody clears its fixtures
        // from the records still waiting.
        if (record->fixtureA == nullptr || record->fixtureB == nullptr) continue;
        CInstance* a = Physics_InstanceOf(record->fixtureA->GetBody());
        CInstance* b = Physics_InstanceOf(record->fixtureB->GetBody());
        if (a == nullptr || b == nullptr) continue;
        // Set only while the two events for this record run, and null again between records.
        currentContact = record;
        Perform_Event(a, b, EVENT_COLLISION, b->object_index);
        Perform_Event(b, a, EVENT_COLLISION, a->object_index);
        currentContact = nullptr;
    }
}

namespace
{

// The other side of a collision pair that involves the object, -1 for none.
int PartnerIn(const CollisionPair& pair, int object)
{
    // An object paired with itself is its own partner.
    if (pair.a == object) return pair.b;
    if (pair.b == object) return pair.a;
    return -1;
}

std::vector<int> Partners(int object)
{
    std::vector<int> partners;
    for (const CollisionPair& pair : g_CollisionPairs)
    {
        const int partner = PartnerIn(pair, object);
        if (partner != -1) partners.push_back(partner);
    }
    return partners;
}

// The object whose slot the object shares: its ancestors while each has as
// many collision partners as the object itself.
int CategoryOwner(int object, size_t partnerCount)
{
    // Only the number of partners is compared, and the climb ends at the first ancestor that
    // differs. With 3 partners for the object, 3 for its parent and 2 for its grandparent, the
    // parent is the owner.
    int owner = object;
    for (const CObjectQB* current = Object_FindByIndex(object); current != nullptr;)
    {
        const CObjectQB* parent = current->parentRecord;
        if (parent == nullptr || Partners(parent->index).size() != partnerCount) break;
        owner = parent->index;
        current = parent;
    }
    return owner;
}

} // namespace

int CPhysicsWorld::GetCollisionCategory(int owner)
{
    // An owner that already has a slot gets it again, so the second loop, which claims a free one,
    // never gives an owner two.
    for (int slot = 0; slot < kPhysicsCategoryCount; ++slot)
        if (categories[size_t(slot)].object == owner) return slot;
    for (int slot = 0; slot < kPhysicsCategoryCount; ++slot)
    {
        PhysicsCategory& category = categories[size_t(slot)];
        if (category.object != -1) continue;
        // Each slot has a bit of its own, slot 3 having 8, and starts with an empty mask that
        // WorkOutFilter fills.
        category = {owner, 1u << slot, 0};
        return slot;
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                  "collision overheads where possible.",
                  Object_Name(owner));
    Error_Report(text, false);
    return -1;
}

PhysicsFilter CPhysicsWorld::WorkOutFilter(int objectIndex, int* slotOut)
{
    *slotOut = -1;
    const std::vector<int> partners = Partners(objectIndex);
    if (partners.empty()) return {};
    const int slot = GetCollisionCategory(CategoryOwner(objectIndex, partners.size()));
    if (slot < 0) return {};
    PhysicsCategory& own = categories[size_t(slot)];
    for (int partner : partners)
    {
        for (PhysicsCategory& other : categories)
        {
            if (other.object != partner) continue;
            // Both masks are set because ShouldCollide asks both sides: slots 0 and 2 give this
            // one mask bit 4 and the other bit 1. Fixtures made earlier keep their old words until
            // UpdateCollisionFilters runs.
            own.mask |= other.bit;
            other.mask |= own.bit;
        }
    }
    *slotOut = slot;
    return {own.bit, own.mask};
}

void CPhysicsWorld::UpdateCollisionFilters()
{
    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        CInstance* instance = Physics_InstanceOf(body);
        if (instance == nullptr || instance->physicsBody == nullptr) continue;
        const int slot = instance->physicsBody->categorySlot;
        // A negative slot means no category was assigned, so the fixtures keep what they have.
        if (slot < 0) continue;
        const PhysicsFilter words{categories[size_t(slot)].bit, categories[size_t(slot)].mask};
        // Refiltering touches the fixture's contacts and proxies; a fixture
        // whose words stay as they are needs none of it.
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            const PhysicsFilter held = PhysicsFilter_Of(fixture);
            if (held.category != words.category || held.mask != words.mask) PhysicsFilter_Set(fixture, words);
        }
    }
}

void PhysicsWorldUpdate(CPhysicsWorld* world, int roomSpeed, bool anyPath)
{
    world->Update(roomSpeed, anyPath);
}

CPhysicsWorld* Physics_RunWorld()
{
    // Null both without a run room and when that room has no physics world, so callers test the
    // result.
    return g_RunRoom != nullptr ? g_RunRoom->physicsWorld : nullptr;
}
