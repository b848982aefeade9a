// The world, fixture and body rows of the physics family: thin built-ins
// that check for the world, the fixture or the calling instance's body and
// hand off to them, converting pixels and degrees on the way.

#include "physics/PhysicsFunctions.h"

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "physics/PhysicsBinding.h"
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

constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoBody = "The instance does not have an associated physics representation";

void Report(const char* text)
{
    // Returns to the caller, so each built-in has to leave by itself after a report.
    Error_Report(text, false);
}

// The run room's world, or the report and null.
CPhysicsWorld* WorldOrReport()
{
    CPhysicsWorld* world = Physics_RunWorld();
    if (world == nullptr) Report(kNoWorld);
    return world;
}

// The world settings' checks: a run room first, then its world.
CPhysicsWorld* RoomWorldOrReport()
{
    // Tested before the world so that a missing room gets its own message instead of the one about
    // the missing world.
    if (g_RunRoom == nullptr)
    {
        Report(kNoRoom);
        return nullptr;
    }
    return WorldOrReport();
}

// Argument 0 is the fixture id in each built-in that uses this. The cast turns a negative number
// into a very large id, -1 into 4294967295, which the counter does not reach in practice, so it
// ends in the ordinary report.
CPhysicsFixture* FixtureOrReport(int argc, const ScriptValue* args)
{
    CPhysicsFixture* fixture = PhysicsFixture_Find(static_cast<uint32_t>(PhysicsArg_Int(argc, args, 0)));
    if (fixture == nullptr) Report(kNoFixture);
    return fixture;
}

// A call without an instance gets the same report as an instance without a body, so callers need
// to test only the returned pointer.
CPhysicsObject* BodyOrReport(CInstance* self)
{
    CPhysicsObject* object = self != nullptr ? self->physicsBody : nullptr;
    if (object == nullptr) Report(kNoBody);
    return object;
}

// A point in pixels from two arguments, in metres.
b2Vec2 MetresArg(int argc, const ScriptValue* args, int n, float scale)
{
    // The scale is metres per pixel: at 0.1, the arguments 50 and 20 become (5, 2). It reads
    // arguments n and n + 1.
    return b2Vec2(PhysicsArg_Float(argc, args, n) * scale, PhysicsArg_Float(argc, args, n + 1) * scale);
}

// Like MetresArg but without the scale, for forces and impulses, which scripts give in the
// library's own units.
b2Vec2 VectorArg(int argc, const ScriptValue* args, int n)
{
    return b2Vec2(PhysicsArg_Float(argc, args, n), PhysicsArg_Float(argc, args, n + 1));
}

// ---- world ----

void F_PhysicsWorldCreate(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    CRoom* room = g_RunRoom;
    if (room == nullptr)
    {
        Report(kNoRoom);
        return;
    }
    const float scale = PhysicsArg_Float(argc, args, 0);
    // A room has at most one world. A second call keeps it, with its bodies and gravity, and
    // changes just the scale and the update speed. Bodies hold their positions in metres, so after
    // a change of scale the same body corresponds to another place in pixels.
    if (room->physicsWorld == nullptr)
    {
        room->physicsWorld = new CPhysicsWorld(scale, room->speed);
        return;
    }
    room->physicsWorld->scale = scale;
    room->physicsWorld->updateSpeed = room->speed;
}

// The two components go to the world unscaled, unlike positions.
void F_PhysicsWorldGravity(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (CPhysicsWorld* world = RoomWorldOrReport())
        world->SetGravity(PhysicsArg_Float(argc, args, 0), PhysicsArg_Float(argc, args, 1));
}

// Replaces the update speed taken from the room's speed; a later physics_world_create sets it back
// to the room's.
void F_PhysicsWorldUpdateSpeed(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (CPhysicsWorld* world = RoomWorldOrReport()) world->updateSpeed = PhysicsArg_Int(argc, args, 0);
}

void F_PhysicsWorldUpdateIterations(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (CPhysicsWorld* world = RoomWorldOrReport()) world->iterations = PhysicsArg_Int(argc, args, 0);
}

void F_PhysicsWorldDrawDebug(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (CPhysicsWorld* world = WorldOrReport()) world->DrawDebug(PhysicsArg_Int(argc, args, 0));
}

