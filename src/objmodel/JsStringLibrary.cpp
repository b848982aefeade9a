// The String constructor and prototype. Positions and lengths count UTF-16
// code units; split, replace and localeCompare work on the UTF-8 bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/CompiledUnit.h"
#include "core/VariableList.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsException.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"
#include "objmodel/JsText.h"
#include "objmodel/UnicodeTable.h"

namespace
{

// Names the hidden UTF-16 copy of a String object's text. JS_NewStringObject stores it once, so
// StringGetOwnProperty can pick a character by index without decoding the UTF-8 text again.
constexpr JsInternalName kPrimitiveUTF16{"[[PrimitiveValue_UTF16]]"};
constexpr const char* kNoMessage = "NoMessage";

void AppendCodePoint(std::string* text, uint32_t codePoint)
{
    // Four bytes hold the longest UTF-8 form of a code point; the encoder's return value is the
    // number of bytes used.
    char bytes[4];
    text->append(bytes, static_cast<size_t>(JS_EncodeUTF8(codePoint, bytes)));
}

// The text one code unit makes: a lone surrogate keeps its three-byte form.
std::string UnitText(uint16_t unit)
{
    std::string text;
    AppendCodePoint(&text, unit);
    return text;
}

// S: the this-value converted with ToString.
bool SelfText(CInstance* self, std::string* text)
{
    ZxObjectBase* object = JS_ObjectOfSelf(self);
    const ScriptValue value = object != nullptr ? ScriptValue::Object(object) : ScriptValue::Undefined();
    // False means the conversion failed; the callers then return at once and leave their result as
    // it was.
    return JS_ToText(value, kNoMessage, text);
}

// A position argument through ToInteger; a missing one reads as undefined (0).
double IntegerArgument(int argc, const ScriptValue* args, int index)
{
    return F_JS_ToInteger(JS_Argument(argc, args, index));
}

// Limits a position to 0..length while it is still a double, so that infinity or 1e12 is brought
// into range before the cast to int32_t.
int32_t Clamp(double position, int32_t length)
{
    return static_cast<int32_t>(std::clamp(position, 0.0, static_cast<double>(length)));
}

bool IsUndefinedOrMissing(int argc, const ScriptValue* args, int index)
{
    return index >= argc || args[index].Kind() == VALUE_KIND_UNDEFINED;
}

// ---- String objects ----

// [[GetOwnProperty]] of String objects: own entries, else the character at
// a canonical index name.
void StringGetOwnProperty(ZxObjectBase* object, ScriptValue* out, const char* name)
{
    // Unset is the answer for "no such property"; it stands unless one of the lookups below finds
    // something.
    out->Free();
    *out = ScriptValue::Unset();
    const CVariableNode* node = object->properties->FindByName(name);
    // JS_NewStringObject enters each character's index with an undefined value. Passing over
    // undefined entries here is what lets those names reach the character lookup below.
    if (node != nullptr && node->value.Kind() != VALUE_KIND_UNDEFINED)
    {
        *out = node->value;
        return;
    }
    const ScriptValue* slot = JS_SlotForName(object, name);
    if (slot != nullptr && slot->Kind() != VALUE_KIND_UNDEFINED && slot->Kind() != VALUE_KIND_UNSET)
    {
        *out = *slot;
        return;
    }
    const UnitValue nameValue(name);
    // A name counts as an index only if turning it into a number and back gives the same text. "3"
    // survives; "01" comes back as "1", and "-1" becomes 1 and comes back as "1", so both are left
    // unset.
    const double index = std::fabs(F_JS_ToInteger(nameValue));
    UnitValue canonical;
    F_JS_ToString(&canonical, ScriptValue::Real(index));
    if (canonical.GetText() == nullptr || std::strcmp(canonical.GetText(), name) != 0) return;
    const ScriptValue* utf16 = JS_OwnInternal(object, kPrimitiveUTF16);
    const auto* units = utf16 != nullptr ? static_cast<const C_UTF16String*>(utf16->ptr) : nullptr;
    // A canonical index past the end gives undefined, not unset. The comparison is made on the
    // double, so a huge index is turned away before the cast below.
    if (units == nullptr || index >= units->count)
    {
        *out = ScriptValue::Undefined();
        return;
    }
    out->SetString(UnitText(units->units[static_cast<int32_t>(index)]).c_str());
    out->flags = kJsEnumerable;
}

// ---- constructor ----

void String_Call(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    std::string text;
    // With no argument, or an unset one, the text stays empty and the call returns an empty
    // string.
    if (argc > 0 && args[0].Kind() != VALUE_KIND_UNSET && !JS_ToText(args[0], kNoMessage, &text)) return;
    result.SetString(text.c_str());
}

void String_Construct(ScriptValue& result, ZxObjectBase*, CInstance*, int argc, ScriptValue* args)
{
    std::string text;
    if (argc > 0 && !JS_ToText(args[0], "Could not convert argument to a string in new String", &text))
        return;
    // JS_NewStringObject needs a target with nothing to release. Freeing waits until the
    // conversion has succeeded, so a failure leaves the result alone.
    result.Free();
    const UnitValue primitive(text.c_str());
    JS_NewStringObject(result, primitive);
}

// Works in two passes: the arguments are first reduced to 16-bit units, then surrogate pairs are
// joined while the units are written as UTF-8.
void String_fromCharCode(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    std::vector<uint16_t> units(static_cast<size_t>(std::max(argc, 0)));
    for (int i = 0; i < argc; ++i)
    {
        UnitValue number;
        F_JS_ToNumber(&number, args[i]);
        const double d = JS_NumberOf(number);
        // The remainder is taken before the integer cast, so large numbers stay in range: 65601
        // gives 65, and -1 wraps to 65535. NaN and the infinities become 0.
        units[static_cast<size_t>(i)] =
            std::isfinite(d) ? static_cast<uint16_t>(static_cast<int64_t>(std::fmod(std::trunc(d), 65536.0)))
                             : 0;
    }
    std::string text;
    for (size_t i = 0; i < units.size(); ++i)
    {
        const uint16_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // A unit that is no high surrogate stands for itself, and so does a high surrogate in last
        // place, which has no partner to join.
        if (!high || i + 1 == units.size())
        {
            AppendCodePoint(&text, unit);
            continue;
        }
        const uint16_t next = units[++i];
        // A pair becomes one code point: 0xD83D and 0xDE00 give 0x10000 + 0x3D * 1024 + 0x200 =
        // 0x1F600.
        if (next >= 0xDC00 && next <= 0xDFFF)
            AppendCodePoint(&text, 0x10000 + (uint32_t{unit} - 0xD800) * 1024 + (next - 0xDC00));
        else
            AppendCodePoint(&text, next);
    }
    result.SetString(text.c_str());
}

// ---- prototype ----

void String_valueOf(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    // Unlike the other prototype functions, this one does not convert its this-value: anything
    // that is not of class String raises a TypeError.
    if (!JS_SelfHasClass(self, "String"))
    {
        JS_ThrowTypeError(kNoMessage);
        return;
    }
    const ScriptValue* primitive = JS_OwnInternal(JS_ObjectOfSelf(self), js_names::kPrimitiveValue);
    const char* text = primitive != nullptr ? primitive->GetText() : nullptr;
    result.SetString(text != nullptr ? text : "");
}

void String_charAt(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    if (!SelfText(self, &s)) return;
    const C_UTF16String units(s.c_str());
    const double position = IntegerArgument(argc, args, 0);
    // The range is tested on the double before the cast, and a position outside it gives an empty
    // string. A character stored as a surrogate pair takes two positions, each returning one half.
    result.SetString(position >= 0 && position < units.count
                         ? UnitText(units.units[static_cast<int32_t>(position)]).c_str()
                         : "");
}

void String_charCodeAt(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    if (!SelfText(self, &s)) return;
    const C_UTF16String units(s.c_str());
    const double position = IntegerArgument(argc, args, 0);
    result.SetReal(position >= 0 && position < units.count ? units.units[static_cast<int32_t>(position)] : 0);
}

void String_concat(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    if (!SelfText(self, &s)) return;
    // The result is written only after the last argument has converted, so a failure midway leaves
    // it untouched.
    for (int i = 0; i < argc; ++i)
    {
        std::string piece;
        if (!JS_ToText(args[i], kNoMessage, &piece)) return;
        s += piece;
    }
    result.SetString(s.c_str());
}

void String_indexOf(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    std::string search;
    if (!SelfText(self, &s) || !JS_ToText(JS_Argument(argc, args, 0), kNoMessage, &search)) return;
    const C_UTF16String text(s.c_str());
    const C_UTF16String needle(search.c_str());
    // A start past the end is pulled back to the length, and a negative one to 0.
    const int32_t start = argc > 1 ? Clamp(IntegerArgument(argc, args, 1), text.count) : 0;
    result.SetReal(text.IndexOf(needle, start));
}

void String_lastIndexOf(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    std::string search;
    if (!SelfText(self, &s) || !JS_ToText(JS_Argument(argc, args, 0), kNoMessage, &search)) return;
    const C_UTF16String text(s.c_str());
    const C_UTF16String needle(search.c_str());
    double start = argc > 1 ? IntegerArgument(argc, args, 1) : text.count;
    // The search begins no later than the last place where the needle fits, which also keeps the
    // comparison below inside the text. For "a" in "canal" that is 5 - 1 = 4; index 4 fails and
    // index 3 matches. A needle longer than the text makes the start negative and leaves -1.
    start = std::min(start, static_cast<double>(text.count - needle.count));
    result.SetReal(-1);
    if (start < 0) return;
    for (auto at = static_cast<int32_t>(start); at >= 0; --at)
    {
        if (std::equal(needle.units, needle.units + needle.count, text.units + at))
        {
            result.SetReal(at);
            return;
        }
    }
}

void String_localeCompare(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    std::string that;
    if (!SelfText(self, &s) || !JS_ToText(JS_Argument(argc, args, 0), kNoMessage, &that)) return;
    // The order is that of the bytes and takes no account of locale: "Z" sorts before "a". Only
    // the sign of strcmp is defined, so it is reduced to -1, 0 or 1.
    const int order = std::strcmp(s.c_str(), that.c_str());
    result.SetReal(order < 0 ? -1 : (order > 0 ? 1 : 0));
}

// Writes the units from `from` up to but not including `to`. A range that runs backwards counts as
// empty, which String_slice relies on.
void SetUnits(ScriptValue& result, const C_UTF16String& text, int32_t from, int32_t to)
{
    result.Free();
    text.ToUTF8(&result, from, std::max(to - from, 0));
}

void String_slice(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    if (!SelfText(self, &s)) return;
    const C_UTF16String text(s.c_str());
    const int32_t length = text.count;
    // A negative position counts from the end. With length 5, -2 becomes 3, while -9 becomes -4
    // and is clamped to 0.
    auto position = [length](double v) { return v < 0 ? Clamp(length + v, length) : Clamp(v, length); };
    const int32_t from = position(IntegerArgument(argc, args, 0));
    const int32_t to =
        IsUndefinedOrMissing(argc, args, 1) ? length : position(IntegerArgument(argc, args, 1));
    SetUnits(result, text, from, to);
}

void String_substring(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    if (!SelfText(self, &s)) return;
    const C_UTF16String text(s.c_str());
    const int32_t start = Clamp(IntegerArgument(argc, args, 0), text.count);
    const int32_t end =
        IsUndefinedOrMissing(argc, args, 1) ? text.count : Clamp(IntegerArgument(argc, args, 1), text.count);
    // Swapped ends are put in order here, so (4, 1) selects the same units as (1, 4); String_slice
    // gives an empty string for that call.
    SetUnits(result, text, std::min(start, end), std::max(start, end));
}

// Writing at the index equal to the slot count puts the piece after the last one. String_split
// also reads that count as the number of pieces so far.
void AppendPiece(ZxObjectBase* store, const std::string& piece)
{
    const UnitValue value(piece.c_str());
    JS_ElementStoreSet(store, store->slotCount, value);
}

void String_split(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    if (!SelfText(self, &s)) return;
    UnitValue array;
    JS_NewArray(array, 0);
    ZxObjectBase* store = JS_ElementStoreOf(array.obj);
    // A negative limit means no limit.
    int64_t limit = -1;
    if (argc > 1)
    {
        UnitValue converted;
        if (F_JS_ToUint32(&converted, args[1]) != 0) return;
        // Passing through int32_t turns limits from 2147483648 up into negative numbers:
        // 4294967295 becomes -1. They then count as no limit, as the check in the loop looks only
        // at positive ones.
        limit = static_cast<int32_t>(static_cast<uint32_t>(JS_NumberOf(converted)));
    }
    std::string separator;
    if (!JS_ToText(JS_Argument(argc, args, 0), kNoMessage, &separator)) return;
    // Both arguments have converted by now, so a failure above leaves the caller's result as it
    // was. The store fetched earlier is still the one filled below.
    result.Free();
    result = array;
    if (limit == 0) return;
    if (argc < 1)
    {
        AppendPiece(store, s);
        return;
    }
    if (s.empty())
    {
        // The loop below would not run for an empty text. If the separator matches it, the array
        // stays empty; otherwise it gets one empty piece.
        if (!JS_SplitMatch(s.c_str(), 0, separator.c_str())) AppendPiece(store, s);
        return;
    }
    const auto size = static_cast<int32_t>(s.size());
    int32_t p = 0;
    // `p` is where the current piece starts and `q` is where a separator is tried. For "a,b,"
    // split at ",", the match at 1 yields "a" and moves both to 2, the match at 3 yields "b" and
    // moves both to 4, and the tail adds "".
    for (int32_t q = 0; q != size;)
    {
        const auto match = JS_SplitMatch(s.c_str(), q, separator.c_str());
        // A match ending where the piece starts is empty. Accepting it would add an empty piece
        // and leave `q` in place for ever, so the search moves on by one.
        if (!match || match->endIndex == p)
        {
            ++q;
            continue;
        }
        AppendPiece(store, s.substr(static_cast<size_t>(p), static_cast<size_t>(q - p)));
        // Reaching the limit also skips the tail.
        if (limit > 0 && store->slotCount >= limit) return;
        p = match->endIndex;
        q = p;
    }
    // What follows the last separator is added even when it is empty.
    AppendPiece(store, s.substr(static_cast<size_t>(p)));
}

// The replacement text with its dollar patterns expanded.
std::string ExpandReplacement(const std::string& pattern, const std::string& matched,
                              const std::string& before, const std::string& after)
{
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        // A dollar sign in last place has nothing after it to select a pattern and is copied as it
        // is.
        if (pattern[i] != '$' || i + 1 == pattern.size())
        {
            out += pattern[i];
            continue;
        }
        // The character after the dollar is consumed with it, so "$$&" gives a plain "$&" and not
        // the matched text. Replacing "b" in "abc" with "[$`$&]" makes the middle "[ab]" and the
        // whole "a[ab]c".
        const char next = pattern[++i];
        if (next == '$')
            out += '$';
        else if (next == '&')
            out += matched;
        else if (next == '`')
            out += before;
        else if (next == '\'')
            out += after;
        else
            out.append({'$', next});
    }
    return out;
}

