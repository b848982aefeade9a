// The liquid-particle rows of the physics family. Each checks for the run
// room's world with its own report and, where it answers, answers -1 first;
// the particle operations behind them belong to the liquid-particle layer,
// which is not built yet, so with a world each of them stops there.

#include <string>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "physics/PhysicsFunctions.h"
#include "physics/PhysicsWorld.h"

namespace
{

// The run room's world, or the report "<name>() The current room does not
// have a physics world representation" and null.
CPhysicsWorld* ParticleWorld(const char* reportName)
{
    CPhysicsWorld* world = Physics_RunWorld();
    if (world != nullptr) return world;
    std::string text =
        std::string(reportName) + "() The current room does not have a physics world representation";
    Error_Report(text.c_str(), false);
    return nullptr;
}

// Stands in for physics_particle_create until the liquid-particle layer exists.
void F_PhysicsParticleCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_create");
}

// Stands in for physics_particle_delete until the liquid-particle layer exists.
void F_PhysicsParticleDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_delete");
}

// Stands in for physics_particle_delete_region_circle until the liquid-particle layer exists.
void F_PhysicsParticleDeleteRegionCircle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_delete_region_circle");
}

// Stands in for physics_particle_delete_region_box until the liquid-particle layer exists.
void F_PhysicsParticleDeleteRegionBox(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_delete_region_box");
}

// Stands in for physics_particle_delete_region_poly until the liquid-particle layer exists.
void F_PhysicsParticleDeleteRegionPoly(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_delete_region_poly");
}

// Stands in for physics_particle_set_flags until the liquid-particle layer exists.
void F_PhysicsParticleSetFlags(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_set_flags");
}

// Stands in for physics_particle_set_category_flags until the liquid-particle layer exists.
void F_PhysicsParticleSetCategoryFlags(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_set_category_flags");
}

// Stands in for physics_particle_draw until the liquid-particle layer exists.
void F_PhysicsParticleDraw(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particles_draw");
}

// Stands in for physics_particle_draw_ext until the liquid-particle layer exists.
void F_PhysicsParticleDrawExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particles_draw");
}

// Stands in for physics_particle_count until the liquid-particle layer exists.
void F_PhysicsParticleCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_count");
}

// Stands in for physics_particle_get_data until the liquid-particle layer exists.
void F_PhysicsParticleGetData(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_data");
}

// Stands in for physics_particle_get_data_particle until the liquid-particle layer exists.
void F_PhysicsParticleGetDataParticle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_get_data_particle");
}

// Stands in for physics_particle_group_begin until the liquid-particle layer exists.
void F_PhysicsParticleGroupBegin(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_group_begin");
}

// Stands in for physics_particle_group_circle until the liquid-particle layer exists.
void F_PhysicsParticleGroupCircle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_group_circle");
}

// Stands in for physics_particle_group_box until the liquid-particle layer exists.
void F_PhysicsParticleGroupBox(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_group_box");
}

// Stands in for physics_particle_group_polygon until the liquid-particle layer exists.
void F_PhysicsParticleGroupPolygon(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_group_polygon");
}

// Stands in for physics_particle_group_add_point until the liquid-particle layer exists.
void F_PhysicsParticleGroupAddPoint(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_group_add_point");
}

// Stands in for physics_particle_group_end until the liquid-particle layer exists.
void F_PhysicsParticleGroupEnd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_end");
}

// Stands in for physics_particle_group_join until the liquid-particle layer exists.
void F_PhysicsParticleGroupJoin(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_group_join");
}

// Stands in for physics_particle_group_delete until the liquid-particle layer exists.
void F_PhysicsParticleGroupDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_group_delete");
}

// Stands in for physics_particle_group_count until the liquid-particle layer exists.
void F_PhysicsParticleGroupCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_count");
}

// Stands in for physics_particle_group_get_data until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetData(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_data");
}

// Stands in for physics_particle_group_get_mass until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetMass(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_mass");
}

// Stands in for physics_particle_group_get_inertia until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetInertia(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_inertia");
}

// Stands in for physics_particle_group_get_centre_x until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetCentreX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_centre_x");
}

// Stands in for physics_particle_group_get_centre_y until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetCentreY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_centre_y");
}

// Stands in for physics_particle_group_get_vel_x until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetVelX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_vel_x");
}

// Stands in for physics_particle_group_get_vel_y until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetVelY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_vel_y");
}

// Stands in for physics_particle_group_get_ang_vel until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetAngVel(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_ang_vel");
}

// Stands in for physics_particle_group_get_x until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetX(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_x");
}

// Stands in for physics_particle_group_get_y until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetY(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_y");
}