void F_PhysicsPauseEnable(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Looks the world up directly because its report names the built-in, which WorldOrReport's
    // text does not.
    CPhysicsWorld* world = Physics_RunWorld();
    if (world == nullptr)
    {
        Report("physics_pause_enable() The current room does not have a physics world representation");
        return;
    }
    world->paused = PhysicsArg_On(argc, args, 0);
}

// ---- fixture settings ----

void F_PhysicsFixtureCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // Needs no world or room, since a definition belongs to the table and not to a room. Lengths
    // are what need a world, for its scale.
    result.SetReal(PhysicsFixture_Create()->id);
}

void F_PhysicsFixtureSetKinematic(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // A one-way switch: the script passes no value, and no built-in in the table below sets it
    // back to false.
    if (CPhysicsFixture* fixture = FixtureOrReport(argc, args)) fixture->kinematic = true;
}

void F_PhysicsFixtureSetAwake(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (CPhysicsFixture* fixture = FixtureOrReport(argc, args)) fixture->awake = PhysicsArg_On(argc, args, 1);
}

// A float setting of the fixture's definition, or of the record itself.
template <float b2FixtureDef::*Field>
void F_PhysicsFixtureSetDefinition(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The field is a template argument, so density, restitution and friction each get a plain
    // function of their own that fits a table row, with the lookup and report written once.
    if (CPhysicsFixture* fixture = FixtureOrReport(argc, args))
        fixture->definition.*Field = PhysicsArg_Float(argc, args, 1);
}
// The same for fields of CPhysicsFixture itself. The dampings live there because Box2D keeps
// damping on bodies, so b2FixtureDef has no place for it.
template <float CPhysicsFixture::*Field>
void F_PhysicsFixtureSetRecord(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (CPhysicsFixture* fixture = FixtureOrReport(argc, args))
        fixture->*Field = PhysicsArg_Float(argc, args, 1);
}

void F_PhysicsFixtureSetCollisionGroup(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Box2D lets two fixtures of the same positive group always collide and two of the same
    // negative group never, while 0 leaves it to the other filter bits. The group is 16 bits wide,
    // so values belong within -32768 to 32767; 40000 would wrap to -25536 and change its meaning.
    if (CPhysicsFixture* fixture = FixtureOrReport(argc, args))
        fixture->definition.filter.groupIndex = static_cast<int16>(PhysicsArg_Int(argc, args, 1));
}

void F_PhysicsFixtureSetSensor(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Box2D gives a sensor no collision response; its contacts are recorded when they begin, not
    // when they are solved.
    if (CPhysicsFixture* fixture = FixtureOrReport(argc, args))
        fixture->definition.isSensor = PhysicsArg_On(argc, args, 1);
}

// ---- fixture shapes ----

void F_PhysicsFixtureSetCircleShape(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The fixture is checked before the world, so a call that lacks both makes one report. The
    // radius is converted here, once: 32 pixels at a scale of 0.1 are stored as 3.2 metres, and a
    // later change of the world's scale does not reach a shape already set.
    CPhysicsFixture* fixture = FixtureOrReport(argc, args);
    if (fixture == nullptr) return;
    if (const CPhysicsWorld* world = WorldOrReport())
        fixture->SetCircleShape(PhysicsArg_Float(argc, args, 1) * world->scale);
}

void F_PhysicsFixtureSetBoxShape(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    CPhysicsFixture* fixture = FixtureOrReport(argc, args);
    if (fixture == nullptr) return;
    if (const CPhysicsWorld* world = WorldOrReport())
    {
        // The arguments are half sizes: 16 and 8 at a scale of 0.1 give 1.6 and 0.8 metres, a box
        // 32 by 16 pixels in all.
        const b2Vec2 half = MetresArg(argc, args, 1, world->scale);
        fixture->SetBoxShape(half.x, half.y);
    }
}

void F_PhysicsFixtureSetEdgeShape(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    CPhysicsFixture* fixture = FixtureOrReport(argc, args);
    if (fixture == nullptr) return;
    if (const CPhysicsWorld* world = WorldOrReport())
    {
        // Arguments 1 and 2 are the first end, 3 and 4 the second, each converted as a pair.
        const b2Vec2 a = MetresArg(argc, args, 1, world->scale);
        const b2Vec2 b = MetresArg(argc, args, 3, world->scale);
        fixture->SetEdgeShape(a.x, a.y, b.x, b.y);
    }
}

