// The credits at the foot of the final score: typed in, centred on the
// screen, never wrapped; the left alignment the rest of the room draws with
// comes back after each draw.

#include "game/DialogText.h"
#include "game/story/TypedPanel.h"

namespace
{
constexpr double kTypingSpeed = 0.5;
} // namespace

void qbl_Object_oCredits_Create_0(CInstance* self, CInstance*)
{
    StartPanel(self, UnitValue(dialogtext::credits));
}

void qbl_Object_oCredits_Step_0(CInstance* self, CInstance* other)
{
    TypePanel(self, other, kTypingSpeed);
}

void qbl_Object_oCredits_Draw_64(CInstance* self, CInstance* other)
{
    DrawPanel(self, other,
              [&](const UnitValue& shown)
              {
                  Call(fn::draw_set_halign, self, other, kAlignCentre);
                  Call(fn::draw_text, self, other, Real(Get(self, builtin::view_wport, 0)) * 0.5,
                       Var(self, var::yy), shown);
              });
    Call(fn::draw_set_halign, self, other, kAlignLeft);
}
