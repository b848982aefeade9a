// With-blocks in bytecode: pushenv chooses the instances and runs the body
// for the first, popenv moves to the next and branches back, or ends the
// block and restores self and other. A block's state lives on the value
// stack as pointer-sized words, so blocks nest and a call inside a body
// needs nothing more. From the top down:
//   one instance:    sentinel 0
//   two instances:   the second instance, sentinel 0
//   three or more:   -1, cursor, block (0 followed by all but the last instance)
// and below each form the saved other, then the saved self.

#include <cstdint>
#include <utility>

#include "core/InstanceHooks.h"
#include "core/MemoryManager.h"
#include "core/PointerList.h"
#include "core/ScriptValue.h"
#include "core/Variable.h"
#include "objmodel/JsCall.h"
#include "vm/VMExec.h"
#include "vm/VMHandlers.h"

namespace
{

constexpr uint32_t kWord = sizeof(uintptr_t);
constexpr intptr_t kArrayMarker = -1;
constexpr uint32_t kObjectForm = 1u << 23;
// The most words pushenv leaves: the saved pair and the array form.
constexpr uint32_t kMostWords = 5;

uint8_t* PushWord(VMFrame* frame, uint8_t* sp, uintptr_t value, uint8_t tag = kTagWith)
{
    sp -= kWord;
    VM_Write(sp, value);
    VM_SetTag(frame, sp, tag, kWord);
    return sp;
}

template <typename T> uintptr_t WordOf(T* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

bool IsValid(const CInstance* instance)
{
    return instance != nullptr && Instances_Hooks().isLive(instance);
}

PointerList<CInstance>& ScratchList()
{
    if (g_VM.withScratch == nullptr) g_VM.withScratch = new PointerList<CInstance>(32);
    return *g_VM.withScratch;
}

// The valid instances of the run room, in list order. A room list holds an
// instance once, so nothing is searched for.
void CollectAll(PointerList<CInstance>& list)
{
    auto add = [&](CInstance* instance)
    {
        if (IsValid(instance)) list.Add(instance);
        return true;
    };
    Instances_ForEachInRoom(add);
}

// Lays out the state for the c collected instances and makes self the first
// one visited; c = 0 branches to the popenv.
uint8_t* BeginOver(VMFrame* frame, uint8_t* sp, uint32_t word, CInstance* const* found, int count)
{
    if (count == 0)
    {
        frame->pc = frame->current + 4 * VM_BranchWords(word);
        return PushWord(frame, sp, 0);
    }
    if (count <= 2)
    {
        sp = PushWord(frame, sp, 0);
        if (count == 2) sp = PushWord(frame, sp, WordOf(found[1]));
        frame->self = found[0];
        return sp;
    }
    const auto slots = static_cast<uint32_t>(count);
    // Every slot is written below: nothing to clear.
    auto* block = static_cast<CInstance**>(MemoryManager::Alloc(slots * kWord, __FILE__, __LINE__, false));
    block[0] = nullptr;
    for (int i = 0; i + 1 < count; ++i)
        block[i + 1] = found[i];
    frame->self = found[count - 1];
    sp = PushWord(frame, sp, WordOf(block), kTagWithBlock);
    sp = PushWord(frame, sp, WordOf(block + slots));
    return PushWord(frame, sp, static_cast<uintptr_t>(kArrayMarker));
}

uint8_t* SkipBody(VMFrame* frame, uint8_t* sp, uint32_t word)
{
    return BeginOver(frame, sp, word, nullptr, 0);
}

uint8_t* BeginObjectForm(VMFrame* frame, uint8_t* sp)
{
    if (!VM_EntryIs(frame, sp, VM_TYPE_VARIABLE)) return VM_MissingEntries(frame, sp, "DoPushEnv");
    const ScriptValue target = VM_Read<ScriptValue>(sp);
    if (target.Kind() != VALUE_KIND_OBJECT || target.obj == nullptr)
    {
        VM_ReleaseEntry(sp, VM_TYPE_VARIABLE);
        VM_Error(frame, "FOo");
        return sp + sizeof(ScriptValue);
    }
    sp += sizeof(ScriptValue);
    sp = PushWord(frame, sp, WordOf(frame->self));
    sp = PushWord(frame, sp, WordOf(frame->other));
    frame->other = frame->self;
    frame->self = JS_AsSelf(target.obj);
    return PushWord(frame, sp, 0);
}

uint8_t* BeginTarget(VMFrame* frame, uint8_t* sp, uint32_t word, int32_t target)
{
    switch (target)
    {
    case kTargetSelf:
    case kTargetSelfAlt:
        frame->other = frame->self;
        return PushWord(frame, sp, 0);
    case kTargetOther:
        std::swap(frame->self, frame->other);
        return PushWord(frame, sp, 0);
    case kTargetNoone:
        return SkipBody(frame, sp, word);
    case kTargetGlobal:
        VM_Error(frame, "Cannot use global in with statement");
        return PushWord(frame, sp, 0);
    case kTargetLocal:
        VM_Error(frame, "Cannot use local in with statement");
        return PushWord(frame, sp, 0);
    case kTargetAll:
    {
        frame->other = frame->self;
        PointerList<CInstance>& list = ScratchList();
        list.count = 0;
        CollectAll(list);
        sp = BeginOver(frame, sp, word, list.items, list.count);
        list.count = 0;
        return sp;
    }
    default:
        break;
    }
    if (target < 0) return SkipBody(frame, sp, word);
    if (target >= kFirstInstanceId)
    {
        CInstance* instance = Instances_Hooks().findById(target);
        if (!IsValid(instance)) return SkipBody(frame, sp, word);
        frame->other = frame->self;
        frame->self = instance;
        return PushWord(frame, sp, 0);
    }
    frame->other = frame->self;
    if (!Instances_Hooks().objectExists(target)) return SkipBody(frame, sp, word);
    PointerList<CInstance>& list = ScratchList();
    list.count = 0;
    Instances_CollectLiveOfObject(target, list);
    sp = BeginOver(frame, sp, word, list.items, list.count);
    list.count = 0;
    return sp;
}

bool IsWithTag(uint8_t tag)
{
    return tag == kTagWith || tag == kTagWithBlock;
}

// Pops the saved pair, putting self and other back.
uint8_t* Restore(VMFrame* frame, uint8_t* sp)
{
    frame->other = VM_Read<CInstance*>(sp);
    frame->self = VM_Read<CInstance*>(sp + kWord);
    return sp + 2 * kWord;
}

// Whether the words of the block's state and its saved pair lie on top.
// Every pass of a block asks, so the room they need is measured once and
// only their tags are read one by one.
bool HoldsState(const VMFrame* frame, const uint8_t* sp)
{
    const size_t used = VM_StackUsed(frame, sp);
    if (used < kWord || !IsWithTag(*VM_TagAt(frame, sp))) return false;
    const intptr_t top = VM_Read<intptr_t>(sp);
    // The inline form with a next instance holds one word more.
    const uint32_t words = top == kArrayMarker ? 5 : top == 0 ? 3 : 4;
    if (used < words * kWord) return false;
    for (uint32_t i = 1; i < words; ++i)
        if (!IsWithTag(*VM_TagAt(frame, sp + i * kWord))) return false;
    return true;
}

} // namespace

uint8_t* DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    if ((word & kObjectForm) != 0)
    {
        uint8_t* moved = VM_EnsureRoom(sp, frame, kMostWords * kWord);
        return moved != nullptr ? BeginObjectForm(frame, moved) : sp;
    }
    if (!VM_EntryIs(frame, sp, VM_TYPE_INT32)) return VM_MissingEntries(frame, sp, "DoPushEnv");
    const int32_t target = VM_Read<int32_t>(sp);
    // A stack that cannot grow has stopped the run.
    uint8_t* moved = VM_EnsureRoom(sp + 4, frame, kMostWords * kWord);
    if (moved == nullptr) return sp;
    sp = moved;
    sp = PushWord(frame, sp, WordOf(frame->self));
    sp = PushWord(frame, sp, WordOf(frame->other));
    return BeginTarget(frame, sp, word, target);
}

