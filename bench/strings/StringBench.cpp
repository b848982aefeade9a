// The string built-ins as compiled code calls them in its loops: each call
// on a line of 1,000 characters (string_repeat and string_format make their
// answers from short arguments), through the built-in routine with script
// values for arguments and answer. The line is all one-byte characters
// ("plain") or has one two-byte character near its end ("mixed"), which
// puts the searches on the character path while positions before it stay
// bytes. Beside each, a plain std::string doing the same byte work on the
// plain line gives the floor. Then two whole loops as compiled code writes
// them over longer texts: a search a character at a time and a split at
// commas (below). Run with --benchmark_repetitions and compare the medians;
// repetitions are interleaved.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "bench/support/PairedRuns.h"
#include "core/ScriptValue.h"
#include "lib/StringFunctions.h"

namespace
{

using BuiltIn = void (*)(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*);

std::string Line(bool mixed)
{
    std::string line;
    while (line.size() < 1000)
        line += "the quick brown fox jumps over the lazy dog ";
    line.resize(1000);
    line.replace(900, 6, "needle");
    if (mixed) line.replace(950, 1, "\xC3\xA9");
    return line;
}

// A value for each argument: a text, or a number.
struct Argument
{
    const char* text;
    double number;
};

struct Case
{
    const char* name;
    BuiltIn builtIn;
    std::vector<Argument> arguments; // a null text stands for the line
    std::function<size_t(const std::string&)> raw;
};

void TimeBuiltIn(benchmark::State& state, const Case& c, bool mixed)
{
    const std::string line = Line(mixed);
    std::vector<ScriptValue> args;
    for (const Argument& a : c.arguments)
        args.push_back(a.text == nullptr && a.number == 0 ? ScriptValue::String(line.c_str())
                       : a.text != nullptr                ? ScriptValue::String(a.text)
                                                          : ScriptValue::Real(a.number));
    ScriptValue result = ScriptValue::Undefined();
    for (auto _ : state)
    {
        c.builtIn(result, nullptr, nullptr, int(args.size()), args.data());
        benchmark::DoNotOptimize(result.v64);
    }
    result.Clear();
    for (ScriptValue& a : args)
        a.Clear();
}

void TimeRaw(benchmark::State& state, const Case& c)
{
    const std::string line = Line(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.raw(line));
}

std::string ReplaceAll(std::string text, const std::string& find, const std::string& with)
{
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + with.size()))
        text.replace(at, find.size(), with);
    return text;
}

const Argument kLine{nullptr, 0};

const Case kCases[] = {
    {"string_length", F_StringLength, {kLine}, [](const std::string& s) { return s.size(); }},
    {"string_char_at",
     F_StringCharAt,
     {kLine, {nullptr, 500}},
     [](const std::string& s) { return std::string(s.substr(499, 1)).size(); }},
    {"string_copy",
     F_StringCopy,
     {kLine, {nullptr, 200}, {nullptr, 100}},
     [](const std::string& s) { return std::string(s.substr(199, 100)).size(); }},
    {"string_delete",
     F_StringDelete,
     {kLine, {nullptr, 200}, {nullptr, 10}},
     [](const std::string& s) { return std::string(s).erase(199, 10).size(); }},
    {"string_insert",
     F_StringInsert,
     {{"xyz", 0}, kLine, {nullptr, 500}},
     [](const std::string& s) { return std::string(s).insert(499, "xyz").size(); }},
    {"string_pos",
     F_StringPos,
     {{"needle", 0}, kLine},
     [](const std::string& s) { return s.find("needle"); }},
    {"string_count",
     F_StringCount,
     {{"the", 0}, kLine},
     [](const std::string& s)
     {
         size_t n = 0;
         for (size_t at = s.find("the"); at != std::string::npos; at = s.find("the", at + 1))
             ++n;
         return n;
     }},
    {"string_replace_all",
     F_StringReplaceAll,
     {kLine, {"the", 0}, {"a", 0}},
     [](const std::string& s) { return ReplaceAll(s, "the", "a").size(); }},
    {"string_replace",
     F_StringReplace,
     {kLine, {"needle", 0}, {"pin", 0}},
     [](const std::string& s) { return std::string(s).replace(s.find("needle"), 6, "pin").size(); }},
    {"string_repeat",
     F_StringRepeat,
     {{"abc", 0}, {nullptr, 300}},
     [](const std::string&)
     {
         std::string out;
         out.reserve(900);
         for (int i = 0; i < 300; ++i)
             out += "abc";
         return out.size();
     }},
    {"string_lower",
     F_StringLower,
     {kLine},
     [](const std::string& s)
     {
         std::string out(s);
         for (char& c : out)
             if (c >= 'A' && c <= 'Z') c = char(c + 32);
         return out.size();
     }},
    {"string_digits",
     F_StringDigits,
     {kLine},
     [](const std::string& s)
     {
         std::string out;
         for (char c : s)
             if (c >= '0' && c <= '9') out += c;
         return out.size();
     }},
    {"string_letters",
     F_StringLetters,
     {kLine},
     [](const std::string& s)
     {
         std::string out;
         for (char c : s)
             if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') out += c;
         return out.size();
     }},
    {"string_set_byte_at",
     F_StringSetByteAt,
     {kLine, {nullptr, 500}, {nullptr, 65}},
     [](const std::string& s)
     {
         std::string out(s);
         out[499] = 'A';
         return out.size();
     }},
    {"string_byte_at",
     F_StringByteAt,
     {kLine, {nullptr, 500}},
     [](const std::string& s) { return size_t(s[499]); }},
    {"string_ord_at",
     F_StringOrdAt,
     {kLine, {nullptr, 500}},
     [](const std::string& s) { return size_t(s[499]); }},
    {"string_format",
     F_StringFormat,
     {{nullptr, 3.14159}, {nullptr, 8}, {nullptr, 3}},
     [](const std::string&)
     {
         char out[32];
         return size_t(std::snprintf(out, sizeof out, "%*.*f", 11, 3, 3.14159));
     }},
    {"string_upper",
     F_StringUpper,
     {kLine},
     [](const std::string& s)
     {
         std::string out(s);
         for (char& c : out)
             if (c >= 'a' && c <= 'z') c = char(c - 32);
         return out.size();
     }},
};

