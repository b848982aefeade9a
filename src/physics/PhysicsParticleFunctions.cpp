// The liquid-particle rows of the physics family. Each checks for the run
// room's world with its own report and, where it answers, answers -1 first;
// with a world each reaches the world's particle calls.

#include <string>
#include <vector>

#include "assets/Sprite.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "data/BufferTable.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "physics/PhysicsFunctions.h"
#include "physics/PhysicsUnits.h"
#include "physics/PhysicsWorld.h"

namespace
{

// The run room's world, or the report "<name>() The current room does not
// have a physics world representation" and null.
CPhysicsWorld* ParticleWorld(const char* reportName)
{
    // The world is looked up afresh on each call and not kept, so a row follows whichever world
    // the run room has at that moment.
    CPhysicsWorld* world = Physics_RunWorld();
    if (world != nullptr) return world;
    // The text is built only on the failing path; a row that finds its world pays nothing for it.
    std::string text =
        std::string(reportName) + "() The current room does not have a physics world representation";
    Error_Report(text.c_str(), false);
    return nullptr;
}

// Particle and group flags are the bit sets as scripts give them.
uint32_t FlagsArg(int argc, const ScriptValue* args, int n)
{
    // The cast keeps the bit pattern: 3 sets the two lowest bits, and an int of -1 becomes
    // 0xFFFFFFFF, with all 32 bits set.
    return static_cast<uint32_t>(PhysicsArg_Int(argc, args, n));
}

// Rows that answer, answer -1 until they have something to say.
template <typename Body> void WithWorld(ScriptValue& result, bool answers, const char* reportName, Body body)
{
    // This comes before the world lookup, so -1 survives both a missing world and a body that
    // returns early. With answers false the result is not touched at all.
    if (answers) result.SetReal(-1);
    // The body runs at once, inside this call, which is why the rows can capture their arguments
    // and result by reference. It gets a reference, so no row has to test the world for null.
    if (CPhysicsWorld* world = ParticleWorld(reportName)) body(*world);
}

// ---- particles ----

void F_PhysicsParticleCreate(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The value from CreateParticle replaces the -1 and becomes the script's answer.
    WithWorld(result, true, "physics_particle_create",
              [&](CPhysicsWorld& world)
              {
                  // Shorthand for the float arguments, numbers 1 to 4 here; the two flag sets, the
                  // real and the int are read with their own helpers.
                  const auto arg = [&](int n) { return PhysicsArg_Float(argc, args, n); };
                  result.SetReal(world.CreateParticle(FlagsArg(argc, args, 0), arg(1), arg(2), arg(3), arg(4),
                                                      FlagsArg(argc, args, 5), PhysicsArg_Real(argc, args, 6),
                                                      PhysicsArg_Int(argc, args, 7)));
              });
}

void F_PhysicsParticleDelete(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // With answers false the script gets no value from this row, so a delete that finds nothing is
    // not signalled through the result.
    WithWorld(result, false, "physics_particle_delete",
              [&](CPhysicsWorld& world) { world.DestroyParticle(PhysicsArg_Int(argc, args, 0)); });
}

void F_PhysicsParticleDeleteRegionCircle(ScriptValue& result, CInstance*, CInstance*, int argc,
                                         ScriptValue* args)
{
    WithWorld(result, false, "physics_particle_delete_region_circle",
              [&](CPhysicsWorld& world)
              {
                  // The three values go on as the script gave them; no scaling by the world's
                  // scale happens in this row.
                  world.DeleteParticlesInCircle(PhysicsArg_Float(argc, args, 0),
                                                PhysicsArg_Float(argc, args, 1),
                                                PhysicsArg_Float(argc, args, 2));
              });
}

void F_PhysicsParticleDeleteRegionBox(ScriptValue& result, CInstance*, CInstance*, int argc,
                                      ScriptValue* args)
{
    WithWorld(result, false, "physics_particle_delete_region_box",
              [&](CPhysicsWorld& world)
              {
                  // The four floats are passed in script order and unscaled, so their meaning is
                  // set by DeleteParticlesInBox.
                  const auto arg = [&](int n) { return PhysicsArg_Float(argc, args, n); };
                  world.DeleteParticlesInBox(arg(0), arg(1), arg(2), arg(3));
              });
}

// The list holds x, y pairs; an odd last entry is left out.
void F_PhysicsParticleDeleteRegionPoly(ScriptValue& result, CInstance*, CInstance*, int argc,
                                       ScriptValue* args)
{
    WithWorld(result, false, "physics_particle_delete_region_poly",
              [&](CPhysicsWorld& world)
              {
                  // The argument is a list handle, not the points themselves. The list is only
                  // read here and stays the script's to destroy.
                  CDS_List* list = Ds_Lookup(g_Ds.lists, PhysicsArg_Int(argc, args, 0));
                  // A handle that names no list and an empty list both end the call quietly, with
                  // nothing deleted.
                  if (list == nullptr || list->Size() == 0) return;
                  std::vector<b2Vec2> points;
                  // Testing i + 1 keeps the second read inside the list. With 5 entries, i takes 0
                  // and 2, then stops at 4 because 5 < 5 fails, giving two points and skipping the
                  // fifth entry.
                  for (int i = 0; i + 1 < list->Size(); i += 2)
                      points.emplace_back(static_cast<float>(ZXGR(list->GetAt(i), 0)),
                                          static_cast<float>(ZXGR(list->GetAt(i + 1), 0)));
                  // The count is in points, not list entries. The vector is local, so the pointer
                  // is good only for the length of this call.
                  world.DeleteParticlesInPolygon(points.data(), static_cast<int32_t>(points.size()));
              });
}

void F_PhysicsParticleSetFlags(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Argument 0 is read as a signed int and argument 1 as a bit set; keep the two helpers apart,
    // as the flags must reach the world unsigned.
    WithWorld(result, false, "physics_particle_set_flags",
              [&](CPhysicsWorld& world)
              { world.SetParticleFlags(PhysicsArg_Int(argc, args, 0), FlagsArg(argc, args, 1)); });
}

void F_PhysicsParticleSetCategoryFlags(ScriptValue& result, CInstance*, CInstance*, int argc,
                                       ScriptValue* args)
{
    // Same argument shapes as the row above, but a different world call: category flags are set
    // separately from a particle's flags.
    WithWorld(result, false, "physics_particle_set_category_flags",
              [&](CPhysicsWorld& world)
              { world.SetParticleCategoryFlags(PhysicsArg_Int(argc, args, 0), FlagsArg(argc, args, 1)); });
}

// A sprite index that names no sprite draws nothing.
void DrawParticlesWith(int argc, ScriptValue* args, const CPhysicsWorld::ParticleDrawStyle* style)
{
    // The world is fetched directly instead of through WithWorld, because the two draw rows have
    // already set their result. Both rows report under this one name.
    if (CPhysicsWorld* world = ParticleWorld("physics_particles_draw"))
    {
        // Argument 2 is resolved to sprite data before anything is drawn, and the world gets a
        // reference, so the null test below must stay ahead of the call.
        const CSprite* sprite = Sprite_Data(PhysicsArg_Int(argc, args, 2));
        if (sprite == nullptr) return;
        world->DrawParticles(FlagsArg(argc, args, 0), PhysicsArg_Int(argc, args, 1), *sprite,
                             PhysicsArg_Int(argc, args, 3), style);
    }
}

void F_PhysicsParticleDraw(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Set here because DrawParticlesWith is not given the result; it stays -1 whether or not
    // something was drawn.
    result.SetReal(-1);
    // The null style marks the plain draw; only the extended row supplies one.
    DrawParticlesWith(argc, args, nullptr);
}

void F_PhysicsParticleDrawExt(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1);
    // The style lives on this stack frame and is lent by pointer for the draw call only. Arguments
    // 0 to 3 are shared with the plain row, and 4 to 8 fill the style.
    CPhysicsWorld::ParticleDrawStyle style;
    style.xscale = PhysicsArg_Float(argc, args, 4);
    style.yscale = PhysicsArg_Float(argc, args, 5);
    // Scripts give degrees and the style holds radians: 90 becomes about 1.5708. The narrowing to
    // float comes last, after the division in double.
    style.radians = static_cast<float>(PhysicsArg_Real(argc, args, 6) * kPhysicsPi / 180.0);
    // Read as an unsigned bit pattern like the flags, so a high bit does not turn the colour
    // negative.
    style.colour = FlagsArg(argc, args, 7);
    style.alpha = PhysicsArg_Float(argc, args, 8);
    DrawParticlesWith(argc, args, &style);
}

