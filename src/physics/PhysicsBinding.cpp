/*
 * Turns fixture definitions into Box2D fixtures on the bodies of instances. The built-in route
 * finds the fixture and the run room's world and walks the target's instances, while the route for
 * new instances describes a temporary fixture from the object's settings. Both meet in
 * Physics_CreateBody, which finishes the shape, makes the body when the instance has no physics
 * object yet, and otherwise adds to the existing one. Offsets stay in pixels until MakeBody
 * applies the world scale.
 */
#include "physics/PhysicsBinding.h"

#include <cmath>
#include <cstdio>

#include "assets/Sprite.h"
#include "core/Error.h"
#include "physics/PhysicsAssert.h"
#include "physics/PhysicsFixture.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsUnits.h"
#include "physics/PhysicsWorld.h"
#include "world/Collision.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"

namespace
{

const char* ObjectNameOf(const CInstance* instance)
{
    return Object_Name(instance->object_index);
}

// A report shown by itself, without the frame of an error report.
void ShowNamed(const char* format, const char* name, bool fatal)
{
    char text[512];
    std::snprintf(text, sizeof text, format, name);
    ShowError(text, fatal);
}

// A density above zero makes the body dynamic even when the fixture is marked kinematic; the mark
// counts only for the rest.
b2BodyType BodyTypeFor(const CPhysicsFixture& fixture)
{
    if (fixture.definition.density > 0.0f) return b2_dynamicBody;
    return fixture.kinematic ? b2_kinematicBody : b2_staticBody;
}

b2Body* MakeBody(CPhysicsWorld* world, const CPhysicsFixture& fixture, CInstance* instance, float offsetX,
                 float offsetY)
{
    b2BodyDef body;
    body.type = BodyTypeFor(fixture);
    body.angle = Physics_BodyAngle(instance->image_angle);
    // The offset is turned by the body's angle before it is subtracted, so the instance keeps its
    // place relative to the body at any rotation. With scale 0.1, x at 100 and a turned offset of
    // 10, the body origin lies at (100 - 10) * 0.1 = 9.
    const PhysicsOffset r = Physics_RotateOffset(offsetX, offsetY, body.angle);
    body.position = b2Vec2((instance->x - r.x) * world->scale, (instance->y - r.y) * world->scale);
    body.linearDamping = fixture.linearDamping;
    body.angularDamping = fixture.angularDamping;
    body.awake = fixture.awake;
    body.userData.pointer = reinterpret_cast<uintptr_t>(instance);
    // Box2D asserts on these values, so they are tested before CreateBody. A NaN damping fails as
    // well, because its comparison with zero is false.
    const bool sound = body.position.IsValid() && std::isfinite(body.angle) && body.linearDamping >= 0.0f &&
                       body.angularDamping >= 0.0f;
    if (!Physics_Require(sound, L"bd->position.IsValid() && b2IsValid(bd->angle) && damping >= 0"))
        return nullptr;
    return world->World()->CreateBody(&body);
}

} // namespace

int Physics_CreateBody(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance, float offsetX,
                       float offsetY)
{
    // The shape has to be finished before Shape() is read; a failure here leaves the instance as
    // it was.
    if (!fixture->FinishShape(ObjectNameOf(instance))) return -1;
    if (fixture->Shape() == nullptr)
    {
        ShowNamed("No fixture shape data present for %s\n", ObjectNameOf(instance), true);
        return -1;
    }
    int slot = -1;
    const PhysicsFilter filter = world->WorkOutFilter(instance->object_index, &slot);
    // Working on a copy keeps this binding's shape pointer, packed filter and bits out of the
    // fixture's own definition, which may be bound to further instances.
    b2FixtureDef definition = fixture->definition;
    definition.shape = fixture->Shape();
    definition.userData.pointer = PhysicsFilter_Pack(filter);
    // With every bit set, the category and mask test of Box2D's stock filter passes between such
    // fixtures; the worked out filter travels in the user data instead.
    definition.filter.categoryBits = 0xFFFF;
    definition.filter.maskBits = 0xFFFF;

    CPhysicsObject* object = instance->physicsBody;
    if (object == nullptr)
    {
        b2Body* body = MakeBody(world, *fixture, instance, offsetX, offsetY);
        if (body == nullptr) return -1;
        b2Fixture* made = body->CreateFixture(&definition);
        object = new CPhysicsObject(world, body, offsetX, offsetY, slot);
        instance->physicsBody = object;
        const int index = object->AddFixture(made);
        // Runs after the new object is attached to the instance and holds its fixture.
        world->UpdateCollisionFilters();
        return index;
    }
    // Only the fixture definition matters here: the offset, damping, awake flag and body type were
    // settled by the first binding.
    return object->AddFixture(object->body->CreateFixture(&definition));
}

