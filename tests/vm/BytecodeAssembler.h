#pragma once
// A small assembler for hand-written bytecode: one call per instruction,
// branches to named labels patched when the bytes are taken.

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Bytecode.h"

namespace vmtest
{

constexpr uint32_t kSingleType = 1u << 31;

inline uint32_t TwoTypeWord(uint32_t opcode, uint32_t rightType, uint32_t leftType, uint32_t field = 0)
{
    return (opcode << 24) | (leftType << 20) | (rightType << 16) | (field & 0xFFFF);
}

inline uint32_t SingleTypeWord(uint32_t opcode, uint32_t type, uint32_t field = 0)
{
    return kSingleType | (opcode << 24) | (type << 16) | (field & 0xFFFF);
}

class Assembler
{
  public:
    Assembler& Word(uint32_t word)
    {
        Append(&word, 4);
        return *this;
    }
    template <typename T> Assembler& Operand(T value)
    {
        Append(&value, sizeof value);
        return *this;
    }

    // push with an operand of its type.
    Assembler& PushD(double value) { return Word(PushWord(VM_TYPE_DOUBLE)).Operand(value); }
    Assembler& PushF(float value) { return Word(PushWord(VM_TYPE_FLOAT)).Operand(value); }
    Assembler& PushI(int32_t value) { return Word(PushWord(VM_TYPE_INT32)).Operand(value); }
    Assembler& PushL(int64_t value) { return Word(PushWord(VM_TYPE_INT64)).Operand(value); }
    Assembler& PushB(int32_t value) { return Word(PushWord(VM_TYPE_BOOL)).Operand(value); }
    Assembler& PushS(uint32_t index) { return Word(PushWord(VM_TYPE_STRING)).Operand(index); }
    // push ".e": the 16-bit field as an int32 entry.
    Assembler& PushE(int16_t value)
    {
        return Word(SingleTypeWord(OP_PUSH, VM_TYPE_IMMEDIATE, uint16_t(value)));
    }
    // A small number as a whole value (real).
    Assembler& PushValue(int16_t value) { return PushE(value).Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE); }
    // push.i (opcode 4).
    Assembler& PushShort(int16_t value)
    {
        return Word(SingleTypeWord(OP_PUSH_IMMEDIATE, VM_TYPE_IMMEDIATE, uint16_t(value)));
    }

    // Two-operand instructions: the right (top) operand's type first.
    Assembler& Op(uint32_t opcode, uint32_t rightType, uint32_t leftType, uint32_t field = 0)
    {
        return Word(TwoTypeWord(opcode, rightType, leftType, field));
    }
    Assembler& Conv(uint32_t from, uint32_t to, uint32_t field = 0) { return Op(OP_CONV, from, to, field); }
    Assembler& Set(uint32_t kind, uint32_t rightType, uint32_t leftType)
    {
        return Op(OP_SET, rightType, leftType, kind << 8);
    }
    Assembler& Unary(uint32_t opcode, uint32_t type, uint32_t mode = 0)
    {
        return Op(opcode, type, type, mode << 8);
    }
    Assembler& Single(uint32_t opcode, uint32_t type, uint32_t field = 0)
    {
        return Word(SingleTypeWord(opcode, type, field));
    }
    Assembler& Popz(uint32_t type) { return Single(OP_POPZ, type); }
    Assembler& Dup(uint32_t type, uint32_t field = 0) { return Single(OP_DUP, type, field); }
    Assembler& Ret(uint32_t type) { return Single(OP_RET, type); }
    Assembler& Exit() { return Single(OP_EXIT, VM_TYPE_INT32); }
    Assembler& Break(uint16_t code) { return Word(0xFF000000u | (VM_TYPE_IMMEDIATE << 16) | code); }