void String_replace(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    std::string s;
    std::string search;
    if (!SelfText(self, &s) || !JS_ToText(JS_Argument(argc, args, 0), kNoMessage, &search)) return;
    // The search is for literal text and stops at the first occurrence. An empty search text is
    // found at 0, so the replacement goes in front. When nothing is found, the replacement is
    // neither called nor converted.
    const size_t at = s.find(search);
    if (at == std::string::npos)
    {
        result.SetString(s.c_str());
        return;
    }
    const std::string before = s.substr(0, at);
    const std::string after = s.substr(at + search.size());
    const ScriptValue& replacement = JS_Argument(argc, args, 1);
    std::string middle;
    if (JS_IsCallable(replacement))
    {
        // The function receives the matched text, its byte offset and the whole string.
        UnitValue callArgs[3] = {UnitValue(search.c_str()), UnitValue(static_cast<double>(at)),
                                 UnitValue(s.c_str())};
        UnitValue answer;
        // An answer of 2 ends the replacement with the result untouched. Otherwise the returned
        // text goes in as it is: dollar patterns are expanded only in replacement strings.
        if (JS_CallFunctionObject(JS_ObjectOfSelf(self), &answer, replacement.obj, 3, callArgs) == 2) return;
        if (!JS_ToText(answer, kNoMessage, &middle)) return;
    }
    else
    {
        std::string pattern;
        if (!JS_ToText(replacement, kNoMessage, &pattern)) return;
        middle = ExpandReplacement(pattern, search, before, after);
    }
    result.SetString((before + middle + after).c_str());
}

