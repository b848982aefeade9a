#pragma once
// The one value type of the scripting language. Variables, instance and
// global slots, arguments and results, array elements, data-structure
// contents and saved games all hold ScriptValue records.
//
// A ScriptValue is a plain 16-byte record: an 8-byte payload, a flags word and
// a kind word. It has no destructor on purpose: values live in zero-filled
// manager blocks (slots, array rows, lists) and are released explicitly with
// Free() or Clear(). Copies share strings and arrays by reference count; a
// moved-from value is left undefined and holds nothing, so assigning an
// operator's result (`x = a + b`) leaks nothing.
//
// What a value holds has its own header: core/SharedString.h (strings),
// core/ScriptArray.h (arrays); its text form is in core/ValueText.h.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

class ZxObjectBase;
struct SharedString;
struct SharedArray;
struct ScriptValue;
class IBuffer;

// Low 24 bits of the kind word. Only kinds 0 to 3 can own memory.
enum ValueKind : uint32_t
{
    VALUE_KIND_REAL = 0,
    VALUE_KIND_STRING = 1,
    VALUE_KIND_ARRAY = 2,
    VALUE_KIND_POINTER = 3,
    VALUE_KIND_VEC3 = 4,
    VALUE_KIND_UNDEFINED = 5,
    VALUE_KIND_OBJECT = 6,
    VALUE_KIND_INT32 = 7,
    VALUE_KIND_VEC4 = 8,
    VALUE_KIND_MATRIX = 9,
    VALUE_KIND_INT64 = 10,
    VALUE_KIND_ACCESSOR = 11,
    VALUE_KIND_NULL = 12,
    VALUE_KIND_BOOL = 13,
    VALUE_KIND_ITERATOR = 14,
    VALUE_KIND_UNSET = 0x00ffffff, // a slot or property never assigned
};

// The kind proper; the upper 8 bits of the kind word are marks kept by the
// data structures (bits 30 and 31: nested list or map entry).
constexpr uint32_t VALUE_KIND_MASK = 0x00ffffffu;
// The release test every owner uses: kinds 0 to 3 (marks ignored).
constexpr uint32_t VALUE_KIND_RELEASE_MASK = 0x00fffffcu;

enum ValueFlags : uint32_t
{
    VALUE_FLAG_ENUMERABLE = 1,
    VALUE_FLAG_CONFIGURABLE = 2,
    VALUE_FLAG_WRITABLE = 4,
    VALUE_FLAG_OWNED = 8, // the pointer payload is deleted with the value
};
// Flags of a newly made variable.
constexpr uint32_t VALUE_FLAGS_NEW_VARIABLE =
    VALUE_FLAG_ENUMERABLE | VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE;

// Array index meaning "no element: the whole value".
constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;

// A pointed-to object that a value can own (VALUE_FLAG_OWNED): deleted through
// its virtual destructor when the owning value is released.
class ScriptOwnedObject
{
  public:
    virtual ~ScriptOwnedObject() = default;
};

struct ScriptValue
{
    union
    {
        double real; // real, bool
        int32_t v32; // int32
        int64_t v64; // int64
        void* ptr;   // pointer, accessor, iterator
        SharedString* str;
        SharedArray* arr;
        ZxObjectBase* obj;
    };
    uint32_t flags;
    uint32_t kind;

    // ---- making values (flags 0 unless told otherwise) ----
    ScriptValue() : v64(0), flags(0), kind(VALUE_KIND_UNDEFINED) {}
    ScriptValue(const ScriptValue& source);
    ScriptValue(ScriptValue&& source) noexcept;
    ScriptValue& operator=(const ScriptValue& source);
    ScriptValue& operator=(ScriptValue&& source) noexcept;

    static ScriptValue Real(double value);
    static ScriptValue Bool(bool value); // kind bool, payload 0.0 or 1.0
    static ScriptValue Int32(int32_t value);
    static ScriptValue Int64(int64_t value);
    static ScriptValue Pointer(void* pointer);
    // Takes ownership: the object is deleted when the value is released.
    static ScriptValue OwnedPointer(ScriptOwnedObject* object);
    static ScriptValue Object(ZxObjectBase* object);
    static ScriptValue Undefined();
    static ScriptValue Null();
    static ScriptValue Unset();
    static ScriptValue String(const char* text); // a new holder with a copy

    // ---- kind ----
    ValueKind Kind() const { return static_cast<ValueKind>(kind & VALUE_KIND_MASK); }
    bool OwnsMemory() const { return (kind & VALUE_KIND_RELEASE_MASK) == 0; }

