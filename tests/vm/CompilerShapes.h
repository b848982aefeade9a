#pragma once
// Bytecode as a compiler of the script language writes it, one call per
// source construct: expressions leave typed entries (a variable read a whole
// value, a small constant push.i's int32, a string push.s's reference) and
// each instruction is typed by the entries it finds; array elements take the
// instance code and then the index, converted to an int32 and checked; calls
// take their arguments as whole values, the last pushed first.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/Bytecode.h"
#include "core/Variable.h"
#include "tests/vm/BytecodeAssembler.h"

namespace vmtest
{

// Comparison kinds of set.
namespace compare
{
constexpr uint32_t kLess = 1;
constexpr uint32_t kLessEqual = 2;
constexpr uint32_t kEqual = 3;
constexpr uint32_t kNotEqual = 4;
constexpr uint32_t kGreaterEqual = 5;
constexpr uint32_t kGreater = 6;
} // namespace compare

// An expression: emits its code and answers the type of the entry it leaves.
using Expr = std::function<uint32_t(vmtest::Assembler&)>;
// A statement: emits its code and leaves the stack as it found it.
using Stmt = std::function<void(vmtest::Assembler&)>;

class Source
{
  public:
    vmtest::Assembler& code() { return code_; }

    // ---- expressions
    static Expr Int(int16_t value)
    {
        return [value](vmtest::Assembler& code)
        {
            code.PushShort(value);
            return uint32_t{VM_TYPE_INT32};
        };
    }
    // A constant that needs more than 16 bits: push ".i" with its operand.
    static Expr Big(int32_t value)
    {
        return [value](vmtest::Assembler& code)
        {
            code.PushI(value);
            return uint32_t{VM_TYPE_INT32};
        };
    }
    static Expr Real(double value)
    {
        return [value](vmtest::Assembler& code)
        {
            code.PushD(value);
            return uint32_t{VM_TYPE_DOUBLE};
        };
    }
    static Expr Text(uint32_t stringIndex)
    {
        return [stringIndex](vmtest::Assembler& code)
        {
            code.PushS(stringIndex);
            return uint32_t{VM_TYPE_STRING};
        };
    }
    static Expr Local(int32_t slot)
    {
        return [slot](vmtest::Assembler& code)
        {
            code.PushLocal(kUserVariableBase + slot);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    static Expr Global(int32_t slot)
    {
        return [slot](vmtest::Assembler& code)
        {
            code.PushGlobal(kUserVariableBase + slot);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    // A variable of self (-1) or other (-2).
    static Expr Instance(int16_t target, int32_t slot)
    {
        return [target, slot](vmtest::Assembler& code)
        {
            code.PushV(target, kUserVariableBase + slot);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    // Built-in variable `name` of the target (x, image_index).
    static Expr BuiltIn(int16_t target, const char* name)
    {
        return [target, name](vmtest::Assembler& code)
        {
            code.PushV(target, Variable_BuiltIn_Find(name));
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    static Expr Argument(int32_t builtin)
    {
        return [builtin](vmtest::Assembler& code)
        {
            code.PushBuiltin(builtin);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    static Expr Binary(uint32_t opcode, Expr left, Expr right)
    {
        return [opcode, left, right](vmtest::Assembler& code)
        {
            const uint32_t leftType = left(code);
            const uint32_t rightType = right(code);
            code.Op(opcode, rightType, leftType);
            if (leftType == VM_TYPE_VARIABLE || rightType == VM_TYPE_VARIABLE)
                return uint32_t{VM_TYPE_VARIABLE};
            if (leftType == VM_TYPE_DOUBLE || rightType == VM_TYPE_DOUBLE) return uint32_t{VM_TYPE_DOUBLE};
            return leftType;
        };
    }
    static Expr Compare(uint32_t kind, Expr left, Expr right)
    {
        return [kind, left, right](vmtest::Assembler& code)
        {
            const uint32_t leftType = left(code);
            const uint32_t rightType = right(code);
            code.Set(kind, rightType, leftType);
            return uint32_t{VM_TYPE_BOOL};
        };
    }
    static Expr Whole(Expr value)
    {
        return [value](vmtest::Assembler& code)
        {
            const uint32_t type = value(code);
            if (type != VM_TYPE_VARIABLE) code.Conv(type, VM_TYPE_VARIABLE);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    // neg or not of the entry a value leaves, typed as that entry.
    static Expr Unary(uint32_t opcode, Expr value)
    {
        return [opcode, value](vmtest::Assembler& code)
        {
            const uint32_t type = value(code);
            code.Unary(opcode, type);
            return type;
        };
    }
    // A value taken as a truth: a whole value converted to a bool entry.
    static Expr Truth(Expr value)
    {
        return [value](vmtest::Assembler& code)
        {
            const uint32_t type = value(code);
            if (type != VM_TYPE_BOOL) code.Conv(type, VM_TYPE_BOOL);
            return uint32_t{VM_TYPE_BOOL};
        };
    }
    // Element `index` of the array in local `slot`; `column` given, element
    // [index, column] of a two-dimensional one.
    static Expr Element(int32_t slot, Expr index, Expr column = nullptr)
    {
        return TargetElement(kTargetLocal, slot, index, column);
    }
    // The same of the array in variable `slot` of `target` (self, other, global).
    static Expr TargetElement(int16_t target, int32_t slot, Expr index, Expr column = nullptr)
    {
        return ElementOf(Int(target), slot, index, column);
    }
    // The same of the instance whose code `instance` leaves, as FieldOf
    // reaches it (`inst.a[i]`).
    static Expr ElementOf(Expr instance, int32_t slot, Expr index, Expr column = nullptr)
    {
        return [instance, slot, index, column](vmtest::Assembler& code)
        {
            ElementAddress(code, instance, index, column);
            code.PushElement(kUserVariableBase + slot);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    // Variable `slot` of the instance whose code `instance` leaves (an
    // instance id, or an object index for its first instance), as
    // `inst.x` reads it: the code converted to an int32, then push ".v".
    static Expr FieldOf(Expr instance, int32_t slot)
    {
        return [instance, slot](vmtest::Assembler& code)
        {
            InstanceCode(code, instance);
            code.PushOfInstance(kUserVariableBase + slot);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    // Built-in variable `name` of the instance whose code `instance` leaves,
    // read as FieldOf reads a variable (`inst.x`, `obj_player.x`).
    static Expr BuiltInOf(Expr instance, const char* name)
    {
        return [instance, name](vmtest::Assembler& code)
        {
            InstanceCode(code, instance);
            code.PushOfInstance(Variable_BuiltIn_Find(name));
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    // A call of a built-in or a script by function index, its result a whole value.
    static Expr Call(int32_t function, std::initializer_list<Expr> arguments)
    {
        std::vector<Expr> list(arguments);
        return [function, list](vmtest::Assembler& code)
        {
            for (auto at = list.rbegin(); at != list.rend(); ++at)
                Whole (*at)(code);
            code.Call(function, static_cast<uint16_t>(list.size()));
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }

    // Element `index` of built-in array variable `name` of the target, as
    // `argument[k]` reads it.
    static Expr BuiltInElement(int16_t target, const char* name, Expr index)
    {
        return [target, name, index](vmtest::Assembler& code)
        {
            ElementAddress(code, Int(target), index, nullptr);
            code.PushElement(Variable_BuiltIn_Find(name));
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }
    // a && b and a || b: the second truth taken only when the first leaves
    // the answer open; a settled answer is pushed as a small constant.
    Expr AndAlso(const Expr& left, const Expr& right) { return ShortCircuit(left, right, false); }
    Expr OrElse(const Expr& left, const Expr& right) { return ShortCircuit(left, right, true); }
    // condition ? chosen : otherwise, each side left as a whole value.
    Expr Choose(const Expr& condition, const Expr& chosen, const Expr& otherwise)
    {
        return [this, condition, chosen, otherwise](vmtest::Assembler& code)
        {
            const std::string other = Fresh();
            const std::string end = Fresh();
            Truth(condition)(code);
            code.Bf(other);
            Whole(chosen)(code);
            code.B(end).Label(other);
            Whole(otherwise)(code);
            code.Label(end);
            return uint32_t{VM_TYPE_VARIABLE};
        };
    }

    // ---- statements
    Source& SetLocal(int32_t slot, const Expr& value) { return Store(value, kTargetLocal, slot); }
    Source& SetGlobal(int32_t slot, const Expr& value) { return Store(value, kTargetGlobal, slot); }
    Source& SetInstance(int16_t target, int32_t slot, const Expr& value)
    {
        return Store(value, target, slot);
    }
    Source& SetBuiltIn(int16_t target, const char* name, const Expr& value)
    {
        const uint32_t type = value(code_);
        code_.PopV(type, target, Variable_BuiltIn_Find(name));
        return *this;
    }
    // inst.x = value: the value, then the instance's code as FieldOf
    // leaves it (an object index's store reaches every instance of it).
    Source& SetFieldOf(const Expr& instance, int32_t slot, const Expr& value)
    {
        const uint32_t type = value(code_);
        InstanceCode(code_, instance);
        code_.PopOfInstance(type, kUserVariableBase + slot);
        return *this;
    }
    // inst.x = value for built-in `name`, as SetFieldOf stores a variable.
    Source& SetBuiltInOf(const Expr& instance, const char* name, const Expr& value)
    {
        const uint32_t type = value(code_);
        InstanceCode(code_, instance);
        code_.PopOfInstance(type, Variable_BuiltIn_Find(name));
        return *this;
    }
    // local += value, the compiler's read, add and store.
    Source& AddToLocal(int32_t slot, const Expr& value)
    {
        return SetLocal(slot, Binary(OP_ADD, Local(slot), value));
    }
    Source& SetElement(int32_t slot, const Expr& index, const Expr& value, const Expr& column = nullptr)
    {
        return SetTargetElement(kTargetLocal, slot, index, value, column);
    }
    Source& SetTargetElement(int16_t target, int32_t slot, const Expr& index, const Expr& value,
                             const Expr& column = nullptr)
    {
        return SetElementOf(Int(target), slot, index, value, column);
    }
    // The same of the instance whose code `instance` leaves.
    Source& SetElementOf(const Expr& instance, int32_t slot, const Expr& index, const Expr& value,
                         const Expr& column = nullptr)
    {
        const uint32_t type = value(code_);
        ElementAddress(code_, instance, index, column);
        code_.PopElement(type, kUserVariableBase + slot);
        return *this;
    }
    // element op= value: the element's address pushed once and copied, the
    // element read through the copy, and the result stored above the address.
    Source& UpdateElement(uint32_t opcode, int16_t target, int32_t slot, const Expr& index, const Expr& value,
                          const Expr& column = nullptr)
    {
        ElementAddress(code_, Int(target), index, column);
        code_.Dup(VM_TYPE_INT32, 1).PushElement(kUserVariableBase + slot);
        code_.Op(opcode, value(code_), VM_TYPE_VARIABLE);
        code_.Word(TwoTypeWord(OP_POP, VM_TYPE_INT32, VM_TYPE_VARIABLE) | kVMOperandFollows)
            .Operand(Assembler::ElementRef(kUserVariableBase + slot));
        return *this;
    }
    // A call whose result is not used.
    Source& Discard(const Expr& value)
    {
        code_.Popz(value(code_));
        return *this;
    }
    Source& While(const Expr& condition, const Stmt& body)
    {
        const std::string top = Fresh();
        const std::string end = Fresh();
        code_.Label(top);
        condition(code_);
        code_.Bf(end);
        body(code_);
        code_.B(top).Label(end);
        return *this;
    }
    // for (var slot = from; slot < limit; slot += 1) body
    Source& For(int32_t slot, const Expr& from, const Expr& limit, const Stmt& body)
    {
        SetLocal(slot, from);
        return While(Compare(compare::kLess, Local(slot), limit),
                     [&](vmtest::Assembler&)
                     {
                         body(code_);
                         AddToLocal(slot, Int(1));
                     });
    }
    Source& If(const Expr& condition, const Stmt& then, const Stmt& otherwise = nullptr)
    {
        const std::string skip = Fresh();
        const std::string end = Fresh();
        condition(code_);
        code_.Bf(skip);
        then(code_);
        if (otherwise) code_.B(end);
        code_.Label(skip);
        if (!otherwise) return *this;
        otherwise(code_);
        code_.Label(end);
        return *this;
    }
    // switch (value) { case k: ...; break; ... default: ... }: the value kept
    // on the stack, each case's constant compared with a copy of it.
    Source& Switch(const Expr& value, std::initializer_list<std::pair<int16_t, Stmt>> cases,
                   const Stmt& otherwise)
    {
        return SwitchOn(value, Constants(cases, Int), otherwise);
    }
    // The same with texts as the cases' constants (string-table indexes).
    Source& SwitchText(const Expr& value, std::initializer_list<std::pair<uint32_t, Stmt>> cases,
                       const Stmt& otherwise)
    {
        return SwitchOn(value, Constants(cases, Text), otherwise);
    }
    // Where a loop's `continue` and `break` go.
    struct LoopExits
    {
        std::string next;
        std::string end;
    };
    using LoopBody = std::function<void(const LoopExits&)>;
    // while (condition) body, whose body may leave or go round early.
    Source& WhileExits(const Expr& condition, const LoopBody& body)
    {
        const LoopExits exits{Fresh(), Fresh()};
        code_.Label(exits.next);
        condition(code_);
        code_.Bf(exits.end);
        body(exits);
        code_.B(exits.next).Label(exits.end);
        return *this;
    }
    // do body until (condition): `continue` goes to the condition.
    Source& DoUntil(const LoopBody& body, const Expr& condition)
    {
        const std::string top = Fresh();
        const LoopExits exits{Fresh(), Fresh()};
        code_.Label(top);
        body(exits);
        code_.Label(exits.next);
        condition(code_);
        code_.Bf(top).Label(exits.end);
        return *this;
    }
    // repeat (count) body: the count kept on the stack as an int32 and
    // counted down, dropped where the loop ends.
    Source& Repeat(const Expr& count, const LoopBody& body)
    {
        const std::string top = Fresh();
        const LoopExits exits{Fresh(), Fresh()};
        const uint32_t type = count(code_);
        if (type != VM_TYPE_INT32) code_.Conv(type, VM_TYPE_INT32);
        code_.Label(top)
            .Dup(VM_TYPE_INT32)
            .PushShort(0)
            .Set(compare::kLessEqual, VM_TYPE_INT32, VM_TYPE_INT32);
        code_.Bt(exits.end);
        body(exits);
        code_.Label(exits.next).PushShort(1).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_INT32).B(top);
        code_.Label(exits.end).Popz(VM_TYPE_INT32);
        return *this;
    }
    // `break` or `continue`.
    Source& Jump(const std::string& label)
    {
        code_.B(label);
        return *this;
    }
    // with (object) body
    Source& With(int16_t object, const Stmt& body)
    {
        const std::string start = Fresh();
        const std::string end = Fresh();
        code_.PushShort(object).PushEnv(end).Label(start);
        body(code_);
        code_.Label(end).PopEnv(start);
        return *this;
    }
    Source& Return(const Expr& value)
    {
        Whole(value)(code_);
        code_.Ret(VM_TYPE_VARIABLE);
        return *this;
    }

  private:
    // A switch's cases with each constant made an expression by `make`.
    template <typename Constant>
    static std::vector<std::pair<Expr, Stmt>>
    Constants(std::initializer_list<std::pair<Constant, Stmt>> cases, Expr (*make)(Constant))
    {
        std::vector<std::pair<Expr, Stmt>> constants;
        for (const auto& [constant, body] : cases)
            constants.emplace_back(make(constant), body);
        return constants;
    }
    Source& SwitchOn(const Expr& value, const std::vector<std::pair<Expr, Stmt>>& cases,
                     const Stmt& otherwise)
    {
        Whole(value)(code_);
        const std::string end = Fresh();
        const std::string fallback = Fresh();
        std::vector<std::string> labels;
        for (const auto& kase : cases)
        {
            labels.push_back(Fresh());
            code_.Dup(VM_TYPE_VARIABLE);
            code_.Set(compare::kEqual, kase.first(code_), VM_TYPE_VARIABLE);
            code_.Bt(labels.back());
        }
        code_.B(fallback);
        size_t k = 0;
        for (const auto& kase : cases)
        {
            code_.Label(labels[k++]);
            kase.second(code_);
            code_.B(end);
        }
        code_.Label(fallback);
        if (otherwise) otherwise(code_);
        code_.Label(end).Popz(VM_TYPE_VARIABLE);
        return *this;
    }
    Expr ShortCircuit(const Expr& left, const Expr& right, bool settledBy)
    {
        return [this, left, right, settledBy](vmtest::Assembler& code)
        {
            const std::string settled = Fresh();
            const std::string end = Fresh();
            Truth(left)(code);
            if (settledBy)
                code.Bt(settled);
            else
                code.Bf(settled);
            Truth(right)(code);
            code.B(end).Label(settled).PushShort(settledBy ? 1 : 0).Label(end);
            return uint32_t{VM_TYPE_BOOL};
        };
    }
    // The break code of the array-index check, and the row length that a
    // second index is scaled by.
    static constexpr uint16_t kIndexCheck = 0xFFFF;
    static constexpr int16_t kRowLength = 32000;

    Source& Store(const Expr& value, int16_t target, int32_t slot)
    {
        const uint32_t type = value(code_);
        code_.PopV(type, target, kUserVariableBase + slot);
        return *this;
    }
    // The instance code, then the index as a checked int32; a column scales
    // the index by the row length and adds itself.
    static void ElementAddress(vmtest::Assembler& code, const Expr& instance, const Expr& index,
                               const Expr& column)
    {
        InstanceCode(code, instance);
        CheckedIndex(code, index);
        if (!column) return;
        code.PushShort(kRowLength).Op(OP_MUL, VM_TYPE_INT32, VM_TYPE_INT32);
        CheckedIndex(code, column);
        code.Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
    }
    static void InstanceCode(vmtest::Assembler& code, const Expr& instance)
    {
        const uint32_t type = instance(code);
        if (type != VM_TYPE_INT32) code.Conv(type, VM_TYPE_INT32);
    }
    static void CheckedIndex(vmtest::Assembler& code, const Expr& index)
    {
        const uint32_t type = index(code);
        if (type != VM_TYPE_INT32) code.Conv(type, VM_TYPE_INT32);
        code.Break(kIndexCheck);
    }
    std::string Fresh() { return "L" + std::to_string(labels_++); }

    vmtest::Assembler code_;
    int labels_ = 0;
};

} // namespace vmtest
