#include "vm/DebugOutputFunctions.h"

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "core/ValueText.h"

// The text goes out as an argument, never as the format, so a "%" in a
// game's message is printed as it stands.
void F_ShowDebugMessage(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const ScriptValue& value = args[0];
    if (value.Kind() == VALUE_KIND_STRING)
    {
        const char* text = value.GetText();
        g_GameOutput->Output("%s\n", text != nullptr ? text : "");
        return;
    }
    TextBuffer text;
    text.AppendValue(value);
    g_GameOutput->Output("%s\n", text.data != nullptr ? text.data : "");
    text.Free();
}

void F_ShowDebugOverlay(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (ZXGB(args, 0))
        g_RunnerOptions.overlayFlags |= kOverlayFrameRate;
    else
        g_RunnerOptions.overlayFlags &= ~kOverlayFrameRate;
}

// The debug output rows of the "Misc.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kDebugOutputFunctions[] = {
    {"show_debug_message", F_ShowDebugMessage, 1, 0},
    {"show_debug_overlay", F_ShowDebugOverlay, 1, 0},
};

void InitFunctions_DebugOutput()
{
    Function_AddTable(kDebugOutputFunctions);
}
