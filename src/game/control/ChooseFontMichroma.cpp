// Sets the draw font of this family for the display class.

#include "game/control/FontChoice.h"

ScriptValue* qbl_Script_ChooseFontMichroma(CInstance* self, CInstance* other, ScriptValue& result, int,
                                           ScriptValue**)
{
    ChooseFontFor(self, other,
                  {res::MichromaRetina, res::MichromaDesktop, res::Michroma, res::Michroma,
                   res::MichromaRetina, false});
    return &result;
}
