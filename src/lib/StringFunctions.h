#pragma once
// Script built-ins of the conversions and strings, rows of the "Math.."
// family, and the text routines other subsystems use.

#include <string>

struct ScriptValue;
class CInstance;

void F_Real(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_String(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Int64(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Ptr(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringFormat(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Chr(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_AnsiChar(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Ord(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringLength(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringPos(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringCopy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringCharAt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringOrdAt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringByteLength(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringByteAt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringSetByteAt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringDelete(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringInsert(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringLower(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringUpper(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringRepeat(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringLetters(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringDigits(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringLettersDigits(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_StringReplace(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringReplaceAll(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringCount(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// The value's text form in a new memory-manager block that the caller frees.
char* Math_ValueToNewString(const ScriptValue& value);
// The value's text form as message boxes and drawn texts show it: each '#' a
// line break and each "\#" a '#'.
std::string Math_ValueToShownText(const ScriptValue& value);
// A UTF-16 text narrowed by keeping the low byte of each unit, in a new
// memory-manager block that the caller frees; null for null.
char* WideToNarrowLowByte(const char16_t* text);

// Registers the conversion and string rows of the "Math.." family.
void InitFunctions_String();
