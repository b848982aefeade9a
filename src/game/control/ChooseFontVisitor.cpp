// Sets the draw font of this family for the display class.

#include "game/control/FontChoice.h"

ScriptValue* qbl_Script_ChooseFontVisitor(CInstance* self, CInstance* other, ScriptValue& result, int,
                                          ScriptValue**)
{
    ChooseFontFor(self, other,
                  {res::FontVisitorRetina, res::FontVisitorDesktop, res::FontVisitor, res::FontVisitorMedium,
                   res::FontVisitorRetina, true});
    return &result;
}
