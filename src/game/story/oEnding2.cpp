// Ending panel 2, the survivors: every colony rescued, some, or none. A
// count above the flight's colonies (which play never makes) counts as
// every colony rescued rather than leaving the panel without a text.

#include "game/DialogText.h"
#include "game/control/GameCompare.h"
#include "game/story/EndingPanel.h"
#include "game/story/TypedPanel.h"

namespace
{
constexpr double kSecondPanelRow = 0.15; // the text's top as a share of the screen height
const char* Survivors()
{
    const double rescued = Real(Global(global::humans));
    if (Equals(rescued, 0)) return dialogtext::endingNoneRescued;
    if (Below(rescued, Real(Global(global::colonytotal)))) return dialogtext::endingSomeRescued;
    return dialogtext::endingAllRescued;
}
} // namespace

void qbl_Object_oEnding2_Create_0(CInstance* self, CInstance*)
{
    StartPanel(self, UnitValue(Survivors()));
}

void qbl_Object_oEnding2_Draw_64(CInstance* self, CInstance* other)
{
    EndingPanelDraw(self, other, kSecondPanelRow);
}
