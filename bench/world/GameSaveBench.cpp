// A saved game of one room with 10,000 instances of eight variables each:
// once written with game_save_buffer and loaded back through the load queue
// (the whole save parsed, then the room's instances replaced), and once as
// the same bytes written and read by a plain std::vector<uint8_t> cursor into
// plain records. The closing line gives the save and load's share of the
// plain cursor's throughput. The cursor does less: it reads into records it
// already has, where a load makes 10,000 instances (each with its slot block
// and hash entry), deletes the old ones and joins the new ones to the room,
// object and layer lists.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/world/ClosingLines.h"
#include "core/UserVariable.h"
#include "data/BufferTable.h"
#include "world/GameSave.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"

namespace
{

constexpr int kInstances = 10000;
constexpr int kVariables = 8;
constexpr int kInstanceFields = 63;

struct Timing
{
    double seconds = 0;
    int64_t rounds = 0;
    size_t bytes = 0;
};
Timing g_Save, g_Plain;

// A game of one room with 8 instance slots, playing that room with its
// instances in place.
void MakeWorld()
{
    static bool made = false;
    if (made) return;
    made = true;
    g_UserVariables.globalSlotCount = 4;
    g_UserVariables.instanceSlotCount = kVariables;
    Variable_CreateGlobalObject();
    Variable_ResetGlobalDeclared();
    g_RoomList.rooms.push_back(new CRoom());
    g_RoomList.names.emplace_back("rBig");
    g_RunRooms.assign(1, nullptr);
    g_RunRoom = new CRoom();
    g_RunRooms[0] = g_RunRoom;
    g_RoomIndex = 0;
    g_LastInstanceId = 100000;
    for (int n = 0; n < kInstances; ++n)
    {
        CInstance* instance = g_RunRoom->AddInstance(float(n % 640), float(n / 640), 0);
        instance->depth = float(n % 7);
        for (int v = 0; v < kVariables; ++v)
            instance->slots[v] = ScriptValue::Real(n * 10 + v);
    }
}

void BM_GameSaveAndLoad(benchmark::State& state)
{
    MakeWorld();
    const int32_t index = CreateBuffer(1 << 20, eBuffer_Grow, 1);
    IBuffer* buffer = GetIBuffer(index);
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        buffer->Seek(0, 0);
        Game_SaveBuffer(index);
        g_Save.bytes = size_t(buffer->GetPosition());
        buffer->Seek(0, 0);
        Game_LoadBuffer(index);
        if (!Game_DoPendingLoad()) state.SkipWithError("the save did not load");
    }
    g_Save.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    g_Save.rounds += state.iterations();
    DeleteBuffer(index);
}
BENCHMARK(BM_GameSaveAndLoad)->Unit(benchmark::kMillisecond);

// An instance as plain fields: 63 four-byte words and eight real variables.
struct PlainInstance
{
    int32_t words[kInstanceFields];
    double variables[kVariables];
};

class PlainCursor
{
  public:
    std::vector<uint8_t> bytes;
    size_t at = 0;
    template <class T> void Put(T value)
    {
        const size_t end = at + sizeof(T);
        if (bytes.size() < end) bytes.resize(end);
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        at = end;
    }
    template <class T> T Take()
    {
        T value{};
        if (at + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
};

// The same byte count as the save: its fixed blocks as words, each instance
// as its fields, its slot count and its eight values (kind word and double).
void BM_PlainCursor(benchmark::State& state)
{
    MakeWorld();
    std::vector<PlainInstance> instances(kInstances), readBack(kInstances);
    for (int n = 0; n < kInstances; ++n)
        for (int v = 0; v < kVariables; ++v)
            instances[size_t(n)].variables[v] = n * 10 + v;
    const size_t instanceBytes = kInstances * (kInstanceFields * 4 + 4 + kVariables * 12 + 4);
    const size_t otherWords = g_Save.bytes > instanceBytes ? (g_Save.bytes - instanceBytes) / 4 : 0;
    PlainCursor cursor;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        cursor.at = 0;
        for (size_t w = 0; w < otherWords; ++w)
            cursor.Put<int32_t>(int32_t(w));
        for (const PlainInstance& instance : instances)
        {
            for (int32_t word : instance.words)
                cursor.Put(word);
            cursor.Put<int32_t>(0); // an empty named-variable list
            cursor.Put<int32_t>(kVariables);
            for (double value : instance.variables)
            {
                cursor.Put<int32_t>(0);
                cursor.Put(value);
            }
        }
        g_Plain.bytes = cursor.at;
        cursor.at = 0;
        int64_t sum = 0;
        for (size_t w = 0; w < otherWords; ++w)
            sum += cursor.Take<int32_t>();
        for (PlainInstance& instance : readBack)
        {
            for (int32_t& word : instance.words)
                word = cursor.Take<int32_t>();
            sum += cursor.Take<int32_t>();
            const int32_t count = cursor.Take<int32_t>();
            for (int v = 0; v < count && v < kVariables; ++v)
            {
                sum += cursor.Take<int32_t>();
                instance.variables[v] = cursor.Take<double>();
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(readBack.data());
    }
    g_Plain.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    g_Plain.rounds += state.iterations();
}
BENCHMARK(BM_PlainCursor)->Unit(benchmark::kMillisecond);

void PrintRatio()
{
    if (g_Save.rounds == 0 || g_Plain.rounds == 0) return;
    const double saveRate = double(g_Save.rounds) / g_Save.seconds;
    const double plainRate = double(g_Plain.rounds) / g_Plain.seconds;
    std::printf("game save and load of %d instances: %zu bytes, %.1f rounds/s; plain cursor %zu bytes, %.1f "
                "rounds/s; ratio %.2f\n",
                kInstances, g_Save.bytes, saveRate, g_Plain.bytes, plainRate, saveRate / plainRate);
}
const worldbench::ClosingLine kRatioLine(PrintRatio);

} // namespace
