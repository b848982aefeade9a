// Sets the draw font of this family for the display class.

#include "game/control/FontChoice.h"

ScriptValue* qbl_Script_ChooseFontQuestrial(CInstance* self, CInstance* other, ScriptValue& result, int,
                                            ScriptValue**)
{
    ChooseFontFor(self, other,
                  {res::FontQuestrialRetina, res::FontQuestrialDesktop, res::FontQuestrial,
                   res::FontQuestrialLarge, res::FontQuestrialRetina, true});
    return &result;
}