bool Physics_ForEachTarget(int target, CInstance* self, const std::function<void(CInstance*)>& visit)
{
    // Without a self instance the target falls through to the object lookup below.
    if (target == INSTANCE_SELF && self != nullptr)
    {
        visit(self);
        return true;
    }
    if (target == INSTANCE_ALL)
    {
        for (CInstance* instance = g_RunRoom->active.head; instance != nullptr;)
        {
            // Read before the visit, so the walk goes on even if the visit unlinks the current
            // instance.
            CInstance* following = instance->next;
            if (Instance_IsLive(instance)) visit(instance);
            instance = following;
        }
        return true;
    }
    if (target >= INSTANCE_ID_FIRST)
    {
        CInstance* instance = Instance_FindById(target);
        if (instance == nullptr)
        {
            Error_Report("  is not valid.", false);
            return false;
        }
        visit(instance);
        return true;
    }
    const CObjectQB* object = Object_FindByIndex(target);
    // An index that names no object visits nothing and still counts as success, unlike an unknown
    // instance id.
    if (object == nullptr) return true;
    for (CInstance* instance : object->recursiveInstances)
        if (Instance_IsLive(instance)) visit(instance);
    return true;
}

int PhysicsFixture_BindToTarget(uint32_t fixtureId, int target, CInstance* self, float offsetX, float offsetY)
{
    CPhysicsFixture* fixture = PhysicsFixture_Find(fixtureId);
    if (fixture == nullptr)
    {
        Error_Report("The physics fixture does not exist", false);
        return -1;
    }
    CPhysicsWorld* world = Physics_RunWorld();
    if (world == nullptr)
    {
        Error_Report("Cannot bind a fixture if no physics world exists for the current room", false);
        return -1;
    }
    // Each visit overwrites the answer, so a failure on the last instance gives -1 even if earlier
    // ones were bound. It also stays -1 when no instance is visited, which is why the walk's own
    // result is not needed.
    int answer = -1;
    Physics_ForEachTarget(target, self,
                          [&](CInstance* instance)
                          { answer = Physics_CreateBody(world, fixture, instance, offsetX, offsetY); });
    return answer;
}

namespace
{

// A circle's radius is its second point's x; the instance stands at minus
// its first point from the body origin.
bool DescribeCircle(CPhysicsFixture& fixture, const CObjectQB& object, const CInstance& instance, float scale,
                    PhysicsOffset* offset)
{
    // Coordinates lie in x, y pairs, so the radius at points[2] exists only with a second point.
    if (object.pointCount < 2)
    {
        ShowNamed("Corrupt shape data for %s\n", ObjectNameOf(&instance), false);
        return false;
    }
    float k = instance.image_xscale;
    if (std::fabs(instance.image_xscale - instance.image_yscale) >= 0.0001f)
    {
        ShowNamed("Image scale for physics object using circle collision should not vary across axes: %s\n",
                  ObjectNameOf(&instance), false);
        // Uneven scales are reported but not refused: 2 by 1 gives a circle at its unscaled size.
        k = 1.0f;
    }
    // A second point x of 16 with world scale 0.1 and k of 2 gives a radius of 3.2. The offset
    // takes k but not the world scale, since MakeBody applies that later.
    fixture.SetCircleShape(object.points[2] * scale * k);
    *offset = {-object.points[0] * k, -object.points[1] * k};
    return true;
}

// Boxes and polygons become polygons of the shape points, scaled with the
// image; a mirrored image reverses their order to keep them clockwise.
void DescribePolygon(CPhysicsFixture& fixture, const CObjectQB& object, const CInstance& instance,
                     float scale)
{
    fixture.SetPolygonShape();
    // One negative scale flips the winding, so four points are added as 3, 2, 1, 0. Two negative
    // scales amount to a half turn, which keeps the winding, and their product is positive.
    const bool mirrored = instance.image_xscale * instance.image_yscale < 0.0f;
    for (int i = 0; i < object.pointCount; ++i)
    {
        const int at = mirrored ? object.pointCount - 1 - i : i;
        fixture.AddPoint(object.points[size_t(at) * 2] * scale * instance.image_xscale,
                         object.points[size_t(at) * 2 + 1] * scale * instance.image_yscale);
    }
}

} // namespace

void Physics_CreateInstanceBody(CInstance* instance, CRoom* room)
{
    const CObjectQB* object = instance->object;
    if (room == nullptr || room->physicsWorld == nullptr || object == nullptr || !object->physicsOn) return;
    if (!Sprite_Exists(instance->sprite_index)) return;
    CPhysicsWorld* world = room->physicsWorld;
    CPhysicsFixture* fixture = PhysicsFixture_Create();
    fixture->definition.density = object->density;
    fixture->definition.restitution = object->restitution;
    fixture->definition.friction = object->friction;
    fixture->definition.isSensor = object->sensor;
    fixture->definition.filter.groupIndex = static_cast<int16>(object->group);
    fixture->linearDamping = object->linearDamping;
    fixture->angularDamping = object->angularDamping;
    fixture->awake = object->awake;
    fixture->kinematic = object->kinematic;
    PhysicsOffset offset;
    bool described = true;
    // Only the circle can fail to be described; its failure skips the binding but not the deletion
    // at the end.
    if (object->shape == 0)
        described = DescribeCircle(*fixture, *object, *instance, world->scale, &offset);
    else if (object->shape == 1 || object->shape == 2)
        DescribePolygon(*fixture, *object, *instance, world->scale);
    if (described) Physics_CreateBody(world, fixture, instance, offset.x, offset.y);
    // The temporary fixture can go in either case, because Box2D clones the shape when it creates
    // a fixture.
    PhysicsFixture_Delete(fixture->id);
}
