// Ending panel 1, the arrival: the title line alone, or for flight Z the
// escape that led to it. On the desktop it centres the text of all four
// panels, which keep the alignment it sets.

#include "game/DialogText.h"
#include "game/control/GameCompare.h"
#include "game/story/EndingPanel.h"
#include "game/story/TypedPanel.h"

namespace
{
constexpr double kFlightZ = 5;
} // namespace

void qbl_Object_oEnding1_Create_0(CInstance* self, CInstance* other)
{
    if (Equals(Real(Global(global::desktop)), 1)) Call(fn::draw_set_halign, self, other, kAlignCentre);
    const char* text =
        Below(Real(Global(global::game)), kFlightZ) ? dialogtext::endingArrival : dialogtext::endingArrivalZ;
    StartPanel(self, UnitValue(text));
}

void qbl_Object_oEnding1_Draw_64(CInstance* self, CInstance* other)
{
    EndingPanelDraw(self, other, 0);
}
