// The rings around and the selectors under the flight markers: each shows
// exactly while its flight is the menu's choice. Flight A's pair has no
// Create event and starts shown, since the menu starts on flight A.

#include "game/control/GameCompare.h"

namespace
{
void Hide(CInstance* self)
{
    Set(self, builtin::visible, 0);
}

void ShowWhileChosen(CInstance* self, double flight)
{
    Set(self, builtin::visible, Equals(Real(GetOf(res::oMenu, var::position)), flight) ? 1 : 0);
}

} // namespace

// A flight's ring or selector: its Step event, and for every flight but A a
// Create event that hides it until its first step.
#define SHOWN_WHILE_CHOSEN(object, flight)                                                                   \
    void qbl_Object_##object##_Step_0(CInstance* self, CInstance*)                                           \
    {                                                                                                        \
        ShowWhileChosen(self, flight);                                                                       \
    }
#define HIDDEN_UNTIL_CHOSEN(object, flight)                                                                  \
    void qbl_Object_##object##_Create_0(CInstance* self, CInstance*)                                         \
    {                                                                                                        \
        Hide(self);                                                                                          \
    }                                                                                                        \
    SHOWN_WHILE_CHOSEN(object, flight)

SHOWN_WHILE_CHOSEN(oFlightRingADesktop, 1)
SHOWN_WHILE_CHOSEN(oSelectADesktop, 1)
HIDDEN_UNTIL_CHOSEN(oFlightRingBDesktop, 2)
HIDDEN_UNTIL_CHOSEN(oSelectBDesktop, 2)
HIDDEN_UNTIL_CHOSEN(oFlightRingCDesktop, 3)
HIDDEN_UNTIL_CHOSEN(oSelectCDesktop, 3)
HIDDEN_UNTIL_CHOSEN(oFlightRingXDesktop, 4)
HIDDEN_UNTIL_CHOSEN(oSelectXDesktop, 4)
HIDDEN_UNTIL_CHOSEN(oFlightRingZDesktop, 5)
HIDDEN_UNTIL_CHOSEN(oSelectZDesktop, 5)
