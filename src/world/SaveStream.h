// The two sides of a saved game's byte form. Every record of a save is one
// field walk (a template over the side) that the writer and the reader both
// run, so the two cannot drift apart. Fields follow the buffer's typed
// access: a script buffer's alignment applies before each field on both
// sides, and a full fixed buffer stops taking fields. The reader trusts
// nothing: any read past the written bytes, and any count that the bytes
// left could not hold, fails the whole read.
//
// A save runs inside one frame, so on a buffer that neither wraps nor is the
// byte-stream kind both sides keep the position themselves and copy a
// field's little-endian bytes straight into or out of the buffer's memory
// (the bytes the typed access would give for these whole numbers and
// floats), handing the position back to the buffer for everything else.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "core/ScriptValue.h"
#include "data/Buffer.h"

// Walkers over a record of fixed-size fields (whole numbers, floats and
// flags) for the plain case: the byte count of its form, and its fields
// copied straight into or out of memory known to hold them all. A walk that
// asks for a text, a value or a room-space number does not compile here.
class SaveFieldBytes
{
  public:
    int64_t bytes = 0;
    template <class T> void S16(const T&) { bytes += 2; }
    template <class T> void S32(const T&) { bytes += 4; }
    template <class T> void U32(const T&) { bytes += 4; }
    void F32(const float&) { bytes += 4; }
    void F64(const double&) { bytes += 8; }
    void Flag(const bool&) { bytes += 4; }
};

class SavePlainFieldWriter
{
  public:
    explicit SavePlainFieldWriter(uint8_t* at) : at_(at) {}
    template <class T> void S16(const T& value) { Store(static_cast<int16_t>(value)); }
    template <class T> void S32(const T& value)
    {
        // The buffer's own cut of a wide unsigned word is not this one.
        static_assert(!(std::is_unsigned_v<T> && sizeof(T) >= 4), "no plain form");
        Store(static_cast<int32_t>(value));
    }
    template <class T> void U32(const T& value) { Store(static_cast<uint32_t>(value)); }
    void F32(const float& value) { Store(value); }
    void F64(const double& value) { Store(value); }
    void Flag(const bool& value) { Store(int32_t{value ? 1 : 0}); }

  private:
    template <class T> void Store(T value)
    {
        std::memcpy(at_, &value, sizeof(T));
        at_ += sizeof(T);
    }
    uint8_t* at_;
};

class SavePlainFieldReader
{
  public:
    explicit SavePlainFieldReader(const uint8_t* at) : at_(at) {}
    template <class T> void S16(T& value) { value = static_cast<T>(Load<int16_t>()); }
    template <class T> void S32(T& value) { value = static_cast<T>(Load<int32_t>()); }
    template <class T> void U32(T& value) { value = static_cast<T>(Load<uint32_t>()); }
    void F32(float& value) { value = Load<float>(); }
    void F64(double& value) { value = Load<double>(); }
    void Flag(bool& value) { value = Load<int32_t>() != 0; }

