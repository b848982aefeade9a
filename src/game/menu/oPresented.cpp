// The banner naming who presents the game, at the bottom of the menu; its
// right-hand parts link to the studio's and the co-publisher's web pages.

#include "game/WebPages.h"
#include "game/control/GameCompare.h"
#include "game/menu/BannerLinks.h"

namespace menu
{
// Where the banner's links begin, as shares of its width from the left: the
// studio's up to the co-publisher's, which runs to the right end.
constexpr double kStudioLinkFrom = 0.4;
constexpr double kCopublisherLinkFrom = 0.7;

const char* BannerPageAt(double clickX, double left, double width)
{
    if (AtLeast(clickX, left + kStudioLinkFrom * width) && Below(clickX, left + kCopublisherLinkFrom * width))
        return webpages::studio;
    if (AtLeast(clickX, left + kCopublisherLinkFrom * width)) return webpages::copublisher;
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