    // ---- ownership ----
    // Releases what the value owns; kind and flags stay as they are.
    void Free();
    // Free, then flags 0, kind undefined, payload 0.
    void Clear();

    // Setters release the old content and keep the flags word (the owned mark
    // excepted, which only OwnedPointer/SetOwnedPointer set).
    void SetReal(double value);
    void SetBool(bool value);
    void SetInt64(int64_t value);
    void SetPointer(void* pointer);
    void SetOwnedPointer(ScriptOwnedObject* object);
    void SetObject(ZxObjectBase* object);
    void SetUndefined();
    void SetNull();

    // ---- strings ----
    // Free, flags 0, then a new holder with a copy of text (null: null text).
    void SetString(const char* text);
    // The same without releasing and without touching flags (empty values).
    void MakeString(const char* text);
    // Free, flags 0, then a new holder with its own copy of holder's text.
    void SetStringCopy(const SharedString* holder);
    // The text of a string value; null for other kinds or a null holder.
    const char* GetText() const;

    // ---- arrays ----
    // Element i for reading (compiled code). A non-array or a bad index raises
    // the runtime error and answers a scratch value whose writes are discarded.
    ScriptValue& operator[](int32_t index);
    // Element i for writing: copy-on-write, exact growth. A negative row or
    // column records g_ArrayIndexError and answers the discard scratch.
    ScriptValue& ElementForWrite(int32_t index);
    // Copies source (ARRAY_INDEX_NONE) or its element into destination;
    // false, with destination real 0.0, when the element does not exist.
    static bool GetIndexed(ScriptValue& destination, ScriptValue& source, int32_t index);
    // Assigns source to destination (ARRAY_INDEX_NONE) or to its element.
    static void SetIndexed(ScriptValue& destination, const ScriptValue& source, int32_t index);
    // The value (holding nothing to release) becomes a one-row array of reals.
    void MakeRealArray(int32_t count, const double* values);
    void MakeRealArray(std::initializer_list<double> values);

    // ---- arithmetic (compiled code) ----
    ScriptValue operator+(const ScriptValue& right) const;
    ScriptValue operator+(int right) const;
    ScriptValue operator+(double right) const;
    ScriptValue operator-(const ScriptValue& right) const;
    ScriptValue operator-(int right) const;
    ScriptValue operator-(double right) const;
    ScriptValue operator*(const ScriptValue& right) const;
    ScriptValue operator*(double right) const;
    ScriptValue operator/(const ScriptValue& right) const;
    ScriptValue operator/(double right) const;
    ScriptValue& operator+=(const ScriptValue& right);
    ScriptValue& operator+=(int right);
    ScriptValue& operator+=(double right);
    ScriptValue& operator-=(const ScriptValue& right);
    ScriptValue& operator-=(int right);
    ScriptValue& operator-=(double right);
    ScriptValue& operator*=(const ScriptValue& right);
    ScriptValue& operator*=(double right);
    ScriptValue& operator/=(const ScriptValue& right);
    ScriptValue& operator/=(double right);

    // ---- comparison, hashing, text ----
    // Exact-kind equality (map and variable-list keys); reals within g_MathEpsilon.
    static bool Equals(const ScriptValue& a, const ScriptValue& b);
    // Three-way order across kinds: -1, 0 or 1.
    static int Compare(const ScriptValue& a, const ScriptValue& b, double epsilon);
    // Key hash of variable lists and maps.
    uint32_t Hash() const;
    // Appends the value's text at `cursor` of a growing manager block
    // (base, capacity), leaving cursor on the terminating NUL.
    static void ToText(char*& cursor, char*& base, int32_t& capacity, const ScriptValue& value);

    // ---- byte form in buffers (data/ValueSerialise.cpp, beside the buffers) ----
    // Appends the value at the buffer's position.
    void WriteToBuffer(IBuffer* buffer) const;
    // Reads one value at the position into this value, which must hold
    // nothing to release; damaged counts end the read safely.
    void ReadFromBuffer(IBuffer* buffer);

    // True when Free would release something: a string, an array or an owned pointer.
    bool NeedsRelease() const
    {
        const uint32_t k = kind & VALUE_KIND_MASK;
        return k - 1u < 2u || (k == VALUE_KIND_POINTER && (flags & VALUE_FLAG_OWNED) != 0);
    }
    // True for every value NeedsRelease is true for and for a pointer that
    // owns nothing too: one test of the kind, for a path that takes the full
    // assignment after it, which releases only what NeedsRelease would.
    bool MayNeedRelease() const
    {
        static_assert(VALUE_KIND_STRING == 1 && VALUE_KIND_ARRAY == 2 && VALUE_KIND_POINTER == 3,
                      "the three kinds that may hold something lie together from 1");
        return (kind & VALUE_KIND_MASK) - 1u < 3u;
    }

