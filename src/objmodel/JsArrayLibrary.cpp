// The Array constructor and prototype. Half of the prototype's functions are
// generic (they reach elements through [[Get]], [[Put]] and "length" named
// "%u"); the rest work straight on an Array's element store.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/BuiltInArguments.h"
#include "core/CompiledUnit.h"
#include "core/ScriptArray.h"
#include "core/ZxObjectBase.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsException.h"
#include "objmodel/JsLibrary.h"
#include "objmodel/JsObject.h"
#include "objmodel/JsStandardLibrary.h"

namespace
{

constexpr const char* kLengthTooLarge = "Invalid array length";

// The "%u" name of an element, written without a format call: the generic
// functions make one per element.
struct IndexName
{
    char text[16];
    explicit IndexName(uint32_t index)
    {
        char digits[16];
        int count = 0;
        do
        {
            digits[count++] = static_cast<char>('0' + index % 10);
            index /= 10;
        } while (index != 0);
        for (int i = 0; i < count; ++i)
            text[i] = digits[count - 1 - i];
        text[count] = '\0';
    }
};

// A bit copy: the callee reads it and the store keeps what it holds.
ScriptValue ShallowCopy(const ScriptValue& value)
{
    ScriptValue copy;
    std::memcpy(static_cast<void*>(&copy), static_cast<const void*>(&value), sizeof(ScriptValue));
    return copy;
}

// ---- the length accessor ----

ZxObjectBase* SelfStore(CInstance* self)
{
    ZxObjectBase* object = JS_ObjectOfSelf(self);
    return object != nullptr && JS_HasClass(object, "Array") ? JS_ElementStoreOf(object) : nullptr;
}

void LengthGetter(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    const ZxObjectBase* store = SelfStore(self);
    result.Free();
    result = ScriptValue::Real(store != nullptr ? store->slotCount : 0);
}

void LengthSetter(ScriptValue&, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    if (argc < 1) return;
    const uint32_t count = ZXGU32(args, 0);
    ZxObjectBase* store = SelfStore(self);
    if (store != nullptr && !JS_ElementStoreResize(store, count)) JS_ThrowRangeError(kLengthTooLarge);
}

// ---- the generic reach of elements ----

constexpr JsInternalName kLengthName{"length"};

// The store of an Array whose own "length" is still the library's accessor,
// found by name: the object's marks may not tell (an Array whose "length"
// was redefined with the same accessor, or whose marks were forgotten).
ZxObjectBase* LengthStoreByName(ZxObjectBase* object)
{
    if (JS_ClassMarkOf(object) != JsClassMark::kArray) return nullptr;
    const ScriptValue* length = JS_OwnInternal(object, kLengthName);
    if (length == nullptr || !JS_IsAccessorDescriptor(*length)) return nullptr;
    const ZxObjectBase* pair = length->obj;
    if (pair->slots[0].ptr != g_JSWellKnown.arrayLengthGetter ||
        pair->slots[1].ptr != g_JSWellKnown.arrayLengthSetter)
        return nullptr;
    return JS_ElementStoreOf(object);
}

// The store of an Array whose own "length" is still the library's accessor:
// reading and writing that length is the getter's and setter's work on the
// store, done here without the two calls.
inline ZxObjectBase* LengthStore(ZxObjectBase* object)
{
    constexpr int32_t kPlainArray = static_cast<int32_t>(JsClassMark::kArray) | kJsMarkLibraryLength;
    if ((object->modelMarks & (kJsClassMarkBits | kJsMarkLibraryLength)) == kPlainArray)
        return JS_ElementStoreOf(object);
    return LengthStoreByName(object);
}

// An Array with the library's length that takes new elements, told by its
// marks alone.
inline bool IsPlainExtensibleArray(const ZxObjectBase* object)
{
    constexpr int32_t kMarks = kJsClassMarkBits | kJsMarkLibraryLength | kJsMarkExtensible;
    constexpr int32_t kPlainArray =
        static_cast<int32_t>(JsClassMark::kArray) | kJsMarkLibraryLength | kJsMarkExtensible;
    return (object->modelMarks & kMarks) == kPlainArray;
}

// LengthStore of an extensible Array, the one that takes a push straight
// into its store: the marks of the common case tell it in one test.
inline ZxObjectBase* ExtensibleLengthStore(ZxObjectBase* object)
{
    if (IsPlainExtensibleArray(object)) return JS_ElementStoreOf(object);
    ZxObjectBase* store = LengthStoreByName(object);
    return store != nullptr && JS_IsExtensible(object) ? store : nullptr;
}

// The "length" of an array-like through the runner's unsigned conversion;
// false with an exception in flight.
bool ReadLength(ZxObjectBase* object, uint32_t* length)
{
    if (const ZxObjectBase* store = LengthStore(object))
    {
        *length = static_cast<uint32_t>(store->slotCount);
        return true;
    }
    UnitValue value;
    JS_Get(object, &value, "length");
    if (JS_ExceptionUnwinding()) return false;
    if (value.Kind() == VALUE_KIND_UNSET) value = ScriptValue::Undefined();
    *length = ZXGU32(&value, 0);
    return !JS_ExceptionUnwinding();
}

void GetIndex(ZxObjectBase* object, uint32_t index, ScriptValue* out)
{
    JS_Get(object, out, IndexName(index).text);
}

bool HasIndex(ZxObjectBase* object, uint32_t index)
{
    UnitValue found;
    JS_GetProperty(object, &found, IndexName(index).text);
    return !JS_IsAbsent(found);
}

void PutIndex(ZxObjectBase* object, uint32_t index, const ScriptValue& value)
{
    JS_Put(object, value, IndexName(index).text, false);
}

// False when the delete threw: an element that is not configurable (of a
// sealed or frozen array) ends the function that asked for it.
bool DeleteIndex(ZxObjectBase* object, uint32_t index)
{
    UnitValue answer;
    JS_DefaultDelete(object, &answer, IndexName(index).text, true);
    return !JS_ExceptionUnwinding();
}

void PutLength(ZxObjectBase* object, double length)
{
    if (ZxObjectBase* store = LengthStore(object))
    {
        if (!JS_ElementStoreResize(store, static_cast<uint32_t>(length))) JS_ThrowRangeError(kLengthTooLarge);
        return;
    }
    JS_Put(object, ScriptValue::Real(length), "length", false);
}

// Moves the element at `from` to `to`, or deletes `to` when `from` is absent;
// false as DeleteIndex.
bool MoveIndex(ZxObjectBase* object, uint32_t from, uint32_t to)
{
    if (!HasIndex(object, from)) return DeleteIndex(object, to);
    UnitValue value;
    GetIndex(object, from, &value);
    PutIndex(object, to, value);
    return true;
}

// An integer argument of slice and splice through the runner's integer
// conversion; a missing one reads as 0 rather than as a conversion error.
int64_t IntegerArgument(int argc, ScriptValue* args, int index)
{
    return index < argc ? ZXGI32(args, index) : 0;
}

// A start or end position against the length, as slice and splice read it.
uint32_t RelativeIndex(int64_t relative, uint32_t length)
{
    if (relative < 0) return static_cast<uint32_t>(std::max<int64_t>(length + relative, 0));
    return static_cast<uint32_t>(std::min<int64_t>(relative, length));
}

// The self of a generic function; null (with a TypeError) for no object.
ZxObjectBase* GenericSelf(CInstance* self)
{
    ZxObjectBase* object = JS_ObjectOfSelf(self);
    if (object == nullptr) JS_ThrowTypeError("NoMessage");
    return object;
}

// The element store of a store-based function's self. Anything but an Array
// has none, and gets a TypeError instead of a read of a missing store.
ZxObjectBase* StoreOf(CInstance* self, const char* function)
{
    ZxObjectBase* store = SelfStore(self);
    if (store == nullptr)
        JS_ThrowTypeError(
            (std::string("Array.prototype.") + function + " called on an object that is not an Array")
                .c_str());
    return store;
}

// ---- constructor ----

void Array_Call(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.Free();
    if (argc == 1)
    {
        const uint32_t count = ZXGU32(args, 0);
        if (count > kJsMaxArrayLength)
        {
            result = ScriptValue::Undefined();
            JS_ThrowRangeError(kLengthTooLarge);
            return;
        }
        JS_NewArray(result, static_cast<int32_t>(count));
        return;
    }
    JS_NewArray(result, 0);
    ZxObjectBase* store = JS_ElementStoreOf(result.obj);
    for (int i = 0; i < argc; ++i)
        JS_ElementStoreSet(store, i, args[i]);
}

void Array_Construct(ScriptValue& result, ZxObjectBase*, CInstance* other, int argc, ScriptValue* args)
{
    Array_Call(result, nullptr, other, argc, args);
}

void Array_isArray(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const ZxObjectBase* object = argc > 0 ? JS_ObjectOrNull(args[0]) : nullptr;
    result.SetBool(object != nullptr && JS_HasClass(object, "Array"));
}

// ---- text forms ----

// The joined text of the elements; false with an exception in flight.
// `convert` turns one present element into its text.
template <typename Convert>
bool JoinElements(ZxObjectBase* object, const char* separator, Convert convert, std::string* text)
{
    uint32_t length = 0;
    if (!ReadLength(object, &length)) return false;
    bool previousAbsent = false;
    for (uint32_t k = 0; k < length; ++k)
    {
        if (k > 0 && !previousAbsent) *text += separator;
        UnitValue element;
        GetIndex(object, k, &element);
        if (JS_ExceptionUnwinding()) return false;
        const ValueKind kind = element.Kind();
        previousAbsent = kind == VALUE_KIND_UNSET;
        if (kind == VALUE_KIND_UNSET || kind == VALUE_KIND_UNDEFINED || kind == VALUE_KIND_NULL) continue;
        if (!convert(element, text)) return false;
    }
    return true;
}

// ToString of a value appended to `text`; false as JS_ToText.
bool AppendText(const ScriptValue& value, const char* error, std::string* text)
{
    std::string converted;
    if (!JS_ToText(value, error, &converted)) return false;
    *text += converted;
    return true;
}

void Array_join(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = GenericSelf(self);
    if (object == nullptr) return;
    std::string separator = ",";
    if (argc > 0)
    {
        separator.clear();
        if (!AppendText(args[0], "Array.join : toString on seperator caused exception", &separator)) return;
    }
    std::string text;
    auto convert = [](const ScriptValue& element, std::string* out)
    { return AppendText(element, "Array.join : toString on element caused exception", out); };
    if (JoinElements(object, separator.c_str(), convert, &text)) result.SetString(text.c_str());
}

void Array_toLocaleString(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    ZxObjectBase* object = GenericSelf(self);
    if (object == nullptr) return;
    auto convert = [](const ScriptValue& element, std::string* out)
    {
        UnitValue wrapped;
        if (F_JS_ToObject(&wrapped, element) != 0 || wrapped.Kind() != VALUE_KIND_OBJECT)
        {
            JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
            return false;
        }
        UnitValue function;
        JS_Get(wrapped.obj, &function, "toLocaleString");
        if (JS_ExceptionUnwinding()) return false;
        if (!JS_IsCallable(function)) return true;
        UnitValue text;
        if (JS_CallValue(wrapped.obj, &text, function, 0, nullptr) == 2) return false;
        const char* appended = ZXGS(&text, 0);
        *out += appended != nullptr ? appended : "";
        return true;
    };
    std::string text;
    if (JoinElements(object, ",", convert, &text)) result.SetString(text.c_str());
}

void Array_toString(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    ZxObjectBase* object = GenericSelf(self);
    if (object == nullptr) return;
    UnitValue join;
    JS_Get(object, &join, "join");
    if (JS_ExceptionUnwinding()) return;
    if (JS_IsCallable(join))
    {
        JS_CallValue(object, &result, join, 0, nullptr);
        return;
    }
    UnitValue objectToString;
    JS_Get(g_JSWellKnown.objectPrototype, &objectToString, "toString");
    JS_CallValue(object, &result, objectToString, 0, nullptr);
}

// ---- generic functions ----

void Array_pop(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    ZxObjectBase* object = GenericSelf(self);
    uint32_t length = 0;
    if (object == nullptr || !ReadLength(object, &length)) return;
    result.Free();
    result = ScriptValue::Undefined();
    if (length == 0) return;
    GetIndex(object, length - 1, &result);
    if (result.Kind() == VALUE_KIND_UNSET) result = ScriptValue::Undefined();
    if (!DeleteIndex(object, length - 1)) return;
    PutLength(object, length - 1);
}

// [[Put]] of the index just past an Array's store: an Array answers every
// index as its own (undefined past the end), so no prototype is asked, and
// the put is a new element at the end whenever the array is extensible.
bool AppendToStore(ZxObjectBase* object, ZxObjectBase* store, const ScriptValue& value)
{
    return JS_IsExtensible(object) && JS_ElementStoreAppend(store, value);
}

// The arguments of push appended straight to an extensible Array's store:
// its "length" is the store's count, and each put is a new element at the
// end. Nothing here runs script, so the store and the array's extensibility
// stay as they were found. Answers how many were taken (those the capacity
// holds: the rest, and the store's growth, are left to the generic puts)
// and the count they make.
int AppendArguments(ZxObjectBase* object, int argc, const ScriptValue* args, uint32_t* count)
{
    ZxObjectBase* store = ExtensibleLengthStore(object);
    if (store == nullptr) return 0;
    int taken = 0;
    while (taken < argc && JS_ElementStoreAppendWithin(store, args[taken]))
        ++taken;
    *count = static_cast<uint32_t>(store->slotCount);
    return taken;
}

// What push does past the appends to the store: the puts of the remaining
// arguments (from `taken` on) and of "length", each through [[Put]]. Kept
// apart from the common push so that push stays a short routine.
[[gnu::noinline]] void PushByPut(ScriptValue& result, ZxObjectBase* object, int taken, int argc,
                                 ScriptValue* args)
{
    uint32_t length = 0;
    if (!ReadLength(object, &length)) return;
    double count = length;
    for (int i = taken; i < argc; ++i, ++count)
    {
        ZxObjectBase* store = LengthStore(object);
        const bool atEnd = store != nullptr && count == store->slotCount;
        if (!atEnd || !AppendToStore(object, store, args[i]))
            PutIndex(object, static_cast<uint32_t>(count), args[i]);
    }
    PutLength(object, count);
    result.SetReal(count);
}

// Whether a value holds a text or array that a copy of it shares.
bool PushArgumentSharesContent(const ScriptValue& value)
{
    const ValueKind kind = value.Kind();
    return kind == VALUE_KIND_STRING || kind == VALUE_KIND_ARRAY;
}

// push past its common case: some arguments the store cannot hold, an array
// that is not plain, or a count past the length limit. Apart from push so
// that push itself stays a routine without a frame.
[[gnu::noinline]] void PushInGeneral(ScriptValue& result, CInstance* self, int argc, ScriptValue* args)
{
    ZxObjectBase* object = GenericSelf(self);
    if (object == nullptr) return;
    uint32_t appended = 0;
    const int taken = AppendArguments(object, argc, args, &appended);
    if (taken == argc && taken > 0)
    {
        // The final put of "length" to the count the store already has.
        if (appended > kJsMaxArrayLength) JS_ThrowRangeError(kLengthTooLarge);
        result.SetReal(appended);
        return;
    }
    PushByPut(result, object, taken, argc, args);
}

// The common push: one argument that holds no shared text or array, onto a
// plain extensible Array (told by its marks alone) whose store has room
// within the length limit. The element is written and the count it makes is
// the result, which is what the puts of the index and of "length" come to
// there. Nothing here calls out, so the routine needs no frame.
void Array_push(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    const ZxObjectBase* object = JS_ObjectOfSelf(self);
    ZxObjectBase* store = object != nullptr && argc == 1 && IsPlainExtensibleArray(object)
                              ? JS_ElementStoreOf(object)
                              : nullptr;
    if (store == nullptr || store->slotCount >= store->slotCapacity ||
        store->slotCount >= static_cast<int32_t>(kJsMaxArrayLength) || PushArgumentSharesContent(args[0]) ||
        result.NeedsRelease())
    {
        PushInGeneral(result, self, argc, args);
        return;
    }
    // A slot past the count holds nothing to release (JS_ElementStoreResize).
    ScriptValue& element = store->slots[store->slotCount];
    element.v64 = args[0].v64;
    element.flags = kElementStoreFlags;
    element.kind = args[0].kind;
    store->slotCount += 1;
    result.SetReal(store->slotCount);
}

void Array_shift(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    ZxObjectBase* object = GenericSelf(self);
    uint32_t length = 0;
    if (object == nullptr || !ReadLength(object, &length)) return;
    result.Free();
    result = ScriptValue::Undefined();
    if (length == 0)
    {
        PutLength(object, 0);
        return;
    }
    GetIndex(object, 0, &result);
    if (result.Kind() == VALUE_KIND_UNSET) result = ScriptValue::Undefined();
    for (uint32_t k = 1; k < length; ++k)
    {
        if (!MoveIndex(object, k, k - 1)) return;
    }
    if (!DeleteIndex(object, length - 1)) return;
    PutLength(object, length - 1);
}

void Array_reverse(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue*)
{
    ZxObjectBase* object = GenericSelf(self);
    uint32_t length = 0;
    if (object == nullptr || !ReadLength(object, &length)) return;
    for (uint32_t lower = 0; lower < length / 2; ++lower)
    {
        const uint32_t upper = length - 1 - lower;
        UnitValue lowerValue;
        UnitValue upperValue;
        GetIndex(object, lower, &lowerValue);
        GetIndex(object, upper, &upperValue);
        const bool lowerExists = HasIndex(object, lower);
        const bool upperExists = HasIndex(object, upper);
        if (upperExists) PutIndex(object, lower, upperValue);
        if (lowerExists) PutIndex(object, upper, lowerValue);
        if (lowerExists && !upperExists && !DeleteIndex(object, lower)) return;
        if (upperExists && !lowerExists && !DeleteIndex(object, upper)) return;
    }
    result.SetObject(object);
}

// A copy of a value defined on the new array A under `n` with flags 7 added.
void DefineOnResult(ZxObjectBase* array, uint32_t n, const ScriptValue& value)
{
    ScriptValue descriptor = value;
    descriptor.flags |= kAllAttributes;
    JS_DefineOwnProperty(array, IndexName(n).text, descriptor, false);
    descriptor.Free();
}

void Array_slice(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = GenericSelf(self);
    uint32_t length = 0;
    if (object == nullptr || !ReadLength(object, &length)) return;
    UnitValue array;
    JS_NewArray(array, 0);
    uint32_t k = RelativeIndex(IntegerArgument(argc, args, 0), length);
    const uint32_t final = argc > 1 ? RelativeIndex(IntegerArgument(argc, args, 1), length) : length;
    for (uint32_t n = 0; k < final; ++k, ++n)
    {
        if (!HasIndex(object, k)) continue;
        UnitValue value;
        GetIndex(object, k, &value);
        DefineOnResult(array.obj, n, value);
    }
    result.Free();
    result = array;
}

void Array_splice(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* object = GenericSelf(self);
    uint32_t length = 0;
    if (object == nullptr || !ReadLength(object, &length)) return;
    UnitValue array;
    JS_NewArray(array, 0);
    const uint32_t start = RelativeIndex(IntegerArgument(argc, args, 0), length);
    const int64_t asked = IntegerArgument(argc, args, 1);
    const auto deleteCount =
        static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(asked, 0), int64_t{length} - start));
    for (uint32_t k = 0; k < deleteCount; ++k)
    {
        if (!HasIndex(object, start + k)) continue;
        UnitValue value;
        GetIndex(object, start + k, &value);
        DefineOnResult(array.obj, k, value);
    }
    const uint32_t items = argc > 2 ? static_cast<uint32_t>(argc - 2) : 0;
    if (items < deleteCount)
    {
        for (uint32_t k = start; k < length - deleteCount; ++k)
        {
            if (!MoveIndex(object, k + deleteCount, k + items)) return;
        }
        for (uint32_t k = length; k > length - deleteCount + items; --k)
        {
            if (!DeleteIndex(object, k - 1)) return;
        }
    }
    else if (items > deleteCount)
    {
        for (uint32_t k = length - deleteCount; k > start; --k)
        {
            if (!MoveIndex(object, k + deleteCount - 1, k + items - 1)) return;
        }
    }
    for (uint32_t i = 0; i < items; ++i)
        PutIndex(object, start + i, args[i + 2]);
    PutLength(object, static_cast<double>(length) - deleteCount + items);
    result.Free();
    result = array;
}

