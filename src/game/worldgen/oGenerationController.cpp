// The generated flights' controller: a fresh seed at every start, the start
// position near the bottom of the room (where it moves the start-planet
// spawner before that spawner builds), Planet X near the top and the
// in-flight controller two steps later, the first node of the walk two steps
// after that, and from then on the flight's colony count for the HUD.

#include "core/WithIterator.h"
#include "game/control/ViewRect.h"
#include "game/worldgen/NodeWalk.h"

namespace
{
using nodewalk::Random;

constexpr double kPlanetXLine = 3000;
constexpr double kColonyRefresh = 241;

double Number(CInstance* self, GameVar variable)
{
    return Real(Var(self, variable));
}

} // namespace

void qbl_Object_oGenerationController_Create_0(CInstance* self, CInstance* other)
{
    const double width =
        nodewalk::Keep(self, var::screen_width, Real(Call(fn::display_get_width, self, other)));
    const double height =
        nodewalk::Keep(self, var::screen_height, Real(Call(fn::display_get_height, self, other)));
    // View 0 over the whole display, not yet shown: the in-flight controller
    // sets the views up for play once it exists.
    SetViewZero(self, width, height, false);
    Call(fn::randomize, self, other);
    nodewalk::Keep(self, var::startx, 10000 + Random(self, other, 10000));
    nodewalk::Keep(self, var::starty, Real(Get(self, builtin::room_height)) - 2000);
    nodewalk::Keep(self, var::colCount, 0);
    // The start-planet spawner is placed after the controller, so it builds
    // the start planet where it is moved to here.
    WithInstances(self, other, res::oPlanetSpawnBase,
                  [&]
                  {
                      Set(self, builtin::x, Var(other, var::startx));
                      Set(self, builtin::y, Var(other, var::starty));
                  });
    nodewalk::Keep(self, var::planetdir, 60 + Random(self, other, 60));
    nodewalk::Keep(self, var::planetdist, 2200 + Random(self, other, 200));
    Set(self, builtin::alarm, 2, 0);
    Set(self, builtin::alarm, 4, 1);
    Set(self, builtin::alarm, 360, 2);
}

void qbl_Object_oGenerationController_Alarm_0(CInstance* self, CInstance* other)
{
    const double planetX = nodewalk::Keep(self, var::xSpawnX, 7500 + Random(self, other, 15000));
    nodewalk::Keep(self, var::xSpawnY, kPlanetXLine);
    Call(fn::instance_create, self, other, planetX, kPlanetXLine, res::oPlanetSpawnX);
    Call(fn::instance_create, self, other, 15, 15, res::oController);
}

void qbl_Object_oGenerationController_Alarm_1(CInstance* self, CInstance* other)
{
    const double dist = Number(self, var::planetdist);
    const double dir = Number(self, var::planetdir);
    Call(fn::instance_create, self, other,
         Number(self, var::startx) + Real(Call(fn::lengthdir_x, self, other, dist, dir)),
         Number(self, var::starty) + Real(Call(fn::lengthdir_y, self, other, dist, dir)), res::oNode);
}

void qbl_Object_oGenerationController_Alarm_2(CInstance* self, CInstance*)
{
    Global(global::colonytotal) = Var(self, var::colCount);
    Set(self, builtin::alarm, kColonyRefresh, 2);
}
