// The interpreter beside compiled code, Lua 5.4 and LuaJIT with its compiler
// off (luajit -joff), on the same programs. Most are the bytecode a compiler
// of the script language writes for the source line above each: counters and
// arrays in local variables, globals, instance variables, scripts called with
// arguments, strings built by concatenation, and the programs of
// CompilerPrograms.cpp (sorting, sieves, grids, texts, maps, lists, with,
// switch and so on). Three keep the hand-shaped bytecode that measures the
// interpreter's int32 stack loops (numeric_loop, string_build, array_fill),
// marked "hand-shaped" in the table and left out of the geometric mean.
// The programs of tests/vm/HeldOutPrograms.h, which the interpreter was not
// tuned on, run only when "held-out" is named, with a mean of their own.
//
// Columns, each CPU time of one run of one program:
// - interpreter: the bytecode through VM_ExecCode (this thread's CPU time);
// - compiled: a compiled unit's C++ over ScriptValue doing the same, for the
//   programs that have one;
// - lua5.4 and luajit -joff: programs.lua beside this file, which times its
//   own run of the same program with os.clock.
// The runs are interleaved: a round runs every program on every side, and
// the rounds repeat (5 by default, or the first argument); further arguments
// name the programs to run ("held-out" the held-out ones), all the listed
// ones when there are none. Every run's result
// must equal what Lua 5.4 answers for that program; a difference ends the
// benchmark with a failure. At the end a table gives the medians and the
// interpreter's time over each Lua's; the machine's load is printed before
// and after, since other work on the machine slows every column.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/vm/CompilerPrograms.h"
#include "core/Code.h"
#include "core/CompiledUnit.h"
#include "core/MathEpsilon.h"
#include "core/ScriptValue.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "runner/BuiltInVariables.h"
#include "tests/support/CalledScripts.h"
#include "tests/vm/BytecodeAssembler.h"
#include "tests/vm/BytecodeScripts.h"
#include "tests/vm/HeldOutPrograms.h"
#include "vm/VMExec.h"
#include "vm/VMJoinedSteps.h"
#include "world/Instance.h"
#include "world/Object.h"

namespace
{

using vmtest::Assembler;
using vmtest::kFibScript;
using vmtest::kIncrementScript;

constexpr int32_t kLoopCount = 10000000;
constexpr int32_t kStringLength = 100000;
constexpr int32_t kConcatLength = 20000;
constexpr int16_t kFibArgument = 25;
constexpr int32_t kCallCount = 1000000;
constexpr int32_t kArrayLength = 100000;
// The most elements an array-index check lets a one-dimensional array have.
constexpr int32_t kCheckedArrayLength = 32000;
constexpr int kDefaultRounds = 5;

// Variable ids: locals, the global and the instance variable each from slot 0.
constexpr int32_t kFirstLocal = kUserVariableBase;
constexpr int32_t kSecondLocal = kUserVariableBase + 1;
constexpr int32_t kGlobalX = kUserVariableBase;
constexpr int32_t kInstanceX = kUserVariableBase;
constexpr int32_t kLocalCount = 2;
// String table entries.
constexpr uint32_t kEmptyString = 0;
constexpr uint32_t kStringA = 1;
// Comparison kind of set: less than.
constexpr uint32_t kLess = 1;
// The break code of the array-index check.
constexpr uint16_t kIndexCheck = 0xFFFF;

// The thread's CPU time, as Lua's os.clock gives its own: a machine busy
// with other work then slows no column more than another.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// ---- Hand-shaped programs: the counter a bare int32 on the value stack.

std::vector<uint8_t> NumericLoop()
{
    Assembler code;
    code.PushE(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(kLoopCount)
        .Set(kLess, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf("end")
        .PushE(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32)
        .B("top")
        .Label("end")
        .Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE);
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
    code.PushS(kEmptyString)
        .PushE(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(kStringLength)
        .Set(kLess, VM_TYPE_INT32, VM_TYPE_INT32);
    code.Bf("end").PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32);
    MoveDown(code, VM_TYPE_INT32, VM_TypeSize(VM_TYPE_STRING));
    code.PushS(kStringA).Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_STRING);
    MoveDown(code, VM_TYPE_STRING, 4);
    code.B("top").Label("end").Popz(VM_TYPE_INT32).Conv(VM_TYPE_STRING, VM_TYPE_VARIABLE);
    return code.Bytes();
}

// The counter on the stack, a[i] = i into an array in a local; the result is
// a[kArrayLength - 1].
std::vector<uint8_t> ArrayFill()
{
    Assembler code;
    code.PushE(0)
        .Label("top")
        .Dup(VM_TYPE_INT32)
        .PushI(kArrayLength)
        .Set(kLess, VM_TYPE_INT32, VM_TYPE_INT32)
        .Bf("end");
    // The value and the element's index are both i.
    code.Dup(VM_TYPE_INT32).Dup(VM_TYPE_INT32).PopV(VM_TYPE_INT32, kTargetLocal, kFirstLocal, true);
    code.PushE(1).Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_INT32).B("top");
    code.Label("end").Popz(VM_TYPE_INT32).PushI(kArrayLength - 1).PushV(kTargetLocal, kFirstLocal, true);
    return code.Bytes();
}