    // Takes the source's bits with the owned mark dropped, the one way every
    // copy drops it: the payload, then the flags and kind words as one
    // 64-bit word, masked and stored once, which a value made in registers
    // folds into its stores. Bits only: the caller has let go of what this
    // value held and takes the reference a string or array needs itself.
    void CopyWithoutOwnedMark(const ScriptValue& source)
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "flags are the low half of the word");
        uint64_t flagsAndKind;
        __builtin_memcpy(&flagsAndKind, reinterpret_cast<const char*>(&source) + offsetof(ScriptValue, flags),
                         sizeof(flagsAndKind));
        v64 = source.v64;
        flagsAndKind &= ~uint64_t{VALUE_FLAG_OWNED};
        __builtin_memcpy(reinterpret_cast<char*>(this) + offsetof(ScriptValue, flags), &flagsAndKind,
                         sizeof(flagsAndKind));
    }

  private:
    static bool SharesContent(uint32_t kindWord) { return (kindWord & VALUE_KIND_MASK) - 1u < 2u; }
    // A real with no marks in its kind word and no owned mark in its flags:
    // the flags and kind words are read as one 64-bit word (flags low).
    bool IsRealWithoutOwnedMark() const
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "flags are the low half of the word");
        constexpr uint64_t kKindAndOwnedMarkBits = (uint64_t{0xffffffffu} << 32) | VALUE_FLAG_OWNED;
        uint64_t flagsAndKind;
        __builtin_memcpy(&flagsAndKind, reinterpret_cast<const char*>(this) + offsetof(ScriptValue, flags),
                         sizeof(flagsAndKind));
        return (flagsAndKind & kKindAndOwnedMarkBits) == 0;
    }
    // The arithmetic compares the whole kind word: a value marked by a data
    // structure is no real there.
    bool IsPlainReal() const { return kind == VALUE_KIND_REAL; }
    bool IsRealOrBool() const { return Kind() == VALUE_KIND_REAL || Kind() == VALUE_KIND_BOOL; }
    // What changing a copy of this plain real to `value` gives: its flags
    // (never the owned mark) with the new payload.
    ScriptValue RealLike(double value) const
    {
        ScriptValue v;
        v.real = value;
        v.flags = flags & ~uint32_t(VALUE_FLAG_OWNED);
        v.kind = VALUE_KIND_REAL;
        return v;
    }
    // The single-precision difference rule of numeric comparison.
    static int CompareDifference(float difference, double epsilon)
    {
        if (std::fabs(difference) < epsilon) return 0;
        return (difference >= 0.0f || std::isnan(difference)) ? 1 : -1;
    }
    // The out-of-line rest of the operators and of Compare, for every kind.
    ScriptValue& AddSlow(const ScriptValue& right);
    ScriptValue& AddSlow(double right);
    ScriptValue& MultiplySlow(const ScriptValue& right);
    ScriptValue& MultiplySlow(double right);
    ScriptValue& DivideSlow(const ScriptValue& right);
    ScriptValue& DivideSlow(double right);
    static int CompareSlow(const ScriptValue& a, const ScriptValue& b, double epsilon);
    void SetRealSlow(double value);
    // The reference a fresh copy takes on its string or array.
    void ShareContent();
    void AssignSlow(const ScriptValue& source);
    ScriptValue& MoveSlow(ScriptValue& source);
    // After taking the bits of the value at `previous`: an array it owned (or
    // an unowned one) is now owned by this value.
    void AdoptArray(const ScriptValue* previous);
};
static_assert(sizeof(ScriptValue) == 16, "ScriptValue is a 16-byte record");
static_assert(offsetof(ScriptValue, flags) == 8 && offsetof(ScriptValue, kind) == 12, "payload, flags, kind");

// Copies are the hottest operation of the runner: the plain kinds copy 16
// bytes inline. A copy never owns a pointed-to object (only one value may
// delete it), so the owned mark is not copied.
inline ScriptValue::ScriptValue(const ScriptValue& source)
    : v64(source.v64), flags(source.flags & ~uint32_t(VALUE_FLAG_OWNED)), kind(source.kind)
{
    if (SharesContent(kind)) ShareContent();
}

