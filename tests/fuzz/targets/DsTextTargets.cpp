// The text forms of the six data structures (ds_*_read), one target per
// kind. Each input is read in the current and the legacy layout, and what
// was read is written again. The starting inputs are the written forms of structures
// holding reals, texts and nested arrays.

#include <memory>
#include <string>

#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "data/DsGrid.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsPriority.h"
#include "data/DsQueue.h"
#include "data/DsStack.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

template <typename Structure> std::unique_ptr<Structure> Empty()
{
    return std::make_unique<Structure>();
}
template <> std::unique_ptr<CDS_Grid> Empty()
{
    return std::make_unique<CDS_Grid>(0, 0);
}

template <typename Structure> void WriteAgain(Structure& structure)
{
    MemoryManager::Free(structure.WriteText());
}

// A queue read from a text hands out every element it claims to hold.
template <> void WriteAgain(CDS_Queue& queue)
{
    MemoryManager::Free(queue.WriteText());
    while (queue.Dequeue() != nullptr)
    {
    }
}

template <typename Structure> bool ReadForm(const uint8_t* data, size_t size)
{
    auto text = fuzz::ExactText(data, size);
    auto current = Empty<Structure>();
    const bool read = current->ReadText(text.get(), false);
    WriteAgain(*current);
    auto legacy = Empty<Structure>();
    legacy->ReadText(text.get(), true);
    WriteAgain(*legacy);
    return read;
}

// ---- seeds ----

// The values a seed structure holds: a real, a text and a nested array.
struct SeedValues
{
    ScriptValue real = ScriptValue::Real(2.5);
    ScriptValue text = ScriptValue::String("lantern");
    ScriptValue array;
    SeedValues()
    {
        ScriptValue inner;
        inner.MakeRealArray({3, 4});
        array.MakeRealArray({1});
        ScriptValue::SetIndexed(array, inner, 1);
        inner.Free();
    }
    ~SeedValues()
    {
        text.Free();
        array.Free();
    }
};

template <typename Structure> Bytes Form(const Structure& structure)
{
    char* text = structure.WriteText();
    Bytes form = fuzz::BytesOf(text != nullptr ? text : "");
    MemoryManager::Free(text);
    return form;
}

std::vector<Bytes> ListSeeds()
{
    SeedValues v;
    CDS_List list;
    for (const ScriptValue* value : {&v.real, &v.text, &v.array})
        list.Add(*value);
    return {Form(list), Form(CDS_List())};
}

std::vector<Bytes> MapSeeds()
{
    SeedValues v;
    CDS_Map map;
    map.Add(v.text, v.real);
    map.Add(v.real, v.text);
    return {Form(map)};
}

std::vector<Bytes> GridSeeds()
{
    SeedValues v;
    CDS_Grid grid(3, 2);
    grid.SetCell(0, 0, v.real);
    grid.SetCell(1, 1, v.text);
    grid.SetCell(2, 1, v.array);
    return {Form(grid)};
}

std::vector<Bytes> QueueSeeds()
{
    SeedValues v;
    CDS_Queue queue;
    for (const ScriptValue* value : {&v.real, &v.text, &v.array})
        queue.Enqueue(*value);
    queue.Dequeue();
    return {Form(queue)};
}

std::vector<Bytes> StackSeeds()
{
    SeedValues v;
    CDS_Stack stack;
    for (const ScriptValue* value : {&v.real, &v.text, &v.array})
        stack.Push(*value);
    return {Form(stack)};
}

std::vector<Bytes> PrioritySeeds()
{
    SeedValues v;
    CDS_Priority priority;
    priority.Add(v.text, v.real);
    priority.Add(v.array, ScriptValue::Real(-1));
    return {Form(priority)};
}

const fuzz::Registration kTargets{
    {"ds_list", ReadForm<CDS_List>, ListSeeds},    {"ds_map", ReadForm<CDS_Map>, MapSeeds},
    {"ds_grid", ReadForm<CDS_Grid>, GridSeeds},    {"ds_queue", ReadForm<CDS_Queue>, QueueSeeds},
    {"ds_stack", ReadForm<CDS_Stack>, StackSeeds}, {"ds_priority", ReadForm<CDS_Priority>, PrioritySeeds},
};

} // namespace