// Stands in for physics_particle_group_get_angle until the liquid-particle layer exists.
void F_PhysicsParticleGroupGetAngle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_group_get_angle");
}

// Stands in for physics_particle_set_group_flags until the liquid-particle layer exists.
void F_PhysicsParticleSetGroupFlags(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_set_group_flags");
}

// Stands in for physics_particle_get_group_flags until the liquid-particle layer exists.
void F_PhysicsParticleGetGroupFlags(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_get_group_flags");
}

// Stands in for physics_particle_get_max_count until the liquid-particle layer exists.
void F_PhysicsParticleGetMaxCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_max_count");
}

// Stands in for physics_particle_get_radius until the liquid-particle layer exists.
void F_PhysicsParticleGetRadius(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_radius");
}

// Stands in for physics_particle_get_density until the liquid-particle layer exists.
void F_PhysicsParticleGetDensity(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_density");
}

// Stands in for physics_particle_get_damping until the liquid-particle layer exists.
void F_PhysicsParticleGetDamping(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_damping");
}

// Stands in for physics_particle_get_gravity_scale until the liquid-particle layer exists.
void F_PhysicsParticleGetGravityScale(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(-1);
    ParticleWorld("physics_particle_gravity_scale");
}

// Stands in for physics_particle_set_max_count until the liquid-particle layer exists.
void F_PhysicsParticleSetMaxCount(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_set_max_count");
}

// Stands in for physics_particle_set_radius until the liquid-particle layer exists.
void F_PhysicsParticleSetRadius(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_set_radius");
}

// Stands in for physics_particle_set_density until the liquid-particle layer exists.
void F_PhysicsParticleSetDensity(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_set_density");
}

// Stands in for physics_particle_set_damping until the liquid-particle layer exists.
void F_PhysicsParticleSetDamping(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_set_damping");
}

// Stands in for physics_particle_set_gravity_scale until the liquid-particle layer exists.
void F_PhysicsParticleSetGravityScale(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ParticleWorld("physics_particle_set_gravity_scale");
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
    {"physics_particle_group_count", F_PhysicsParticleGroupCount, 1, 1},
    {"physics_particle_group_get_data", F_PhysicsParticleGroupGetData, 3, 1},
    {"physics_particle_group_get_mass", F_PhysicsParticleGroupGetMass, 1, 0},
    {"physics_particle_group_get_inertia", F_PhysicsParticleGroupGetInertia, 1, 0},
    {"physics_particle_group_get_centre_x", F_PhysicsParticleGroupGetCentreX, 1, 0},
    {"physics_particle_group_get_centre_y", F_PhysicsParticleGroupGetCentreY, 1, 0},
    {"physics_particle_group_get_vel_x", F_PhysicsParticleGroupGetVelX, 1, 0},
    {"physics_particle_group_get_vel_y", F_PhysicsParticleGroupGetVelY, 1, 0},
    {"physics_particle_group_get_ang_vel", F_PhysicsParticleGroupGetAngVel, 1, 0},
    {"physics_particle_group_get_x", F_PhysicsParticleGroupGetX, 1, 0},
    {"physics_particle_group_get_y", F_PhysicsParticleGroupGetY, 1, 0},
    {"physics_particle_group_get_angle", F_PhysicsParticleGroupGetAngle, 1, 0},
    {"physics_particle_set_group_flags", F_PhysicsParticleSetGroupFlags, 2, 0},
    {"physics_particle_get_group_flags", F_PhysicsParticleGetGroupFlags, 1, 0},
    {"physics_particle_get_max_count", F_PhysicsParticleGetMaxCount, 0, 0},
    {"physics_particle_get_radius", F_PhysicsParticleGetRadius, 0, 0},
    {"physics_particle_get_density", F_PhysicsParticleGetDensity, 0, 0},
    {"physics_particle_get_damping", F_PhysicsParticleGetDamping, 0, 0},
    {"physics_particle_get_gravity_scale", F_PhysicsParticleGetGravityScale, 0, 0},
    {"physics_particle_set_max_count", F_PhysicsParticleSetMaxCount, 1, 0},
    {"physics_particle_set_radius", F_PhysicsParticleSetRadius, 1, 0},
    {"physics_particle_set_density", F_PhysicsParticleSetDensity, 1, 0},
    {"physics_particle_set_damping", F_PhysicsParticleSetDamping, 1, 0},
    {"physics_particle_set_gravity_scale", F_PhysicsParticleSetGravityScale, 1, 0},
};

} // namespace

void InitFunctions_PhysicsParticles()
{
    Function_AddTable(kPhysicsParticleFunctions);
}
