// The banner naming who presents the game, at the bottom of the menu; its
// right-hand parts link to the studio's and the co-publisher's web pages.

#include "game/WebPages.h"
#include "game/control/GameCompare.h"
#include "game/menu/BannerLinks.h"

namespace
{
const GameVar xx = InstanceVar("xx");
const FunctionNameRecord& url_open = BuiltIn("url_open");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
const VariableNameRecord& sprite_width = BuiltInVar("sprite_width");
const VariableNameRecord& mouse_x = BuiltInVar("mouse_x");
} // namespace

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
    Set(self, sprite_index, res::sPresented);
}

void qbl_Object_oPresented_Mouse_4(CInstance* self, CInstance* other)
{
    const double width = Real(Get(self, sprite_width));
    Var(self, xx) = ScriptValue::Real(Real(Get(self, x)) - width * 0.5);
    const char* page = menu::BannerPageAt(Real(Get(self, mouse_x)), Real(Var(self, xx)), width);
    if (page != nullptr) Call(url_open, self, other, page);
}
