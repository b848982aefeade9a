// The data-structure text forms under damaged and random texts: every read
// answers, nothing crashes and nothing allocates without bound.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/MemoryManager.h"
#include "data/DsGrid.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsPriority.h"
#include "data/DsQueue.h"
#include "data/DsStack.h"
#include "data/DsTestSupport.h"

namespace {

// Each text is written by TextForm from a filled structure, so the damage starts from a form the
// writers really produce. The list also carries a nested array of reals beside its string.
std::vector<std::string> Seeds()
{
    CDS_List list;
    ScriptValue array;
    array.MakeRealArray({1, 2, 3});
    list.Add(array);
    array.Clear();
    ScriptValue text = ScriptValue::String("seed");
    list.Add(text);
    CDS_Queue queue;
    queue.Enqueue(text);
    CDS_Grid grid(2, 2);
    grid.SetCell(1, 1, text);
    CDS_Priority priority;
    priority.Add(text, ScriptValue::Real(3));
    CDS_Stack stack;
    stack.Push(text);
    CDS_Map map;
    map.Add(text, ScriptValue::Real(2));
    text.Clear();
    return {TextForm(list), TextForm(queue), TextForm(grid), TextForm(priority), TextForm(stack), TextForm(map)};
}

std::string Mutate(const std::string& seed, std::mt19937& random)
{
    // Mostly hex digits, with G and z outside that set. sizeof counts the closing NUL too, so the
    // 26 letters are drawn modulo 27 - 1.
    static const char kAlphabet[] = "0123456789ABCDEFabcdef:,Gz";
    std::string s = seed;
    int edits = 1 + static_cast<int>(random() % 6);
    // An erase or a cut can leave nothing, and the modulo by s.size() would then divide by zero,
    // so an empty text ends the edits early.
    for (int i = 0; i < edits && !s.empty(); ++i) {
        size_t at = random() % s.size();
        switch (random() % 4) {
        case 0: s[at] = kAlphabet[random() % (sizeof kAlphabet - 1)]; break;
        // erase clamps a count past the end: at 5 in a 7-character text, a count of 8 removes just
        // the last two.
        case 1: s.erase(at, 1 + random() % 8); break;
        case 2: s.insert(at, 1, kAlphabet[random() % (sizeof kAlphabet - 1)]); break;
        default: s.resize(at); break;
        }
    }
    return s;
}

TEST(DsTextFuzz, ReadersAnswerEveryMutatedText)
{
    std::mt19937 random(20240613);
    std::vector<std::string> seeds = Seeds();
    for (int round = 0; round < 200; ++round) {
        // All six readers get this one text, whichever structure wrote it: round 8 takes seeds[2],
        // the grid's, and feeds it to the list and map readers too.
        std::string text = Mutate(seeds[round % seeds.size()], random);
        bool legacy = (round & 1) != 0;
        CDS_List list;
        list.ReadText(text.c_str(), legacy);
        CDS_Stack stack;
        stack.ReadText(text.c_str(), legacy);
        CDS_Queue queue;
        if (queue.ReadText(text.c_str(), legacy)) {
            while (queue.Dequeue() != nullptr) {}
        }
        CDS_Priority priority;
        priority.ReadText(text.c_str(), legacy);
        CDS_Grid grid(0, 0);
        grid.ReadText(text.c_str(), legacy);
        CDS_Map map;
        map.ReadText(text.c_str(), legacy);
        // What was read writes again.
        TextForm(list);
        TextForm(grid);
        TextForm(map);
    }
    Ds_ResetAll();
}

}  // namespace