void F_PhysicsParticleCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // An answer of 0 means a world without particles, while -1 means there was no world to ask.
    WithWorld(result, true, "physics_particle_count",
              [&](CPhysicsWorld& world) { result.SetReal(world.Particles().ParticleCount()); });
}

// ---- particle data into buffers; the result stays -1 ----

void F_PhysicsParticleGetData(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    WithWorld(result, true, "physics_particle_data",
              [&](CPhysicsWorld& world)
              {
                  // An omitted buffer argument is replaced by -1 before the lookup, so args[0] is
                  // never read when argc is 0. The range 0 to ParticleCount covers the whole
                  // particle buffer.
                  if (IBuffer* buffer = Buffer_Arg(argc > 0 ? args[0] : ScriptValue::Real(-1)))
                      world.WriteParticleData(*buffer, FlagsArg(argc, args, 1), 0,
                                              world.Particles().ParticleCount());
              });
}

void F_PhysicsParticleGetDataParticle(ScriptValue& result, CInstance*, CInstance*, int argc,
                                      ScriptValue* args)
{
    WithWorld(result, true, "physics_particle_get_data_particle",
              [&](CPhysicsWorld& world)
              {
                  // The index is turned into a range of one: particle 7 is written as start 7, end
                  // 8, with the end left out.
                  const int32_t index = PhysicsArg_Int(argc, args, 0);
                  // Here the buffer is the second argument, so the guard is argc > 1 and not argc
                  // > 0 as in the whole-buffer row.
                  if (IBuffer* buffer = Buffer_Arg(argc > 1 ? args[1] : ScriptValue::Real(-1)))
                      world.WriteParticleData(*buffer, FlagsArg(argc, args, 2), index, index + 1);
              });
}

