// Browser support: covers the GUI layer with a request to turn the device
// back to the orientation the game wants.

#include "game/control/GameCompare.h"

namespace
{
const FunctionNameRecord& draw_set_colour = BuiltIn("draw_set_colour");
const FunctionNameRecord& draw_rectangle = BuiltIn("draw_rectangle");
const FunctionNameRecord& draw_set_halign = BuiltIn("draw_set_halign");
const FunctionNameRecord& draw_set_valign = BuiltIn("draw_set_valign");
const FunctionNameRecord& draw_text = BuiltIn("draw_text");
const FunctionNameRecord& display_get_gui_width = BuiltIn("display_get_gui_width");
const FunctionNameRecord& display_get_gui_height = BuiltIn("display_get_gui_height");
constexpr double kDarkGrey = 64 + 64 * 256 + 64 * 65536;
constexpr int kAlignTop = 0, kAlignMiddle = 1;
} // namespace

ScriptValue* qbl_Script_mhtml5_draw_flipwarning(CInstance* self, CInstance* other, ScriptValue& result,
                                                int argc, ScriptValue** args)
{
    const double width = Real(Call(display_get_gui_width, self, other));
    const double height = Real(Call(display_get_gui_height, self, other));
    Call(draw_set_colour, self, other, kDarkGrey);
    Call(draw_rectangle, self, other, 0, 0, width, height, false);
    Call(draw_set_halign, self, other, kAlignCentre);
    Call(draw_set_valign, self, other, kAlignMiddle);
    Call(draw_set_colour, self, other, kWhite);
    const bool landscape = Equals(Real(Argument(argc, args, 0)), 0);
    Call(draw_text, self, other, width * 0.5, 64,
         landscape ? "Please return to landscape#mode to play the game"
                   : "Please return to portrait#mode to play the game");
    Call(draw_set_halign, self, other, kAlignLeft);
    Call(draw_set_valign, self, other, kAlignTop);
    return &result;
}
