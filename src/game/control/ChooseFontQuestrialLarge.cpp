// Sets the draw font of this family for the display class.

#include "game/control/FontChoice.h"

ScriptValue* qbl_Script_ChooseFontQuestrialLarge(CInstance* self, CInstance* other, ScriptValue& result, int,
                                                 ScriptValue**)
{
    ChooseFontFor(self, other,
                  {res::FontQuestrialLargeRetina, res::FontQuestrialLargeDesktop, res::FontQuestrialLarge,
                   res::FontQuestrialLarge, res::FontQuestrialLargeRetina, false});
    return &result;
}
