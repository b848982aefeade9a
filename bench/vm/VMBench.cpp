// The interpreter beside compiled code and Lua 5.4 on the same programs:
// - numeric_loop: counting to 10,000,000;
// - string_build: a 100,000-character string built one character at a time;
// - fib: the recursive fib(25), 242,785 script calls;
// - call_loop: 1,000,000 calls of a script that adds 1 to its argument, the
//   result kept in a local: the cost of the call path itself;
// - array_fill: a[i] = i for the 100,000 elements of an array in a local,
//   made afresh by each run.
// Each runs as hand-assembled bytecode through VM_ExecCode (BM_Interpreter),
// as a compiled unit's C++ over ScriptValue (BM_Compiled), and as a Lua
// script run by the lua5.4 binary when it is on the path (BM_Lua, the
// script's own CPU time per run); every column is CPU time. At the end a table gives the medians and
// the interpreter's time over Lua's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "core/Code.h"
#include "core/CompiledUnit.h"
#include "core/MathEpsilon.h"
#include "core/ScriptValue.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "runner/BuiltInVariables.h"
#include "tests/vm/BytecodeAssembler.h"
#include "tests/vm/BytecodeScripts.h"
#include "vm/VMExec.h"

namespace
{

using vmtest::Assembler;

constexpr int32_t kLoopCount = 10000000;
constexpr int32_t kStringLength = 100000;
constexpr int16_t kFibArgument = 25;
constexpr int32_t kCallCount = 1000000;
constexpr int32_t kArrayLength = 100000;

// The scripts the call programs call: 0 is fib, 1 adds 1 to its argument.
constexpr int kFibScript = 0;
constexpr int kIncrementScript = 1;
constexpr int32_t kLocal = kUserVariableBase;

std::map<std::string, std::map<std::string, std::vector<double>>> g_seconds; // [program][column]

// The thread's CPU time, as Lua's os.clock gives its own: a machine busy
// with other work then slows no column more than another.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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

int32_t Argument0()
{
    return Variable_BuiltIn_Find("argument0");
}

// fib(n) = n < 2 ? n : fib(n - 1) + fib(n - 2).
Assembler FibScript()
{
    const int32_t n = Argument0();
    const int32_t self = vmtest::ScriptIndex(kFibScript);
    Assembler code;
    code.PushBuiltin(n).PushE(2).Set(1, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("recurse");
    code.PushBuiltin(n).Ret(VM_TYPE_VARIABLE).Label("recurse");
    code.PushBuiltin(n).PushE(1).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(self, 1);
    code.PushBuiltin(n).PushE(2).Op(OP_SUB, VM_TYPE_INT32, VM_TYPE_VARIABLE).Call(self, 1);
    return code.Op(OP_ADD, VM_TYPE_VARIABLE, VM_TYPE_VARIABLE).Ret(VM_TYPE_VARIABLE);
}

Assembler IncrementScript()
{
    Assembler code;
    return code.PushBuiltin(Argument0())
        .PushE(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Ret(VM_TYPE_VARIABLE);
}

std::vector<uint8_t> Fib()
{
    Assembler code;
    code.PushValue(kFibArgument).Call(vmtest::ScriptIndex(kFibScript), 1);
    return code.Bytes();
}

// v = 0; for (i = 0; i < kCallCount; i++) v = increment(v); the result is v.
std::vector<uint8_t> CallLoop()
{
    Assembler code;
    code.PushValue(0).PopV(VM_TYPE_VARIABLE, kTargetLocal, kLocal);
    code.PushE(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(kCallCount)
        .Set(1, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf("end");
    code.PushLocal(kLocal)
        .Call(vmtest::ScriptIndex(kIncrementScript), 1)
        .PopV(VM_TYPE_VARIABLE, kTargetLocal, kLocal);
    code.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top");
    code.Label("end").Popz(VM_TYPE_INT32).PushLocal(kLocal);
    return code.Bytes();
}

// i = 0; while (i < kArrayLength) { a[i] = i; i += 1 }; the result is a[kArrayLength - 1].
std::vector<uint8_t> ArrayFill()
{
    Assembler code;
    code.PushE(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(kArrayLength)
        .Set(1, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf("end");
    // The value and the element's index are both i.
    code.Dup(VM_TYPE_INT32).Dup(VM_TYPE_INT32).PopV(VM_TYPE_INT32, kTargetLocal, kLocal, true);
    code.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top");
    code.Label("end").Popz(VM_TYPE_INT32).PushI(kArrayLength - 1).PushV(kTargetLocal, kLocal, true);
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

UnitValue CompiledFibOf(const UnitValue& n)
{
    if (ScriptValue::Compare(n, UnitValue(2.0), g_MathEpsilon) < 0) return n;
    return CompiledFibOf(n - UnitValue(1.0)) + CompiledFibOf(n - UnitValue(2.0));
}

double CompiledFib()
{
    return CompiledFibOf(UnitValue(static_cast<double>(kFibArgument))).real;
}

// A compiled script is a native function; kept out of line like one.
[[gnu::noinline]] UnitValue CompiledIncrement(const UnitValue& x)
{
    return x + UnitValue(1.0);
}

double CompiledCallLoop()
{
    UnitValue v(0.0);
    for (int32_t i = 0; i < kCallCount; ++i)
        v = CompiledIncrement(v);
    return v.real;
}

double CompiledArrayFill()
{
    UnitValue a;
    const UnitValue limit(static_cast<double>(kArrayLength));
    for (UnitValue i(0.0); ScriptValue::Compare(i, limit, g_MathEpsilon) < 0; i += 1)
        a.ElementForWrite(static_cast<int32_t>(i.real)) = i;
    return a[kArrayLength - 1].real;
}

const Program kPrograms[] = {
    {"numeric_loop", NumericLoop, CompiledNumericLoop},
    {"string_build", StringBuild, CompiledStringBuild},
    {"fib", Fib, CompiledFib},
    {"call_loop", CallLoop, CompiledCallLoop},
    {"array_fill", ArrayFill, CompiledArrayFill},
};
constexpr int kProgramCount = static_cast<int>(std::size(kPrograms));

void BM_Interpreter(benchmark::State& state)
{
    const Program& program = kPrograms[state.range(0)];
    state.SetLabel(program.name);
    g_Code.strings = {"", "a"};
    g_Code.maxLocalsCount = 1;
    Variable_BuiltIn_UseStandardRegistrations();
    Variable_BuiltIn_Init();
    const vmtest::BytecodeScripts scripts({{"fib", FibScript()}, {"increment", IncrementScript()}}, 1);
    const std::vector<uint8_t> bytes = program.bytecode();
    CCode code(-1, 0);
    code.bytecode = new VMBuffer;
    code.bytecode->size = static_cast<int32_t>(bytes.size());
    code.bytecode->data = bytes.data();
    code.name = program.name;
    for (auto _ : state)
    {
        UnitValue result;
        const double start = CpuSeconds();
        VM_ExecCode(&code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        Record(program.name, "interpreter", CpuSeconds() - start);
    }
}
BENCHMARK(BM_Interpreter)->DenseRange(0, kProgramCount - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Compiled(benchmark::State& state)
{
    const Program& program = kPrograms[state.range(0)];
    state.SetLabel(program.name);
    for (auto _ : state)
    {
        const double start = CpuSeconds();
        benchmark::DoNotOptimize(program.compiled());
        Record(program.name, "compiled", CpuSeconds() - start);
    }
}
BENCHMARK(BM_Compiled)->DenseRange(0, kProgramCount - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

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
BENCHMARK(BM_Lua)
    ->DenseRange(0, kProgramCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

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
