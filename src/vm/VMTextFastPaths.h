#pragma once
// The classic comparison and the add of two texts, what loops over texts do
// with a string built-in's answer and a constant: taken from the entries as
// they stand, without resolving the operands first, and released inline.
// Each answers the new stack pointer, or null when the instruction is not of
// its shape; the handlers try them first, and the dispatch loop takes them
// without a call to the handler.

#include <cstdint>
#include <cstring>

#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "vm/VMFrame.h"
#include "vm/VMObjectModelOps.h"
#include "vm/VMOperand.h"

// A text operand's holder (null for the empty text) and the bytes of its
// entry.
struct VMTextEntry
{
    SharedString* holder = nullptr;
    uint32_t size = 0;
};

// A string entry, or a whole value holding a string, of `type` at sp; false
// for every other entry.
template <typename Run>
[[gnu::always_inline]] inline bool VM_ReadTextEntry(const Run* frame, const uint8_t* sp, uint32_t type,
                                                    VMTextEntry& out)
{
    if (type == VM_TYPE_STRING || type == VM_TYPE_DEBUG_STRING)
    {
        if (!VM_EntryIs(frame, sp, type)) return false;
        out = {VM_Read<SharedString*>(sp), kVMStringEntrySize};
        return true;
    }
    if (type != VM_TYPE_VARIABLE || !VM_EntryIs(frame, sp, type)) return false;
    const ScriptValue value = VM_Read<ScriptValue>(sp);
    out = {value.str, static_cast<uint32_t>(sizeof(ScriptValue))};
    return value.Kind() == VALUE_KIND_STRING;
}

// The order of two texts byte by byte (-1, 0 or 1). A null holder or text is
// the empty text, and against a non-empty text makes the left operand the
// greater. A holder is its own text, and the first bytes settle most other
// comparisons without a call.
[[gnu::always_inline]] inline int VM_TextOrder(const SharedString* left, const SharedString* right)
{
    if (left == right) return 0;
    const char* a = left != nullptr ? left->text : nullptr;
    const char* b = right != nullptr ? right->text : nullptr;
    if (a == nullptr || b == nullptr)
    {
        const bool aEmpty = a == nullptr || a[0] == '\0';
        const bool bEmpty = b == nullptr || b[0] == '\0';
        return aEmpty && bEmpty ? 0 : 1;
    }
    const auto first = static_cast<unsigned char>(a[0]);
    const auto other = static_cast<unsigned char>(b[0]);
    if (first != other) return first < other ? -1 : 1;
    if (first == 0) return 0;
    const int order = std::strcmp(a + 1, b + 1);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// A classic comparison (kinds 1 to 6) of an order (-1, 0 or 1): three bits
// for each kind, the truths of less, equal and greater.
[[gnu::always_inline]] inline bool VM_CompareBySign(uint32_t kind, int sign)
{
    constexpr uint32_t kTruths = 0b100'110'101'010'011'001;
    return ((kTruths >> ((kind - 1) * 3 + static_cast<uint32_t>(sign + 1))) & 1) != 0;
}

// Whether two texts are one, as their order being 0 says, without the
// order: a holder is its own text, and texts of different lengths differ,
// since no text holds a zero byte (the edits that would write one end the
// text there) and its length is where the order's bytes end. A null holder
// is the empty text, as a null text is, both of length 0.
[[gnu::always_inline]] inline bool VM_TextsEqual(const SharedString* left, const SharedString* right)
{
    if (left == right) return true;
    const int32_t length = left != nullptr ? left->length : 0;
    if (length != (right != nullptr ? right->length : 0)) return false;
    if (length == 0) return true;
    return left->text[0] == right->text[0] &&
           std::memcmp(left->text + 1, right->text + 1, static_cast<size_t>(length - 1)) == 0;
}

// A classic comparison (kinds 1 to 6) of two texts: == and != by
// VM_TextsEqual, which settles most pairs without a byte read, the others by
// the texts' order.
[[gnu::always_inline]] inline bool VM_CompareTexts(uint32_t kind, const SharedString* left,
                                                   const SharedString* right)
{
    constexpr uint32_t kEqual = 3;
    constexpr uint32_t kUnequal = 4;
    if (kind == kEqual || kind == kUnequal) return VM_TextsEqual(left, right) == (kind == kEqual);
    return VM_CompareBySign(kind, VM_TextOrder(left, right));
}

// set's truth of two texts and the bytes of their two entries, or no bytes
// where set's text path does not take its entries.
struct VMTextTruth
{
    uint32_t bytes;
    bool holds;
};

// set (kinds 1 to 6) of two texts: its truth, each entry released as its
// entry's release would; nothing released for anything else.
template <typename Run>
[[gnu::always_inline]] inline VMTextTruth VM_FastTextTruth(uint32_t word, const uint8_t* sp, const Run* frame)
{
    const uint32_t kind = (word >> 8) & 0xF;
    VMTextEntry right;
    VMTextEntry left;
    if (kind == 0 || kind >= 7 || !VM_ReadTextEntry(frame, sp, VM_Type1(word), right) ||
        !VM_ReadTextEntry(frame, sp + right.size, VM_Type2(word), left))
        return {0, false};
    const bool holds = VM_CompareTexts(kind, left.holder, right.holder);
    SharedString_ReleaseIfAny(right.holder);
    SharedString_ReleaseIfAny(left.holder);
    return {right.size + left.size, holds};
}

// The same truth pushed in place of the two entries.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastCompareTexts(uint32_t word, uint8_t* sp, const Run* frame)
{
    const VMTextTruth truth = VM_FastTextTruth(word, sp, frame);
    if (truth.bytes == 0) return nullptr;
    // Two texts take more room than the result.
    return VM_Push(frame, sp + truth.bytes, int32_t{truth.holds}, VM_TYPE_BOOL);
}

// The classic add of two texts: their join, a string entry when both are
// string entries and otherwise a whole value holding a string, in place of
// the two entries. A left text that only its entry holds takes the right one
// in place; so does one that only its entry and `storedInto` hold, the
// slot the next instruction stores the join into (`text = text + piece`):
// the store lets the slot's reference go, and nothing sees the text in
// between. Null too when the join would pass the longest text, which the
// handler reports.
template <typename Run>
[[gnu::always_inline]] inline uint8_t* VM_FastJoinTexts(uint32_t word, uint8_t* sp, const Run* frame,
                                                        const ScriptValue* storedInto = nullptr)
{
    VMTextEntry right;
    VMTextEntry left;
    if (VM_IsObjectModelForm(OP_ADD, word) || !VM_ReadTextEntry(frame, sp, VM_Type1(word), right) ||
        !VM_ReadTextEntry(frame, sp + right.size, VM_Type2(word), left))
        return nullptr;
    const bool replacesSlot =
        storedInto != nullptr && storedInto->Kind() == VALUE_KIND_STRING && storedInto->str == left.holder;
    SharedString* joined = VM_JoinStrings(left.holder, right.holder, replacesSlot ? 2 : 1);
    if (joined == nullptr) return nullptr;
    SharedString_ReleaseIfAny(right.holder);
    SharedString_ReleaseIfAny(left.holder);
    // Two texts take at least the room of the result.
    uint8_t* top = sp + right.size + left.size;
    if (left.size == kVMStringEntrySize && right.size == kVMStringEntrySize)
        return VM_Push(frame, top, joined, VM_TYPE_STRING);
    ScriptValue value;
    value.str = joined;
    value.kind = VALUE_KIND_STRING;
    return VM_Push(frame, top, value, VM_TYPE_VARIABLE);
}