    // Variable references: the instance code in the instruction's field, no
    // array index; `indexed` takes the array index from the stack instead.
    static uint32_t Ref(int32_t id, bool indexed = false)
    {
        return static_cast<uint32_t>(id) | (1u << 29) | (indexed ? 0u : 1u << 31);
    }
    // push ".v" of a variable of the target.
    Assembler& PushV(int16_t instance, int32_t id, bool indexed = false)
    {
        return Word(SingleTypeWord(OP_PUSH, VM_TYPE_VARIABLE, uint16_t(instance)) | kVMOperandFollows)
            .Operand(Ref(id, indexed));
    }
    Assembler& PushLocal(int32_t id)
    {
        return Word(SingleTypeWord(OP_PUSH_LOCAL, VM_TYPE_VARIABLE) | kVMOperandFollows).Operand(Ref(id));
    }
    Assembler& PushGlobal(int32_t id)
    {
        return Word(SingleTypeWord(OP_PUSH_GLOBAL, VM_TYPE_VARIABLE) | kVMOperandFollows).Operand(Ref(id));
    }
    Assembler& PushBuiltin(int32_t index)
    {
        return Word(SingleTypeWord(OP_PUSH_BUILTIN, VM_TYPE_VARIABLE) | kVMOperandFollows).Operand(index);
    }
    // pop of an entry of `valueType` into a variable of the target (the value
    // under the reference's words).
    Assembler& PopV(uint32_t valueType, int16_t instance, int32_t id, bool indexed = false)
    {
        return Word(TwoTypeWord(OP_POP, VM_TYPE_VARIABLE, valueType, uint16_t(instance)) | kVMOperandFollows)
            .Operand(Ref(id, indexed));
    }
    // An element of an array variable whose instance code lies on the stack
    // under the element's index: push ".v" reads it; pop stores an entry of
    // `valueType` pushed before both.
    Assembler& PushElement(int32_t id)
    {
        return Word(SingleTypeWord(OP_PUSH, VM_TYPE_VARIABLE) | kVMOperandFollows).Operand(ElementRef(id));
    }
    Assembler& PopElement(uint32_t valueType, int32_t id)
    {
        return Word(TwoTypeWord(OP_POP, VM_TYPE_VARIABLE, valueType) | kVMOperandFollows)
            .Operand(ElementRef(id));
    }
    static uint32_t ElementRef(int32_t id) { return static_cast<uint32_t>(id); }
    // A variable of the instance whose code (an instance id, or an object
    // index) lies on the stack as an int32: push ".v" reads it; pop stores
    // an entry of `valueType` pushed before the code.
    Assembler& PushOfInstance(int32_t id)
    {
        return Word(SingleTypeWord(OP_PUSH, VM_TYPE_VARIABLE) | kVMOperandFollows).Operand(InstanceRef(id));
    }
    Assembler& PopOfInstance(uint32_t valueType, int32_t id)
    {
        return Word(TwoTypeWord(OP_POP, VM_TYPE_VARIABLE, valueType) | kVMOperandFollows)
            .Operand(InstanceRef(id));
    }
    static uint32_t InstanceRef(int32_t id) { return static_cast<uint32_t>(id) | (1u << 31); }
    // call of a function index with argc arguments (argument 0 pushed last).
    Assembler& Call(int32_t index, uint16_t argc)
    {
        return Word(SingleTypeWord(OP_CALL, VM_TYPE_INT32, argc) | kVMOperandFollows).Operand(index);
    }
    // call of the function object on top of the stack, the this value under
    // it, then argc arguments (argument 0 nearest).
    Assembler& CallV(uint16_t argc) { return Single(OP_CALL, VM_TYPE_VARIABLE, argc); }
    // A with-block: pushenv leads to its popenv, popenv back to the body.
    Assembler& PushEnv(const std::string& popenv) { return Branch(OP_PUSHENV, popenv); }
    Assembler& PopEnv(const std::string& body) { return Branch(OP_POPENV, body); }
    Assembler& PopEnvExit()
    {
        return Word(kSingleType | kVMBranchForm | (OP_POPENV << 24) | (kVMPopenvEarlyExit << 16));
    }

    // Branches to a label defined before or after.
    Assembler& Branch(uint32_t opcode, const std::string& label)
    {
        branches_.emplace_back(bytes_.size(), label);
        return Word(kSingleType | kVMBranchForm | (opcode << 24));
    }
    Assembler& B(const std::string& label) { return Branch(OP_B, label); }
    Assembler& Bt(const std::string& label) { return Branch(OP_BT, label); }
    Assembler& Bf(const std::string& label) { return Branch(OP_BF, label); }
    Assembler& Label(const std::string& name)
    {
        labels_[name] = bytes_.size();
        return *this;
    }

    // The byte offset of a label defined so far.
    int32_t Offset(const std::string& label) const
    {
        auto found = labels_.find(label);
        if (found == labels_.end()) throw std::logic_error("assembler: no label " + label);
        return static_cast<int32_t>(found->second);
    }

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes = bytes_;
        for (const auto& [at, label] : branches_)
        {
            auto target = labels_.find(label);
            if (target == labels_.end()) throw std::logic_error("assembler: no label " + label);
            const auto words = static_cast<int32_t>((static_cast<int64_t>(target->second) - int64_t(at)) / 4);
            uint32_t word;
            std::memcpy(&word, bytes.data() + at, 4);
            word |= static_cast<uint32_t>(words) & 0x7FFFFF;
            std::memcpy(bytes.data() + at, &word, 4);
        }
        return bytes;
    }

  private:
    static uint32_t PushWord(uint32_t type) { return SingleTypeWord(OP_PUSH, type) | kVMOperandFollows; }
    void Append(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), bytes, bytes + size);
    }

    std::vector<uint8_t> bytes_;
    std::map<std::string, size_t> labels_;
    std::vector<std::pair<size_t, std::string>> branches_;
};

// The same code in the opcode numbering of bytecode before version 15, which
// the loader renumbers back. Opcodes 1 to 4 have no older form.
inline std::vector<uint8_t> ToOldNumbering(std::vector<uint8_t> bytes)
{
    for (size_t at = 0; at + 4 <= bytes.size();)
    {
        uint32_t word;
        std::memcpy(&word, bytes.data() + at, 4);
        const uint32_t opcode = VM_Opcode(word);
        uint32_t old = opcode;
        if (opcode >= OP_POP && opcode <= OP_SHR) old = opcode - 4;
        if (opcode == OP_SET) old = 16 + ((word >> 8) & 0xF);
        if (opcode >= OP_B && opcode <= OP_POPZ) old = opcode + 1;
        if (opcode >= OP_PUSH_LOCAL && opcode <= OP_PUSH_IMMEDIATE) throw std::logic_error("no older form");
        const uint32_t rewritten = (word & ~(0x1Fu << 24)) | (old << 24);
        std::memcpy(bytes.data() + at, &rewritten, 4);
        at += VM_InstructionSize(word);
    }
    return bytes;
}

} // namespace vmtest
