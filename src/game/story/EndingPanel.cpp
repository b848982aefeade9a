/*
 * Steps and draws an ending panel on top of the TypedPanel typewriter. The step picks a speed from
 * oEnding's skip and passes it to TypePanel; the draw gives DrawPanel a callback that places the
 * typed part. Both read oEnding afresh, so a skip or a new screen size counts from the next call.
 */
#include "game/story/EndingPanel.h"

#include "game/control/GameCompare.h"
#include "game/story/TypedPanel.h"

namespace
{
constexpr double kTypingSpeed = 0.5;
constexpr double kSkippedSpeed = 60;
constexpr double kTopMargin = 75;
constexpr double kWrapShare = 0.95;
// A negative separation makes draw_text_ext use the font's own line height.
constexpr double kOwnLineHeight = -1;
} // namespace

void EndingPanelStep(CInstance* self, CInstance* other)
{
    const bool skipped = Equals(Real(GetOf(res::oEnding, var::skip)), 1);
    TypePanel(self, other, skipped ? kSkippedSpeed : kTypingSpeed);
}

void EndingPanelDraw(CInstance* self, CInstance* other, double screenShare)
{
    DrawPanel(self, other,
              [&](const UnitValue& shown)
              {
                  const double width = Real(GetOf(res::oEnding, var::screen_width));
                  const double height = Real(GetOf(res::oEnding, var::screen_height));
                  // On a 1000 by 800 screen a share of 0.5 gives x 500, y 475 and a wrap at 950.
                  Call(fn::draw_text_ext, self, other, width * 0.5, height * screenShare + kTopMargin, shown,
                       kOwnLineHeight, width * kWrapShare);
              });
}
