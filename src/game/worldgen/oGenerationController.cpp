// The generated flights' controller: a fresh seed at every start, the start
// position near the bottom of the room (where it moves the start-planet
// spawner before that spawner builds), Planet X near the top and the
// in-flight controller two steps later, the first node of the walk two steps
// after that, and from then on the flight's colony count for the HUD.

#include "core/WithIterator.h"
#include "game/worldgen/NodeWalk.h"

namespace
{

using nodewalk::Random;

const GameVar colonytotal = GlobalVar("colonytotal");
const GameVar screen_width = InstanceVar("screen_width");
const GameVar screen_height = InstanceVar("screen_height");
const GameVar startx = InstanceVar("startx");
const GameVar starty = InstanceVar("starty");
const GameVar colCount = InstanceVar("colCount");
const GameVar planetdir = InstanceVar("planetdir");
const GameVar planetdist = InstanceVar("planetdist");
const GameVar xSpawnX = InstanceVar("xSpawnX");
const GameVar xSpawnY = InstanceVar("xSpawnY");

const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& room_height = BuiltInVar("room_height");
const VariableNameRecord& view_enabled = BuiltInVar("view_enabled");
const VariableNameRecord& view_visible = BuiltInVar("view_visible");
const VariableNameRecord& view_xport = BuiltInVar("view_xport");
const VariableNameRecord& view_yport = BuiltInVar("view_yport");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");
const FunctionNameRecord& display_get_width = BuiltIn("display_get_width");
const FunctionNameRecord& display_get_height = BuiltIn("display_get_height");
const FunctionNameRecord& randomize = BuiltIn("randomize");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");

constexpr double kPlanetXLine = 3000;
constexpr double kColonyRefresh = 241;

double Number(CInstance* self, GameVar variable)
{
    return Real(Var(self, variable));
}

// View 0 over the whole display, switched on but not yet shown: the in-flight
// controller sets the views up for play once it exists.
void WholeDisplayView(CInstance* self, double width, double height)
{
    for (const VariableNameRecord* origin : {&view_xport, &view_yport, &view_xview, &view_yview})
        Set(self, *origin, 0, 0);
    Set(self, view_wport, width, 0);
    Set(self, view_hport, height, 0);
    Set(self, view_wview, width, 0);
    Set(self, view_hview, height, 0);
    Set(self, view_enabled, ScriptValue::Bool(true));
    Set(self, view_visible, ScriptValue::Bool(false), 0);
}

} // namespace

void qbl_Object_oGenerationController_Create_0(CInstance* self, CInstance* other)
{
    const double width = nodewalk::Keep(self, screen_width, Real(Call(display_get_width, self, other)));
    const double height = nodewalk::Keep(self, screen_height, Real(Call(display_get_height, self, other)));
    WholeDisplayView(self, width, height);
    Call(randomize, self, other);
    nodewalk::Keep(self, startx, 10000 + Random(self, other, 10000));
    nodewalk::Keep(self, starty, Real(Get(self, room_height)) - 2000);
    nodewalk::Keep(self, colCount, 0);
    // The start-planet spawner is placed after the controller, so it builds
    // the start planet where it is moved to here.
    WithInstances(self, other, res::oPlanetSpawnBase,
                  [&]
                  {
                      Set(self, xVar, Var(other, startx));
                      Set(self, yVar, Var(other, starty));
                  });
    nodewalk::Keep(self, planetdir, 60 + Random(self, other, 60));
    nodewalk::Keep(self, planetdist, 2200 + Random(self, other, 200));
    Set(self, alarm, 2, 0);
    Set(self, alarm, 4, 1);
    Set(self, alarm, 360, 2);
}

void qbl_Object_oGenerationController_Alarm_0(CInstance* self, CInstance* other)
{
    const double planetX = nodewalk::Keep(self, xSpawnX, 7500 + Random(self, other, 15000));
    nodewalk::Keep(self, xSpawnY, kPlanetXLine);
    Call(instance_create, self, other, planetX, kPlanetXLine, res::oPlanetSpawnX);
    Call(instance_create, self, other, 15, 15, res::oController);
}

void qbl_Object_oGenerationController_Alarm_1(CInstance* self, CInstance* other)
{
    const double dist = Number(self, planetdist);
    const double dir = Number(self, planetdir);
    Call(instance_create, self, other, Number(self, startx) + Real(Call(lengthdir_x, self, other, dist, dir)),
         Number(self, starty) + Real(Call(lengthdir_y, self, other, dist, dir)), res::oNode);
}

void qbl_Object_oGenerationController_Alarm_2(CInstance* self, CInstance*)
{
    Global(colonytotal) = Var(self, colCount);
    Set(self, alarm, kColonyRefresh, 2);
}
