// Script values: making, copying and releasing values.

#include "core/ScriptValue.h"

#include <cstring>

#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "core/ValueInternal.h"

using namespace value_detail;

// ---- copy and release ----

void ScriptValue::ShareContent()
{
    if ((kind & VALUE_KIND_MASK) == VALUE_KIND_STRING)
    {
        if (str != nullptr) ++str->refCount;
    }
    else if (arr != nullptr)
    {
        ++arr->refCount;
        if (arr->owner == nullptr) arr->owner = this;
    }
}

void ScriptValue::AssignSlow(const ScriptValue& source)
{
    // Take the source's reference before releasing the destination: the
    // source may live inside the array that the release destroys.
    const uint32_t sourceKind = source.kind;
    const uint32_t sourceFlags = source.flags & ~uint32_t(VALUE_FLAG_OWNED);
    const int64_t payload = source.v64;
    const uint32_t k = sourceKind & VALUE_KIND_MASK;
    if (k == VALUE_KIND_STRING && source.str != nullptr) ++source.str->refCount;
    if (k == VALUE_KIND_ARRAY && source.arr != nullptr) ++source.arr->refCount;
    if (OwnsMemory()) Free();
    v64 = payload;
    flags = sourceFlags;
    kind = sourceKind;
    if (k == VALUE_KIND_ARRAY && arr != nullptr && arr->owner == nullptr) arr->owner = this;
}

void ScriptValue::AdoptArray(const ScriptValue* previous)
{
    if (arr != nullptr && (arr->owner == previous || arr->owner == nullptr)) arr->owner = this;
}

ScriptValue& ScriptValue::MoveSlow(ScriptValue& source)
{
    if (this == &source) return *this;
    ScriptValue taken;
    CopyBits(taken, source);
    ResetBits(source); // before the release: the source may live in our array
    if (OwnsMemory()) Free();
    CopyBits(*this, taken);
    if (Kind() == VALUE_KIND_ARRAY) AdoptArray(&source);
    return *this;
}

void ScriptValue::Free()
{
    switch (kind & VALUE_KIND_MASK)
    {
    case VALUE_KIND_STRING:
        SharedString_ReleaseIfAny(str);
        str = nullptr;
        break;
    case VALUE_KIND_ARRAY:
    {
        SharedArray* array = arr;
        arr = nullptr; // a second release must not drop another holder's reference
        if (array == nullptr) break;
        const int32_t before = array->refCount--;
        if (array->owner == this) array->owner = nullptr;
        if (before > 1) break;
        for (int32_t r = 0; r < array->rowCount; ++r)
        {
            ArrayRow& row = array->rows[r];
            // The block goes with the row: only the elements holding a
            // string, an array or an owned pointer need a word of their own.
            for (int32_t c = 0; c < row.length; ++c)
            {
                if (row.items[c].NeedsRelease()) row.items[c].Free();
            }
            FreeBlock(row.items);
        }
        FreeBlock(array->rows);
        FreeBlock(array);
        break;
    }
    case VALUE_KIND_POINTER:
        if ((flags & VALUE_FLAG_OWNED) != 0 && ptr != nullptr)
        {
            delete static_cast<ScriptOwnedObject*>(ptr);
            ptr = nullptr; // a second release must not delete it again
        }
        break;
    default:
        break;
    }
}

// ---- makers ----

namespace
{
ScriptValue Made(uint32_t kind, int64_t payload, uint32_t flags = 0)
{
    ScriptValue v;
    v.v64 = payload;
    v.flags = flags;
    v.kind = kind;
    return v;
}
} // namespace

ScriptValue ScriptValue::Bool(bool value)
{
    ScriptValue v = Made(VALUE_KIND_BOOL, 0);
    v.real = value ? 1.0 : 0.0;
    return v;
}

ScriptValue ScriptValue::Pointer(void* pointer)
{
    ScriptValue v = Made(VALUE_KIND_POINTER, 0);
    v.ptr = pointer;
    return v;
}

ScriptValue ScriptValue::OwnedPointer(ScriptOwnedObject* object)
{
    ScriptValue v = Pointer(object);
    v.flags = VALUE_FLAG_OWNED;
    return v;
}

ScriptValue ScriptValue::Object(ZxObjectBase* object)
{
    ScriptValue v = Made(VALUE_KIND_OBJECT, 0);
    v.obj = object;
    return v;
}

ScriptValue ScriptValue::Null()
{
    return Made(VALUE_KIND_NULL, 0);
}
ScriptValue ScriptValue::Unset()
{
    return Made(VALUE_KIND_UNSET, 0);
}

ScriptValue ScriptValue::String(const char* text)
{
    ScriptValue v = Made(VALUE_KIND_STRING, 0);
    v.str = new SharedString(text);
    return v;
}

// ---- setters ----

namespace
{
// Releases the old content and keeps the flags, the owned mark excepted.
void Reset(ScriptValue& v, uint32_t kind)
{
    if (v.OwnsMemory()) v.Free();
    v.v64 = 0;
    v.flags &= ~uint32_t(VALUE_FLAG_OWNED);
    v.kind = kind;
}
} // namespace

void ScriptValue::SetRealSlow(double value)
{
    Reset(*this, VALUE_KIND_REAL);
    real = value;
}

void ScriptValue::SetBool(bool value)
{
    Reset(*this, VALUE_KIND_BOOL);
    real = value ? 1.0 : 0.0;
}

void ScriptValue::SetInt64(int64_t value)
{
    Reset(*this, VALUE_KIND_INT64);
    v64 = value;
}

void ScriptValue::SetPointer(void* pointer)
{
    Reset(*this, VALUE_KIND_POINTER);
    ptr = pointer;
}

void ScriptValue::SetOwnedPointer(ScriptOwnedObject* object)
{
    Reset(*this, VALUE_KIND_POINTER);
    ptr = object;
    flags |= VALUE_FLAG_OWNED;
}

void ScriptValue::SetObject(ZxObjectBase* object)
{
    Reset(*this, VALUE_KIND_OBJECT);
    obj = object;
}

void ScriptValue::SetUndefined()
{
    Reset(*this, VALUE_KIND_UNDEFINED);
}
void ScriptValue::SetNull()
{
    Reset(*this, VALUE_KIND_NULL);
}

// ---- strings ----

void ScriptValue::SetString(const char* text)
{
    // Copy first: the text may belong to the string being released.
    SharedString* holder = new SharedString(text);
    if (OwnsMemory()) Free();
    v64 = 0;
    flags = 0;
    kind = VALUE_KIND_STRING;
    str = holder;
}

void ScriptValue::MakeString(const char* text)
{
    v64 = 0;
    kind = VALUE_KIND_STRING;
    str = new SharedString(text);
}

void ScriptValue::SetStringCopy(const SharedString* holder)
{
    SetString(holder != nullptr ? holder->text : nullptr);
}

const char* ScriptValue::GetText() const
{
    if ((kind & VALUE_KIND_MASK) != VALUE_KIND_STRING || str == nullptr) return nullptr;
    return str->text;
}
