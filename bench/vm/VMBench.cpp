// The interpreter beside compiled code and Lua 5.4 on the same programs:
// - numeric_loop: counting to 10,000,000;
// - string_build: a 100,000-character string built one character at a time.
// Each runs as hand-assembled bytecode through VM_ExecCode (BM_Interpreter),
// as a compiled unit's C++ over ScriptValue (BM_Compiled), and as a Lua
// script run by the lua5.4 binary when it is on the path (BM_Lua, the
// script's own CPU time per run). At the end a table gives the medians and
// the interpreter's time over Lua's. (Recursive calls and arrays join when
// the interpreter's calls and variables do.)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/Code.h"
#include "core/CompiledUnit.h"
#include "core/MathEpsilon.h"
#include "core/ScriptValue.h"
#include "tests/vm/BytecodeAssembler.h"
#include "vm/VMExec.h"

namespace
{

using vmtest::Assembler;

constexpr int32_t kLoopCount = 10000000;
constexpr int32_t kStringLength = 100000;

std::map<std::string, std::map<std::string, std::vector<double>>> g_seconds; // [program][column]

void Record(const char* program, const char* column, double seconds)
{
    g_seconds[program][column].push_back(seconds);
}

std::vector<uint8_t> NumericLoop()
{
    Assembler code;
    code.PushE(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(kLoopCount)
        .Set(1, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf("end")
        .PushE(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)
        .B("top")
        .Label("end");
    return code.Bytes();
}

// Moves the top entry of `type` below the `depth` bytes under it.
Assembler& MoveDown(Assembler& code, uint32_t type, uint32_t depth)
{
    return code.Op(OP_POP, VM_TYPE_IMMEDIATE, type, depth / 4);
}

// The stack holds [text, count]; each step adds 1 to the count and "a" to
// the text, moving each to the top in turn.
std::vector<uint8_t> StringBuild()
{
    Assembler code;
    code.PushS(0)
        .PushE(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(kStringLength)
        .Set(1, VM_TYPE_INT32, VM_TYPE_INT32);
    code.Bf("end").PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
    MoveDown(code, VM_TYPE_INT32, VM_TypeSize(VM_TYPE_STRING));
    code.PushS(1).Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_STRING);
    MoveDown(code, VM_TYPE_STRING, 4);
    code.B("top").Label("end").Popz(VM_TYPE_INT32);
    return code.Bytes();
}

struct Program
{
    const char* name;
    std::vector<uint8_t> (*bytecode)();
    // What a compiled unit of the same program does.
    double (*compiled)();
};

double CompiledNumericLoop()
{
    UnitValue i(0.0);
    const UnitValue limit(static_cast<double>(kLoopCount));
    while (ScriptValue::Compare(i, limit, g_MathEpsilon) < 0)
        i += 1;
    return i.real;
}

double CompiledStringBuild()
{
    UnitValue text("");
    const UnitValue a("a");
    for (UnitValue i(0.0); ScriptValue::Compare(i, UnitValue(double(kStringLength)), g_MathEpsilon) < 0;
         i += 1)
        text = text + a;
    return std::string(text.GetText()).size();
}

const Program kPrograms[] = {
    {"numeric_loop", NumericLoop, CompiledNumericLoop},
    {"string_build", StringBuild, CompiledStringBuild},
};

void BM_Interpreter(benchmark::State& state)
{
    const Program& program = kPrograms[state.range(0)];
    state.SetLabel(program.name);
    g_Code.strings = {"", "a"};
    const std::vector<uint8_t> bytes = program.bytecode();
    CCode code(-1, 0);
    code.bytecode = new VMBuffer;
    code.bytecode->size = static_cast<int32_t>(bytes.size());
    code.bytecode->data = bytes.data();
    code.name = program.name;
    for (auto _ : state)
    {
        UnitValue result;
        const auto start = std::chrono::steady_clock::now();
        VM_ExecCode(&code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        Record(program.name, "interpreter", spent.count());
    }
}
BENCHMARK(BM_Interpreter)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Compiled(benchmark::State& state)
{
    const Program& program = kPrograms[state.range(0)];
    state.SetLabel(program.name);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(program.compiled());
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        Record(program.name, "compiled", spent.count());
    }
}
BENCHMARK(BM_Compiled)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each program's CPU time per run, as programs.lua measures it.
std::map<std::string, std::vector<double>> LuaTimes()
{
    std::map<std::string, std::vector<double>> seconds;
    const std::string command = "lua5.4 " + std::string(QB_VM_LUA_SCRIPT) + " 5 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return seconds;
    char name[64];
    double ns;
    while (std::fscanf(pipe, "%63s %lf", name, &ns) == 2)
        seconds[name].push_back(ns * 1e-9);
    pclose(pipe);
    return seconds;
}

void BM_Lua(benchmark::State& state)
{
    static const std::map<std::string, std::vector<double>> times = LuaTimes();
    const Program& program = kPrograms[state.range(0)];
    state.SetLabel(program.name);
    auto found = times.find(program.name);
    if (found == times.end() || found->second.empty())
    {
        state.SkipWithError("no lua5.4 on the path");
        return;
    }
    size_t next = 0;
    for (auto _ : state)
    {
        const double seconds = found->second[next++ % found->second.size()];
        state.SetIterationTime(seconds);
        Record(program.name, "lua", seconds);
    }
}
BENCHMARK(BM_Lua)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintTable()
{
    std::printf("\n%-14s %14s %14s %14s %18s\n", "program", "interpreter ms", "compiled ms", "lua5.4 ms",
                "interpreter/lua");
    for (const Program& program : kPrograms)
    {
        auto& columns = g_seconds[program.name];
        const double interpreter = Median(columns["interpreter"]) * 1e3;
        const double compiled = Median(columns["compiled"]) * 1e3;
        const double lua = Median(columns["lua"]) * 1e3;
        if (lua > 0)
            std::printf("%-14s %14.2f %14.2f %14.2f %18.2f\n", program.name, interpreter, compiled, lua,
                        interpreter / lua);
        else
            std::printf("%-14s %14.2f %14.2f %14s %18s\n", program.name, interpreter, compiled, "-", "-");
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
