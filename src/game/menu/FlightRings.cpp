// The rings around and the selectors under the flight markers: each shows
// exactly while its flight is the menu's choice. Flight A's pair has no
// Create event and starts shown, since the menu starts on flight A.

#include "game/control/GameCompare.h"

namespace
{

const GameVar position = InstanceVar("position");
const VariableNameRecord& visible = BuiltInVar("visible");

void Hide(CInstance* self)
{
    Set(self, visible, 0);
}

void ShowWhileChosen(CInstance* self, double flight)
{
    Set(self, visible, Equals(Real(GetOf(res::oMenu, position)), flight) ? 1 : 0);
}

} // namespace

void qbl_Object_oFlightRingADesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 1);
}
void qbl_Object_oSelectADesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 1);
}

void qbl_Object_oFlightRingBDesktop_Create_0(CInstance* self, CInstance*)
{
    Hide(self);
}
void qbl_Object_oFlightRingBDesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 2);
}
void qbl_Object_oSelectBDesktop_Create_0(CInstance* self, CInstance*)
{
    Hide(self);
}
void qbl_Object_oSelectBDesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 2);
}

void qbl_Object_oFlightRingCDesktop_Create_0(CInstance* self, CInstance*)
{
    Hide(self);
}
void qbl_Object_oFlightRingCDesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 3);
}
void qbl_Object_oSelectCDesktop_Create_0(CInstance* self, CInstance*)
{
    Hide(self);
}
void qbl_Object_oSelectCDesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 3);
}

void qbl_Object_oFlightRingXDesktop_Create_0(CInstance* self, CInstance*)
{
    Hide(self);
}
void qbl_Object_oFlightRingXDesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 4);
}
void qbl_Object_oSelectXDesktop_Create_0(CInstance* self, CInstance*)
{
    Hide(self);
}
void qbl_Object_oSelectXDesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 4);
}

void qbl_Object_oFlightRingZDesktop_Create_0(CInstance* self, CInstance*)
{
    Hide(self);
}
void qbl_Object_oFlightRingZDesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 5);
}
void qbl_Object_oSelectZDesktop_Create_0(CInstance* self, CInstance*)
{
    Hide(self);
}
void qbl_Object_oSelectZDesktop_Step_0(CInstance* self, CInstance*)
{
    ShowWhileChosen(self, 5);
}