  private:
    template <class T> T Load()
    {
        T value;
        std::memcpy(&value, at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    const uint8_t* at_;
};

class SaveWriter
{
  public:
    explicit SaveWriter(IBuffer* buffer);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    template <class T> void S16(const T& value) { Put(eBuffer_S16, static_cast<int16_t>(value)); }
    template <class T> void S32(const T& value)
    {
        // An unsigned word past the signed range is cut as the buffer cuts it.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= 4)
            PutNumber(eBuffer_S32, static_cast<double>(value));
        else
            Put(eBuffer_S32, static_cast<int32_t>(value));
    }
    template <class T> void U32(const T& value) { Put(eBuffer_U32, static_cast<uint32_t>(value)); }
    void F32(const float& value) { Put(eBuffer_F32, value); }
    void F64(const double& value) { Put(eBuffer_F64, value); }
    void Flag(const bool& value) { Put(eBuffer_S32, int32_t{value ? 1 : 0}); }
    // A room-space number kept as a whole number, cut toward zero.
    void Whole(const float& value) { PutNumber(eBuffer_S32, std::isfinite(value) ? std::trunc(value) : 0.0); }
    void Text(const std::string& text) { WriteText(text.c_str()); }
    void Text(const std::optional<std::string>& text) { WriteText(text ? text->c_str() : nullptr); }
    void Value(const ScriptValue& value)
    {
        // The common case, a real, in its byte form: kind word 0 and the double.
        if (value.kind != VALUE_KIND_REAL) return WriteValue(value);
        S32(0);
        F64(value.real);
    }
    // A row of values (an instance's slots): the reals straight into the
    // buffer's memory while they fit, every other value as Value writes it.
    void Values(const ScriptValue* values, int32_t count);
    // Walks a record of fixed-size fields (walk(walker, record)): with one
    // room check into the buffer's memory where every field would go there
    // anyway, else field by field.
    template <class Record, class Walk> void Fields(const Record& record, Walk walk)
    {
        SaveFieldBytes form;
        walk(form, record);
        if (direct_ && alignment_ <= 1 && position_ + form.bytes <= buffer_->GetSize())
        {
            SavePlainFieldWriter plain(buffer_->GetData() + position_);
            walk(plain, record);
            position_ += static_cast<int32_t>(form.bytes);
            return;
        }
        walk(*this, record);
    }

  private:
    template <class T> void Put(int type, T value)
    {
        if (direct_)
        {
            Align();
            if (static_cast<int64_t>(position_) + static_cast<int64_t>(sizeof(T)) <= buffer_->GetSize())
            {
                std::memcpy(buffer_->GetData() + position_, &value, sizeof(T));
                position_ += static_cast<int32_t>(sizeof(T));
                return;
            }
        }
        PutNumber(type, static_cast<double>(value));
    }
    // Through the buffer's typed access (growing, a full buffer, wrapping).
    void PutNumber(int type, double value);
    void WriteText(const char* text);
    void WriteValue(const ScriptValue& value);
    // Every field aligns first; a buffer of alignment 1 (the usual one for
    // saves) needs no arithmetic, and the test stays inline.
    void Align()
    {
        if (alignment_ > 1) AlignToBuffer();
    }
    void AlignToBuffer();
    // Hands the kept position to the buffer, and takes it back.
    void Lend();
    void TakeBack();

    IBuffer* buffer_;
    bool direct_;       // the position is kept here
    int32_t position_;  // while direct
    int32_t alignment_; // the buffer's
    ScriptValue scratch_ = ScriptValue::Real(0.0);
};

class SaveReader
{
  public:
    explicit SaveReader(IBuffer* buffer);
    ~SaveReader();
    SaveReader(const SaveReader&) = delete;
    SaveReader& operator=(const SaveReader&) = delete;

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }

    template <class T> void S16(T& value) { value = static_cast<T>(Get<int16_t>(eBuffer_S16)); }
    template <class T> void S32(T& value) { value = static_cast<T>(Get<int32_t>(eBuffer_S32)); }
    // The low 32 bits.
    template <class T> void U32(T& value) { value = static_cast<T>(Get<uint32_t>(eBuffer_U32)); }
    void F32(float& value) { value = Get<float>(eBuffer_F32); }
    void F64(double& value) { value = Get<double>(eBuffer_F64); }
    void Flag(bool& value) { value = Get<int32_t>(eBuffer_S32) != 0; }
    void Whole(float& value) { value = static_cast<float>(Get<int32_t>(eBuffer_S32)); }
    void Text(std::string& text);
    void Text(std::optional<std::string>& text);
    // Reads into a value that holds nothing to release.
    void Value(ScriptValue& value)
    {
        // The common case, a real: kind word 0 and the double, all there.
        constexpr int32_t kRealBytes = 12;
        if (PlainRoomFor(kRealBytes))
        {
            const uint8_t* at = buffer_->GetData() + position_;
            int32_t kind;
            std::memcpy(&kind, at, sizeof(kind));
            if (kind == VALUE_KIND_REAL)
            {
                value.kind = VALUE_KIND_REAL;
                std::memcpy(&value.real, at + sizeof(kind), sizeof(value.real));
                position_ += kRealBytes;
                return;
            }
        }
        ReadValue(value);
    }
    // Walks a record of fixed-size fields (walk(walker, record)): with one
    // check that all its bytes are there when read straight from memory,
    // else field by field.
    template <class Record, class Walk> void Fields(Record& record, Walk walk)
    {
        SaveFieldBytes form;
        walk(form, record);
        if (PlainRoomFor(form.bytes))
        {
            SavePlainFieldReader plain(buffer_->GetData() + position_);
            walk(plain, record);
            position_ += static_cast<int32_t>(form.bytes);
            return;
        }
        walk(*this, record);
    }

    // A count of items that each take at least itemBytes: fails (answering
    // 0) when it is negative or the bytes left could not hold it.
    int32_t Count(int64_t itemBytes);
    // What a count may still claim: the written bytes after the position (a
    // wrap buffer never runs out, so there its whole size).
    int64_t BytesLeft() const;

  private:
    template <class T> T Get(int type)
    {
        if (!ok_) return T{};
        if (!direct_) return static_cast<T>(GetNumber(type));
        Align();
        if (static_cast<int64_t>(position_) + static_cast<int64_t>(sizeof(T)) > buffer_->GetUsedSize())
        {
            ok_ = false;
            return T{};
        }
        T value;
        std::memcpy(&value, buffer_->GetData() + position_, sizeof(T));
        position_ += static_cast<int32_t>(sizeof(T));
        return value;
    }
    // Bytes read straight from memory, unaligned, all of them written.
    bool PlainRoomFor(int64_t bytes) const
    {
        return ok_ && direct_ && alignment_ <= 1 && position_ + bytes <= buffer_->GetUsedSize();
    }
    void ReadValue(ScriptValue& value);
    // Through the buffer's typed access.
    double GetNumber(int type);
    // Reading ran past the written bytes.
    void CheckPosition();
    void Align()
    {
        if (alignment_ > 1) AlignToBuffer();
    }
    void AlignToBuffer();
    void Lend();
    void TakeBack();
    int32_t Position() const { return direct_ ? position_ : buffer_->GetPosition(); }

    IBuffer* buffer_;
    bool wraps_;
    bool direct_;
    int32_t position_;
    int32_t alignment_;
    bool ok_ = true;
    ScriptValue scratch_;
};