uint8_t* VM_NextWithInstance(uint32_t word, uint8_t* sp, VMFrame* frame)
{
    if (((word >> 16) & 0xFF) == kVMPopenvEarlyExit || !HoldsState(frame, sp)) return nullptr;
    if (VM_Read<intptr_t>(sp) == kArrayMarker)
    {
        auto** cursor = VM_Read<CInstance**>(sp + kWord) - 1;
        if (*cursor == nullptr) return nullptr;
        VM_Write(sp + kWord, cursor);
        frame->self = *cursor;
        return sp;
    }
    auto* next = VM_Read<CInstance*>(sp);
    if (next == nullptr) return nullptr;
    frame->self = next;
    return sp + kWord;
}

uint8_t* DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame)
{
    if (uint8_t* next = VM_NextWithInstance(word, sp, frame))
    {
        frame->pc = frame->current + 4 * VM_BranchWords(word);
        return next;
    }
    if (!HoldsState(frame, sp)) return VM_MissingEntries(frame, sp, "DoPopEnv");
    // The block ends, past its last instance or left early.
    if (VM_Read<intptr_t>(sp) == kArrayMarker)
    {
        MemoryManager::Free(VM_Read<void*>(sp + 2 * kWord));
        return Restore(frame, sp + 3 * kWord);
    }
    while (VM_Read<CInstance*>(sp) != nullptr)
        sp += kWord;
    return Restore(frame, sp + kWord);
}