// A move over a value holding nothing to release, of anything but an array
// (which learns its new owner), is its 16 bytes, the source left cleared:
// every built-in's answer is set this way.
inline ScriptValue& ScriptValue::operator=(ScriptValue&& source) noexcept
{
    if (__builtin_expect(!NeedsRelease() && (source.kind & VALUE_KIND_MASK) != VALUE_KIND_ARRAY, 1) &&
        this != &source)
    {
        __builtin_memcpy(static_cast<void*>(this), static_cast<const void*>(&source), sizeof(ScriptValue));
        source.v64 = 0;
        source.flags = 0;
        source.kind = VALUE_KIND_UNDEFINED;
        return *this;
    }
    return MoveSlow(source);
}

// The plain case is tested in one go: the destination holds no string, array
// or pointer (whose owned mark would need a look at the flags), the source no
// string or array, and they are two values. Everything else takes the full rule.
inline ScriptValue& ScriptValue::operator=(const ScriptValue& source)
{
    // A real over a real, the commonest copy of all: when the source carries
    // no owned mark (a real may, e.g. a released pointer reused in place),
    // the copy is exactly its 16 bytes. Two tests, of the destination's kind
    // word and of the source's flags and kind words read as one, then a load
    // and a store.
    if (__builtin_expect(kind == VALUE_KIND_REAL, 1) && __builtin_expect(source.IsRealWithoutOwnedMark(), 1))
    {
        __builtin_memcpy(static_cast<void*>(this), static_cast<const void*>(&source), sizeof(ScriptValue));
        return *this;
    }
    const bool plain = ((kind & VALUE_KIND_MASK) - 1u > 2u) & ((source.kind & VALUE_KIND_MASK) - 1u > 1u) &
                       (this != &source);
    if (plain)
    {
        CopyWithoutOwnedMark(source);
        return *this;
    }
    if (this == &source) return *this; // an owned pointer keeps its mark
    if (!NeedsRelease() && !SharesContent(source.kind))
        CopyWithoutOwnedMark(source);
    else
        AssignSlow(source);
    return *this;
}

inline ScriptValue::ScriptValue(ScriptValue&& source) noexcept
    : v64(source.v64), flags(source.flags), kind(source.kind)
{
    if ((kind & VALUE_KIND_MASK) == VALUE_KIND_ARRAY) AdoptArray(&source);
    source.v64 = 0;
    source.flags = 0;
    source.kind = VALUE_KIND_UNDEFINED;
}

// ---- the fast paths of compiled code: makers, release, reals ----

inline ScriptValue ScriptValue::Real(double value)
{
    ScriptValue v;
    v.real = value;
    v.kind = VALUE_KIND_REAL;
    return v;
}

inline ScriptValue ScriptValue::Int32(int32_t value)
{
    ScriptValue v;
    v.v32 = value;
    v.kind = VALUE_KIND_INT32;
    return v;
}

inline ScriptValue ScriptValue::Int64(int64_t value)
{
    ScriptValue v;
    v.v64 = value;
    v.kind = VALUE_KIND_INT64;
    return v;
}

inline ScriptValue ScriptValue::Undefined()
{
    return ScriptValue();
}

inline void ScriptValue::Clear()
{
    if (NeedsRelease()) Free();
    v64 = 0;
    flags = 0;
    kind = VALUE_KIND_UNDEFINED;
}

inline void ScriptValue::SetReal(double value)
{
    if (MayNeedRelease())
    {
        SetRealSlow(value);
        return;
    }
    real = value;
    flags &= ~uint32_t(VALUE_FLAG_OWNED);
    kind = VALUE_KIND_REAL;
}

inline ScriptValue& ScriptValue::operator+=(const ScriptValue& right)
{
    if (IsPlainReal() && right.IsPlainReal())
    {
        real += right.real;
        return *this;
    }
    return AddSlow(right);
}

inline ScriptValue& ScriptValue::operator+=(double right)
{
    if (!IsPlainReal()) return AddSlow(right);
    real += right;
    return *this;
}

inline ScriptValue& ScriptValue::operator+=(int right)
{
    return *this += static_cast<double>(right);
}

inline ScriptValue& ScriptValue::operator-=(const ScriptValue& right)
{
    if (IsPlainReal() && right.IsPlainReal()) real -= right.real;
    return *this;
}

inline ScriptValue& ScriptValue::operator-=(double right)
{
    if (IsPlainReal()) real -= right;
    return *this;
}

inline ScriptValue& ScriptValue::operator-=(int right)
{
    return *this -= static_cast<double>(right);
}