void F_PhysicsParticleGroupGetData(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    WithWorld(result, true, "physics_particle_group_get_data",
              [&](CPhysicsWorld& world)
              {
                  // Both lookups are made before either is tested; if one fails, nothing is
                  // written and the answer is still -1.
                  IBuffer* buffer = Buffer_Arg(argc > 1 ? args[1] : ScriptValue::Real(-1));
                  const LiquidParticleGroup* group = world.ParticleGroup(PhysicsArg_Int(argc, args, 0));
                  if (buffer == nullptr || group == nullptr) return;
                  // A group's particles sit side by side in the particle buffer, so a start and a
                  // length describe them: a group at 40 with 10 particles is written as 40 to 50,
                  // the end left out.
                  world.WriteParticleData(*buffer, FlagsArg(argc, args, 2), group->BufferIndex(),
                                          group->BufferIndex() + group->ParticleCount());
              });
}

// ---- groups ----

void F_PhysicsParticleGroupBegin(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    WithWorld(result, false, "physics_particle_group_begin",
              [&](CPhysicsWorld& world)
              {
                  // Used for arguments 2 to 7 and 10. Numbers 0, 1 and 8 are bit sets, 9 is read
                  // as a real and 11 as an int, so a new argument in between would shift the reads
                  // after it.
                  const auto arg = [&](int n) { return PhysicsArg_Float(argc, args, n); };
                  world.ParticleGroupBegin(FlagsArg(argc, args, 0), FlagsArg(argc, args, 1), arg(2), arg(3),
                                           arg(4), arg(5), arg(6), arg(7), FlagsArg(argc, args, 8),
                                           PhysicsArg_Real(argc, args, 9), arg(10),
                                           PhysicsArg_Int(argc, args, 11));
              });
}

void F_PhysicsParticleGroupCircle(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The row passes on argument 0 only; the group being built is kept by the world, not named by
    // the script.
    WithWorld(result, false, "physics_particle_group_circle",
              [&](CPhysicsWorld& world) { world.ParticleGroupCircle(PhysicsArg_Float(argc, args, 0)); });
}

void F_PhysicsParticleGroupBox(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // As with the circle, the two sizes go to the world unscaled and no group number is involved.
    WithWorld(result, false, "physics_particle_group_box",
              [&](CPhysicsWorld& world)
              { world.ParticleGroupBox(PhysicsArg_Float(argc, args, 0), PhysicsArg_Float(argc, args, 1)); });
}

