// The story text box: the narration typed as a wrapped block in the middle
// of the story screen, until the story room ends.

#include "game/story/TypedText.h"

namespace
{
constexpr double kFontSeparation = -1;
constexpr double kStoryTextRow = 0.25;   // the block's top as a share of the screen height
constexpr double kStoryWrapShare = 0.95; // the wrap width as a share of the screen width
} // namespace

void qbl_Object_oTextboxStory_Create_0(CInstance* self, CInstance*)
{
    StartTyping(self);
}

void qbl_Object_oTextboxStory_Draw_64(CInstance* self, CInstance* other)
{
    Run(res::ChooseFontVisitor, self, other);
    Call(fn::draw_set_colour, self, other, kWhite);
    const UnitValue text = TypedPart(self, other);
    const double width = Real(GetOf(res::oStory, var::screen_width));
    const double height = Real(GetOf(res::oStory, var::screen_height));
    Call(fn::draw_set_halign, self, other, kAlignCentre);
    Call(fn::draw_text_ext, self, other, width * 0.5, height * kStoryTextRow, text, kFontSeparation,
         width * kStoryWrapShare);
    Call(fn::draw_set_alpha, self, other, 1);
}
