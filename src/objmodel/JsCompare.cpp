// Equality and the relational comparison of the object model's operators.

#include <cmath>
#include <cstring>

#include "core/CompiledUnit.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsException.h"
#include "objmodel/JsText.h"

namespace
{

// The types of the comparisons: the number kinds are one type.
enum class Type
{
    Number,
    String,
    Bool,
    Undefined,
    Null,
    Object,
    Other,
};

// The number kinds are caught first, so an int32 and a real are the same type. Kinds without a
// case, such as unset, become Other, which SameTypeEquals never finds equal, not even to itself.
Type TypeOf(const ScriptValue& value)
{
    if (JS_IsNumberKind(value)) return Type::Number;
    switch (value.Kind())
    {
    case VALUE_KIND_STRING:
        return Type::String;
    case VALUE_KIND_BOOL:
        return Type::Bool;
    case VALUE_KIND_UNDEFINED:
        return Type::Undefined;
    case VALUE_KIND_NULL:
        return Type::Null;
    case VALUE_KIND_OBJECT:
        return Type::Object;
    default:
        return Type::Other;
    }
}

const char* TextOf(const ScriptValue& value)
{
    // strcmp and strncmp need a real pointer, so a string without text compares as the empty
    // string.
    const char* text = value.GetText();
    return text != nullptr ? text : "";
}

// Equality of two values of the same type.
bool SameTypeEquals(const ScriptValue& x, const ScriptValue& y, Type type)
{
    switch (type)
    {
    case Type::Number:
        // Both sides compare as doubles: NaN differs from itself, 0 equals -0, and the int64
        // 9007199254740993 equals 9007199254740992 because it rounds to that double.
        return JS_NumberOf(x) == JS_NumberOf(y);
    case Type::String:
        return std::strcmp(TextOf(x), TextOf(y)) == 0;
    case Type::Bool:
        return x.real == y.real;
    case Type::Undefined:
    case Type::Null:
        return true;
    case Type::Object:
        // Objects are equal by identity; their contents are not looked at.
        return x.obj == y.obj;
    default:
        return false;
    }
}

// The answer is a real 1.0 or 0.0, not a value of the bool kind.
void SetTruth(ScriptValue* result, bool truth)
{
    result->Free();
    *result = ScriptValue::Real(truth ? 1.0 : 0.0);
}

struct ConvertedSide
{
    bool onRight;
    const char* numberFailure;
    const char* primitiveFailure;
};
constexpr ConvertedSide kLeft{false, "Failed to convert left-hand-side of == to a number.",
                              "Failed to convert left-hand-side of == to a primitive."};
constexpr ConvertedSide kRight{true, "Failed to convert right-hand-side of == to a number.",
                               "Failed to convert right-hand-side of == to a primitive."};

// Converts one side (to a number, or to a primitive) and compares again.
int EqualsAfterConverting(ScriptValue* result, const ScriptValue& x, const ScriptValue& y,
                          const ConvertedSide& side, bool toNumber)
{
    const ScriptValue& converted = side.onRight ? y : x;
    UnitValue value;
    const int code =
        toNumber ? F_JS_ToNumber(&value, converted) : F_JS_ToPrimitive(&value, converted, kHintNumber);
    // Code 2 means an exception is already on its way, so no TypeError may be thrown over it.
    if (code == 2) return 2;
    if (code == 1)
    {
        JS_ThrowTypeError(toNumber ? side.numberFailure : side.primitiveFailure);
        return 1;
    }
    // The other operand keeps its side, so a later round still names the right one. Rounds end
    // because objects become primitives, and bools and strings become numbers: true == "1" turns
    // into 1 == "1", then 1 == 1.
    return side.onRight ? JS_Equals(result, x, value) : JS_Equals(result, value, y);
}

int ToPrimitiveForCompare(ScriptValue* out, const ScriptValue& value)
{
    const int code = F_JS_ToPrimitive(out, value, kHintNumber);
    // The TypeError is thrown here, so JS_RelationalCompare can hand back a nonzero code as it is.
    if (code == 1) JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
    return code;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// px < py for two strings, by code points.
bool StringLess(const char* px, const char* py)
{
    // Equal strings are prefixes of each other, so this test must come first to make "a" < "a"
    // false. "ab" < "abc" passes it and is true by the next test.
    if (StartsWith(px, py)) return false;
    if (StartsWith(py, px)) return true;
    UTF8Cursor a(px);
    UTF8Cursor b(py);
    for (;;)
    {
        const uint32_t ca = a.Next();
        const uint32_t cb = b.Next();
        // The zero test ends the loop if both texts run out together without a difference.
        if (ca != cb || ca == 0) return ca < cb;
    }
}

} // namespace

// Pairs of one type are compared directly; mixed pairs have one side converted and come back here
// through EqualsAfterConverting. On a nonzero code, result has not been written.
int JS_Equals(ScriptValue* result, const ScriptValue& x, const ScriptValue& y)
{
    const Type tx = TypeOf(x);
    const Type ty = TypeOf(y);
    if (tx == ty)
    {
        SetTruth(result, SameTypeEquals(x, y, tx));
        return 0;
    }
    if ((tx == Type::Undefined && ty == Type::Null) || (tx == Type::Null && ty == Type::Undefined))
    {
        SetTruth(result, true);
        return 0;
    }
    if (tx == Type::Number && ty == Type::String) return EqualsAfterConverting(result, x, y, kRight, true);
    if (tx == Type::String && ty == Type::Number) return EqualsAfterConverting(result, x, y, kLeft, true);
    // Bools go before the object cases, so true == object first becomes 1 == object. With null ==
    // false the right side becomes 0, and null against 0 then falls through to false.
    if (tx == Type::Bool) return EqualsAfterConverting(result, x, y, kLeft, true);
    if (ty == Type::Bool) return EqualsAfterConverting(result, x, y, kRight, true);
    const bool xNumberOrString = tx == Type::Number || tx == Type::String;
    const bool yNumberOrString = ty == Type::Number || ty == Type::String;
    if (xNumberOrString && ty == Type::Object) return EqualsAfterConverting(result, x, y, kRight, false);
    if (tx == Type::Object && yNumberOrString) return EqualsAfterConverting(result, x, y, kLeft, false);
    SetTruth(result, false);
    return 0;
}

// Nothing is converted here, so no script runs and there is no failure code to return.
bool JS_StrictEquals(const ScriptValue& x, const ScriptValue& y)
{
    const Type type = TypeOf(x);
    return type == TypeOf(y) && SameTypeEquals(x, y, type);
}

// The answer is for x < y whatever leftFirst says; that flag sets just the order of the
// conversions, which script can observe through valueOf and toString.
int JS_RelationalCompare(ScriptValue* result, const ScriptValue& x, const ScriptValue& y, bool leftFirst)
{
    UnitValue px;
    UnitValue py;
    const int first = leftFirst ? ToPrimitiveForCompare(&px, x) : ToPrimitiveForCompare(&py, y);
    // A failure on the first side returns before any script of the second side can run.
    if (first != 0) return first;
    const int second = leftFirst ? ToPrimitiveForCompare(&py, y) : ToPrimitiveForCompare(&px, x);
    if (second != 0) return second;
    // Text order applies only when both are strings: "10" < "9" is true since '1' sorts before
    // '9', while "10" < 9 compares numbers and is false.
    if (px.Kind() == VALUE_KIND_STRING && py.Kind() == VALUE_KIND_STRING)
    {
        SetTruth(result, StringLess(TextOf(px), TextOf(py)));
        return 0;
    }
    UnitValue nx;
    UnitValue ny;
    int code = F_JS_ToNumber(&nx, px);
    if (code == 0) code = F_JS_ToNumber(&ny, py);
    if (code != 0) return code;
    const double a = nx.real;
    const double b = ny.real;
    if (std::isnan(a) || std::isnan(b))
    {
        // Undefined is a third answer besides true and false, so a caller that negates the result
        // can still tell that a NaN was involved.
        result->Free();
        *result = ScriptValue::Undefined();
        return 0;
    }
    SetTruth(result, a < b);
    return 0;
}
