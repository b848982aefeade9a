// Browser support: covers the GUI layer with a request to turn the device
// back to the orientation the game wants.

#include "game/control/GameCompare.h"

namespace
{
// One byte per channel, 64 in each, so the order of the channels doesn't matter here.
constexpr double kDarkGrey = 64 + 64 * 256 + 64 * 65536;
constexpr int kAlignTop = 0, kAlignMiddle = 1;
} // namespace

ScriptValue* qbl_Script_mhtml5_draw_flipwarning(CInstance* self, CInstance* other, ScriptValue& result,
                                                int argc, ScriptValue** args)
{
    const double width = Real(Call(fn::display_get_gui_width, self, other));
    const double height = Real(Call(fn::display_get_gui_height, self, other));
    Call(fn::draw_set_colour, self, other, kDarkGrey);
    // The false asks for a filled rectangle, not an outline; it must be drawn before the text or
    // it would cover it.
    Call(fn::draw_rectangle, self, other, 0, 0, width, height, false);
    Call(fn::draw_set_halign, self, other, kAlignCentre);
    Call(fn::draw_set_valign, self, other, kAlignMiddle);
    Call(fn::draw_set_colour, self, other, kWhite);
    // 0 asks for landscape, the same value mhtml5_check_orientation returns for a wide window.
    const bool landscape = Equals(Real(Argument(argc, args, 0)), 0);
    // The # in the text is the engine's line break.
    Call(fn::draw_text, self, other, width * 0.5, 64,
         landscape ? "Please return to landscape#mode to play the game"
                   : "Please return to portrait#mode to play the game");
    // Alignment is drawing state shared with later draw calls, so it is put back here; the colour
    // stays white.
    Call(fn::draw_set_halign, self, other, kAlignLeft);
    Call(fn::draw_set_valign, self, other, kAlignTop);
    return &result;
}
