#include "game/control/FontChoice.h"

#include "game/control/GameCompare.h"

namespace
{

const GameVar desktop = GlobalVar("desktop");
const GameVar retinadesktop = GlobalVar("retinadesktop");
const GameVar retina = GlobalVar("retina");
const GameVar smallPhone = GlobalVar("smallPhone");
const FunctionNameRecord& draw_set_font = BuiltIn("draw_set_font");

constexpr int kKeepFont = -1;

int FontOf(const FontChoice& choice)
{
    if (Equals(Real(Global(desktop)), 1))
        return Equals(Real(Global(retinadesktop)), 1) ? choice.desktopRetina : choice.desktop;
    if (!Equals(Real(Global(retina)), 0)) return choice.retina;
    const double phone = Real(Global(smallPhone));
    if (Equals(phone, 1)) return choice.smallPhone;
    if (Equals(phone, 0) || !choice.smallPhoneMustBeZeroOrOne) return choice.plain;
    return kKeepFont;
}

} // namespace

void ChooseFontFor(CInstance* self, CInstance* other, const FontChoice& choice)
{
    const int font = FontOf(choice);
    if (font != kKeepFont) Call(draw_set_font, self, other, font);
}