void F_PhysicsFixtureSetPolygonShape(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // No world is needed yet, because an empty shape holds no lengths; each point is converted
    // when it is added.
    if (CPhysicsFixture* fixture = FixtureOrReport(argc, args)) fixture->SetPolygonShape();
}

void F_PhysicsFixtureSetChainShape(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Argument 1 decides whether the chain closes on itself. As with the polygon, the points
    // follow through physics_fixture_add_point.
    if (CPhysicsFixture* fixture = FixtureOrReport(argc, args))
        fixture->SetChainShape(PhysicsArg_On(argc, args, 1));
}

void F_PhysicsFixtureAddPoint(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    CPhysicsFixture* fixture = FixtureOrReport(argc, args);
    if (fixture == nullptr) return;
    const CPhysicsWorld* world = WorldOrReport();
    if (world == nullptr) return;
    const b2Vec2 point = MetresArg(argc, args, 1, world->scale);
    // One text covers each way AddPoint refuses: a fixture that is neither polygon nor chain, a
    // polygon that is already full, or one that is not convex and clockwise. In the last case
    // IsConvexClockwise has already reported the fixture by number, so two reports appear. A chain
    // takes any point here and is checked when it is finished.
    if (!fixture->AddPoint(point.x, point.y))
        Report(
            "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

// ---- binding ----

void F_PhysicsFixtureBind(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    // The id is passed on without a lookup, so an unknown fixture is left to
    // PhysicsFixture_BindToTarget, whose answer becomes the result. The zeros are the offsets that
    // physics_fixture_bind_ext lets the script choose.
    const auto id = static_cast<uint32_t>(PhysicsArg_Int(argc, args, 0));
    result.SetReal(PhysicsFixture_BindToTarget(id, PhysicsArg_Int(argc, args, 1), self, 0.0f, 0.0f));
}

void F_PhysicsFixtureBindExt(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    // Arguments 2 and 3 go on as the script gave them; no scale is applied here.
    const auto id = static_cast<uint32_t>(PhysicsArg_Int(argc, args, 0));
    result.SetReal(PhysicsFixture_BindToTarget(id, PhysicsArg_Int(argc, args, 1), self,
                                               PhysicsArg_Float(argc, args, 2),
                                               PhysicsArg_Float(argc, args, 3)));
}

void F_PhysicsFixtureDelete(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // An unknown id passes without a report, unlike in the fixture settings, so deleting twice
    // does no harm.
    PhysicsFixture_Delete(static_cast<uint32_t>(PhysicsArg_Int(argc, args, 0)));
}

// ---- forces on self's body ----

using PointVectorOperation = void (CPhysicsObject::*)(const b2Vec2&, const b2Vec2&);

// (x, y in pixels, vector unscaled) onto self's body.
template <PointVectorOperation Apply>
void F_PhysicsApplyAtPoint(ScriptValue&, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    // Serves four built-ins, which differ just in the member function given as the template
    // argument. The point is converted to metres while the vector is passed as given: at a scale
    // of 0.1, the arguments (100, 50, 0, 3) apply (0, 3) at (10, 5).
    CPhysicsObject* object = BodyOrReport(self);
    if (object == nullptr) return;
    if (const CPhysicsWorld* world = WorldOrReport())
        (object->*Apply)(MetresArg(argc, args, 0, world->scale), VectorArg(argc, args, 2));
}

void F_PhysicsApplyAngularImpulse(ScriptValue&, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    CPhysicsObject* object = BodyOrReport(self);
    // The world is asked for although no length is converted, so that a missing one is reported.
    // The order matters: without a body the second test is skipped and one report is made, not
    // two.
    if (object != nullptr && WorldOrReport() != nullptr)
        object->ApplyAngularImpulse(PhysicsArg_Float(argc, args, 0));
}

void F_PhysicsApplyTorque(ScriptValue&, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    // Needs the body alone; unlike the angular impulse, it does not ask for the world.
    if (CPhysicsObject* object = BodyOrReport(self)) object->ApplyTorque(PhysicsArg_Float(argc, args, 0));
}

void F_PhysicsMassProperties(ScriptValue&, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    CPhysicsObject* object = BodyOrReport(self);
    if (object == nullptr) return;
    if (const CPhysicsWorld* world = WorldOrReport())
    {
        // Only the centre, arguments 1 and 2, is a position and gets the scale; arguments 0 and 3
        // are passed on unscaled.
        const b2Vec2 centre = MetresArg(argc, args, 1, world->scale);
        object->SetMassData(PhysicsArg_Float(argc, args, 0), centre.x, centre.y,
                            PhysicsArg_Float(argc, args, 3));
    }
}

void F_PhysicsDrawDebug(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    // An instance without a body draws nothing and is not reported, so this can be called from any
    // instance's draw code; a missing world is still reported.
    const CPhysicsWorld* world = WorldOrReport();
    if (world != nullptr && self != nullptr && self->physicsBody != nullptr)
        self->physicsBody->DrawDebug(Physics_InverseScale(world->scale));
}

// ---- overlap ----

// Whether any instance the target names overlaps self's body placed there.
bool TestOverlap(CInstance* self, const b2Transform& placed, int target)
{
    const CPhysicsObject& own = *self->physicsBody;
    // An instance without a body overlaps nothing, so the branches below need not test for one.
    const auto overlaps = [&](const CInstance* instance) {
        return instance->physicsBody != nullptr &&
               PhysicsObject_Overlaps(own, placed, *instance->physicsBody);
    };
    // Compares the body at the tried placement with the same body where it is now.
    if (target == INSTANCE_SELF) return overlaps(self);
    if (target == INSTANCE_ALL)
    {
        // Stops at the first hit. This walk does not skip self, and neither does the one over an
        // object's instances.
        for (const CInstance* instance = g_RunRoom->active.head; instance != nullptr;
             instance = instance->next)
            if (Instance_IsLive(instance) && overlaps(instance)) return true;
        return false;
    }
    if (target >= INSTANCE_ID_FIRST)
    {
        // An id that names no instance is reported, whereas an unknown object index further down
        // quietly answers false.
        const CInstance* instance = Instance_FindById(target);
        if (instance != nullptr) return overlaps(instance);
        Report("physics_test_overlap:   is not valid.");
        return false;
    }
    const CObjectQB* object = Object_FindByIndex(target);
    if (object == nullptr) return false;
    for (const CInstance* instance : object->recursiveInstances)
        if (Instance_IsLive(instance) && overlaps(instance)) return true;
    return false;
}

void F_PhysicsTestOverlap(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    // Set first so that the early returns below answer 0.
    result.SetReal(0);
    if (BodyOrReport(self) == nullptr) return;
    const CPhysicsWorld* world = WorldOrReport();
    if (world == nullptr) return;
    // The placement is a transform handed to the test; the body itself is not moved. Arguments 0
    // and 1 are the position in pixels, 2 the angle in degrees and 3 the target.
    const b2Transform placed(MetresArg(argc, args, 0, world->scale),
                             b2Rot(Physics_DegreesToRadians(PhysicsArg_Real(argc, args, 2))));
    result.SetReal(TestOverlap(self, placed, PhysicsArg_Int(argc, args, 3)) ? 1 : 0);
}

// ---- bound fixtures ----

void F_PhysicsRemoveFixture(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    // Stays -1 when there is no world or when no target has a body, which tells those cases apart
    // from 0, a body that did not remove the fixture.
    result.SetReal(-1);
    if (Physics_RunWorld() == nullptr)
    {
        Report("Cannot bind a fixture if no physics world exists for the current room");
        return;
    }
    const int index = PhysicsArg_Int(argc, args, 1);
    // The same index is used on each target. The result is written anew for each one with a body,
    // so with several the last decides: success on the first and failure on the second gives 0.
    Physics_ForEachTarget(PhysicsArg_Int(argc, args, 0), self,
                          [&](CInstance* instance)
                          {
                              if (instance->physicsBody != nullptr)
                                  result.SetReal(instance->physicsBody->RemoveFixture(index) ? 1 : 0);
                          });
}

using FixtureGetter = float (CPhysicsObject::*)(int) const;
using FixtureSetter = void (CPhysicsObject::*)(int, float);

// Reads one material value of a fixture bound to self's body, picked by its index. These act on
// the body's own fixtures, not on the numbered definitions that the physics_fixture_set built-ins
// change. Without a body the result is -1.
template <FixtureGetter Get>
void F_PhysicsGetMaterial(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1);
    if (const CPhysicsObject* object = BodyOrReport(self))
        result.SetReal((object->*Get)(PhysicsArg_Int(argc, args, 0)));
}

// The counterpart for writing. The result is 0 whether or not there was a body, so a script cannot
// read success from it; a missing body shows up as a report.
template <FixtureSetter Set>
void F_PhysicsSetMaterial(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0);
    if (CPhysicsObject* object = BodyOrReport(self))
        (object->*Set)(PhysicsArg_Int(argc, args, 0), PhysicsArg_Float(argc, args, 1));
}

