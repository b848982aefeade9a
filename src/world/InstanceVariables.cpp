// The per-instance built-in variables: position and motion, identity and
// flags, alarms, depth, bounding box, sprite and image, path and timeline,
// plus the process-wide rows registered among them (the physics rows stand
// between async_load and display_aa, the runner's delta_time between
// display_aa and webgl_enabled). Plain fields are read and written through
// member templates; rows whose writes must keep derived state in step call
// the instance's own setters.

#include "assets/Sprite.h"
#include "core/BuiltInVariableRows.h"
#include "data/AsyncEvents.h"
#include "graphics/DrawContext.h"
#include "world/BuiltInVariableTables.h"
#include "world/Instance.h"
#include "world/PendingInstances.h"

namespace
{

// ---- plain fields ----

template <float CInstance::*Field> bool GV_Float(CInstance* self, int, ScriptValue* out)
{
    return Var_OutReal(out, self->*Field);
}
template <float CInstance::*Field> bool SV_Float(CInstance* self, int, const ScriptValue* in)
{
    self->*Field = static_cast<float>(Var_Real(in));
    return true;
}
template <int CInstance::*Field> bool GV_Int(CInstance* self, int, ScriptValue* out)
{
    return Var_OutReal(out, self->*Field);
}
template <int CInstance::*Field> bool SV_IntFloatRounded(CInstance* self, int, const ScriptValue* in)
{
    self->*Field = Var_RoundFloat(Var_Real(in));
    return true;
}
template <bool CInstance::*Field> bool GV_Flag(CInstance* self, int, ScriptValue* out)
{
    return Var_OutReal(out, self->*Field ? 1 : 0);
}
template <bool CInstance::*Field> bool SV_FlagNonZero(CInstance* self, int, const ScriptValue* in)
{
    self->*Field = Var_FlagNonZero(Var_Real(in));
    return true;
}
template <bool CInstance::*Field> bool SV_FlagAbove(CInstance* self, int, const ScriptValue* in)
{
    self->*Field = Var_FlagAbove(Var_Real(in));
    return true;
}

// A setter made of a number store (BuiltInField::numberStore): the value
// narrowed to a number, then stored.
template <BuiltInNumberStore Store> bool SV_Number(CInstance* self, int, const ScriptValue* in)
{
    Store(self, Var_Real(in));
    return true;
}

// A float store through a setter of the instance, by member function.
template <void (CInstance::*Set)(float)> void StoreFloatThrough(CInstance* self, double value)
{
    (self->*Set)(static_cast<float>(value));
}
// An int setter of the instance, given the float-rounded value.
template <void (CInstance::*Set)(int)> bool SV_IntThrough(CInstance* self, int, const ScriptValue* in)
{
    (self->*Set)(Var_RoundFloat(Var_Real(in)));
    return true;
}

// ---- position ----

void StoreX(CInstance* self, double value)
{
    self->SetPosition(static_cast<float>(value), self->y);
}
void StoreY(CInstance* self, double value)
{
    self->SetPosition(self->x, static_cast<float>(value));
}

// ---- alarms, depth and bounding box ----

// Indices outside 0..11 (and no index at all) address alarm 0.
int AlarmIndex(int arrayIndex)
{
    return arrayIndex >= 0 && arrayIndex < INSTANCE_ALARM_COUNT ? arrayIndex : 0;
}

bool GV_Alarm(CInstance* self, int arrayIndex, ScriptValue* out)
{
    return Var_OutReal(out, self->GetAlarm(AlarmIndex(arrayIndex)));
}
bool SV_Alarm(CInstance* self, int arrayIndex, const ScriptValue* in)
{
    self->SetAlarm(AlarmIndex(arrayIndex), Var_RoundFloat(Var_Real(in)));
    return true;
}

// A new depth re-sorts the instance in its room list after the stage.
bool SV_Depth(CInstance* self, int, const ScriptValue* in)
{
    float depth = static_cast<float>(Var_Real(in));
    if (depth == self->depth) return true;
    self->depth = depth;
    Instance_ListDepthChange(self);
    return true;
}

template <int CInstance::*Field> bool GV_BoundingBox(CInstance* self, int, ScriptValue* out)
{
    if (self->bboxDirty) self->Compute_BoundingBox();
    return Var_OutReal(out, self->*Field);
}

// ---- sprite and image ----

bool GV_ImageSingle(CInstance* self, int, ScriptValue* out)
{
    return Var_OutReal(out, self->image_speed == 0.0f ? self->image_index : -1.0f);
}
// A frame of 0 or more (or NaN) stops the animation on it; a negative value
// starts the animation again where it stands.
bool SV_ImageSingle(CInstance* self, int, const ScriptValue* in)
{
    double value = Var_Real(in);
    if (value < 0)
    {
        self->image_speed = 1.0f;
    }
    else
    {
        self->image_index = static_cast<float>(value);
        self->image_speed = 0.0f;
    }
    return true;
}

bool GV_ImageNumber(CInstance* self, int, ScriptValue* out)
{
    return Var_OutReal(out, self->GetImageNumber());
}

// The sprite's size or origin scaled by the instance, 0 without a sprite.
template <int32_t CSprite::*Measure, float CInstance::*Scale>
bool GV_SpriteMeasure(CInstance* self, int, ScriptValue* out)
{
    const CSprite* sprite = Sprite_Data(self->sprite_index);
    if (sprite == nullptr) return Var_OutReal(out, 0);
    return Var_OutReal(out, double(static_cast<float>(sprite->*Measure)) * double(self->*Scale));
}

bool GV_ImageBlend(CInstance* self, int, ScriptValue* out)
{
    return Var_OutReal(out, static_cast<uint32_t>(self->image_blend));
}

// ---- process-wide rows ----

bool GV_AsyncLoad(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_AsyncLoad);
}
bool GV_DisplayAA(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, g_DisplayAA);
}
bool GV_WebglEnabled(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, 1);
}

