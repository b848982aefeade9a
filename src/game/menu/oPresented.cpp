// The banner naming who presents the game, at the bottom of the menu; its
// right-hand parts link to the studio's and the co-publisher's web pages.

#include "game/WebPages.h"
#include "game/control/GameCompare.h"
#include "game/menu/BannerLinks.h"

namespace menu
{
const char* BannerPageAt(double clickX, double left, double width)
{
    if (AtLeast(clickX, left + 0.4 * width) && Below(clickX, left + 0.7 * width)) return webpages::studio;
    if (AtLeast(clickX, left + 0.7 * width)) return webpages::copublisher;
    return nullptr;
}
} // namespace menu

void qbl_Object_oPresented_Create_0(CInstance* self, CInstance*)
{
    Set(self, builtin::sprite_index, res::sPresented);
}

void qbl_Object_oPresented_Mouse_4(CInstance* self, CInstance* other)
{
    const double width = Real(Get(self, builtin::sprite_width));
    Var(self, var::xx) = ScriptValue::Real(Real(Get(self, builtin::x)) - width * 0.5);
    const char* page = menu::BannerPageAt(Real(Get(self, builtin::mouse_x)), Real(Var(self, var::xx)), width);
    if (page != nullptr) Call(fn::url_open, self, other, page);
}