// In the family's fixed order: compiled game code calls built-ins by index.
const FunctionTableEntry kPhysicsFunctions[] = {
    {"physics_world_create", F_PhysicsWorldCreate, 1, 1},
    {"physics_world_gravity", F_PhysicsWorldGravity, 2, 1},
    {"physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1, 1},
    {"physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1, 1},
    {"physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1, 1},
    {"physics_pause_enable", F_PhysicsPauseEnable, 1, 1},
    {"physics_fixture_create", F_PhysicsFixtureCreate, 0, 1},
    {"physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1, 1},
    {"physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2, 1},
    {"physics_fixture_set_density", F_PhysicsFixtureSetDefinition<&b2FixtureDef::density>, 2, 1},
    {"physics_fixture_set_restitution", F_PhysicsFixtureSetDefinition<&b2FixtureDef::restitution>, 2, 1},
    {"physics_fixture_set_friction", F_PhysicsFixtureSetDefinition<&b2FixtureDef::friction>, 2, 1},
    {"physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2, 1},
    {"physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2, 1},
    {"physics_fixture_set_linear_damping", F_PhysicsFixtureSetRecord<&CPhysicsFixture::linearDamping>, 2, 1},
    {"physics_fixture_set_angular_damping", F_PhysicsFixtureSetRecord<&CPhysicsFixture::angularDamping>, 2,
     1},
    {"physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2, 1},
    {"physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3, 1},
    {"physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5, 1},
    {"physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1, 1},
    {"physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2, 1},
    {"physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3, 1},
    {"physics_fixture_bind", F_PhysicsFixtureBind, 2, 1},
    {"physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4, 1},
    {"physics_fixture_delete", F_PhysicsFixtureDelete, 1, 1},
    {"physics_apply_force", F_PhysicsApplyAtPoint<&CPhysicsObject::ApplyForce>, 4, 1},
    {"physics_apply_impulse", F_PhysicsApplyAtPoint<&CPhysicsObject::ApplyImpulse>, 4, 1},
    {"physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1, 1},
    {"physics_apply_local_force", F_PhysicsApplyAtPoint<&CPhysicsObject::ApplyLocalForce>, 4, 1},
    {"physics_apply_local_impulse", F_PhysicsApplyAtPoint<&CPhysicsObject::ApplyLocalImpulse>, 4, 1},
    {"physics_apply_torque", F_PhysicsApplyTorque, 1, 1},
    {"physics_mass_properties", F_PhysicsMassProperties, 4, 1},
    {"physics_draw_debug", F_PhysicsDrawDebug, 0, 1},
    {"physics_test_overlap", F_PhysicsTestOverlap, 4, 1},
    {"physics_remove_fixture", F_PhysicsRemoveFixture, 2, 1},
    {"physics_get_friction", F_PhysicsGetMaterial<&CPhysicsObject::GetFriction>, 1, 1},
    {"physics_get_density", F_PhysicsGetMaterial<&CPhysicsObject::GetDensity>, 1, 1},
    {"physics_get_restitution", F_PhysicsGetMaterial<&CPhysicsObject::GetRestitution>, 1, 1},
    {"physics_set_friction", F_PhysicsSetMaterial<&CPhysicsObject::SetFriction>, 2, 1},
    {"physics_set_density", F_PhysicsSetMaterial<&CPhysicsObject::SetDensity>, 2, 1},
    {"physics_set_restitution", F_PhysicsSetMaterial<&CPhysicsObject::SetRestitution>, 2, 1},
};

} // namespace

// Makes the whole family callable from scripts. The first number in a row is how many arguments
// the built-in takes and has to match the highest index its function reads:
// physics_fixture_set_edge_shape has 5, the fixture id and two points, read as arguments 0 to 4.
// The table is a constant with static storage, so it stays valid for the whole run.
void InitFunctions_Physics()
{
    Function_AddTable(kPhysicsFunctions);
}
