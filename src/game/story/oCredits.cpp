// The credits at the foot of the final score: typed in, centred on the
// screen, never wrapped; the left alignment the rest of the room draws with
// comes back after each draw.

#include "game/DialogText.h"
#include "game/story/TypedPanel.h"

namespace
{
const GameVar yy = InstanceVar("yy");
const FunctionNameRecord& draw_set_halign = BuiltIn("draw_set_halign");
const FunctionNameRecord& draw_text = BuiltIn("draw_text");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");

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
                  Call(draw_set_halign, self, other, kAlignCentre);
                  Call(draw_text, self, other, Real(Get(self, view_wport, 0)) * 0.5, Var(self, yy), shown);
              });
    Call(draw_set_halign, self, other, kAlignLeft);
}
