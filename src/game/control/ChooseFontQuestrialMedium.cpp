// Sets the draw font of this family for the display class.

#include "game/control/FontChoice.h"

ScriptValue* qbl_Script_ChooseFontQuestrialMedium(CInstance* self, CInstance* other, ScriptValue& result, int,
                                                  ScriptValue**)
{
    ChooseFontFor(self, other,
                  {res::FontQuestrialMediumRetina, res::FontQuestrialMediumDesktop, res::FontQuestrialMedium,
                   res::FontQuestrialLarge, res::FontQuestrialMediumRetina, true});
    return &result;
}
