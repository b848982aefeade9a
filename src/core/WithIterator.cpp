/*
 * Turns a target number into the instances a with block visits. Begin saves self and other, copies
 * the matching instances into a block of the iterator's own and makes the last one self; Next
 * walks that copy backwards to the marker, changing self alone. The body may therefore change the
 * room's instances without disturbing the walk. A Begin that answers more than 0 needs its End,
 * which frees the block and puts both pointers back.
 */
#include "core/WithIterator.h"

#include <algorithm>
#include <vector>

#include "core/InstanceHooks.h"
#include "core/MemoryManager.h"
#include "core/PointerList.h"
#include "core/Variable.h"

namespace
{

bool IsLive(const CInstance* instance)
{
    return Instances_Hooks().isLive(instance);
}

// Collects the instances of an object without duplicates; emptied after each use.
PointerList<CInstance>& ScratchList()
{
    static PointerList<CInstance> list(32);
    return list;
}

// The snapshot: the end marker, then every collected instance but the last,
// which becomes self at once.
void TakeSnapshot(WithIterator* iterator, CInstance* const* collected, int count)
{
    // With A, B and C collected, count is 3: the block holds null, A, B and the cursor stands past
    // B. C is self first, then Next hands out B and A. A count of 0 would leave no room for the
    // marker, so BeginOver turns it away beforehand.
    size_t entries = static_cast<size_t>(count); // marker + all but the last
    auto* block = static_cast<CInstance**>(
        MemoryManager::Alloc(static_cast<uint32_t>(entries * sizeof(CInstance*)), __FILE__, __LINE__, true));
    block[0] = nullptr;
    std::copy(collected, collected + count - 1, block + 1);
    iterator->instances = block;
    iterator->cursor = block + entries;
}

void TakeMarkerOnly(WithIterator* iterator)
{
    auto* block =
        static_cast<CInstance**>(MemoryManager::Alloc(sizeof(CInstance*), __FILE__, __LINE__, true));
    // Begin itself sets up the single visit, so the first Next meets the marker and ends the loop.
    iterator->instances = block;
    iterator->cursor = block + 1;
}

int BeginOver(WithIterator* iterator, CInstance** self, CInstance** other, CInstance* const* collected,
              int count)
{
    // The iterator's block stays null here, so Next answers false and End has nothing to free.
    if (count == 0) return 0;
    TakeSnapshot(iterator, collected, count);
    *other = *self;
    *self = collected[count - 1];
    return count;
}

} // namespace

int WithIterator_Begin(WithIterator* iterator, CInstance** self, CInstance** other, int target)
{
    iterator->savedSelf = *self;
    iterator->savedOther = *other;
    iterator->instances = nullptr;
    iterator->cursor = nullptr;
    switch (target)
    {
    case kTargetLocal:
    case kTargetGlobal:
    case kTargetNoone:
        return -1;
    case kTargetSelf:
    case kTargetSelfAlt:
        TakeMarkerOnly(iterator);
        *other = *self;
        return 1;
    case kTargetOther:
        TakeMarkerOnly(iterator);
        std::swap(*self, *other);
        return 1;
    case kTargetAll:
    {
        std::vector<CInstance*> collected;
        auto collect = [&](CInstance* instance)
        {
            if (IsLive(instance)) collected.push_back(instance);
            return true;
        };
        Instances_ForEachInRoom(collect);
        return BeginOver(iterator, self, other, collected.data(), static_cast<int>(collected.size()));
    }
    default:
        break;
    }
    if (target < 0) return 0;
    // Ids from kFirstInstanceId up name one instance; smaller ones name an object, which may have
    // many.
    if (target >= kFirstInstanceId)
    {
        CInstance* instance = Instances_Hooks().findById(target);
        if (instance == nullptr || !IsLive(instance)) return 0;
        TakeMarkerOnly(iterator);
        *other = *self;
        *self = instance;
        return 1;
    }
    if (!Instances_Hooks().objectExists(target)) return 0;
    PointerList<CInstance>& list = ScratchList();
    list.count = 0;
    Instances_CollectLiveOfObject(target, list);
    int count = BeginOver(iterator, self, other, list.items, list.count);
    // The snapshot has its own copy by now, so a nested with block in the body can refill the
    // shared list.
    list.count = 0;
    return count;
}

bool WithIterator_Next(WithIterator* iterator, CInstance** self)
{
    if (iterator->instances == nullptr) return false;
    --iterator->cursor;
    if (*iterator->cursor == nullptr)
    {
        ++iterator->cursor; // stay on the marker: a further call answers false again
        return false;
    }
    *self = *iterator->cursor;
    return true;
}

void WithIterator_End(WithIterator* iterator, CInstance** self, CInstance** other)
{
    if (iterator->instances != nullptr) MemoryManager::Free(iterator->instances);
    iterator->instances = nullptr;
    iterator->cursor = nullptr;
    *self = iterator->savedSelf;
    *other = iterator->savedOther;
}
