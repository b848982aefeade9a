/*
 * Builds the script-visible global scope and provides the number tests and parsers that live in
 * it. JS_InitStandardLibrary clears the table of well-known objects and then runs the library
 * initialisers in a fixed order. JS_Global_Init fills the existing g_GlobalObject, then creates a
 * namespace object holding the engine's functions, constants and listed variables, and links it as
 * the global object's outer scope. The parsers measure or walk the text themselves, and they set
 * NaN first so that an early return answers it.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/CompiledUnit.h"
#include "core/Constant.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsException.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"

namespace
{

// A quiet NaN with every fraction bit set.
const double kLibraryNaN = []
{
    // The exact bit pattern is copied in with memcpy, because quiet_NaN() does not promise these
    // fraction bits and a pointer cast would break the aliasing rules.
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}();

// Sorted, so the lookup can halve its range.
constexpr const char* kBuiltinVariableNames[] = {
    "application_surface",
    "argument",
    "argument0",
    "argument1",
    "argument10",
    "argument11",
    "argument12",
    "argument13",
    "argument14",
    "argument15",
    "argument2",
    "argument3",
    "argument4",
    "argument5",
    "argument6",
    "argument7",
    "argument8",
    "argument9",
    "argument_count",
    "argument_relative",
    "async_load",
    "background_alpha",
    "background_blend",
    "background_color",
    "background_colour",
    "background_foreground",
    "background_height",
    "background_hspeed",
    "background_htiled",
    "background_index",
    "background_showcolor",
    "background_showcolour",
    "background_visible",
    "background_vspeed",
    "background_vtiled",
    "background_width",
    "background_x",
    "background_xscale",
    "background_y",
    "background_yscale",
    "browser_height",
    "browser_width",
    "caption_health",
    "caption_lives",
    "caption_score",
    "current_day",
    "current_hour",
    "current_minute",
    "current_month",
    "current_second",
    "current_time",
    "current_weekday",
    "current_year",
    "cursor_sprite",
    "debug_mode",
    "delta_time",
    "display_aa",
    "error_last",
    "error_occurred",
    "event_action",
    "event_number",
    "event_object",
    "event_type",
    "fps",
    "fps_real",
    "game_display_name",
    "game_id",
    "game_project_name",
    "game_save_id",
    "health",
    "instance_count",
    "instance_id",
    "keyboard_key",
    "keyboard_lastchar",
    "keyboard_lastkey",
    "keyboard_string",
    "lives",
    "mouse_button",
    "mouse_lastbutton",
    "mouse_x",
    "mouse_y",
    "os_browser",
    "os_device",
    "os_type",
    "os_version",
    "pointer_invalid",
    "pointer_null",
    "program_directory",
    "room",
    "room_caption",
    "room_first",
    "room_height",
    "room_last",
    "room_persistent",
    "room_speed",
    "room_width",
    "score",
    "secure_mode",
    "show_health",
    "show_lives",
    "show_score",
    "temp_directory",
    "transition_color",
    "transition_kind",
    "transition_steps",
    "undefined",
    "view_angle",
    "view_current",
    "view_enabled",
    "view_hborder",
    "view_hport",
    "view_hspeed",
    "view_hview",
    "view_object",
    "view_surface_id",
    "view_vborder",
    "view_visible",
    "view_vspeed",
    "view_wport",
    "view_wview",
    "view_xport",
    "view_xview",
    "view_yport",
    "view_yview",
    "webgl_enabled",
};

// Must order names exactly as the table above is sorted, by byte and not by number: "argument10"
// comes before "argument2", and "argument_count" after "argument9" because '_' is above the
// digits. A name added out of this order can be missed by the binary search.
bool NameBefore(const char* a, const char* b)
{
    return std::strcmp(a, b) < 0;
}

// The blanks both parse routines skip; a vertical tab is not among them.
bool IsLeadingBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

const char* SkipLeadingBlanks(const char* text)
{
    // The terminator is not a blank, so the walk stops at the end of the text, and an all-blank
    // text yields an empty one.
    while (IsLeadingBlank(*text))
        ++text;
    return text;
}

// The first argument as text into `text`; false (with the TypeError thrown,
// or an exception of the conversion left in flight) when it has none.
bool ArgumentText(int argc, ScriptValue* args, ScriptValue* text, const char* failure)
{
    const int code = F_JS_ToString(text, JS_Argument(argc, args, 0));
    // Code 1 means the conversion failed without throwing, so the TypeError is thrown here;
    // throwing for another code would replace the exception already in flight.
    if (code == 1) JS_ThrowTypeError(failure);
    return code == 0 && text->GetText() != nullptr;
}

// The number of the first argument; false while an exception is in flight.
bool ArgumentNumber(int argc, ScriptValue* args, double* number)
{
    UnitValue converted;
    // On failure *number keeps the caller's value, and the callers leave their result unwritten.
    if (F_JS_ToNumber(&converted, JS_Argument(argc, args, 0)) != 0) return false;
    *number = JS_NumberOf(converted);
    return true;
}

// The length of the longest decimal number at the front of `text`: sign,
// digits, point and fraction, exponent; 0 when there is none.
size_t DecimalNumberLength(const char* text)
{
    // Measures without converting: "-12.5e3px" gives 7, "5." gives 2 and "+.5" gives 3.
    size_t at = 0;
    if (text[at] == '+' || text[at] == '-') ++at;
    size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(text[at])) != 0)
        ++at, ++digits;
    if (text[at] == '.')
    {
        ++at;
        while (std::isdigit(static_cast<unsigned char>(text[at])) != 0)
            ++at, ++digits;
    }
    // Digits on either side of the point count together, so a lone sign or point is no number.
    if (digits == 0) return 0;
    if (text[at] == 'e' || text[at] == 'E')
    {
        // The exponent is looked at ahead of `at` and taken only if a digit follows. In "5e+" none
        // does, so the length stays 1 and the number is 5.
        size_t exponent = at + 1;
        if (text[exponent] == '+' || text[exponent] == '-') ++exponent;
        if (std::isdigit(static_cast<unsigned char>(text[exponent])) != 0)
        {
            at = exponent;
            while (std::isdigit(static_cast<unsigned char>(text[at])) != 0)
                ++at;
        }
    }
    return at;
}

constexpr JsNativeEntry kGlobalFunctions[] = {
    {"isNaN", JS_Global_isNaN, 0},       {"isFinite", JS_Global_isFinite, 0},
    {"parseInt", JS_Global_parseInt, 0}, {"parseFloat", JS_Global_parseFloat, 0},
    {"decodeURI", JS_Unimplemented, 0},  {"decodeURIComponent", JS_Unimplemented, 0},
    {"encodeURI", JS_Unimplemented, 0},  {"encodeURIComponent", JS_Unimplemented, 0},
};

void AddBuiltInFunctions(ZxObjectBase* space)
{
    for (int i = 0; i < Function_Count(); ++i)
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argumentCount = 0;
        int flag = 0;
        // Function_GetByIndex hands out all four values; the flag is received only because the
        // call requires it.
        Function_GetByIndex(i, &record, &routine, &argumentCount, &flag);
        JS_AddNativeFunction(space, record->name, routine, argumentCount, kJsEnumerable);
    }
}

void AddConstants(ZxObjectBase* space)
{
    for (int i = 0; i < Code_Constant_Count(); ++i)
    {
        const char* name = nullptr;
        const ScriptValue* value = Code_Constant_At(i, &name);
        // The namespace gets no "global" of its own, since JS_Global_Init defines that name on the
        // global object, as the object itself.
        if (std::strcmp(name, "global") == 0) continue;
        space->AddValueProperty(name, *value, kJsEnumerable);
    }
}

void AddBuiltInVariables(ZxObjectBase* space)
{
    for (int i = 0; i < g_BuiltInVariableCount; ++i)
    {
        const BuiltInVariable& variable = g_BuiltInVariables[i];
        // The null test must come first, as the lookup compares names with strcmp. A variable
        // missing from kBuiltinVariableNames is not exposed here, so a new one needs an entry in
        // that table too.
        if (variable.name == nullptr || !IsBuiltinVariableName(variable.name)) continue;
        // An accessor is stored instead of a value, so the variable's own getter and setter serve
        // reads and writes and nothing is frozen at start-up.
        space->AddObjectProperty(variable.name, JS_NewAccessorProperty(variable.getter, variable.setter),
                                 kJsEnumerable);
    }
}

} // namespace

bool IsBuiltinVariableName(const char* name)
{
    return std::binary_search(std::begin(kBuiltinVariableNames), std::end(kBuiltinVariableNames), name,
                              NameBefore);
}

void JS_InitStandardLibrary()
{
    // The reset drops pointers left by an earlier initialisation before the initialisers below
    // store new ones. Their order matters: JS_Function_Init stores functionPrototype, and
    // JS_Error_Init reads objectPrototype as the parent of the Error prototype.
    g_JSWellKnown = JsWellKnownObjects{};
    JS_Function_Init();
    JS_Global_Init();
    JS_Object_Init();
    JS_Array_Init();
    JS_String_Init();
    JS_Math_Init();
    JS_Boolean_Init();
    JS_Error_Init();
    JS_Number_Init();
    JS_Date_Init();
    JS_RegExp_Init();
    JS_JSON_Init();
}

void JS_Global_Init()
{
    // The global object is not created here; it must already exist when this runs.
    ZxObjectBase* global = g_GlobalObject;
    global->AddValueProperty("undefined", ScriptValue::Undefined(), kJsNoAttributes);
    global->AddRealProperty("NaN", kLibraryNaN, kJsNoAttributes);
    global->AddRealProperty("Infinity", std::numeric_limits<double>::infinity(), kJsNoAttributes);
    JS_AddNativeFunctions(global, kGlobalFunctions, kJsWritableConfigurable);

    JS_SetPrototype(global, g_JSWellKnown.objectPrototype);
    JS_SetClass(global, "Object");
    global->AddBoolProperty(js_names::kExtensible.text, true, 0);
    JS_SetInternalRoutine(global, js_names::kGetOwnProperty, JS_DefaultGetOwnProperty);
    JS_SetInternalRoutine(global, js_names::kDelete, JS_DefaultDelete);
    JS_SetInternalRoutine(global, js_names::kDefineOwnProperty, JS_DefaultDefineOwnProperty);

    UnitValue space;
    JS_NewObject(space);
    // The namespace outlives the local `space` by being stored as the property "qb" below;
    // g_JSWellKnown keeps a plain pointer to it.
    ZxObjectBase* namespaceObject = space.obj;
    g_JSWellKnown.namespaceObject = namespaceObject;
    AddBuiltInFunctions(namespaceObject);
    AddConstants(namespaceObject);
    AddBuiltInVariables(namespaceObject);

    global->AddObjectProperty("qb", namespaceObject, kJsEnumerable);
    // The global object holds itself under this name, so a walk over its properties has to expect
    // a cycle.
    global->AddObjectProperty("global", global, kJsEnumerable);
    // The scope chain runs from the global object to the namespace and ends there; the null outer
    // is what stops a walk along it.
    global->outer = namespaceObject;
    namespaceObject->outer = nullptr;
}

void JS_Global_isNaN(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    double number = 0;
    // `result` is written only when the conversion succeeded; otherwise an exception is in flight.
    if (ArgumentNumber(argc, args, &number)) result.SetBool(std::isnan(number));
}

void JS_Global_isFinite(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    double number = 0;
    if (ArgumentNumber(argc, args, &number)) result.SetBool(std::isfinite(number));
}

void JS_Global_parseInt(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // NaN is stored first, so every early return below answers it without further work.
    result.SetReal(kLibraryNaN);
    if (argc < 1) return;
    UnitValue text;
    if (!ArgumentText(argc, args, &text, "parseInt expects a string as the first argument")) return;
    const char* at = SkipLeadingBlanks(text.GetText());
    // The sign is kept as a factor and applied to the finished sum, so the digit loop deals only
    // with magnitudes.
    int32_t sign = 1;
    if (*at == '-')
        sign = -1, ++at;
    else if (*at == '+')
        ++at;
    UnitValue radixValue;
    // The radix is converted after the text, so if both conversions would throw, the exception of
    // the text is the one seen.
    if (F_JS_ToInt32(&radixValue, JS_Argument(argc, args, 1)) != 0) return;
    int32_t radix = static_cast<int32_t>(JS_NumberOf(radixValue));
    // Zero means that the text decides: 16 after a "0x" prefix, else 10. A radix such as 1 or 37
    // answers NaN.
    if (radix != 0 && (radix < 2 || radix > 36)) return;
    const bool hexAllowed = radix == 0 || radix == 16;
    if (radix == 0) radix = 10;
    // at[1] is read only when at[0] is '0', so the test never looks past the terminator. "0x1F"
    // gives 31 with radix 0 or 16; with radix 10 the prefix is not skipped, and parsing stops at
    // the 'x' with 0.
    if (hexAllowed && at[0] == '0' && (at[1] == 'x' || at[1] == 'X'))
    {
        at += 2;
        radix = 16;
    }
    // At least one digit is required, so "abc" in radix 10 and a bare "0x" stay NaN.
    if (!JS_IsDigitOfRadix(static_cast<unsigned char>(*at), radix)) return;
    // The sum wraps modulo 2^32, as a 32-bit register would.
    uint32_t value = 0;
    // Parsing ends at the first character that is no digit of the radix and ignores the rest:
    // "12px" gives 1, then 1 * 10 + 2 = 12.
    for (; JS_IsDigitOfRadix(static_cast<unsigned char>(*at), radix); ++at)
    {
        value = value * static_cast<uint32_t>(radix) +
                static_cast<uint32_t>(JS_DigitValue(static_cast<unsigned char>(*at), radix));
    }
    // The product is unsigned, so a factor of -1 negates modulo 2^32 without signed overflow: 5
    // becomes 4294967291, which reads as -5. Large values wrap too: "3000000000" gives
    // -1294967296.
    result.SetReal(static_cast<int32_t>(value * static_cast<uint32_t>(sign)));
}

void JS_Global_parseFloat(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(kLibraryNaN);
    if (argc < 1) return;
    UnitValue text;
    if (!ArgumentText(argc, args, &text, "parseFloat expects a string as the first argument")) return;
    const char* at = SkipLeadingBlanks(text.GetText());
    const size_t length = DecimalNumberLength(at);
    if (length == 0) return;
    // Only the measured part is copied out, because strtod on the full text would also accept
    // forms such as hexadecimal: "0x10" is cut to "0" and gives 0.
    const std::string number(at, length);
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE has to
    // be removed first.
    errno = 0;
    const double value = std::strtod(number.c_str(), nullptr);
    // Overflow, as in "1e400", leaves the NaN in place. Underflow may report ERANGE as well, but
    // its tiny or zero value is not infinite and is stored.
    if (errno == ERANGE && std::isinf(value)) return;
    result.SetReal(value);
}
