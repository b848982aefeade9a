#include "world/SaveStream.h"

#include "core/MemoryManager.h"

namespace
{

// The least bytes a value's byte form can take: its kind word, and the
// double a real carries.
constexpr int32_t kValueKindBytes = 4;
constexpr int32_t kRealValueBytes = 12;

} // namespace

double SaveReader::Get(int type)
{
    if (!ok_) return 0.0;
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
    int64_t left = static_cast<int64_t>(buffer_->GetUsedSize()) - buffer_->GetPosition();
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
    char* read = buffer_->ReadString();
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

void SaveReader::Value(ScriptValue& value)
{
    if (!ok_) return;
    if (BytesLeft() < kValueKindBytes)
    {
        ok_ = false;
        return;
    }
    const int32_t before = buffer_->GetPosition();
    value.ReadFromBuffer(buffer_);
    CheckPosition();
    if (wraps_ || !ok_) return;
    // A value cut short reads as a real 0 without taking its bytes.
    const int32_t taken = buffer_->GetPosition() - before;
    const int32_t least = value.Kind() == VALUE_KIND_REAL ? kRealValueBytes : kValueKindBytes;
    if (taken < least) ok_ = false;
}