void F_PhysicsParticleGroupPolygon(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // No script argument is read: the world has to hold the points already, which the add-point
    // row hands to it one by one.
    WithWorld(result, false, "physics_particle_group_polygon",
              [&](CPhysicsWorld& world) { world.ParticleGroupPolygon(); });
}

void F_PhysicsParticleGroupAddPoint(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // Each call hands over a single point, so a script calls this once per corner, and the order
    // of its calls is the order in which the world receives them.
    WithWorld(
        result, false, "physics_particle_group_add_point",
        [&](CPhysicsWorld& world)
        { world.ParticleGroupAddPoint(PhysicsArg_Float(argc, args, 0), PhysicsArg_Float(argc, args, 1)); });
}

void F_PhysicsParticleGroupEnd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // This is the one building row that answers: what the world returns replaces the -1, while the
    // begin, shape and point rows leave their result alone.
    WithWorld(result, true, "physics_particle_group_end",
              [&](CPhysicsWorld& world) { result.SetReal(world.ParticleGroupEnd()); });
}

void F_PhysicsParticleGroupJoin(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The two group numbers keep their script order, which matters if JoinParticleGroups treats
    // the first and second differently.
    WithWorld(result, false, "physics_particle_group_join",
              [&](CPhysicsWorld& world)
              { world.JoinParticleGroups(PhysicsArg_Int(argc, args, 0), PhysicsArg_Int(argc, args, 1)); });
}

void F_PhysicsParticleGroupDelete(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The number goes straight to the world; unlike the flag row below, no group is looked up here
    // first.
    WithWorld(result, false, "physics_particle_group_delete",
              [&](CPhysicsWorld& world) { world.DeleteParticleGroup(PhysicsArg_Int(argc, args, 0)); });
}

void F_PhysicsParticleSetGroupFlags(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    WithWorld(result, false, "physics_particle_set_group_flags",
              [&](CPhysicsWorld& world)
              {
                  // A number without a group changes nothing and is not reported; only a missing
                  // world is.
                  if (LiquidParticleGroup* group = world.ParticleGroup(PhysicsArg_Int(argc, args, 0)))
                      group->SetGroupFlags(FlagsArg(argc, args, 1));
              });
}

// The group queries: an empty or invalid slot answers 0. Lengths come back
// in pixels, angles in degrees.
struct GroupQuery
{
    // Used for the report when the room has no world.
    const char* name;
    // A plain function pointer, so the readers cannot capture anything. That is why the inverse
    // scale is handed to each of them, even those that ignore it.
    double (*read)(const LiquidParticleGroup& group, float inverse);
};

// A row's position is its K in F_GroupQuery<K>, and the function table names those numbers by
// hand, so inserting or moving a row means renumbering there: angular velocity is row 7, for
// instance. Centre, velocity and position are multiplied by the inverse scale, so with an inverse
// of 10 a centre x of 2.5 answers 25. Mass and inertia are passed on in the library's own units.
constexpr GroupQuery kGroupQueries[] = {
    {"physics_particle_group_count",
     [](const LiquidParticleGroup& g, float) { return double(g.ParticleCount()); }},
    {"physics_particle_group_get_mass", [](const LiquidParticleGroup& g, float) { return double(g.Mass()); }},
    {"physics_particle_group_get_inertia",
     [](const LiquidParticleGroup& g, float) { return double(g.Inertia()); }},
    {"physics_particle_group_get_centre_x",
     [](const LiquidParticleGroup& g, float inverse) { return double(g.Centre().x * inverse); }},
    {"physics_particle_group_get_centre_y",
     [](const LiquidParticleGroup& g, float inverse) { return double(g.Centre().y * inverse); }},
    {"physics_particle_group_get_vel_x",
     [](const LiquidParticleGroup& g, float inverse) { return double(g.LinearVelocity().x * inverse); }},
    {"physics_particle_group_get_vel_y",
     [](const LiquidParticleGroup& g, float inverse) { return double(g.LinearVelocity().y * inverse); }},
    {"physics_particle_group_get_ang_vel", [](const LiquidParticleGroup& g, float)
     { return double(Physics_RadiansToDegrees(g.AngularVelocity())); }},
    {"physics_particle_group_get_x",
     [](const LiquidParticleGroup& g, float inverse) { return double(g.Position().x * inverse); }},
    {"physics_particle_group_get_y",
     [](const LiquidParticleGroup& g, float inverse) { return double(g.Position().y * inverse); }},
    {"physics_particle_group_get_angle",
     [](const LiquidParticleGroup& g, float) { return double(Physics_RadiansToDegrees(g.Angle())); }},
    {"physics_particle_get_group_flags",
     [](const LiquidParticleGroup& g, float) { return double(g.GroupFlags()); }},
};