// ---- whole loops ----

// Compiled code's loops over one text, each iteration the whole loop, through
// the built-ins with script values as compiled code keeps them: the text in
// one variable, each answer into another.
std::string Repeated(const char* piece, int times, bool mixed)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    if (mixed) text += "\xC3\xA9"; // one two-byte character, last
    return text;
}

// A bit copy of a value, as the interpreter passes an argument: it takes no
// reference, so the caller's value stays the one owner.
ScriptValue Passed(const ScriptValue& value)
{
    ScriptValue copy;
    std::memcpy(static_cast<void*>(&copy), static_cast<const void*>(&value), sizeof copy);
    return copy;
}

// Arguments are passed as they come (texts through Passed, numbers made for the call).
void Call(BuiltIn builtIn, ScriptValue& result, std::initializer_list<ScriptValue> arguments)
{
    ScriptValue args[3];
    size_t n = 0;
    for (const ScriptValue& a : arguments)
        std::memcpy(static_cast<void*>(&args[n++]), static_cast<const void*>(&a), sizeof(ScriptValue));
    builtIn(result, nullptr, nullptr, int(n), args);
}

// for (i = 1; i <= string_length(text); i += 1) if (string_char_at(text, i) == "o") count += 1;
// over 100 sentences (4,400 characters).
void TimeCharacterSearch(benchmark::State& state, bool mixed)
{
    ScriptValue text =
        ScriptValue::String(Repeated("the quick brown fox jumps over the lazy dog ", 100, mixed).c_str());
    ScriptValue length, at;
    int64_t count = 0;
    for (auto _ : state)
    {
        Call(F_StringLength, length, {Passed(text)});
        for (double i = 1; i <= length.real; ++i)
        {
            Call(F_StringCharAt, at, {Passed(text), ScriptValue::Real(i)});
            count += std::strcmp(at.GetText(), "o") == 0;
        }
    }
    benchmark::DoNotOptimize(count);
    at.Clear();
    text.Clear();
}

// rest = text; p = string_pos(",", rest);
// while (p > 0) { part = string_copy(rest, 1, p - 1); rest = string_delete(rest, 1, p); p = string_pos(",",
// rest); } over 300 rows of four words (6,900 characters).
void TimeSplit(benchmark::State& state, bool mixed)
{
    ScriptValue text = ScriptValue::String(Repeated("alpha,beta,gamma,delta,", 300, mixed).c_str());
    ScriptValue comma = ScriptValue::String(",");
    ScriptValue rest, part, position, next;
    for (auto _ : state)
    {
        rest = text;
        const auto findComma = [&] { Call(F_StringPos, position, {Passed(comma), Passed(rest)}); };
        for (findComma(); position.real > 0; findComma())
        {
            Call(F_StringCopy, part,
                 {Passed(rest), ScriptValue::Real(1), ScriptValue::Real(position.real - 1)});
            Call(F_StringDelete, next, {Passed(rest), ScriptValue::Real(1), Passed(position)});
            rest = std::move(next);
        }
    }
    for (ScriptValue* v : {&text, &comma, &rest, &part})
        v->Clear();
}

void TimeRawCharacterSearch(benchmark::State& state)
{
    const std::string text = Repeated("the quick brown fox jumps over the lazy dog ", 100, false);
    int64_t count = 0;
    for (auto _ : state)
        for (size_t i = 0; i < text.size(); ++i)
            count += std::string(1, text[i]) == "o";
    benchmark::DoNotOptimize(count);
}

void TimeRawSplit(benchmark::State& state)
{
    const std::string text = Repeated("alpha,beta,gamma,delta,", 300, false);
    for (auto _ : state)
    {
        std::string rest = text;
        for (size_t p = rest.find(','); p != std::string::npos; p = rest.find(','))
        {
            benchmark::DoNotOptimize(rest.substr(0, p));
            rest = rest.substr(p + 1);
        }
    }
}

const struct
{
    const char* name;
    void (*time)(benchmark::State&, bool);
    void (*raw)(benchmark::State&);
} kLoops[] = {
    {"loop_char_at_search", TimeCharacterSearch, TimeRawCharacterSearch},
    {"loop_split", TimeSplit, TimeRawSplit},
};

} // namespace

int main(int argc, char** argv)
{
    for (const Case& c : kCases)
    {
        for (bool mixed : {false, true})
            benchmark::RegisterBenchmark((std::string(c.name) + (mixed ? "/mixed" : "/plain")).c_str(),
                                         [&c, mixed](benchmark::State& state)
                                         { TimeBuiltIn(state, c, mixed); })
                ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((std::string(c.name) + "/raw").c_str(),
                                     [&c](benchmark::State& state) { TimeRaw(state, c); })
            ->Unit(benchmark::kNanosecond);
    }
    for (const auto& loop : kLoops)
    {
        for (bool mixed : {false, true})
            benchmark::RegisterBenchmark((std::string(loop.name) + (mixed ? "/mixed" : "/plain")).c_str(),
                                         [&loop, mixed](benchmark::State& state) { loop.time(state, mixed); })
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string(loop.name) + "/raw").c_str(), loop.raw)
            ->Unit(benchmark::kMicrosecond);
    }
    pairedruns::RunInterleaved(argc, argv);
    return 0;
}