// ---- Compiler-shaped programs. A compiler types what it reads from a
// variable as a variable entry and each constant as it pushes it: push.i for
// one that fits 16 bits, push ".i" for a larger one; arguments are converted
// to variables before a call.

// `var <id> = 0;`
Assembler& ZeroLocal(Assembler& code, int32_t id)
{
    return code.PushShort(0).PopV(VM_TYPE_INT32, kTargetLocal, id);
}

// `while (<local id> < limit)`: the test at the loop's top.
Assembler& WhileLocalBelow(Assembler& code, int32_t id, int32_t limit)
{
    return code.Label("top").PushLocal(id).PushI(limit).Set(kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE).Bf("end");
}

// `<local id> += 1;`
Assembler& IncrementLocal(Assembler& code, int32_t id)
{
    return code.PushLocal(id)
        .PushShort(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .PopV(VM_TYPE_VARIABLE, kTargetLocal, id);
}

// var i = 0; while (i < 10000000) i += 1; return i;
std::vector<uint8_t> LocalLoop()
{
    Assembler code;
    ZeroLocal(code, kFirstLocal);
    WhileLocalBelow(code, kFirstLocal, kLoopCount);
    IncrementLocal(code, kFirstLocal).B("top").Label("end");
    return code.PushLocal(kFirstLocal).Ret(VM_TYPE_VARIABLE).Bytes();
}

// global.x = 0; while (global.x < 10000000) global.x += 1; return global.x;
std::vector<uint8_t> GlobalLoop()
{
    Assembler code;
    code.PushShort(0).PopV(VM_TYPE_INT32, kTargetGlobal, kGlobalX);
    code.Label("top")
        .PushGlobal(kGlobalX)
        .PushI(kLoopCount)
        .Set(kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Bf("end");
    code.PushGlobal(kGlobalX)
        .PushShort(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .PopV(VM_TYPE_VARIABLE, kTargetGlobal, kGlobalX);
    code.B("top").Label("end");
    return code.PushGlobal(kGlobalX).Ret(VM_TYPE_VARIABLE).Bytes();
}

// self.x = 0; while (self.x < 10000000) self.x += 1; return self.x;
std::vector<uint8_t> InstanceLoop()
{
    Assembler code;
    code.PushShort(0).PopV(VM_TYPE_INT32, kTargetSelf, kInstanceX);
    code.Label("top")
        .PushV(kTargetSelf, kInstanceX)
        .PushI(kLoopCount)
        .Set(kLess, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Bf("end");
    code.PushV(kTargetSelf, kInstanceX)
        .PushShort(1)
        .Op(OP_ADD, VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .PopV(VM_TYPE_VARIABLE, kTargetSelf, kInstanceX);
    code.B("top").Label("end");
    return code.PushV(kTargetSelf, kInstanceX).Ret(VM_TYPE_VARIABLE).Bytes();
}

// return fib(25);
std::vector<uint8_t> Fib()
{
    Assembler code;
    code.PushShort(kFibArgument)
        .Conv(VM_TYPE_INT32, VM_TYPE_VARIABLE)
        .Call(vmtest::ScriptIndex(kFibScript), 1)
        .Ret(VM_TYPE_VARIABLE);
    return code.Bytes();
}

// var v = 0; for (var i = 0; i < 1000000; i += 1) v = increment(v); return v;
std::vector<uint8_t> CallLoop()
{
    constexpr int32_t v = kFirstLocal;
    constexpr int32_t i = kSecondLocal;
    Assembler code;
    ZeroLocal(code, v);
    ZeroLocal(code, i);
    WhileLocalBelow(code, i, kCallCount);
    code.PushLocal(v).Call(vmtest::ScriptIndex(kIncrementScript), 1).PopV(VM_TYPE_VARIABLE, kTargetLocal, v);
    IncrementLocal(code, i).B("top").Label("end");
    return code.PushLocal(v).Ret(VM_TYPE_VARIABLE).Bytes();
}

// var a; var i = 0; while (i < 32000) { a[i] = i; i += 1; } return a[31999];
// An element's instance code and then its index go on the stack, the index
// converted to an int32 and checked (which refuses 32000 and above).
std::vector<uint8_t> LocalArray()
{
    constexpr int32_t a = kFirstLocal;
    constexpr int32_t i = kSecondLocal;
    Assembler code;
    ZeroLocal(code, i);
    WhileLocalBelow(code, i, kCheckedArrayLength);
    code.PushLocal(i)
        .PushShort(kTargetLocal)
        .PushLocal(i)
        .Conv(VM_TYPE_VARIABLE, VM_TYPE_INT32)
        .Break(kIndexCheck)
        .PopElement(VM_TYPE_VARIABLE, a);
    IncrementLocal(code, i).B("top").Label("end");
    code.PushShort(kTargetLocal).PushShort(kCheckedArrayLength - 1).Break(kIndexCheck).PushElement(a);
    return code.Ret(VM_TYPE_VARIABLE).Bytes();
}

// var s = ""; var i = 0; while (i < 20000) { s += "a"; i += 1; } return s;
std::vector<uint8_t> StringConcat()
{
    constexpr int32_t s = kFirstLocal;
    constexpr int32_t i = kSecondLocal;
    Assembler code;
    code.PushS(kEmptyString).PopV(VM_TYPE_STRING, kTargetLocal, s);
    ZeroLocal(code, i);
    WhileLocalBelow(code, i, kConcatLength);
    code.PushLocal(s)
        .PushS(kStringA)
        .Op(OP_ADD, VM_TYPE_STRING, VM_TYPE_VARIABLE)
        .PopV(VM_TYPE_VARIABLE, kTargetLocal, s);
    IncrementLocal(code, i).B("top").Label("end");
    return code.PushLocal(s).Ret(VM_TYPE_VARIABLE).Bytes();
}

// ---- What a compiled unit of each program does.

CInstance* g_Self = nullptr; // the instance instance_loop runs on

// A compiled unit's result as the benchmark compares it: a text by its length.
double ResultNumber(const ScriptValue& value)
{
    if (value.Kind() == VALUE_KIND_STRING) return static_cast<double>(std::string(value.GetText()).size());
    return value.Kind() == VALUE_KIND_REAL ? value.real : std::nan("");
}

double CompiledCountTo(ScriptValue& counter)
{
    const UnitValue limit(static_cast<double>(kLoopCount));
    counter = UnitValue(0.0);
    while (ScriptValue::Compare(counter, limit, g_MathEpsilon) < 0)
        counter += 1;
    return counter.real;
}

double CompiledLocalLoop()
{
    UnitValue i;
    return CompiledCountTo(i);
}

double CompiledGlobalLoop()
{
    return CompiledCountTo(GlobalSlot(kGlobalX - kUserVariableBase));
}

double CompiledInstanceLoop()
{
    return CompiledCountTo(InstanceSlot(g_Self, kInstanceX - kUserVariableBase));
}

double CompiledTextOfLength(int32_t length)
{
    UnitValue text("");
    const UnitValue a("a");
    for (UnitValue i(0.0); ScriptValue::Compare(i, UnitValue(double(length)), g_MathEpsilon) < 0; i += 1)
        text = text + a;
    return ResultNumber(text);
}

double CompiledStringBuild()
{
    return CompiledTextOfLength(kStringLength);
}

double CompiledStringConcat()
{
    return CompiledTextOfLength(kConcatLength);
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
    const UnitValue limit(static_cast<double>(kCallCount));
    for (UnitValue i(0.0); ScriptValue::Compare(i, limit, g_MathEpsilon) < 0; i += 1)
        v = CompiledIncrement(v);
    return v.real;
}

double CompiledArrayOfLength(int32_t length)
{
    UnitValue a;
    const UnitValue limit(static_cast<double>(length));
    for (UnitValue i(0.0); ScriptValue::Compare(i, limit, g_MathEpsilon) < 0; i += 1)
        a.ElementForWrite(static_cast<int32_t>(i.real)) = i;
    return a[length - 1].real;
}

double CompiledArrayFill()
{
    return CompiledArrayOfLength(kArrayLength);
}

double CompiledLocalArray()
{
    return CompiledArrayOfLength(kCheckedArrayLength);
}

struct Program
{
    const char* name;
    std::function<std::vector<uint8_t>()> bytecode;
    double (*compiled)(); // null when no compiled unit stands beside it
    bool handShaped = false;
    bool heldOut = false;
};

// The held-out programs' script comes after the benchmark's own.
int HeldOutFirstScript()
{
    return vmbench::kFirstScript + static_cast<int>(vmbench::CompilerScripts().size());
}

// The string table: the own programs' texts, the compiler programs' and
// last the held-out programs'.
std::vector<const char*> BenchTexts()
{
    std::vector<const char*> texts = {"", "a"};
    for (const std::vector<const char*>& more : {vmbench::CompilerTexts(), vmtest::heldout::Texts()})
        texts.insert(texts.end(), more.begin(), more.end());
    return texts;
}

int32_t HeldOutFirstText()
{
    return static_cast<int32_t>(BenchTexts().size() - vmtest::heldout::Texts().size());
}

const Program kOwnPrograms[] = {
    {"numeric_loop", NumericLoop, CompiledLocalLoop, true},
    {"string_build", StringBuild, CompiledStringBuild, true},
    {"array_fill", ArrayFill, CompiledArrayFill, true},
    {"local_loop", LocalLoop, CompiledLocalLoop},
    {"global_loop", GlobalLoop, CompiledGlobalLoop},
    {"instance_loop", InstanceLoop, CompiledInstanceLoop},
    {"fib", Fib, CompiledFib},
    {"call_loop", CallLoop, CompiledCallLoop},
    {"local_array", LocalArray, CompiledLocalArray},
    {"string_concat", StringConcat, CompiledStringConcat},
};

std::vector<Program> AllPrograms()
{
    std::vector<Program> programs(std::begin(kOwnPrograms), std::end(kOwnPrograms));
    for (const vmbench::CompilerProgram& program : vmbench::CompilerPrograms())
        programs.push_back({program.name, program.bytecode, nullptr});
    for (const vmtest::heldout::Program& program :
         vmtest::heldout::Programs(HeldOutFirstScript(), HeldOutFirstText()))
        programs.push_back({program.name, program.bytecode, nullptr, false, true});
    return programs;
}

const std::vector<Program> kPrograms = AllPrograms();

// ---- The sides.

struct Run
{
    double seconds = 0;
    double result = std::nan("");
};

// The process-wide state the programs need: the strings, the locals, the
// argument built-ins, two global slots and an instance slot.
struct InterpreterTables
{
    InterpreterTables()
    {
        g_Code.strings = BenchTexts();
        g_Code.maxLocalsCount = std::max({kLocalCount, vmbench::kCompilerLocals, vmtest::heldout::kLocals});
        g_UserVariables.globalSlotCount = 2;
        g_UserVariables.instanceSlotCount = vmbench::kCompilerInstanceSlots;
        Variable_CreateGlobalObject();
        Variable_BuiltIn_UseStandardRegistrations();
        Variable_BuiltIn_Init();
        vmbench::RegisterCompilerBuiltIns();
        vmtest::heldout::RegisterBuiltIns();
    }
    ~InterpreterTables() { Variable_FreeGlobalObject(); }
    InterpreterTables(const InterpreterTables&) = delete;
    InterpreterTables& operator=(const InterpreterTables&) = delete;
};

// The scripts the programs call: fib and increment first, where their
// indexes say.
std::vector<std::pair<const char*, Assembler>> BenchScripts()
{
    std::vector<std::pair<const char*, Assembler>> scripts = {{"fib", vmtest::FibScript()},
                                                              {"increment", vmtest::IncrementScript()}};
    for (auto& script : vmbench::CompilerScripts())
        scripts.push_back(std::move(script));
    for (auto& script : vmtest::heldout::Scripts(HeldOutFirstScript()))
        scripts.push_back(std::move(script));
    return scripts;
}

// The tables, the scripts the programs call and the instance they run on.
class InterpreterSetUp
{
  public:
    InterpreterSetUp()
        : scripts_(BenchScripts(), std::max(vmbench::kCompilerLocals, vmtest::heldout::kLocals))
    {
        Object_Insert(new CObjectQB(0));
        g_Self = new CInstance(0, 0, kSelfId, 0, false);
    }
    ~InterpreterSetUp()
    {
        delete g_Self;
        g_Self = nullptr;
        Object_Free();
    }
    InterpreterSetUp(const InterpreterSetUp&) = delete;
    InterpreterSetUp& operator=(const InterpreterSetUp&) = delete;

  private:
    static constexpr int kSelfId = 100000;
    InterpreterTables tables_;
    vmtest::BytecodeScripts scripts_;
    vmbench::CompilerRoom room_;
};

Run RunInterpreter(const Program& program)
{
    const std::vector<uint8_t> bytes = program.bytecode();
    CCode code(-1, 0);
    code.bytecode = new VMBuffer;
    code.bytecode->size = static_cast<int32_t>(bytes.size());
    code.bytecode->data = bytes.data();
    code.name = program.name;
    UnitValue result;
    const double start = CpuSeconds();
    VM_ExecCode(&code, g_Self, g_Self, &result, nullptr, 0, nullptr, 0, nullptr);
    return {CpuSeconds() - start, ResultNumber(result)};
}

Run RunCompiled(const Program& program)
{
    const double start = CpuSeconds();
    const double result = program.compiled();
    return {CpuSeconds() - start, result};
}

// One run of the program by a Lua command, as programs.lua times it; a
// missing Lua or an unreadable line ends the benchmark.
Run RunLua(const char* lua, const Program& program)
{
    const char* script = program.heldOut ? QB_VM_HELD_OUT_LUA_SCRIPT : QB_VM_LUA_SCRIPT;
    const std::string command = std::string(lua) + " " + script + " " + program.name;
    FILE* pipe = popen(command.c_str(), "r");
    char name[64] = {};
    double nanoseconds = 0;
    Run run;
    const bool read =
        pipe != nullptr && std::fscanf(pipe, "%63s %lf %lf", name, &nanoseconds, &run.result) == 3;
    if (pipe != nullptr) pclose(pipe);
    if (!read || program.name != std::string(name))
    {
        std::fprintf(stderr, "vm bench: no result from \"%s\"\n", command.c_str());
        std::exit(1);
    }
    run.seconds = nanoseconds * 1e-9;
    return run;
}

struct Side
{
    const char* column;
    Run (*run)(const Program&);
};

Run RunLua54(const Program& program)
{
    return RunLua("lua5.4", program);
}

Run RunLuaJitInterpreter(const Program& program)
{
    return RunLua("luajit -joff", program);
}

// Lua 5.4 first: every other side's result is held against its answer.
const Side kSides[] = {
    {"lua5.4", RunLua54},
    {"interpreter", RunInterpreter},
    {"compiled", RunCompiled},
    {"luajit -joff", RunLuaJitInterpreter},
};

std::map<std::string, std::map<std::string, std::vector<double>>> g_seconds; // [program][column]

void CheckResult(const Program& program, const char* column, double result, double expected)
{
    if (result == expected) return;
    std::fprintf(stderr, "vm bench: %s answers %.17g on %s, lua5.4 answers %.17g\n", program.name, result,
                 column, expected);
    std::exit(1);
}

// The programs named on the command line after the rounds; all when none is.
std::vector<std::string> g_selected;

bool Named(const char* name)
{
    return std::find(g_selected.begin(), g_selected.end(), name) != g_selected.end();
}

bool Selected(const Program& program)
{
    if (Named(program.name)) return true;
    if (program.heldOut) return Named("held-out");
    return g_selected.empty();
}

void RunRound(int round)
{
    for (const Program& program : kPrograms)
    {
        if (!Selected(program)) continue;
        double expected = 0;
        for (const Side& side : kSides)
        {
            if (side.run == RunCompiled && program.compiled == nullptr) continue;
            const Run run = side.run(program);
            if (side.run == RunLua54) expected = run.result;
            CheckResult(program, side.column, run.result, expected);
            if (round == 0) std::printf("%-14s %-13s result %.17g\n", program.name, side.column, run.result);
            g_seconds[program.name][side.column].push_back(run.seconds);
        }
    }
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintLoad(const char* when)
{
    char line[256] = {};
    FILE* file = std::fopen("/proc/loadavg", "r");
    if (file != nullptr && std::fgets(line, sizeof line, file) != nullptr)
        std::printf("load average %s: %s", when, line);
    if (file != nullptr) std::fclose(file);
}

// The geometric means of a group of programs' ratios and its highest ratio.
struct RatioSummary
{
    double logLua = 0;
    double logLuaJit = 0;
    double worst = 0;
    int counted = 0;

    void Add(double overLua, double overLuaJit)
    {
        logLua += std::log(overLua);
        logLuaJit += std::log(overLuaJit);
        worst = std::max(worst, overLua);
        ++counted;
    }
    void Print(const char* group) const
    {
        if (counted == 0) return;
        std::printf("%s: %d, geometric mean ours/lua5.4 %.2f, ours/luajit %.2f, highest ours/lua5.4 %.2f\n",
                    group, counted, std::exp(logLua / counted), std::exp(logLuaJit / counted), worst);
    }
};

const char* RowMark(const Program& program)
{
    if (program.handShaped) return "  hand-shaped";
    return program.heldOut ? "  held out" : "";
}

void PrintTable(int rounds)
{
    std::printf("\nmedians of %d interleaved rounds, CPU ms per run\n", rounds);
    std::printf("%-15s %12s %12s %12s %12s %12s %12s\n", "program", "interpreter", "compiled", "lua5.4",
                "luajit-joff", "ours/lua5.4", "ours/luajit");
    RatioSummary listed;
    RatioSummary heldOut;
    for (const Program& program : kPrograms)
    {
        if (!Selected(program)) continue;
        auto& columns = g_seconds[program.name];
        const double interpreter = Median(columns["interpreter"]) * 1e3;
        const double lua = Median(columns["lua5.4"]) * 1e3;
        const double luajit = Median(columns["luajit -joff"]) * 1e3;
        std::printf("%-15s %12.2f %12.2f %12.2f %12.2f %12.2f %12.2f%s\n", program.name, interpreter,
                    Median(columns["compiled"]) * 1e3, lua, luajit, interpreter / lua, interpreter / luajit,
                    RowMark(program));
        if (program.handShaped) continue;
        (program.heldOut ? heldOut : listed).Add(interpreter / lua, interpreter / luajit);
    }
    listed.Print("compiler-shaped programs");
    heldOut.Print("held-out programs");
}

// ---- The census: the code's fast forms (VMJoinedSteps.h) that each
// program's bytecode holds, and each script's.

const char* ShapeName(VMJoinedShape shape)
{
    switch (shape)
    {
    case VMJoinedShape::kNone:
        return "none";
    case VMJoinedShape::kArgumentTest:
        return "argument-test";
    case VMJoinedShape::kArgumentStep:
        return "argument-step";
    case VMJoinedShape::kConstantTest:
        return "constant-test";
    case VMJoinedShape::kCaseTest:
        return "case-test";
    case VMJoinedShape::kConstantStep:
        return "constant-step";
    case VMJoinedShape::kCompareBranch:
        return "compare-branch";
    case VMJoinedShape::kLogicTest:
        return "logic-test";
    case VMJoinedShape::kCompareLogicTest:
        return "compare-logic-test";
    case VMJoinedShape::kCompare:
        return "compare";
    case VMJoinedShape::kLogic:
        return "logic";
    case VMJoinedShape::kVariableTest:
        return "variable-test";
    case VMJoinedShape::kVariableStep:
        return "variable-step";
    case VMJoinedShape::kVariableStepBack:
        return "variable-step-back";
    case VMJoinedShape::kVariableConstant:
        return "variable-constant";
    case VMJoinedShape::kWholeConstant:
        return "whole-constant";
    case VMJoinedShape::kInt32Constant:
        return "int32-constant";
    case VMJoinedShape::kLocalPush:
        return "local-push";
    case VMJoinedShape::kInstanceRowIndex:
        return "instance-row-index";
    case VMJoinedShape::kElementAccess:
        return "element-access";
    case VMJoinedShape::kLocalElementAccess:
        return "local-element-access";
    case VMJoinedShape::kConstantElementAccess:
        return "constant-element-access";
    case VMJoinedShape::kCheckedIndex:
        return "checked-index";
    case VMJoinedShape::kRowIndex:
        return "row-index";
    case VMJoinedShape::kRowElementAccess:
        return "row-element-access";
    case VMJoinedShape::kLocalPair:
        return "local-pair";
    case VMJoinedShape::kLocalPairTest:
        return "local-pair-test";
    case VMJoinedShape::kOperandStep:
        return "operand-step";
    case VMJoinedShape::kOperandTest:
        return "operand-test";
    case VMJoinedShape::kConstantText:
        return "constant-text";
    case VMJoinedShape::kLocalStore:
        return "local-store";
    case VMJoinedShape::kWholeArithmetic:
        return "whole-arithmetic";
    case VMJoinedShape::kLocalSet:
        return "local-set";
    case VMJoinedShape::kInt32ConstantToElement:
        return "int32-constant-to-element";
    case VMJoinedShape::kLocalToElement:
        return "local-to-element";
    case VMJoinedShape::kArgumentPush:
        return "argument-push";
    case VMJoinedShape::kExpression:
        return "expression";
    case VMJoinedShape::kExpressionTest:
        return "expression-test";
    case VMJoinedShape::kElementCompare:
        return "element-compare";
    case VMJoinedShape::kCellAccess:
        return "cell-access";
    case VMJoinedShape::kElementToLocal:
        return "element-to-local";
    case VMJoinedShape::kElementOperandTest:
        return "element-operand-test";
    case VMJoinedShape::kCellOperandTest:
        return "cell-operand-test";
    case VMJoinedShape::kOperandElementTest:
        return "operand-element-test";
    case VMJoinedShape::kJump:
        return "jump";
    case VMJoinedShape::kElementToElement:
        return "element-to-element";
    case VMJoinedShape::kBuiltInCall:
        return "built-in-call";
    case VMJoinedShape::kLocalsBuiltInCall:
        return "locals-built-in-call";
    case VMJoinedShape::kRealStepCall:
        return "real-step-call";
    case VMJoinedShape::kLocalsRealStepCall:
        return "locals-real-step-call";
    case VMJoinedShape::kCaseTable:
        return "case-table";
    case VMJoinedShape::kInstancePush:
        return "instance-push";
    case VMJoinedShape::kGlobalPush:
        return "global-push";
    case VMJoinedShape::kInstanceStore:
        return "instance-store";
    case VMJoinedShape::kBuiltInPush:
        return "built-in-push";
    case VMJoinedShape::kBuiltInStore:
        return "built-in-store";
    case VMJoinedShape::kDiscard:
        return "discard";
    case VMJoinedShape::kInt32ConstantToCell:
        return "int32-constant-to-cell";
    case VMJoinedShape::kLocalToCell:
        return "local-to-cell";
    case VMJoinedShape::kElementToCell:
        return "element-to-cell";
    case VMJoinedShape::kArgumentCopies:
        return "argument-copies";
    case VMJoinedShape::kArgumentReturn:
        return "argument-return";
    case VMJoinedShape::kConditionTest:
        return "condition-test";
    case VMJoinedShape::kPushRun:
        return "push-run";
    case VMJoinedShape::kScriptCall:
        return "script-call";
    case VMJoinedShape::kValueReturn:
        return "value-return";
    case VMJoinedShape::kLeavesScriptCall:
        return "leaves-script-call";
    case VMJoinedShape::kReachedInstanceAccess:
        return "reached-instance-access";
    case VMJoinedShape::kConstantReachedAccess:
        return "constant-reached-access";
    case VMJoinedShape::kTruthStore:
        return "truth-store";
    case VMJoinedShape::kAddressCopyRead:
        return "address-copy-read";
    case VMJoinedShape::kValueFirstStore:
        return "value-first-store";
    case VMJoinedShape::kLocalTextTest:
        return "local-text-test";
    case VMJoinedShape::kLocalTextCompare:
        return "local-text-compare";
    case VMJoinedShape::kTextToLocal:
        return "text-to-local";
    case VMJoinedShape::kArgumentElement:
        return "argument-element";
    case VMJoinedShape::kArgumentElementOnTop:
        return "argument-element-on-top";
    case VMJoinedShape::kArgumentCount:
        return "argument-count";
    case VMJoinedShape::kCompareThroughJumps:
        return "compare-through-jumps";
    case VMJoinedShape::kSettledJump:
        return "settled-jump";
    case VMJoinedShape::kLocalTruthTest:
        return "local-truth-test";
    case VMJoinedShape::kConstantReturn:
        return "constant-return";
    case VMJoinedShape::kLocalReturn:
        return "local-return";
    case VMJoinedShape::kVariableTruth:
        return "variable-truth";
    case VMJoinedShape::kConditionTruth:
        return "condition-truth";
    case VMJoinedShape::kNegation:
        return "negation";
    case VMJoinedShape::kNegatedLocal:
        return "negated-local";
    }
    return "?";
}

void PrintCensusRow(const char* name, const std::vector<uint8_t>& bytes)
{
    std::map<std::string, int> counts;
    for (const VMJoinedStep& step : VM_FindJoinedSteps(bytes.data(), static_cast<int32_t>(bytes.size())))
        if (step.shape != VMJoinedShape::kNone) ++counts[ShapeName(step.shape)];
    std::printf("%-15s", name);
    for (const auto& [shape, count] : counts)
        std::printf(" %s x%d", shape.c_str(), count);
    std::printf("\n");
}

void PrintCensus()
{
    std::printf("\nforms each program's code holds (name xcount)\n");
    for (const Program& program : kPrograms)
        if (Selected(program)) PrintCensusRow(program.name, program.bytecode());
    for (const auto& [name, script] : BenchScripts())
        PrintCensusRow((std::string("script ") + name).c_str(), script.Bytes());
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    g_selected.assign(argv + std::min(argc, 2), argv + argc);
    const InterpreterSetUp setUp;
    PrintLoad("before");
    for (int round = 0; round < rounds; ++round)
        RunRound(round);
    PrintLoad("after");
    PrintTable(rounds);
    PrintCensus();
    return 0;
}