// Each K makes a separate function with the signature the function table needs, so one body serves
// all the group queries.
template <int K> void F_GroupQuery(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const GroupQuery& query = kGroupQueries[K];
    WithWorld(result, true, query.name,
              [&](CPhysicsWorld& world)
              {
                  const LiquidParticleGroup* group = world.ParticleGroup(PhysicsArg_Int(argc, args, 0));
                  // The -1 set by WithWorld is always replaced once a world exists, so -1 from a
                  // missing world differs from 0 for an empty slot. A 0 can also be a true value,
                  // such as the velocity of a group at rest.
                  result.SetReal(group != nullptr ? query.read(*group, Physics_InverseScale(world.scale))
                                                  : 0.0);
              });
}

// ---- the world's particle settings ----

struct Setting
{
    // These strings are kept apart from the registered names in the function table, so changing
    // one does not change the other.
    const char* getName; // the report names of the getter and the setter
    const char* setName;
    // Takes the world as const: reading a setting must not alter it.
    double (*get)(const CPhysicsWorld& world);
    // Values arrive as double; each row does its own narrowing or rounding before the particle
    // system sees them.
    void (*set)(CPhysicsWorld& world, double value);
};

// The position of a row is the K of both F_GetSetting<K> and F_SetSetting<K>, so a moved row must
// be renumbered in both groups of table entries. Radius alone is converted, in opposite
// directions: with a scale of 0.1 and an inverse of 10, setting 20 pixels stores 2, and reading
// gives 20 again. The maximum count goes through Var_Round because the particle system takes a
// whole number.
constexpr Setting kSettings[] = {
    {"physics_particle_max_count", "physics_particle_set_max_count",
     [](const CPhysicsWorld& w) { return double(w.Particles().MaxParticleCount()); },
     [](CPhysicsWorld& w, double v) { w.Particles().SetMaxParticleCount(Var_Round(v)); }},
    {"physics_particle_radius", "physics_particle_set_radius",
     [](const CPhysicsWorld& w) { return double(w.Particles().Radius() * Physics_InverseScale(w.scale)); },
     [](CPhysicsWorld& w, double v) { w.Particles().SetRadius(static_cast<float>(v) * w.scale); }},
    {"physics_particle_density", "physics_particle_set_density",
     [](const CPhysicsWorld& w) { return double(w.Particles().Density()); },
     [](CPhysicsWorld& w, double v) { w.Particles().SetDensity(static_cast<float>(v)); }},
    {"physics_particle_damping", "physics_particle_set_damping",
     [](const CPhysicsWorld& w) { return double(w.Particles().Damping()); },
     [](CPhysicsWorld& w, double v) { w.Particles().SetDamping(static_cast<float>(v)); }},
    {"physics_particle_gravity_scale", "physics_particle_set_gravity_scale",
     [](const CPhysicsWorld& w) { return double(w.Particles().GravityScale()); },
     [](CPhysicsWorld& w, double v) { w.Particles().SetGravityScale(static_cast<float>(v)); }},
};

// One instance per setting; it reads no script arguments, and the row's getter does any conversion
// to pixels.
template <int K> void F_GetSetting(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    WithWorld(result, true, kSettings[K].getName,
              [&](CPhysicsWorld& world) { result.SetReal(kSettings[K].get(world)); });
}

// The setter gives no result, so a script that wants to see the stored value has to call the
// matching getter.
template <int K> void F_SetSetting(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The argument stays a double up to this point, so the count row can round the full value
    // instead of one already narrowed to float.
    WithWorld(result, false, kSettings[K].setName,
              [&](CPhysicsWorld& world) { kSettings[K].set(world, PhysicsArg_Real(argc, args, 0)); });
}

