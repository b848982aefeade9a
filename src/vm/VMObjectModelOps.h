#pragma once
// The object-model forms of the value-computing instructions: operands read
// as values, the object model's conversions and comparisons, its exceptions.

#include <cstdint>

#include "vm/VMFrame.h"

uint8_t* VM_ObjectModelBinary(uint32_t opcode, uint32_t word, uint8_t* sp, VMFrame* frame);
uint8_t* VM_ObjectModelNeg(uint32_t word, uint8_t* sp, VMFrame* frame);
uint8_t* VM_ObjectModelNot(uint32_t word, uint8_t* sp, VMFrame* frame);
uint8_t* VM_ObjectModelConv(uint32_t word, uint8_t* sp, VMFrame* frame);
uint8_t* VM_ObjectModelSet(uint32_t word, uint8_t* sp, VMFrame* frame);

// Whether the instruction takes its object-model form: add with mode 1 or 2;
// sub, mul, div and mod with mode 1; and, or, xor, shl and shr with any mode;
// rem never.
inline bool VM_IsObjectModelForm(uint32_t opcode, uint32_t word)
{
    const uint32_t mode = (word >> 8) & 0xF;
    switch (opcode)
    {
    case OP_ADD:
        return mode == 1 || mode == 2;
    case OP_SUB:
    case OP_MUL:
    case OP_DIV:
    case OP_MOD:
        return mode == 1;
    case OP_AND:
    case OP_OR:
    case OP_XOR:
    case OP_SHL:
    case OP_SHR:
        return mode != 0;
    default:
        return false;
    }
}
