// The value stack's block: made for a run (or the last run's taken again),
// grown by 16384 bytes at a time when less than 1024 bytes remain below the
// top entry, and bounded so that runaway bytecode ends its run instead of
// taking all memory.

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "core/Script.h"
#include "core/ScriptArray.h"
#include "core/ShellHooks.h"
#include "platform/Headless.h"
#include "vm/VMExec.h"

namespace
{

constexpr size_t kMargin = kVMStackMargin;

// The block and its tag bytes, one allocation: `size` bytes of stack, then a
// tag byte per 4-byte unit.
uint32_t BlockBytes(int32_t size)
{
    return static_cast<uint32_t>(size) + static_cast<uint32_t>(size) / 4;
}

uint8_t* AllocBlock(int32_t size)
{
    return static_cast<uint8_t*>(MemoryManager::Alloc(BlockBytes(size), __FILE__, __LINE__, true));
}

// The first-size block of the last run to end, kept for the next run. The
// engine runs script after script, each in a block of that size: taking it
// from the heap and handing it back every time costs a trip through the
// allocator, and a heap whose top goes back to the system at the free hands
// whatever the next run grows (an array's rows) fresh pages to fault in.
uint8_t* g_SpareBlock = nullptr;

void UseBlock(VMFrame* frame, uint8_t* block, int32_t size)
{
    frame->stack = block;
    frame->stackSize = size;
    frame->tagBias = reinterpret_cast<uintptr_t>(block + size) - (reinterpret_cast<uintptr_t>(block) >> 2);
    VM_MarkBoundReached(frame);
}

// A stack that passed its bound ends the run as a native stack overflow did:
// logged, shown unless headless, no further instruction.
void Overflow(VMFrame* frame)
{
    const char* name = VM_LevelName(frame);
    g_RunnerLog->Output("Stack overflow... %s\n", name);
    if (!Platform_IsHeadless()) Shell_ShowMessage(name);
    VM_StopRun(frame);
}

// An argument written through owns its array by its address on the stack:
// where the stack moved, each whole value in [from, to), the entries in use
// at their new addresses, takes back the arrays it owned at its old one.
void KeepArrayOwners(const VMFrame* frame, uint8_t* from, const uint8_t* to, ptrdiff_t displacement)
{
    for (; to - from >= static_cast<ptrdiff_t>(sizeof(ScriptValue)); from += 4)
    {
        if (*VM_TagAt(frame, from) != VM_TYPE_VARIABLE) continue;
        const ScriptValue value = VM_Read<ScriptValue>(from);
        if (value.Kind() == VALUE_KIND_ARRAY && value.arr != nullptr &&
            value.arr->owner == reinterpret_cast<const ScriptValue*>(from - displacement))
            value.arr->owner = reinterpret_cast<ScriptValue*>(from);
    }
}

} // namespace

void VM_StackAlloc(VMFrame* frame, size_t needed)
{
    const size_t steps = (needed + kMargin + kVMStackGrowthStep - 1) / kVMStackGrowthStep;
    const int32_t size = static_cast<int32_t>(std::max<size_t>(steps, 1)) * kVMStackGrowthStep;
    if (size == kVMStackGrowthStep && g_SpareBlock != nullptr)
    {
        // Cleared, as a new block is.
        uint8_t* block = std::exchange(g_SpareBlock, nullptr);
        std::memset(block, 0, BlockBytes(size));
        UseBlock(frame, block, size);
        return;
    }
    UseBlock(frame, AllocBlock(size), size);
}

void VM_StackFree(VMFrame* frame)
{
    if (frame->stackSize == kVMStackGrowthStep && g_SpareBlock == nullptr)
        g_SpareBlock = frame->stack;
    else
        MemoryManager::Free(frame->stack);
    frame->stack = nullptr;
    frame->stackSize = 0;
}

void VM_FreeSpareStack()
{
    MemoryManager::Free(std::exchange(g_SpareBlock, nullptr));
}

uint8_t* VM_EnsureRoom(uint8_t* sp, VMFrame* frame, size_t bytes)
{
    const size_t free = static_cast<size_t>(sp - frame->stack);
    if (free >= bytes + kMargin) return sp;
    const size_t missing = bytes + kMargin - free;
    const size_t grown = size_t{static_cast<uint32_t>(frame->stackSize)} +
                         (missing + kVMStackGrowthStep - 1) / kVMStackGrowthStep * kVMStackGrowthStep;
    if (grown > size_t{kVMMaxStackSize})
    {
        Overflow(frame);
        return nullptr;
    }
    const int32_t oldSize = frame->stackSize;
    const int32_t newSize = static_cast<int32_t>(grown);
    uint8_t* oldBlock = frame->stack;
    const uint8_t* oldTags = VM_TagAt(frame, oldBlock);
    uint8_t* newBlock = AllocBlock(newSize);
    const int32_t shift = newSize - oldSize;
    // The old contents land at the top end of the new block; every position
    // kept as an address moves with them.
    std::memcpy(newBlock + shift, oldBlock, static_cast<size_t>(oldSize));
    std::memcpy(newBlock + newSize + shift / 4, oldTags, static_cast<size_t>(oldSize) / 4);
    const ptrdiff_t displacement = (newBlock + shift) - oldBlock;
    UseBlock(frame, newBlock, newSize);
    frame->record += displacement;
    auto* args = reinterpret_cast<uint8_t*>(g_ArgumentValues);
    if (args >= oldBlock && args < oldBlock + oldSize)
        g_ArgumentValues = reinterpret_cast<ScriptValue*>(args + displacement);
    MemoryManager::Free(oldBlock);
    KeepArrayOwners(frame, sp + displacement, newBlock + newSize, displacement);
    return sp + displacement;
}
