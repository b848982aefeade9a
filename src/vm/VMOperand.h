#pragma once
// Operands of the classic value-computing instructions: a typed entry or a
// variable entry resolved to one of five forms, and the result entry that
// replaces the operands.

#include <cstdint>

#include "vm/VMFrame.h"

struct SharedString;

enum class VMForm : uint8_t
{
    Double,
    Int32,
    Int64,
    Bool,
    String,
};

struct VMOperand
{
    VMForm form = VMForm::Double;
    bool variable = false;  // taken from a variable entry
    uint32_t valueKind = 0; // the variable's kind
    union
    {
        double d;
        int32_t i;
        int64_t l;
        SharedString* s;
    };
    VMOperand() : l(0) {}
};

// Resolves an entry: double and float as double, int32, int64, bool and
// string entries as themselves; a variable by its kind (real and bool as
// double, int32, int64, string). False for anything else.
bool VM_ResolveOperand(uint32_t type, const uint8_t* entry, VMOperand& out);

double VM_OperandAsDouble(const VMOperand& operand);
int64_t VM_OperandAsInt64(const VMOperand& operand);

// New strings of the string operations (a null holder is the empty text);
// null when the result would pass the longest string the runner makes.
SharedString* VM_ConcatStrings(const SharedString* left, const SharedString* right);
SharedString* VM_RepeatString(const SharedString* text, int64_t count);
// left + right as VM_ConcatStrings makes it, but appended to left itself when
// the `consumed` references about to be let go (the operand's, and perhaps
// a local's that the result replaces) are all left has: nobody else sees the
// change, and a text built a piece at a time is not copied whole for each
// piece. The answer holds a reference of its own either way.
SharedString* VM_JoinStrings(SharedString* left, const SharedString* right, int32_t consumed);

// Pushes the result in place of the operands (sp already above both): a
// typed entry, or a whole value when either operand was a variable, of the
// left variable's kind (else the right's) when that kind can hold it.
uint8_t* VM_PushResult(VMFrame* frame, uint8_t* sp, const VMOperand& result, const VMOperand& left,
                       const VMOperand& right);
