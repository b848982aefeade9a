/*
 * Turns raw bytecode and stack data into readable or usable form: a typed entry is decoded into a
 * script value, and opcode bytes and type codes are mapped to listing text through two constant
 * tables. The three functions share no mutable state and can be called in any order.
 */
#include "vm/VMFormat.h"

#include <cstring>

#include "core/Bytecode.h"
#include "core/ScriptValue.h"
#include "vm/VMFrame.h"

namespace
{

struct OpcodeName
{
    uint8_t topByte;
    const char* name;
};

// Searched by value, so row order is free; 0xD9 and 0x99 both read "call".
constexpr OpcodeName kOpcodeNames[] = {
    {0xC0, "push"},   {0x80, "pushv"}, {0xC1, "push.l"}, {0xC2, "push.g"}, {0xC3, "push.b"},
    {0x84, "push.i"}, {0x45, "pop"},   {0x05, "popv"},   {0x86, "dup"},    {0x07, "conv"},
    {0x08, "mul"},    {0x09, "div"},   {0x0A, "rem"},    {0x0B, "mod"},    {0x0C, "add"},
    {0x0D, "sub"},    {0x0E, "and"},   {0x0F, "or"},     {0x10, "xor"},    {0x11, "neg"},
    {0x12, "not"},    {0x13, "shl"},   {0x14, "shr"},    {0x15, "set"},    {0xB6, "b"},
    {0xB7, "bt"},     {0xB8, "bf"},    {0xD9, "call"},   {0x99, "call"},   {0xBA, "pushenv"},
    {0xBB, "popenv"}, {0x9C, "ret"},   {0x9D, "exit"},   {0x9E, "popz"},   {0xFF, "break"},
};

// Indexed by type code, so position matters: 2 gives ".i", 15 gives ".e".
constexpr const char* kTypeSuffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                           "",   "",   "",   "",   "",   "",   "",   ".e"};

} // namespace

// Checks neither tags nor bounds, so the caller must know a whole entry lies there. Entries are
// copied out bytewise and need no alignment.
const uint8_t* VM_ReadImmediate(ScriptValue* value, uint32_t type, const uint8_t* entry)
{
    switch (type)
    {
    case VM_TYPE_DOUBLE:
        *value = ScriptValue::Real(VM_Read<double>(entry));
        break;
    case VM_TYPE_FLOAT:
        *value = ScriptValue::Real(VM_Read<float>(entry));
        break;
    case VM_TYPE_INT32:
        *value = ScriptValue::Real(VM_Read<int32_t>(entry));
        break;
    // Beyond 2^53 the double rounds: 9007199254740993 becomes 9007199254740992.
    case VM_TYPE_INT64:
        *value = ScriptValue::Real(static_cast<double>(VM_Read<int64_t>(entry)));
        break;
    case VM_TYPE_BOOL:
        *value = ScriptValue::Bool(false);
        // The stored word is kept unnormalized: 5 stays 5 under the bool kind.
        value->real = VM_Read<int32_t>(entry);
        break;
    case VM_TYPE_VARIABLE:
        // Its bits alone: the value stands in for the entry, which goes on
        // owning an array it owns by its address, and takes no array that
        // has no owner (the value may die before the entry is let go of).
        *value = ScriptValue::Undefined();
        std::memcpy(static_cast<void*>(value), entry, sizeof(ScriptValue));
        break;
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING:
        *value = ScriptValue::Undefined();
        value->str = VM_Read<SharedString*>(entry);
        value->kind = VALUE_KIND_STRING;
        break;
    case VM_TYPE_UNDEFINED:
        *value = ScriptValue::Undefined();
        return entry;
    default:
        // The caller's value keeps its previous contents here.
        return entry;
    }
    // An int32 advances 4 bytes, a variable 16.
    return entry + VM_TypeSize(type);
}

const char* VM_OpcodeName(uint32_t topByte)
{
    // Compares the full argument, so an unshifted 0xC0000000 finds no row.
    for (const OpcodeName& entry : kOpcodeNames)
        if (entry.topByte == topByte) return entry.name;
    return "unknown";
}

const char* VM_TypeSuffix(uint32_t type)
{
    // The mask keeps the index within the 16 entries: 0x12 reads as 2.
    return kTypeSuffixes[type & 0xF];
}
