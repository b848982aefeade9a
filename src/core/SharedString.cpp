// Shared strings and the manager-block text helpers.

#include "core/SharedString.h"

#include <bit>
#include <cstring>
#include <new>

#include "core/Crc32.h"
#include "core/MemoryManager.h"
#include "core/Utf8.h"

// ---- text blocks ----

char* String_Dup(const char* text)
{
    if (text == nullptr) return nullptr;
    // The count takes in the NUL, so one memcpy copies the terminator as well: "abc" asks for 4
    // bytes.
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(n), "VM_Exec", 9015, false));
    std::memcpy(copy, text, n);
    return copy;
}

char* String_DupWithLength(const char* text, int32_t* length)
{
    *length = text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text));
    return String_Dup(text);
}

char* String_Concat(const char* a, const char* b)
{
    // With both sides null this reaches String_Dup(nullptr), which answers null without making a
    // block.
    if (a == nullptr) return String_Dup(b);
    if (b == nullptr) return String_Dup(a);
    const size_t na = std::strlen(a);
    const size_t nb = std::strlen(b);
    char* text =
        static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(na + nb + 1), "VM_Exec", 8995, false));
    std::memcpy(text, a, na);
    // Taking nb + 1 bytes brings b's NUL along: for "ab" and "cde" the copies write 2 and then 4
    // bytes, filling the 6-byte block exactly.
    std::memcpy(text + na, b, nb + 1);
    return text;
}

// ---- shared strings ----

SharedString::SharedString(const char* source) : text(nullptr), refCount(1), length(0)
{
    text = String_DupWithLength(source, &length);
}

SharedString::SharedString(char* inlineText, int32_t n)
    : text(inlineText), refCount(1), length(n), sharesBlock_(true)
{
}

SharedString* SharedString::WithRoom(int32_t n)
{
    const auto size = static_cast<uint32_t>(sizeof(SharedString)) + static_cast<uint32_t>(n) + 1;
    void* block = MemoryManager::Alloc(size, "Code_Main", 1089, false);
    // The text starts at the first byte past the holder, the address InlineText() works out;
    // TextIsInline depends on the two agreeing.
    return new (block) SharedString(static_cast<char*>(block) + sizeof(SharedString), n);
}

void SharedString::Destroy()
{
    // An inline text is not a block of its own and must not be freed as one. An append may have
    // moved it, so the test is where the text lies now.
    if (!TextIsInline()) MemoryManager::Free(text);
    text = nullptr;
    length = 0;
    // sharesBlock_ stays true even after the text has moved out, because the holder itself still
    // lies in manager memory. Such a holder was built by placement new, so its destructor is
    // called by hand and the block goes back to the manager, not to delete.
    if (!sharesBlock_)
    {
        delete this;
        return;
    }
    this->~SharedString();
    MemoryManager::Free(this);
}

void SharedString::MeasureChars() const
{
    const auto size = static_cast<size_t>(length);
    chars_ = UTF8_OneByteRun(text, size) == size ? Chars::OneByte : Chars::Longer;
}

void SharedString::MeasureCrc() const
{
    crc_ = CRC32_String(text);
    crcKnown_ = true;
}

void SharedString_Append(SharedString* holder, const char* tail, int32_t n)
{
    // Room for both parts and the NUL. Length 10 with a tail of 6 needs 17 bytes, which bit_ceil
    // rounds to 32; appends then keep asking for 32 until the text passes 31 bytes.
    const auto size = static_cast<uint32_t>(holder->length) + static_cast<uint32_t>(n) + 1;
    if (holder->TextIsInline())
    {
        // The holder's block cannot grow: the text moves to a block of its own.
        auto* moved = static_cast<char*>(MemoryManager::Alloc(std::bit_ceil(size), "VM_Exec", 8995, false));
        std::memcpy(moved, holder->text, static_cast<size_t>(holder->length));
        holder->text = moved;
    }
    else
    {
        MemoryManager::Resize(&holder->text, std::bit_ceil(size), "VM_Exec", 8995);
    }
    // A text of one-byte characters stays one when the tail is; a longer
    // character, once in, stays; an unmeasured text is measured when asked.
    const auto tailSize = static_cast<size_t>(n);
    if (holder->chars_ == SharedString::Chars::OneByte && UTF8_OneByteRun(tail, tailSize) != tailSize)
        holder->chars_ = SharedString::Chars::Longer;
    // The kept CRC covers the text before the append, so the next TextCrc has to work it out
    // again.
    holder->crcKnown_ = false;
    std::memcpy(holder->text + holder->length, tail, tailSize);
    holder->length += n;
    holder->text[holder->length] = '\0';
}
