// Sets the draw font of this family for the display class.

#include "game/control/FontChoice.h"

ScriptValue* qbl_Script_ChooseFontMichromaTiny(CInstance* self, CInstance* other, ScriptValue& result, int,
                                               ScriptValue**)
{
    ChooseFontFor(self, other,
                  {res::MichromaTinyRetina, res::MichromaTinyDesktop, res::MichromaTiny, res::MichromaTiny,
                   res::MichromaTinyRetina, false});
    return &result;
}
