// Conversions of the object model (ES5 section 9 with the system's own string
// grammar) and the comparisons of its operators (sections 11.8 and 11.9).
// Conversions answer 0 on success, 1 when the value cannot be converted (the
// caller throws a TypeError) and 2 when a called script routine threw.
#pragma once

#include <cstdint>

#include "core/ScriptValue.h"

class CInstance;
class ZxObjectBase;

// Hints of ToPrimitive, in ValueKind numbering: string asks for the String
// order, the number kinds for the Number order, anything else for neither.
constexpr int kHintNone = -1;
constexpr int kHintNumber = VALUE_KIND_REAL;
constexpr int kHintString = VALUE_KIND_STRING;

// Real, int32 and int64 are one type here.
bool JS_IsNumberKind(const ScriptValue& value);
double JS_NumberOf(const ScriptValue& value);

int F_JS_ToPrimitive(ScriptValue* out, const ScriptValue& value, int hint);
int JS_Object_DefaultValue(ZxObjectBase* object, ScriptValue* out, int hint);
bool JS_ToBoolean(const ScriptValue& value);
int F_JS_ToNumber(ScriptValue* out, const ScriptValue& value);
double F_JS_ToInteger(const ScriptValue& value);
int F_JS_ToInt32(ScriptValue* out, const ScriptValue& value);
int F_JS_ToUint32(ScriptValue* out, const ScriptValue& value);
int F_JS_ToString(ScriptValue* out, const ScriptValue& value);
int F_JS_ToObject(ScriptValue* out, const ScriptValue& value);
int F_JS_ArgumentToObject(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
// The typeof text of a value.
const char* JS_TypeOf(const ScriptValue& value);

int JS_Equals(ScriptValue* result, const ScriptValue& x, const ScriptValue& y);
bool JS_StrictEquals(const ScriptValue& x, const ScriptValue& y);
int JS_RelationalCompare(ScriptValue* result, const ScriptValue& x, const ScriptValue& y, bool leftFirst);

bool JS_IsNonFinite(double value);
bool JS_IsWhiteSpace(uint32_t codePoint);
// Digits of a radix: "0123456789abcdefghijklmnopqrstuvwxyz" in either case.
int JS_DigitValue(uint32_t character, int radix);
bool JS_IsDigitOfRadix(uint32_t character, int radix);

// `out` (holding nothing to release) becomes a new object of class
// `className` wrapping a primitive: the Number, String and Boolean objects.
void JS_NewPrimitiveObject(ScriptValue& out, const char* className, ZxObjectBase* prototype,
                           const ScriptValue& primitive);
