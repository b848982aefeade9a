// Built-in variables of the mouse and keyboard: device 0's step copy of the
// input state, positions in room coordinates.

#include <string>

#include "core/BuiltInVariableRows.h"
#include "core/Utf8.h"
#include "runner/BuiltInVariables.h"
#include "runner/InputState.h"
#include "runner/WindowGeometry.h"

namespace
{

// The getter passes on what IO_DeviceMouseX answers for device 0; IO_MouseWindowX would give
// window client pixels instead.
bool GV_MouseX(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, IO_DeviceMouseX(0));
}
bool GV_MouseY(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, IO_DeviceMouseY(0));
}

bool GV_MouseButton(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, IO_CurrentButton_Get(0));
}
bool SV_MouseButton(CInstance*, int, const ScriptValue* in)
{
    // The script's real is rounded to a whole button number first, so 1.8 stores 2.
    IO_CurrentButton_Set(Var_Round(Var_Real(in)), 0);
    return true;
}

bool GV_MouseLastButton(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, IO_LastButton_Get(0));
}
bool SV_MouseLastButton(CInstance*, int, const ScriptValue* in)
{
    IO_LastButton_Set(Var_Round(Var_Real(in)), 0);
    return true;
}

bool GV_KeyboardKey(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, IO_CurrentKey_Get());
}
bool SV_KeyboardKey(CInstance*, int, const ScriptValue* in)
{
    IO_CurrentKey_Set(Var_Round(Var_Real(in)));
    return true;
}

bool GV_KeyboardLastKey(CInstance*, int, ScriptValue* out)
{
    return Var_OutReal(out, IO_LastKey_Get());
}
bool SV_KeyboardLastKey(CInstance*, int, const ScriptValue* in)
{
    IO_LastKey_Set(Var_Round(Var_Real(in)));
    return true;
}

bool GV_KeyboardLastChar(CInstance*, int, ScriptValue* out)
{
    // Four bytes are enough: a 16-bit unit takes at most three bytes in UTF-8, as 0x20AC becomes
    // E2 82 AC, and the last one holds the terminating zero.
    char text[4] = {};
    char* cursor = text;
    UTF8_EncodeChar(&cursor, IO_LastChar_Get());
    *cursor = 0;
    return Var_OutString(out, text);
}
// Only a string with a text sets the character, from its first byte.
bool SV_KeyboardLastChar(CInstance*, int, const ScriptValue* in)
{
    const char* text = in->GetText();
    // A null text leaves the character as it was. The cast keeps a byte of 0x80 or more from being
    // sign-extended where char is signed: 0xE9 stays 0x00E9 and does not become 0xFFE9.
    if (text != nullptr) IO_LastChar_Set(static_cast<uint8_t>(text[0]));
    return true;
}

bool GV_KeyboardString(CInstance*, int, ScriptValue* out)
{
    // The returned std::string is a temporary that dies at the end of this statement, so the
    // pointer must not be kept beyond the call.
    return Var_OutString(out, IO_KeyboardString_Get().c_str());
}
bool SV_KeyboardString(CInstance*, int, const ScriptValue* in)
{
    IO_KeyboardString_Set(in->GetText());
    return true;
}

// Each row holds the name, the getter and the setter. The mouse position has no setter, so its two
// rows carry nullptr there.
const BuiltInRow kInputRows[] = {
    {"mouse_x", GV_MouseX, nullptr},
    {"mouse_y", GV_MouseY, nullptr},
    {"mouse_button", GV_MouseButton, SV_MouseButton},
    {"mouse_lastbutton", GV_MouseLastButton, SV_MouseLastButton},
    {"keyboard_key", GV_KeyboardKey, SV_KeyboardKey},
    {"keyboard_lastkey", GV_KeyboardLastKey, SV_KeyboardLastKey},
    {"keyboard_lastchar", GV_KeyboardLastChar, SV_KeyboardLastChar},
    {"keyboard_string", GV_KeyboardString, SV_KeyboardString},
};

} // namespace

// The rows sit in the unnamed namespace, so other files reach them through this table.
const BuiltInRowTable g_InputRows = kInputRows;