// A row whose getter reads float field F whole, `storedPlainly` when its
// setter only writes a number into F; one whose getter reads F and whose
// setter stores numbers through Store; and one whose getter reads int field
// F whole. Bytecode takes such reads, and the plain and Store's stores, in
// place.
template <float CInstance::*F>
constexpr BuiltInRow FloatRow(const char* name, BuiltInSetter setter, bool storedPlainly = false)
{
    return {name, GV_Float<F>, setter, -1, {F, nullptr, storedPlainly, nullptr}};
}
template <float CInstance::*F, BuiltInNumberStore Store>
constexpr BuiltInRow FloatRowStoredBy(const char* name)
{
    return {name, GV_Float<F>, SV_Number<Store>, -1, {F, nullptr, false, Store}};
}
template <int CInstance::*F> constexpr BuiltInRow IntRow(const char* name, BuiltInSetter setter)
{
    return {name, GV_Int<F>, setter, -1, {nullptr, F, false, nullptr}};
}

#define QB_FLOAT(text, field) FloatRow<&CInstance::field>(text, SV_Float<&CInstance::field>, true)
#define QB_FLOAT_THROUGH(text, field, Set)                                                                   \
    FloatRowStoredBy<&CInstance::field, StoreFloatThrough<&CInstance::Set>>(text)
#define QB_INT_RO(text, field) IntRow<&CInstance::field>(text, nullptr)
#define QB_FLAG(text, field, Set)                                                                            \
    {                                                                                                        \
        text, GV_Flag<&CInstance::field>, Set<&CInstance::field>                                             \
    }