void Array_concat(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    UnitValue array;
    JS_NewArray(array, 0);
    ZxObjectBase* target = JS_ElementStoreOf(array.obj);
    int32_t n = 0;
    for (int i = -1; i < argc; ++i)
    {
        ZxObjectBase* selfObject = JS_ObjectOfSelf(self);
        const ScriptValue item = i >= 0                  ? ShallowCopy(args[i])
                                 : selfObject != nullptr ? ScriptValue::Object(selfObject)
                                                         : ScriptValue::Undefined();
        const ZxObjectBase* itemObject = JS_ObjectOrNull(item);
        const ZxObjectBase* store = itemObject != nullptr && JS_HasClass(itemObject, "Array")
                                        ? JS_ElementStoreOf(itemObject)
                                        : nullptr;
        if (store != nullptr)
        {
            for (int32_t k = 0; k < store->slotCount; ++k)
            {
                if (!JS_IsAbsent(store->slots[k])) JS_ElementStoreSet(target, n++, store->slots[k]);
            }
            continue;
        }
        std::string text;
        if (!AppendText(item, "Array.concat : toString on element caused exception", &text)) return;
        const UnitValue converted(text.c_str());
        JS_ElementStoreSet(target, n++, converted);
    }
    result.Free();
    result = array;
}

