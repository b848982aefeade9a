// Ending panel 4, the cost: no world depleted, five or more, or some.

#include "game/DialogText.h"
#include "game/control/GameCompare.h"
#include "game/story/EndingPanel.h"
#include "game/story/TypedPanel.h"

namespace
{
constexpr double kFourthPanelRow = 0.55; // the text's top as a share of the screen height
const char* Cost()
{
    const double depleted = Real(Global(global::threat));
    if (Equals(depleted, 0)) return dialogtext::endingNoHarm;
    if (AtLeast(depleted, 5)) return dialogtext::endingSacrificed;
    return dialogtext::endingSomeHarm;
}
} // namespace

void qbl_Object_oEnding4_Create_0(CInstance* self, CInstance*)
{
    StartPanel(self, UnitValue(Cost()));
}

void qbl_Object_oEnding4_Draw_64(CInstance* self, CInstance* other)
{
    EndingPanelDraw(self, other, kFourthPanelRow);
}