inline ScriptValue& ScriptValue::operator*=(const ScriptValue& right)
{
    if (IsPlainReal() && right.IsPlainReal())
    {
        real *= right.real;
        return *this;
    }
    return MultiplySlow(right);
}

inline ScriptValue& ScriptValue::operator*=(double right)
{
    if (!IsPlainReal()) return MultiplySlow(right);
    real *= right;
    return *this;
}

inline ScriptValue& ScriptValue::operator/=(const ScriptValue& right)
{
    if (IsPlainReal() && right.IsPlainReal())
    {
        real /= right.real;
        return *this;
    }
    return DivideSlow(right);
}

inline ScriptValue& ScriptValue::operator/=(double right)
{
    if (!IsPlainReal()) return DivideSlow(right);
    real /= right;
    return *this;
}

// The two-operand forms change a copy of the left operand. The copy is
// returned by name: returning the compound operator's reference would copy it
// once more and leave the first copy's reference behind.
inline ScriptValue ScriptValue::operator+(const ScriptValue& right) const
{
    if (IsPlainReal() && right.IsPlainReal()) return RealLike(real + right.real);
    ScriptValue answer(*this);
    answer += right;
    return answer;
}
inline ScriptValue ScriptValue::operator+(int right) const
{
    ScriptValue answer(*this);
    answer += right;
    return answer;
}
inline ScriptValue ScriptValue::operator+(double right) const
{
    if (IsPlainReal()) return RealLike(real + right);
    ScriptValue answer(*this);
    answer += right;
    return answer;
}
inline ScriptValue ScriptValue::operator-(const ScriptValue& right) const
{
    if (IsPlainReal() && right.IsPlainReal()) return RealLike(real - right.real);
    ScriptValue answer(*this);
    answer -= right;
    return answer;
}
inline ScriptValue ScriptValue::operator-(int right) const
{
    ScriptValue answer(*this);
    answer -= right;
    return answer;
}
inline ScriptValue ScriptValue::operator-(double right) const
{
    if (IsPlainReal()) return RealLike(real - right);
    ScriptValue answer(*this);
    answer -= right;
    return answer;
}
inline ScriptValue ScriptValue::operator*(const ScriptValue& right) const
{
    if (IsPlainReal() && right.IsPlainReal()) return RealLike(real * right.real);
    ScriptValue answer(*this);
    answer *= right;
    return answer;
}
inline ScriptValue ScriptValue::operator*(double right) const
{
    if (IsPlainReal()) return RealLike(real * right);
    ScriptValue answer(*this);
    answer *= right;
    return answer;
}
inline ScriptValue ScriptValue::operator/(const ScriptValue& right) const
{
    if (IsPlainReal() && right.IsPlainReal()) return RealLike(real / right.real);
    ScriptValue answer(*this);
    answer /= right;
    return answer;
}
inline ScriptValue ScriptValue::operator/(double right) const
{
    if (IsPlainReal()) return RealLike(real / right);
    ScriptValue answer(*this);
    answer /= right;
    return answer;
}

inline int ScriptValue::Compare(const ScriptValue& a, const ScriptValue& b, double epsilon)
{
    // Two reals, tested in one go (bools take the same rule out of line).
    if (((a.kind | b.kind) & VALUE_KIND_MASK) == VALUE_KIND_REAL)
    {
        return CompareDifference(static_cast<float>(a.real) - static_cast<float>(b.real), epsilon);
    }
    return CompareSlow(a, b, epsilon);
}

ScriptValue operator+(double left, const ScriptValue& right);
ScriptValue operator-(double left, const ScriptValue& right);
ScriptValue operator-(int left, const ScriptValue& right);
ScriptValue operator*(double left, const ScriptValue& right);
ScriptValue operator*(int left, const ScriptValue& right);

// Raises "invalid type for %s lhs=%s, rhs=%s" with both values' text forms.
void Value_RaiseTypeError(const char* operatorText, const ScriptValue& left, const ScriptValue& right);

// ---- conversions to numbers ----
// A value as a number for the converters: reals and bools their payload,
// integers their value, strings through Text_ToNumber, null 0, undefined NaN,
// objects through their primitive value (core/ObjectModelHooks.h).
double Value_ToNumber(const ScriptValue& value);

// ---- conversion back ends of real(), ptr() and int64() ----
double Value_ToReal(const ScriptValue& value);
void* Value_ToPointer(const ScriptValue& value);
int64_t Value_ToInt64(const ScriptValue& value);
