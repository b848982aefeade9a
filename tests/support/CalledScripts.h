#pragma once
// The scripts that programs of the interpreter's tests and benchmark call,
// as a compiler writes them, each reading its argument through argument0:
// fib, which calls itself as script kFibScript, and increment. Each run
// registers them in this order (fib first), so that the indexes hold.

#include <cstdint>

#include "core/Variable.h"
#include "tests/vm/BytecodeAssembler.h"
#include "tests/vm/BytecodeScripts.h"

namespace vmtest
{

constexpr int kFibScript = 0;
constexpr int kIncrementScript = 1;

// Script fib:
// if (argument0 < 2) return argument0; return fib(argument0 - 1) + fib(argument0 - 2);
inline Assembler FibScript()
{
    constexpr uint32_t kLess = 1;
    const int32_t n = Variable_BuiltIn_Find("argument0");
    const int32_t self = ScriptIndex(kFibScript);
    Assembler code;
    code.PushBuiltin(n).PushShort(2).Set(kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("recurse");
    code.PushBuiltin(n).Ret(VM_TYPE_VARIABLE).Label("recurse");
    code.PushBuiltin(n).PushShort(1).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(self, 1);
    code.PushBuiltin(n).PushShort(2).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(self, 1);
    return code.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
}

// Script increment: return argument0 + 1;
inline Assembler IncrementScript()
{
    Assembler code;
    return code.PushBuiltin(Variable_BuiltIn_Find("argument0"))
        .PushShort(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Ret(VM_TYPE_VARIABLE);
}

} // namespace vmtest