template <bool Upper>
void String_changeCase(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    std::string s;
    if (!SelfText(self, &s)) return;
    std::string out;
    UTF8Cursor cursor(s.c_str());
    // The cursor gives 0 at the end of the text, which ends the loop.
    for (uint32_t c = cursor.Next(); c != 0; c = cursor.Next())
    {
        const UnicodeCharRecord record = Unicode_GetCharRecord(c);
        const int32_t mapped = Upper ? record.upper : record.lower;
        // A negative mapping keeps the character as it is. One code point goes out for each that
        // comes in, though the byte length may change.
        AppendCodePoint(&out, mapped >= 0 ? static_cast<uint32_t>(mapped) : c);
    }
    result.SetString(out.c_str());
}

// Takes decoded code points, not bytes: those above 127 in this list need several bytes in UTF-8.
bool IsTrimSpace(uint32_t c)
{
    return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 160 || c == 8232 || c == 8233;
}

void String_trim(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    std::string s;
    if (!SelfText(self, &s)) return;
    std::vector<uint32_t> points;
    UTF8Cursor cursor(s.c_str());
    for (uint32_t c = cursor.Next(); c != 0; c = cursor.Next())
        points.push_back(c);
    const auto first = std::find_if_not(points.begin(), points.end(), IsTrimSpace);
    // The base of the reverse iterator lies just past the last character to keep. If all are
    // spaces, `first` is the end and `last` the beginning, so the loop must compare with < and not
    // !=.
    const auto last = std::find_if_not(points.rbegin(), points.rend(), IsTrimSpace).base();
    std::string out;
    for (auto at = first; at < last; ++at)
        AppendCodePoint(&out, *at);
    result.SetString(out.c_str());
}