// In the family's fixed order: compiled game code calls built-ins by index.
// physics_particle_get_data_particle reads three arguments and is registered
// with three.
const FunctionTableEntry kPhysicsParticleFunctions[] = {
    {"physics_particle_create", F_PhysicsParticleCreate, 8, 1},
    {"physics_particle_delete", F_PhysicsParticleDelete, 1, 1},
    {"physics_particle_delete_region_circle", F_PhysicsParticleDeleteRegionCircle, 3, 0},
    {"physics_particle_delete_region_box", F_PhysicsParticleDeleteRegionBox, 4, 0},
    {"physics_particle_delete_region_poly", F_PhysicsParticleDeleteRegionPoly, 1, 0},
    {"physics_particle_set_flags", F_PhysicsParticleSetFlags, 2, 0},
    {"physics_particle_set_category_flags", F_PhysicsParticleSetCategoryFlags, 2, 0},
    {"physics_particle_draw", F_PhysicsParticleDraw, 4, 1},
    {"physics_particle_draw_ext", F_PhysicsParticleDrawExt, 9, 1},
    {"physics_particle_count", F_PhysicsParticleCount, 0, 1},
    {"physics_particle_get_data", F_PhysicsParticleGetData, 2, 1},
    {"physics_particle_get_data_particle", F_PhysicsParticleGetDataParticle, 3, 1},
    {"physics_particle_group_begin", F_PhysicsParticleGroupBegin, 12, 1},
    {"physics_particle_group_circle", F_PhysicsParticleGroupCircle, 2, 1},
    {"physics_particle_group_box", F_PhysicsParticleGroupBox, 3, 1},
    {"physics_particle_group_polygon", F_PhysicsParticleGroupPolygon, 1, 1},
    {"physics_particle_group_add_point", F_PhysicsParticleGroupAddPoint, 3, 1},
    {"physics_particle_group_end", F_PhysicsParticleGroupEnd, 0, 1},
    {"physics_particle_group_join", F_PhysicsParticleGroupJoin, 2, 1},
    {"physics_particle_group_delete", F_PhysicsParticleGroupDelete, 1, 1},
    {"physics_particle_group_count", F_GroupQuery<0>, 1, 1},
    {"physics_particle_group_get_data", F_PhysicsParticleGroupGetData, 3, 1},
    {"physics_particle_group_get_mass", F_GroupQuery<1>, 1, 0},
    {"physics_particle_group_get_inertia", F_GroupQuery<2>, 1, 0},
    {"physics_particle_group_get_centre_x", F_GroupQuery<3>, 1, 0},
    {"physics_particle_group_get_centre_y", F_GroupQuery<4>, 1, 0},
    {"physics_particle_group_get_vel_x", F_GroupQuery<5>, 1, 0},
    {"physics_particle_group_get_vel_y", F_GroupQuery<6>, 1, 0},
    {"physics_particle_group_get_ang_vel", F_GroupQuery<7>, 1, 0},
    {"physics_particle_group_get_x", F_GroupQuery<8>, 1, 0},
    {"physics_particle_group_get_y", F_GroupQuery<9>, 1, 0},
    {"physics_particle_group_get_angle", F_GroupQuery<10>, 1, 0},
    {"physics_particle_set_group_flags", F_PhysicsParticleSetGroupFlags, 2, 0},
    {"physics_particle_get_group_flags", F_GroupQuery<11>, 1, 0},
    {"physics_particle_get_max_count", F_GetSetting<0>, 0, 0},
    {"physics_particle_get_radius", F_GetSetting<1>, 0, 0},
    {"physics_particle_get_density", F_GetSetting<2>, 0, 0},
    {"physics_particle_get_damping", F_GetSetting<3>, 0, 0},
    {"physics_particle_get_gravity_scale", F_GetSetting<4>, 0, 0},
    {"physics_particle_set_max_count", F_SetSetting<0>, 1, 0},
    {"physics_particle_set_radius", F_SetSetting<1>, 1, 0},
    {"physics_particle_set_density", F_SetSetting<2>, 1, 0},
    {"physics_particle_set_damping", F_SetSetting<3>, 1, 0},
    {"physics_particle_set_gravity_scale", F_SetSetting<4>, 1, 0},
};

} // namespace

// The only name here with external linkage; the rows sit in the unnamed namespace and are reached
// through the table's function pointers.
void InitFunctions_PhysicsParticles()
{
    // The table has static storage, so its names and function pointers stay valid for the whole
    // run.
    Function_AddTable(kPhysicsParticleFunctions);
}
