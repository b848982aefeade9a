#pragma once
// The bytecode format as the interpreter and the code lister read it: typed
// entries read as values, the mnemonics and the type suffixes.

#include <cstdint>

struct ScriptValue;

// Reads a typed stack entry as a value: double, float, int32 and int64 as a
// real, bool as a bool value, a variable entry as itself, a string entry as a
// string value holding the entry's reference (no new one), undefined as
// undefined reading nothing. Answers the address of the next entry; for a
// type it does not know it reads nothing and answers the same address.
const uint8_t* VM_ReadImmediate(ScriptValue* value, uint32_t type, const uint8_t* entry);

// The mnemonic of an instruction's top byte; "unknown" for any other byte.
const char* VM_OpcodeName(uint32_t topByte);
// The suffix of a data type; "" for codes without one.
const char* VM_TypeSuffix(uint32_t type);

// Truncation toward zero; a value beyond the integer's range (or NaN) gives
// the integer's "indefinite" value, its most negative one. Inline: the
// bitwise instructions' fast paths truncate their operands in the dispatch
// loop.
inline int64_t VM_TruncateToInt64(double value)
{
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (!(value >= -kLimit && value < kLimit)) return INT64_MIN;
    return static_cast<int64_t>(value);
}

inline int32_t VM_TruncateToInt32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}
