// Files an acquired resource kind into the first empty cell of the HUD's
// inventory; a full inventory keeps what it has. The loop counter is the
// caller's own `i`, as the HUD's other loops use theirs.

#include "core/ScriptArray.h"
#include "game/lander/Numbers.h"

namespace
{
bool EmptyText(const ScriptValue& cell)
{
    const char* text = cell.GetText();
    return text != nullptr && text[0] == '\0';
}
} // namespace

ScriptValue* qbl_Script_ItemPickup(CInstance* self, CInstance*, ScriptValue& result, int argc,
                                   ScriptValue** args)
{
    const UnitValue text(Argument(argc, args, 0));
    for (Put(self, var::i, 0); RealLe(Num(self, var::i), Real(Global(global::maxInvSlots)));
         Put(self, var::i, Num(self, var::i) + 1))
    {
        const int row = Int(Var(self, var::i));
        if (!EmptyText(Global(global::inventory)[row * ARRAY_ROW_WIDTH])) continue;
        ScriptValue::SetIndexed(Global(global::inventory), text, row * ARRAY_ROW_WIDTH);
        Var(self, var::i) = Global(global::maxInvSlots);
    }
    return &result;
}
