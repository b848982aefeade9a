// With-blocks in bytecode: pushenv chooses the instances and runs the body
// for the first, popenv moves to the next and branches back, or ends the
// block and restores self and other. A block's state lives on the value
// stack as pointer-sized words, so blocks nest and a call inside a body
// needs nothing more. From the top down:
//   one instance:    sentinel 0
//   two instances:   the second instance, sentinel 0
//   three or more:   -1, cursor, block (a list: 0 followed by the instances)
// and below each form the saved other, then the saved self.

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/InstanceHooks.h"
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

using BlockInstances = PointerList<CInstance>;

// The lists blocks of three or more instances keep their instances in, taken
// from the spares and given back at the block's end, so that a block makes
// nothing once as many as are open at once have been made.
BlockInstances* TakeList()
{
    if (g_VM.withSpares == nullptr) g_VM.withSpares = new PointerList<BlockInstances>(8);
    PointerList<BlockInstances>& spares = *g_VM.withSpares;
    BlockInstances* list = spares.count > 0 ? spares.items[--spares.count] : new BlockInstances(32);
    // The end of the walk down the list.
    list->count = 0;
    list->Add(nullptr);
    return list;
}

void GiveBack(BlockInstances* list)
{
    g_VM.withSpares->Add(list);
}

// The valid instances of the run room, in list order. A room list holds an
// instance once, so nothing is searched for.
void CollectAll(BlockInstances& list)
{
    auto add = [&](CInstance* instance)
    {
        if (IsValid(instance)) list.Add(instance);
        return true;
    };
    Instances_ForEachInRoom(add);
}

uint8_t* SkipBody(VMFrame* frame, uint8_t* sp, uint32_t word)
{
    frame->pc = frame->current + 4 * VM_BranchWords(word);
    return PushWord(frame, sp, 0);
}

// Lays out the state for the instances collected after the list's null and
// makes self the first one visited; none branches to the popenv. The list
// stays with a block of three or more, whose walk goes down it from its
// last entry to the null; smaller blocks give it back.
uint8_t* BeginOver(VMFrame* frame, uint8_t* sp, uint32_t word, BlockInstances* list)
{
    const int count = list->count - 1;
    CInstance* const* found = list->items + 1;
    if (count == 0)
    {
        GiveBack(list);
        return SkipBody(frame, sp, word);
    }
    if (count <= 2)
    {
        sp = PushWord(frame, sp, 0);
        if (count == 2) sp = PushWord(frame, sp, WordOf(found[1]));
        frame->self = found[0];
        GiveBack(list);
        return sp;
    }
    frame->self = found[count - 1];
    sp = PushWord(frame, sp, WordOf(list), kTagWithBlock);
    sp = PushWord(frame, sp, WordOf(list->items + count));
    return PushWord(frame, sp, static_cast<uintptr_t>(kArrayMarker));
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
        BlockInstances* list = TakeList();
        CollectAll(*list);
        return BeginOver(frame, sp, word, list);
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
    BlockInstances* list = TakeList();
    Instances_CollectLiveOfObject(target, *list);
    return BeginOver(frame, sp, word, list);
}

// Pops the saved pair, putting self and other back.
uint8_t* Restore(VMFrame* frame, uint8_t* sp)
{
    frame->other = VM_Read<CInstance*>(sp);
    frame->self = VM_Read<CInstance*>(sp + kWord);
    return sp + 2 * kWord;
}

// The tag bytes of a state's words from the top down (each word is two
// units: its tag, then the inside's), the array form's and the inline ones'.
constexpr uint8_t kArrayFormTags[10] = {kTagWith,   kTagInside, kTagWith,   kTagInside, kTagWithBlock,
                                        kTagInside, kTagWith,   kTagInside, kTagWith,   kTagInside};
constexpr uint8_t kInlineFormTags[8] = {kTagWith, kTagInside, kTagWith, kTagInside,
                                        kTagWith, kTagInside, kTagWith, kTagInside};

// Whether the words of the block's state and its saved pair lie on top.
// Every pass of a block asks, so the form's tags are compared whole.
[[gnu::always_inline]] inline bool HoldsState(const VMFrame* frame, const uint8_t* sp)
{
    const size_t used = VM_StackUsed(frame, sp);
    // The smallest form: the sentinel and the saved pair.
    if (used < 3 * kWord) return false;
    const uint8_t* tags = VM_TagAt(frame, sp);
    const intptr_t top = VM_Read<intptr_t>(sp);
    if (top == kArrayMarker)
        return used >= 5 * kWord && std::memcmp(tags, kArrayFormTags, sizeof kArrayFormTags) == 0;
    // The inline form with a next instance holds one word more.
    if (top != 0) return used >= 4 * kWord && std::memcmp(tags, kInlineFormTags, sizeof kInlineFormTags) == 0;
    return std::memcmp(tags, kInlineFormTags, 6) == 0;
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
        VM_ReleaseWithBlock(VM_Read<void*>(sp + 2 * kWord));
        return Restore(frame, sp + 3 * kWord);
    }
    while (VM_Read<CInstance*>(sp) != nullptr)
        sp += kWord;
    return Restore(frame, sp + kWord);
}

void VM_ReleaseWithBlock(void* block)
{
    GiveBack(static_cast<BlockInstances*>(block));
}

void With_FreeSpareLists()
{
    if (g_VM.withSpares == nullptr) return;
    PointerList<BlockInstances>& spares = *g_VM.withSpares;
    for (int i = 0; i < spares.count; ++i)
        delete spares.items[i];
    delete g_VM.withSpares;
    g_VM.withSpares = nullptr;
}
