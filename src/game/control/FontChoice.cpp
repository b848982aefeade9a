/*
 * Picks one font from a caller's set by the global display flags and sets it for drawing. Desktop
 * is tested first, then retina, then smallPhone, so an earlier flag hides the later ones.
 */
#include "game/control/FontChoice.h"

#include "game/control/GameCompare.h"

namespace
{
constexpr int kKeepFont = -1;

int FontOf(const FontChoice& choice)
{
    if (Equals(Real(Global(global::desktop)), 1))
        return Equals(Real(Global(global::retinadesktop)), 1) ? choice.desktopRetina : choice.desktop;
    if (!Equals(Real(Global(global::retina)), 0)) return choice.retina;
    const double phone = Real(Global(global::smallPhone));
    if (Equals(phone, 1)) return choice.smallPhone;
    // With smallPhone 2, a choice that demands 0 or 1 falls through to kKeepFont; the others get
    // plain.
    if (Equals(phone, 0) || !choice.smallPhoneMustBeZeroOrOne) return choice.plain;
    return kKeepFont;
}

} // namespace

void ChooseFontFor(CInstance* self, CInstance* other, const FontChoice& choice)
{
    const int font = FontOf(choice);
    if (font != kKeepFont) Call(fn::draw_set_font, self, other, font);
}
