// Ending panel 3, the new world: lush from 8 resources on, nearly barren at
// 3 or fewer, finding its balance in between.

#include "game/DialogText.h"
#include "game/control/GameCompare.h"
#include "game/story/EndingPanel.h"
#include "game/story/TypedPanel.h"

namespace
{
constexpr double kThirdPanelRow = 0.35; // the text's top as a share of the screen height
const char* NewWorld()
{
    const double gathered = Real(Global(global::resources));
    if (AtLeast(gathered, 8)) return dialogtext::endingLush;
    if (AtMost(gathered, 3)) return dialogtext::endingBarren;
    return dialogtext::endingBalance;
}
} // namespace

void qbl_Object_oEnding3_Create_0(CInstance* self, CInstance*)
{
    StartPanel(self, UnitValue(NewWorld()));
}

void qbl_Object_oEnding3_Draw_64(CInstance* self, CInstance* other)
{
    EndingPanelDraw(self, other, kThirdPanelRow);
}
