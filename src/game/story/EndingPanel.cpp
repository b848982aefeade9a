#include "game/story/EndingPanel.h"

#include "game/control/GameCompare.h"
#include "game/story/TypedPanel.h"

namespace
{
const GameVar skip = InstanceVar("skip");
const GameVar screen_width = InstanceVar("screen_width");
const GameVar screen_height = InstanceVar("screen_height");
const FunctionNameRecord& draw_text_ext = BuiltIn("draw_text_ext");

constexpr double kTypingSpeed = 0.5;
constexpr double kSkippedSpeed = 60;
constexpr double kTopMargin = 75;
constexpr double kWrapShare = 0.95;
constexpr double kOwnLineHeight = -1;
} // namespace

void EndingPanelStep(CInstance* self, CInstance* other)
{
    const bool skipped = Equals(Real(GetOf(res::oEnding, skip)), 1);
    TypePanel(self, other, skipped ? kSkippedSpeed : kTypingSpeed);
}

void EndingPanelDraw(CInstance* self, CInstance* other, double screenShare)
{
    DrawPanel(self, other,
              [&](const UnitValue& shown)
              {
                  const double width = Real(GetOf(res::oEnding, screen_width));
                  const double height = Real(GetOf(res::oEnding, screen_height));
                  Call(draw_text_ext, self, other, width * 0.5, height * screenShare + kTopMargin, shown,
                       kOwnLineHeight, width * kWrapShare);
              });
}
