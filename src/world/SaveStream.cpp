#include "world/SaveStream.h"

#include <cstring>

#include "core/MemoryManager.h"

namespace
{

// The least bytes a value's byte form can take: its kind word, and the
// double a real carries.
constexpr int32_t kValueKindBytes = 4;
constexpr int32_t kRealValueBytes = 12;

// Buffers whose typed access is plain: no wrapping and no byte-stream kind,
// so the position only moves forward by alignment and by the field.
bool KeepsPlainPosition(const IBuffer* buffer)
{
    const BufferKind kind = buffer->GetKind();
    return kind == eBuffer_Fixed || kind == eBuffer_Grow || kind == eBuffer_VBuffer;
}

int32_t AlignedPosition(int32_t position, int32_t alignment)
{
    if (alignment <= 1) return position;
    const int64_t aligned =
        (static_cast<int64_t>(position) + alignment - 1) & ~static_cast<int64_t>(alignment - 1);
    return aligned < 0x7fffffffLL ? static_cast<int32_t>(aligned) : 0x7fffffff;
}

} // namespace

// ---- writer ----

SaveWriter::SaveWriter(IBuffer* buffer)
    : buffer_(buffer), direct_(KeepsPlainPosition(buffer)), position_(buffer->GetPosition()),
      alignment_(buffer->GetAlignment())
{
}

SaveWriter::~SaveWriter()
{
    Lend();
    scratch_.Clear();
}

void SaveWriter::Lend()
{
    if (!direct_) return;
    buffer_->Seek(0, position_);
    buffer_->MarkUsed(position_);
}

void SaveWriter::TakeBack()
{
    if (direct_) position_ = buffer_->GetPosition();
}

void SaveWriter::AlignToBuffer()
{
    position_ = AlignedPosition(position_, alignment_);
}

void SaveWriter::PutNumber(int type, double value)
{
    scratch_.real = value;
    Lend();
    buffer_->Write(type, scratch_);
    TakeBack();
}

void SaveWriter::WriteText(const char* text)
{
    Lend();
    buffer_->WriteString(text);
    TakeBack();
}

void SaveWriter::Values(const ScriptValue* values, int32_t count)
{
    const bool plain = direct_ && alignment_ <= 1;
    // The position stays in a local: a store through the buffer's bytes could
    // otherwise alias it and force a reload for every value.
    int32_t at = position_;
    for (int32_t n = 0; n < count; ++n)
    {
        const ScriptValue& value = values[n];
        if (plain && value.kind == VALUE_KIND_REAL &&
            static_cast<int64_t>(at) + kRealValueBytes <= buffer_->GetSize())
        {
            uint8_t* to = buffer_->GetData() + at;
            const int32_t kind = VALUE_KIND_REAL;
            std::memcpy(to, &kind, sizeof(kind));
            std::memcpy(to + sizeof(kind), &value.real, sizeof(value.real));
            at += kRealValueBytes;
            continue;
        }
        position_ = at;
        Value(value);
        at = position_;
    }
    position_ = at;
}

void SaveWriter::WriteValue(const ScriptValue& value)
{
    Lend();
    value.WriteToBuffer(buffer_);
    TakeBack();
}

// ---- reader ----

SaveReader::SaveReader(IBuffer* buffer)
    : buffer_(buffer), wraps_(buffer->GetKind() == eBuffer_Wrap), direct_(KeepsPlainPosition(buffer)),
      position_(buffer->GetPosition()), alignment_(buffer->GetAlignment())
{
}

SaveReader::~SaveReader()
{
    Lend();
    scratch_.Clear();
}

void SaveReader::Lend()
{
    if (direct_) buffer_->Seek(0, position_);
}

void SaveReader::TakeBack()
{
    if (direct_) position_ = buffer_->GetPosition();
}

void SaveReader::AlignToBuffer()
{
    position_ = AlignedPosition(position_, alignment_);
}

double SaveReader::GetNumber(int type)
{
    if (buffer_->Read(type, scratch_) != 0 || scratch_.kind != VALUE_KIND_REAL)
    {
        ok_ = false;
        return 0.0;
    }
    CheckPosition();
    return ok_ ? scratch_.real : 0.0;
}

void SaveReader::CheckPosition()
{
    if (!wraps_ && buffer_->GetPosition() > buffer_->GetUsedSize()) ok_ = false;
}

int64_t SaveReader::BytesLeft() const
{
    if (wraps_) return buffer_->GetSize();
    int64_t left = static_cast<int64_t>(buffer_->GetUsedSize()) - Position();
    return left > 0 ? left : 0;
}

int32_t SaveReader::Count(int64_t itemBytes)
{
    int32_t count = 0;
    S32(count);
    if (ok_ && (count < 0 || static_cast<int64_t>(count) * itemBytes > BytesLeft())) ok_ = false;
    return ok_ ? count : 0;
}

void SaveReader::Text(std::string& text)
{
    if (!ok_) return;
    Lend();
    char* read = buffer_->ReadString();
    TakeBack();
    if (read == nullptr)
    {
        ok_ = false;
        return;
    }
    CheckPosition();
    if (ok_) text = read;
    MemoryManager::Free(read);
}

void SaveReader::Text(std::optional<std::string>& text)
{
    std::string read;
    Text(read);
    if (ok_) text = std::move(read);
}

void SaveReader::ReadValue(ScriptValue& value)
{
    if (!ok_) return;
    if (BytesLeft() < kValueKindBytes)
    {
        ok_ = false;
        return;
    }
    const int32_t before = Position();
    if (direct_)
    {
        // The common case, a real: kind word 0 and the double.
        int32_t kind = -1;
        S32(kind);
        if (!ok_) return;
        if (kind == VALUE_KIND_REAL)
        {
            double real = 0.0;
            F64(real);
            value.kind = VALUE_KIND_REAL;
            value.real = real;
            return;
        }
        position_ = before;
    }
    Lend();
    value.ReadFromBuffer(buffer_);
    TakeBack();
    CheckPosition();
    if (wraps_ || !ok_) return;
    // A value cut short reads as a real 0 without taking its bytes.
    const int32_t taken = Position() - before;
    const int32_t least = value.Kind() == VALUE_KIND_REAL ? kRealValueBytes : kValueKindBytes;
    if (taken < least) ok_ = false;
}
