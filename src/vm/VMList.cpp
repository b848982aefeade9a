// The code lister: one line per instruction, its offset, its bytes, its
// mnemonic with the type suffixes, and its operand in words.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/Console.h"
#include "core/UserVariable.h"
#include "vm/VMExec.h"
#include "vm/VMFormat.h"

namespace
{

// A column counts characters from the start of the line. Offset and separator take 11, so a
// 12-byte instruction ends at 11 + 24 = 35 and still leaves one blank before the mnemonic.
constexpr size_t kMnemonicColumn = 36;
constexpr size_t kOperandColumn = 46;
constexpr uint32_t kCallWithOperand = 0xD9;
// Bits of a variable reference.
constexpr uint32_t kReferenceIdMask = 0x0FFFFFFF;
// When set, the low 16 bits of the instruction word give the instance; when clear, the listing
// can't name the variable.
constexpr uint32_t kReferenceInstanceInWord = 1u << 29;
constexpr uint32_t kReferenceInstanceIsId = 1u << 30;

void Append(std::string& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Text beyond 511 bytes is cut, so a very long string operand is shown by its beginning, without
// its closing quote.
void Append(std::string& line, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    line += text;
}

// `counted` is passed apart from the line's length because the caller may count a mnemonic's
// suffixes at a fixed width. A column already reached adds no blank.
void PadTo(std::string& line, size_t column, size_t counted)
{
    if (counted < column) line.append(column - counted, ' ');
}

// The name is empty when the lookup leaves `record` null.
const char* BuiltInName(int32_t index)
{
    BuiltInFunction* record = nullptr;
    BuiltInRoutine routine = nullptr;
    int count = 0;
    int flag = 0;
    Function_GetByIndex(index, &record, &routine, &count, &flag);
    return record != nullptr ? record->name : "";
}

void AppendVariable(std::string& line, const char* codeName, uint32_t word, uint32_t reference)
{
    if ((reference & kReferenceInstanceInWord) == 0)
    {
        line += "$unknown$";
        return;
    }
    int32_t instance = VM_Immediate16(word);
    // With the id bit set the word holds an offset from 100000: 5 stands for instance 100005.
    if ((reference & kReferenceInstanceIsId) != 0) instance += 100000;
    const char* name =
        Variable_NameById(codeName, instance, static_cast<VariableId>(reference & kReferenceIdMask));
    Append(line, "$%s$", name != nullptr ? name : "");
}

// The index is unsigned, so a negative one read from the code also falls outside the table and
// gives an empty text.
const char* TableText(const char* const* table, size_t count, uint32_t index)
{
    return index < count && table[index] != nullptr ? table[index] : "";
}

void AppendOperand(std::string& line, const char* codeName, uint32_t word, const uint8_t* operand)
{
    switch (VM_Type1(word))
    {
    case VM_TYPE_DOUBLE:
        Append(line, "%f", VM_Read<double>(operand));
        break;
    case VM_TYPE_FLOAT:
        Append(line, "%f", static_cast<double>(VM_Read<float>(operand)));
        break;
    case VM_TYPE_INT32:
    {
        const int32_t value = VM_Read<int32_t>(operand);
        // Only a call's operand below the script range is a built-in function's index; script
        // indices and plain integers are printed as numbers.
        if ((word >> 24) == kCallWithOperand && value < kFunctionIndexScriptBase)
            Append(line, "%s", BuiltInName(value));
        else
            Append(line, "%d", value);
        break;
    }
    case VM_TYPE_INT64:
        Append(line, "%lld", static_cast<long long>(VM_Read<int64_t>(operand)));
        break;
    case VM_TYPE_BOOL:
        // Only exactly 1 is listed as true; any other value reads false.
        line += VM_Read<int32_t>(operand) == 1 ? "true" : "false";
        break;
    case VM_TYPE_VARIABLE:
        AppendVariable(line, codeName, word, VM_Read<uint32_t>(operand));
        break;
    case VM_TYPE_STRING:
        Append(line, "\"%s\"",
               TableText(g_Code.strings.data(), g_Code.strings.size(), VM_Read<uint32_t>(operand)));
        break;
    case VM_TYPE_DEBUG_STRING:
        Append(line, "\"%s\"",
               TableText(g_VM.debugStrings, g_VM.debugStringCount, VM_Read<uint32_t>(operand)));
        break;
    case VM_TYPE_IMMEDIATE:
        Append(line, "%d", VM_Immediate16(word));
        break;
    default:
        break;
    }
}

} // namespace

// Answers the offset of the next instruction, which is how VM_ListBuffer walks the code.
int32_t VM_ListInstruction(const char* codeName, const uint8_t* code, int32_t offset, tagIConsole* console)
{
    const uint32_t word = VM_Read<uint32_t>(code + offset);
    const uint32_t size = VM_InstructionSize(word);
    std::string line;
    Append(line, "%08x : ", static_cast<uint32_t>(offset));
    // Bytes are shown in memory order, so on a little-endian machine the opcode, the word's top
    // byte, comes fourth.
    for (uint32_t i = 0; i < size; ++i)
        Append(line, "%02x", code[offset + static_cast<int32_t>(i)]);
    PadTo(line, kMnemonicColumn, line.size());
    line += VM_OpcodeName(word >> 24);
    size_t counted = line.size();
    const bool branchForm = (word & kVMBranchForm) != 0;
    if (!branchForm)
    {
        line += VM_TypeSuffix(VM_Type1(word));
        if ((word & (1u << 31)) == 0) line += VM_TypeSuffix(VM_Type2(word));
        // Each suffix counts as two characters whatever its real length. A three-letter mnemonic
        // with two suffixes counts 36 + 3 + 4 = 43, so three blanks precede the operand.
        counted += (word & (1u << 31)) != 0 ? 2 : 4;
    }
    PadTo(line, kOperandColumn, counted);
    // An operand starts right after the 4-byte word. A branch without one shows its target
    // instead: at offset 0x10 with 3 words, 16 + 12 gives 0x1c.
    if ((word & kVMOperandFollows) != 0)
        AppendOperand(line, codeName, word, code + offset + 4);
    else if (branchForm)
        Append(line, "0x%08x", static_cast<uint32_t>(offset + 4 * VM_BranchWords(word)));
    line += '\n';
    // The line goes through "%s" because string operands may contain percent signs.
    console->Output("%s", line.c_str());
    return offset + static_cast<int32_t>(size);
}

// The size is tested only between instructions, so the buffer must end on an instruction's
// boundary.
void VM_ListBuffer(const char* codeName, const VMBuffer* buffer, tagIConsole* console)
{
    for (int32_t offset = 0; offset < buffer->size;)
        offset = VM_ListInstruction(codeName, buffer->data, offset, console);
}