// JS_String_Init installs this table on the prototype. "toString" and "valueOf" share one routine
// because both return the stored primitive text.
constexpr JsNativeEntry kStringPrototypeFunctions[] = {
    {"toString", String_valueOf, 0},
    {"valueOf", String_valueOf, 0},
    {"charAt", String_charAt, 1},
    {"charCodeAt", String_charCodeAt, 1},
    {"concat", String_concat, 1},
    {"indexOf", String_indexOf, 1},
    {"lastIndexOf", String_lastIndexOf, 1},
    {"localeCompare", String_localeCompare, 1},
    {"match", JS_Unimplemented, 1},
    {"replace", String_replace, 1},
    {"search", JS_Unimplemented, 1},
    {"slice", String_slice, 2},
    {"split", String_split, 2},
    {"substring", String_substring, 2},
    {"toLowerCase", String_changeCase<false>, 0},
    {"toLocaleLowerCase", JS_Unimplemented, 0},
    {"toUpperCase", String_changeCase<true>, 0},
    {"toLocaleUpperCase", JS_Unimplemented, 0},
    {"trim", String_trim, 0},
};

} // namespace

// Keeps the text twice, as the primitive value and as UTF-16 units, and installs the lookup that
// serves single characters from the units. The shared prototype must already be set, so
// JS_String_Init has to run first.
void JS_NewStringObject(ScriptValue& out, const ScriptValue& text)
{
    JS_NewObject(out);
    ZxObjectBase* object = out.obj;
    JS_SetClass(object, "String");
    JS_SetPrototype(object, g_JSWellKnown.stringPrototype);
    JS_SetInternalRoutine(object, js_names::kGetOwnProperty, StringGetOwnProperty);
    object->AddValueProperty(js_names::kPrimitiveValue.text, text, 0);
    auto* units = new C_UTF16String(text.GetText() != nullptr ? text.GetText() : "");
    // The count is taken before the units are handed over to the object as an owned pointer.
    const int32_t count = units->count;
    object->AddValueProperty(kPrimitiveUTF16.text, ScriptValue::OwnedPointer(units), VALUE_FLAG_OWNED);
    for (int32_t i = 0; i < count; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "%d", i);
        // These entries carry only names, so that a walk over the named table meets each index;
        // StringGetOwnProperty supplies the character when one is read.
        object->AddValueProperty(name, ScriptValue::Undefined(), kAllAttributes);
    }
    // The length counts UTF-16 units and is stored once, here.
    object->AddRealProperty("length", count, kJsNoAttributes);
}

void JS_String_Init()
{
    ZxObjectBase* prototype = JS_NewClassObject("[[String]]");
    // JS_NewStringObject reads this pointer for each object it makes.
    g_JSWellKnown.stringPrototype = prototype;
    prototype->AddRealProperty("length", 0, kJsNoAttributes);
    prototype->AddStringProperty(js_names::kPrimitiveValue.text, "", kJsNoAttributes);
    JS_AddNativeFunctions(prototype, kStringPrototypeFunctions, kJsWritableConfigurable);

    ZxObjectBase* constructor = JS_NewNativeFunction(String_Call, 1, false);
    // A plain call runs String_Call and returns a primitive string; construction runs this routine
    // and returns an object.
    JS_SetInternalRoutine(constructor, js_names::kConstruct, String_Construct);
    JS_AddNativeFunction(constructor, "fromCharCode", String_fromCharCode, 1, kJsNoAttributes);
    prototype->AddObjectProperty("constructor", constructor, kJsNoAttributes);
    // The two objects refer to each other: the prototype by the name "constructor", the
    // constructor through slot 0, where an ordinary object keeps its companion.
    JS_SetSlotZero(constructor, prototype, 0);
    JS_AddGlobal("String", constructor);
}