// ---- sort ----

constexpr int kSortThrew = -4;
constexpr int kSortConversionFailed = -5;
// A comparison left fewer elements than the range being sorted: the sort
// stops there, as a further swap would carry a live element past the count
// (where neither the collector nor a release sees it).
constexpr int kSortStoreShrank = -6;

int CompareDefault(const ScriptValue& a, const ScriptValue& b)
{
    if (a.Kind() == VALUE_KIND_UNDEFINED) return 1;
    if (b.Kind() == VALUE_KIND_UNDEFINED) return -1;
    UnitValue textA;
    UnitValue textB;
    for (auto [value, text] : {std::pair{&a, &textA}, std::pair{&b, &textB}})
    {
        const int code = F_JS_ToString(text, *value);
        if (code == 2 || JS_ExceptionUnwinding()) return kSortThrew;
        if (code != 0) return kSortConversionFailed;
    }
    const int order = std::strcmp(textA.GetText() != nullptr ? textA.GetText() : "",
                                  textB.GetText() != nullptr ? textB.GetText() : "");
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// A comparator's answer read as a 32-bit integer: NaN and values outside the
// range read as the smallest one, so 3e9 counts as negative.
int32_t ComparatorInteger(const ScriptValue& answer)
{
    const ValueKind kind = answer.Kind();
    const double d = kind == VALUE_KIND_REAL || kind == VALUE_KIND_BOOL ? answer.real
                     : JS_IsNumberKind(answer)                          ? JS_NumberOf(answer)
                                                                        : std::nan("");
    const double whole = std::trunc(d);
    if (!(whole >= INT32_MIN && whole <= INT32_MAX)) return INT32_MIN;
    return static_cast<int32_t>(whole);
}

struct SortContext
{
    ZxObjectBase* comparefn = nullptr;

    int Compare(const ScriptValue& a, const ScriptValue& b) const
    {
        if (comparefn == nullptr) return CompareDefault(a, b);
        UnitValue arguments[2] = {a, b};
        UnitValue answer;
        if (JS_CallFunctionObject(nullptr, &answer, comparefn, 2, arguments) == 2) return kSortThrew;
        const int32_t r = ComparatorInteger(answer);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }

    // The quicksort over the elements the store held when it began; answers
    // 0, or the code that ended it. A comparison runs script code that may
    // grow the store (moving its block) or release elements, so it gets
    // copies and the block is read again after it; the block never shrinks,
    // so the indices stay inside it.
    int Sort(ZxObjectBase* store, int32_t lo, int32_t hi) const
    {
        if (lo >= hi) return 0;
        SharedArray_SwapValues(store->slots[lo], store->slots[(lo + hi) / 2]);
        int32_t last = lo;
        for (int32_t i = lo + 1; i <= hi; ++i)
        {
            const UnitValue element = store->slots[i];
            const UnitValue pivot = store->slots[lo];
            const int r = Compare(element, pivot);
            if (r == kSortThrew || r == kSortConversionFailed) return r;
            if (store->slotCount <= hi) return kSortStoreShrank;
            if (r < 0) SharedArray_SwapValues(store->slots[++last], store->slots[i]);
        }
        SharedArray_SwapValues(store->slots[lo], store->slots[last]);
        const int left = Sort(store, lo, last - 1);
        return left != 0 ? left : Sort(store, last + 1, hi);
    }
};

void Array_sort(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* store = StoreOf(self, "sort");
    if (store == nullptr) return;
    SortContext context;
    if (argc > 0)
    {
        if (!JS_IsCallable(args[0]))
        {
            JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
            return;
        }
        context.comparefn = args[0].obj;
    }
    const int code = context.Sort(store, 0, store->slotCount - 1);
    if (code == kSortThrew) return;
    if (code == kSortConversionFailed)
    {
        JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
        return;
    }
    result.SetObject(JS_ObjectOfSelf(self));
}

// ---- store-based functions ----

// A start position read as a real and cut to 32 bits, as indexOf and
// lastIndexOf take it; NaN and the infinities read as 0.
int64_t WrappedStart(const ScriptValue& argument, bool asSigned)
{
    const double d = JS_NumberOf(argument);
    if (!std::isfinite(d)) return 0;
    const auto low = static_cast<uint32_t>(static_cast<int64_t>(std::fmod(std::trunc(d), 4294967296.0)));
    return asSigned ? int64_t{static_cast<int32_t>(low)} : int64_t{low};
}

void Array_unshift(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* store = StoreOf(self, "unshift");
    if (store == nullptr) return;
    const int32_t count = store->slotCount;
    const int64_t total = int64_t{count} + argc;
    if (argc > 0)
    {
        if (total > kJsMaxArrayLength)
        {
            JS_ThrowRangeError(kLengthTooLarge);
            return;
        }
        JS_ElementStoreResize(store, static_cast<uint32_t>(total));
        for (int32_t k = count - 1; k >= 0; --k)
            SharedArray_SwapValues(store->slots[k + argc], store->slots[k]);
        for (int i = 0; i < argc; ++i)
            store->slots[i] = args[i];
    }
    result.SetReal(static_cast<double>(total));
}

void Array_indexOf(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    const ZxObjectBase* store = StoreOf(self, "indexOf");
    if (store == nullptr) return;
    result.SetReal(-1);
    const ScriptValue& search = JS_Argument(argc, args, 0);
    // A negative start reads as a huge unsigned one, so it finds nothing.
    const int64_t from = argc > 1 ? WrappedStart(args[1], false) : 0;
    for (int64_t i = from; i < store->slotCount; ++i)
    {
        if (JS_StrictEquals(store->slots[i], search))
        {
            result.SetReal(static_cast<double>(i));
            return;
        }
    }
}

void Array_lastIndexOf(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    const ZxObjectBase* store = StoreOf(self, "lastIndexOf");
    if (store == nullptr) return;
    result.SetReal(-1);
    const ScriptValue& search = JS_Argument(argc, args, 0);
    int64_t from = store->slotCount - 1;
    if (argc > 1) from = std::min(WrappedStart(args[1], true), from);
    for (int64_t i = from; i >= 0; --i)
    {
        if (JS_StrictEquals(store->slots[i], search))
        {
            result.SetReal(static_cast<double>(i));
            return;
        }
    }
}

// The iteration functions, told apart by what they make of the answers.
enum class Iteration
{
    kEvery,
    kSome,
    kForEach,
    kMap,
    kFilter,
};

struct IterationInfo
{
    const char* name;
};
constexpr IterationInfo kIterations[] = {{"every"}, {"some"}, {"forEach"}, {"map"}, {"filter"}};

// The callback of an iteration function and the element store it walks;
// null, with a TypeError, when self has no store or the callback cannot be
// called.
ZxObjectBase* IterationCallback(CInstance* self, int argc, ScriptValue* args, const char* name,
                                ZxObjectBase** store)
{
    *store = StoreOf(self, name);
    if (*store == nullptr) return nullptr;
    if (argc < 1 || !JS_IsCallable(args[0]))
    {
        JS_ThrowTypeError(
            (std::string("Could not call comparison function from Array.prototype.") + name).c_str());
        return nullptr;
    }
    return args[0].obj;
}

template <Iteration Kind>
void Array_iterate(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* store = nullptr;
    ZxObjectBase* callback =
        IterationCallback(self, argc, args, kIterations[static_cast<int>(Kind)].name, &store);
    if (callback == nullptr) return;
    ZxObjectBase* thisObject = argc > 1 ? JS_ObjectOrNull(args[1]) : nullptr;
    UnitValue made;
    if (Kind == Iteration::kMap || Kind == Iteration::kFilter) JS_NewArray(made, 0);
    const int32_t count = store->slotCount;
    for (int32_t k = 0; k < count; ++k)
    {
        // A callback may shrink the array; a vanished element reads as absent.
        // The callback gets a copy, which stays valid whatever it does.
        const UnitValue element = k < store->slotCount ? store->slots[k] : ScriptValue::Unset();
        if (JS_IsAbsent(element))
        {
            if (Kind == Iteration::kMap) JS_ElementStoreSet(JS_ElementStoreOf(made.obj), k, element);
            continue;
        }
        UnitValue arguments[3] = {element, UnitValue(k), ScriptValue::Object(JS_ObjectOfSelf(self))};
        UnitValue answer;
        if (JS_CallFunctionObject(thisObject, &answer, callback, 3, arguments) == 2) return;
        const bool truth = JS_ToBoolean(answer);
        if (Kind == Iteration::kEvery && !truth)
        {
            result.SetBool(false);
            return;
        }
        if (Kind == Iteration::kSome && truth)
        {
            result.SetBool(true);
            return;
        }
        if (Kind == Iteration::kMap) JS_ElementStoreSet(JS_ElementStoreOf(made.obj), k, answer);
        if (Kind == Iteration::kFilter && truth)
        {
            ZxObjectBase* target = JS_ElementStoreOf(made.obj);
            JS_ElementStoreSet(target, target->slotCount, element);
        }
    }
    result.Free();
    if (Kind == Iteration::kEvery) result = ScriptValue::Bool(true);
    if (Kind == Iteration::kSome) result = ScriptValue::Bool(false);
    if (Kind == Iteration::kForEach) result = ScriptValue::Undefined();
    if (Kind == Iteration::kMap || Kind == Iteration::kFilter) result = made;
}

template <bool Right>
void Array_reduce(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    ZxObjectBase* store = nullptr;
    ZxObjectBase* callback = IterationCallback(self, argc, args, Right ? "reduceRight" : "reduce", &store);
    if (callback == nullptr) return;
    const int32_t count = store->slotCount;
    const int32_t step = Right ? -1 : 1;
    int32_t k = Right ? count - 1 : 0;
    UnitValue accumulator;
    if (argc > 1)
    {
        accumulator = args[1];
    }
    else
    {
        accumulator = count > 0 ? store->slots[k] : ScriptValue::Undefined();
        k += step;
    }
    for (; k >= 0 && k < count; k += step)
    {
        if (k >= store->slotCount || JS_IsAbsent(store->slots[k])) continue;
        UnitValue arguments[4] = {accumulator, store->slots[k], UnitValue(k),
                                  ScriptValue::Object(JS_ObjectOfSelf(self))};
        UnitValue answer;
        if (JS_CallFunctionObject(nullptr, &answer, callback, 4, arguments) == 2) return;
        accumulator = answer;
    }
    result.Free();
    result = accumulator;
}

constexpr JsNativeEntry kArrayPrototypeFunctions[] = {
    {"toString", Array_toString, 0},
    {"toLocaleString", Array_toLocaleString, 0},
    {"concat", Array_concat, 1},
    {"join", Array_join, 0},
    {"pop", Array_pop, 0},
    {"push", Array_push, 1},
    {"reverse", Array_reverse, 0},
    {"shift", Array_shift, 0},
    {"slice", Array_slice, 2},
    {"sort", Array_sort, 1},
    {"splice", Array_splice, 2},
    {"unshift", Array_unshift, 1},
    {"indexOf", Array_indexOf, 1},
    {"lastIndexOf", Array_lastIndexOf, 1},
    {"every", Array_iterate<Iteration::kEvery>, 1},
    {"some", Array_iterate<Iteration::kSome>, 1},
    {"forEach", Array_iterate<Iteration::kForEach>, 1},
    {"map", Array_iterate<Iteration::kMap>, 1},
    {"filter", Array_iterate<Iteration::kFilter>, 1},
    {"reduce", Array_reduce<false>, 1},
    {"reduceRight", Array_reduce<true>, 1},
};

} // namespace

