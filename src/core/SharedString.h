#pragma once
// Shared strings: the reference-counted text that string values hold, and the
// manager-block text helpers beside them.

#include <cstdint>

// Reference-counted UTF-8 text with a terminating NUL, or null. The holder
// is a small heap record and `text` a manager block of its own, except that
// a holder made with room keeps its text in its own block, right behind it,
// until an append outgrows it.
struct SharedString
{
    char* text;
    int32_t refCount;
    int32_t length; // bytes without the NUL; 0 for a null text

    // A holder with a copy of `text` (null gives a null text), count 1.
    explicit SharedString(const char* text);
    // A holder is shared by reference, never copied: a copy of one made with
    // room would point into the other's block.
    SharedString(const SharedString&) = delete;
    SharedString& operator=(const SharedString&) = delete;
    // A holder with room for an uninitialised text of n + 1 bytes, length n,
    // count 1, in one block with it: a text made by an edit or a join costs
    // one block instead of two.
    static SharedString* WithRoom(int32_t n);

    // Drops one reference; at zero frees the text and deletes the holder.
    // Inline: most releases only drop a count, and the ones in loops over
    // texts should not cost a call for that.
    [[gnu::always_inline]] void Release()
    {
        if (--refCount > 0) return;
        Destroy();
    }

    // Whether every character of the text is one byte (no byte at or above
    // 0x80), so that a character's position is its byte's and the string
    // built-ins need not walk the text to reach one. Measured the first time
    // it is asked and kept: a holder's text is written when the holder is
    // made, before anyone asks, and SharedString_Append, the one edit of a
    // made text, keeps the mark true to the text. Inline: the string
    // built-ins ask it of their texts on every call, and once measured the
    // answer is a load.
    bool IsOneByte() const
    {
        if (chars_ == Chars::Unmeasured) MeasureChars();
        return chars_ == Chars::OneByte;
    }
    // IsOneByte as far as it is known, without measuring a text never
    // measured: false until it is.
    bool KnownOneByte() const { return chars_ == Chars::OneByte; }
    // For a maker that knows the text it wrote holds only one-byte
    // characters without measuring it (a piece of a text known to): the
    // text is then never measured. A mark untrue to the text gives wrong
    // answers.
    void MarkOneByte() { chars_ = Chars::OneByte; }

    // CRC32_String of the text, worked out the first time it is asked and
    // kept, as the one-byte mark is and on the same terms: a map keyed by
    // texts hashes its key on every access, and a key mostly comes back in
    // a holder it came in before (a list's or a map's text, a constant's).
    uint32_t TextCrc() const
    {
        if (!crcKnown_) MeasureCrc();
        return crc_;
    }

    // Whether the text still lies in the holder's own block, which does not
    // grow: whoever grows the text moves it to a block of its own first. A
    // holder made on its own never has one, wherever the heap put its text.
    bool TextIsInline() const { return sharesBlock_ && text == InlineText(); }

  private:
    enum class Chars : int8_t
    {
        Unmeasured,
        OneByte,
        Longer,
    };

    SharedString(char* inlineText, int32_t n);
    ~SharedString() = default; // only Release deletes a holder
    // Frees the text and the holder once the last reference is gone.
    void Destroy();
    friend void SharedString_Append(SharedString* holder, const char* tail, int32_t n);

    const char* InlineText() const { return reinterpret_cast<const char*>(this + 1); }
    // Marks whether the text holds only one-byte characters.
    void MeasureChars() const;
    void MeasureCrc() const;

    mutable Chars chars_ = Chars::Unmeasured;
    bool sharesBlock_ = false; // made by WithRoom: the holder lies in a manager block
    mutable bool crcKnown_ = false;
    mutable uint32_t crc_ = 0;
};
[[gnu::always_inline]] inline void SharedString_ReleaseIfAny(SharedString* holder)
{
    if (holder != nullptr) holder->Release();
}
// Appends n bytes of `tail` to the non-null text of a holder that nobody but
// the caller refers to (count 1). The text's block grows to the next power of
// two of what it must hold, so a text built a piece at a time moves a
// logarithmic number of times instead of once per piece.
void SharedString_Append(SharedString* holder, const char* tail, int32_t n);

// Manager-block text helpers. String_Dup(null) is null; String_Concat with a
// null side copies the other, with two nulls answers null.
char* String_Dup(const char* text);
char* String_DupWithLength(const char* text, int32_t* length);
char* String_Concat(const char* a, const char* b);