constexpr BuiltInRow kInstanceRows[] = {
    FloatRowStoredBy<&CInstance::x, StoreX>("x"),
    FloatRowStoredBy<&CInstance::y, StoreY>("y"),
    QB_FLOAT("xprevious", xprevious),
    QB_FLOAT("yprevious", yprevious),
    QB_FLOAT("xstart", xstart),
    QB_FLOAT("ystart", ystart),
    QB_FLOAT_THROUGH("hspeed", hspeed, SetHSpeed),
    QB_FLOAT_THROUGH("vspeed", vspeed, SetVSpeed),
    QB_FLOAT_THROUGH("direction", direction, SetDirection),
    QB_FLOAT_THROUGH("speed", speed, SetSpeed),
    QB_FLOAT("friction", friction),
    QB_FLOAT("gravity", gravity),
    QB_FLOAT("gravity_direction", gravity_direction),
    QB_INT_RO("object_index", object_index),
    QB_INT_RO("id", id),
    {"alarm", GV_Alarm, SV_Alarm},
    QB_FLAG("solid", solid, SV_FlagNonZero),
    QB_FLAG("visible", visible, SV_FlagNonZero),
    QB_FLAG("persistent", persistent, SV_FlagNonZero),
    FloatRow<&CInstance::depth>("depth", SV_Depth),
    {"bbox_left", GV_BoundingBox<&CInstance::bbox_left>, nullptr},
    {"bbox_right", GV_BoundingBox<&CInstance::bbox_right>, nullptr},
    {"bbox_top", GV_BoundingBox<&CInstance::bbox_top>, nullptr},
    {"bbox_bottom", GV_BoundingBox<&CInstance::bbox_bottom>, nullptr},
    IntRow<&CInstance::sprite_index>("sprite_index", SV_IntThrough<&CInstance::SetSpriteIndex>),
    QB_FLOAT("image_index", image_index),
    {"image_single", GV_ImageSingle, SV_ImageSingle},
    {"image_number", GV_ImageNumber, nullptr},
    {"sprite_width", GV_SpriteMeasure<&CSprite::width, &CInstance::image_xscale>, nullptr},
    {"sprite_height", GV_SpriteMeasure<&CSprite::height, &CInstance::image_yscale>, nullptr},
    {"sprite_xoffset", GV_SpriteMeasure<&CSprite::xOrigin, &CInstance::image_xscale>, nullptr},
    {"sprite_yoffset", GV_SpriteMeasure<&CSprite::yOrigin, &CInstance::image_yscale>, nullptr},
    QB_FLOAT_THROUGH("image_xscale", image_xscale, SetImageXScale),
    QB_FLOAT_THROUGH("image_yscale", image_yscale, SetImageYScale),
    QB_FLOAT_THROUGH("image_angle", image_angle, SetImageAngle),
    QB_FLOAT("image_alpha", image_alpha),
    {"image_blend", GV_ImageBlend, SV_IntFloatRounded<&CInstance::image_blend>},
    QB_FLOAT("image_speed", image_speed),
    IntRow<&CInstance::mask_index>("mask_index", SV_IntThrough<&CInstance::SetMaskIndex>),
    QB_INT_RO("path_index", path_index),
    QB_FLOAT_THROUGH("path_position", path_position, SetPathPosition),
    QB_FLOAT_THROUGH("path_positionprevious", path_positionprevious, SetPathPositionPrevious),
    QB_FLOAT_THROUGH("path_speed", path_speed, SetPathSpeed),
    QB_FLOAT("path_scale", path_scale),
    QB_FLOAT("path_orientation", path_orientation),
    IntRow<&CInstance::path_endaction>("path_endaction", SV_IntFloatRounded<&CInstance::path_endaction>),
    IntRow<&CInstance::timeline_index>("timeline_index", SV_IntFloatRounded<&CInstance::timeline_index>),
    QB_FLOAT("timeline_position", timeline_position),
    QB_FLOAT("timeline_speed", timeline_speed),
    QB_FLAG("timeline_running", timeline_running, SV_FlagAbove),
    QB_FLAG("timeline_loop", timeline_loop, SV_FlagAbove),
};

const BuiltInRow kAsyncLoadRows[] = {
    {"async_load", GV_AsyncLoad, nullptr},
};

const BuiltInRow kDisplayAARows[] = {
    {"display_aa", GV_DisplayAA, nullptr},
};

const BuiltInRow kWebglRows[] = {
    {"webgl_enabled", GV_WebglEnabled, nullptr},
};

#undef QB_FLOAT
#undef QB_FLOAT_THROUGH
#undef QB_INT_RO
#undef QB_FLAG

} // namespace

const BuiltInRowTable g_InstanceRows = kVarInstanceRows<kInstanceRows>;
const BuiltInRowTable g_AsyncLoadRows = kAsyncLoadRows;
const BuiltInRowTable g_DisplayAARows = kDisplayAARows;
const BuiltInRowTable g_WebglRows = kWebglRows;
