// The two sides of a saved game's byte form. Every record of a save is one
// field walk (a template over the side) that the writer and the reader both
// run, so the two cannot drift apart. Fields pass through the buffer's typed
// access, so a script buffer's alignment applies before each field on both
// sides. The reader trusts nothing: any read past the written bytes, and any
// count that the bytes left could not hold, fails the whole read.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ScriptValue.h"
#include "data/Buffer.h"

class SaveWriter
{
  public:
    explicit SaveWriter(IBuffer* buffer) : buffer_(buffer) {}
    ~SaveWriter() { scratch_.Clear(); }
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    template <class T> void S16(const T& value) { Put(eBuffer_S16, static_cast<double>(value)); }
    template <class T> void S32(const T& value) { Put(eBuffer_S32, static_cast<double>(value)); }
    template <class T> void U32(const T& value)
    {
        Put(eBuffer_U32, static_cast<double>(static_cast<uint32_t>(value)));
    }
    void F32(const float& value) { Put(eBuffer_F32, value); }
    void F64(const double& value) { Put(eBuffer_F64, value); }
    void Flag(const bool& value) { Put(eBuffer_S32, value ? 1.0 : 0.0); }
    // A room-space number kept as a whole number, cut toward zero.
    void Whole(const float& value) { Put(eBuffer_S32, std::isfinite(value) ? std::trunc(value) : 0.0); }
    void Text(const std::string& text) { buffer_->WriteString(text.c_str()); }
    void Text(const std::optional<std::string>& text)
    {
        buffer_->WriteString(text ? text->c_str() : nullptr);
    }
    void Value(const ScriptValue& value) { value.WriteToBuffer(buffer_); }

  private:
    void Put(int type, double value)
    {
        scratch_.real = value;
        buffer_->Write(type, scratch_);
    }

    IBuffer* buffer_;
    ScriptValue scratch_ = ScriptValue::Real(0.0);
};

class SaveReader
{
  public:
    explicit SaveReader(IBuffer* buffer) : buffer_(buffer), wraps_(buffer->GetKind() == eBuffer_Wrap) {}
    ~SaveReader() { scratch_.Clear(); }
    SaveReader(const SaveReader&) = delete;
    SaveReader& operator=(const SaveReader&) = delete;

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }

    template <class T> void S16(T& value) { value = static_cast<T>(WholeOf(Get(eBuffer_S16))); }
    template <class T> void S32(T& value) { value = static_cast<T>(WholeOf(Get(eBuffer_S32))); }
    // Cut toward zero, the low 32 bits kept.
    template <class T> void U32(T& value)
    {
        value = static_cast<T>(static_cast<uint32_t>(static_cast<int64_t>(Get(eBuffer_U32))));
    }
    void F32(float& value) { value = static_cast<float>(Get(eBuffer_F32)); }
    void F64(double& value) { value = Get(eBuffer_F64); }
    void Flag(bool& value) { value = Get(eBuffer_S32) != 0.0; }
    void Whole(float& value) { value = static_cast<float>(WholeOf(Get(eBuffer_S32))); }
    void Text(std::string& text);
    void Text(std::optional<std::string>& text);
    // Reads into a value that holds nothing to release.
    void Value(ScriptValue& value);

    // A count of items that each take at least itemBytes: fails (answering
    // 0) when it is negative or the bytes left could not hold it.
    int32_t Count(int64_t itemBytes);
    // What a count may still claim: the written bytes after the position (a
    // wrap buffer never runs out, so there its whole size).
    int64_t BytesLeft() const;

  private:
    double Get(int type);
    static int32_t WholeOf(double value) { return static_cast<int32_t>(value); }
    // Reading ran past the written bytes.
    void CheckPosition();

    IBuffer* buffer_;
    bool wraps_;
    bool ok_ = true;
    ScriptValue scratch_;
};
