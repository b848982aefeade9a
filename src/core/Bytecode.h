#pragma once
// The instruction word of the bytecode and the stepping rule that the
// loaders, the interpreter and the code lister share: one 32-bit word, then,
// when bit 30 is set, an operand whose size follows the first data type.

#include <cstdint>

enum VMOpcode : uint32_t
{
    OP_PUSH = 0,
    OP_PUSH_LOCAL = 1,
    OP_PUSH_GLOBAL = 2,
    OP_PUSH_BUILTIN = 3,
    OP_PUSH_IMMEDIATE = 4,
    OP_POP = 5,
    OP_DUP = 6,
    OP_CONV = 7,
    OP_MUL = 8,
    OP_DIV = 9,
    OP_REM = 10,
    OP_MOD = 11,
    OP_ADD = 12,
    OP_SUB = 13,
    OP_AND = 14,
    OP_OR = 15,
    OP_XOR = 16,
    OP_NEG = 17,
    OP_NOT = 18,
    OP_SHL = 19,
    OP_SHR = 20,
    OP_SET = 21,
    OP_B = 22,
    OP_BT = 23,
    OP_BF = 24,
    OP_CALL = 25,
    OP_PUSHENV = 26,
    OP_POPENV = 27,
    OP_RET = 28,
    OP_EXIT = 29,
    OP_POPZ = 30,
    OP_BREAK = 31,
};

enum VMDataType : uint32_t
{
    VM_TYPE_DOUBLE = 0,
    VM_TYPE_FLOAT = 1,
    VM_TYPE_INT32 = 2,
    VM_TYPE_INT64 = 3,
    VM_TYPE_BOOL = 4,
    VM_TYPE_VARIABLE = 5,
    VM_TYPE_STRING = 6,
    VM_TYPE_DEBUG_STRING = 7,
    VM_TYPE_DELETE = 8,
    VM_TYPE_UNDEFINED = 9,
    VM_TYPE_IMMEDIATE = 15,
};

constexpr uint32_t kVMOperandFollows = 1u << 30;
constexpr uint32_t kVMBranchForm = 1u << 29;
// The popenv that leaves its with-block at once carries this in bits 16-23.
constexpr uint32_t kVMPopenvEarlyExit = 0xF0;

inline uint32_t VM_Opcode(uint32_t word)
{
    return (word >> 24) & 0x1F;
}
inline uint32_t VM_Type1(uint32_t word)
{
    return (word >> 16) & 0xF;
}
inline uint32_t VM_Type2(uint32_t word)
{
    return (word >> 20) & 0xF;
}
// The 16-bit field, sign-extended.
inline int32_t VM_Immediate16(uint32_t word)
{
    return static_cast<int16_t>(word & 0xFFFF);
}
// The signed 23-bit word count of the branch form.
inline int32_t VM_BranchWords(uint32_t word)
{
    return static_cast<int32_t>(word << 9) >> 9;
}

// Operand size of a type code (low 4 bits): 8 for double and int64, 4 for
// float, int32, bool, variable, string and debugger string, 0 otherwise.
inline uint32_t VM_DataTypeSize(uint32_t type)
{
    static constexpr uint8_t kSizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSizes[type & 0xF];
}

// Length of the instruction that starts with `word`.
inline uint32_t VM_InstructionSize(uint32_t word)
{
    return 4 + ((word & kVMOperandFollows) != 0 ? VM_DataTypeSize(VM_Type1(word)) : 0);
}

// Whether the instruction's bits 0-22 are a branch it may take: b, bt, bf,
// pushenv and popenv (except popenv's early-exit form).
inline bool VM_TakesBranch(uint32_t word)
{
    const uint32_t opcode = VM_Opcode(word);
    if (opcode == OP_POPENV) return ((word >> 16) & 0xFF) != kVMPopenvEarlyExit;
    return (opcode >= OP_B && opcode <= OP_BF) || opcode == OP_PUSHENV;
}

// Bytes that push reads after its word by its first type, with or without
// bit 30 (push takes the immediate from the following word either way).
inline uint32_t VM_PushReadSize(uint32_t word)
{
    const uint32_t type = VM_Type1(word);
    return type == VM_TYPE_VARIABLE && (word & kVMOperandFollows) == 0 ? 0 : VM_DataTypeSize(type);
}