void JS_Array_Init()
{
    g_JSWellKnown.arrayLengthGetter = JS_NewNativeFunction(LengthGetter, 0, false);
    g_JSWellKnown.arrayLengthSetter = JS_NewNativeFunction(LengthSetter, 0, false);

    ZxObjectBase* prototype = JS_NewClassObject("[[Array]]");
    g_JSWellKnown.arrayPrototype = prototype;
    JS_AddNativeFunctions(prototype, kArrayPrototypeFunctions, kJsWritableConfigurable);

    ZxObjectBase* constructor = JS_NewNativeFunction(Array_Call, 0, false);
    JS_SetInternalRoutine(constructor, js_names::kConstruct, Array_Construct);
    JS_AddNativeFunction(constructor, "isArray", Array_isArray, 0, kJsNoAttributes);
    prototype->AddObjectProperty("constructor", constructor, kJsNoAttributes);
    JS_SetSlotZero(constructor, prototype, kJsNoAttributes);
    // The accessor functions are shared by every Array; internal entries of
    // the constructor keep them reachable for the collector.
    constructor->AddObjectProperty("[[LengthGetter]]", g_JSWellKnown.arrayLengthGetter, 0);
    constructor->AddObjectProperty("[[LengthSetter]]", g_JSWellKnown.arrayLengthSetter, 0);
    JS_AddGlobal("Array", constructor);
}
