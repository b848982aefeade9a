#pragma once
// Programs a compiler of the script language writes that the interpreter's
// benchmark does not list: a histogram over a stream of numbers, a game of
// life on a wrapped two-dimensional grid, and a script with a loop of its
// own called with arguments. They judge whether the interpreter's speed
// holds on code it was not tuned on; held_out.lua beside this file holds
// each in Lua, and the tests run each both ways.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/Bytecode.h"
#include "core/Variable.h"
#include "tests/vm/BytecodeAssembler.h"
#include "tests/vm/BytecodeScripts.h"
#include "tests/vm/CompilerShapes.h"

namespace vmtest::heldout
{

using S = Source;

// Local slots the programs and the script use.
constexpr int32_t kLocals = 10;

struct Program
{
    const char* name;
    std::function<std::vector<uint8_t>()> bytecode;
    double expected; // what Lua 5.4 answers
};

inline Expr Int(int16_t value)
{
    return S::Int(value);
}
inline Expr L(int32_t slot)
{
    return S::Local(slot);
}
inline Expr Add(const Expr& a, const Expr& b)
{
    return S::Binary(OP_ADD, a, b);
}
inline Expr Mod(const Expr& a, const Expr& b)
{
    return S::Binary(OP_MOD, a, b);
}

// seed = (seed * 61 + 17) mod 32749
inline void StepSeed(Source& s, int32_t seed)
{
    s.SetLocal(seed, Mod(Add(S::Binary(OP_MUL, L(seed), Int(61)), Int(17)), Int(32749)));
}

// var seed = 3; for (i = 0; i < 64; i += 1) h[i] = 0;
// for (i = 0; i < 200000; i += 1) { seed = next(seed); var b = seed mod 64; h[b] = h[b] + 1 + i mod 2; }
// var best = 0, at = 0; for (i = 0; i < 64; i += 1) if (h[i] > best) { best = h[i]; at = i; }
// return best * 100 + at;
inline std::vector<uint8_t> Histogram()
{
    constexpr int32_t h = 0, i = 1, seed = 2, b = 3, best = 4, at = 5;
    Source s;
    s.SetLocal(seed, Int(3));
    s.For(i, Int(0), Int(64), [&](Assembler&) { s.SetElement(h, L(i), Int(0)); });
    s.For(i, Int(0), S::Big(200000),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(b, Mod(L(seed), Int(64)));
              s.SetElement(h, L(b), Add(Add(S::Element(h, L(b)), Int(1)), Mod(L(i), Int(2))));
          });
    s.SetLocal(best, Int(0)).SetLocal(at, Int(0));
    s.For(i, Int(0), Int(64),
          [&](Assembler&)
          {
              s.If(S::Compare(compare::kGreater, S::Element(h, L(i)), L(best)),
                   [&](Assembler&)
                   {
                       s.SetLocal(best, S::Element(h, L(i)));
                       s.SetLocal(at, L(i));
                   });
          });
    s.Return(Add(S::Binary(OP_MUL, L(best), Int(100)), L(at)));
    return s.code().Bytes();
}

// Each cell of `g` (n x n, wrapped) counts its neighbours into `c`, then
// takes its next state into `next`.
inline void LifeGeneration(Source& s, int16_t n)
{
    constexpr int32_t g = 0, next = 1, i = 2, j = 3, di = 4, dj = 5, c = 6;
    const auto wrapped = [n](int32_t slot, int32_t offset)
    { return Mod(Add(Add(L(slot), L(offset)), Int(n)), Int(n)); };
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          {
              s.For(j, Int(0), Int(n),
                    [&](Assembler&)
                    {
                        s.SetLocal(c, Int(0));
                        s.For(di, Int(-1), Int(2),
                              [&](Assembler&)
                              {
                                  s.For(dj, Int(-1), Int(2),
                                        [&](Assembler&)
                                        { s.AddToLocal(c, S::Element(g, wrapped(i, di), wrapped(j, dj))); });
                              });
                        s.SetLocal(c, S::Binary(OP_SUB, L(c), S::Element(g, L(i), L(j))));
                        s.If(
                            S::Compare(compare::kEqual, L(c), Int(3)),
                            [&](Assembler&) { s.SetElement(next, L(i), Int(1), L(j)); },
                            [&](Assembler&)
                            {
                                s.If(
                                    S::Compare(compare::kEqual, L(c), Int(2)),
                                    [&](Assembler&)
                                    { s.SetElement(next, L(i), S::Element(g, L(i), L(j)), L(j)); },
                                    [&](Assembler&) { s.SetElement(next, L(i), Int(0), L(j)); });
                            });
                    });
          });
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          {
              s.For(j, Int(0), Int(n),
                    [&](Assembler&) { s.SetElement(g, L(i), S::Element(next, L(i), L(j)), L(j)); });
          });
}

// var seed = 5; for (i...) for (j...) { seed = next(seed); if (seed mod 3 == 0) g[i, j] = 1; else g[i, j] =
// 0; } repeat 8 generations of life on the 40 x 40 wrapped grid (LifeGeneration); var alive = 0; for (i...)
// for (j...) alive += g[i, j]; return alive;
inline std::vector<uint8_t> Life()
{
    constexpr int32_t g = 0, i = 2, j = 3, gen = 7, seed = 8, alive = 9;
    constexpr int16_t n = 40;
    Source s;
    s.SetLocal(seed, Int(5));
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          {
              s.For(j, Int(0), Int(n),
                    [&](Assembler&)
                    {
                        StepSeed(s, seed);
                        s.If(
                            S::Compare(compare::kEqual, Mod(L(seed), Int(3)), Int(0)),
                            [&](Assembler&) { s.SetElement(g, L(i), Int(1), L(j)); },
                            [&](Assembler&) { s.SetElement(g, L(i), Int(0), L(j)); });
                    });
          });
    s.For(gen, Int(0), Int(8), [&](Assembler&) { LifeGeneration(s, n); });
    s.SetLocal(alive, Int(0));
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          { s.For(j, Int(0), Int(n), [&](Assembler&) { s.AddToLocal(alive, S::Element(g, L(i), L(j))); }); });
    s.Return(L(alive));
    return s.code().Bytes();
}

// var total = 0; for (i = 1; i < 3000; i += 1) total += steps(i); return total;
inline std::vector<uint8_t> CollatzTotal(int32_t stepsScript)
{
    constexpr int32_t total = 0, i = 1;
    Source s;
    s.SetLocal(total, Int(0));
    s.For(i, Int(1), Int(3000), [&](Assembler&) { s.AddToLocal(total, S::Call(stepsScript, {L(i)})); });
    s.Return(L(total));
    return s.code().Bytes();
}

// Script steps: var n = argument0; var s = 0;
// while (n != 1) { if (n mod 2 == 0) n = n / 2; else n = n * 3 + 1; s += 1; } return s;
inline Assembler StepsScript()
{
    constexpr int32_t n = 0, steps = 1;
    Source s;
    s.SetLocal(n, S::Argument(Variable_BuiltIn_Find("argument0")));
    s.SetLocal(steps, Int(0));
    s.While(S::Compare(compare::kNotEqual, L(n), Int(1)),
            [&](Assembler&)
            {
                s.If(
                    S::Compare(compare::kEqual, Mod(L(n), Int(2)), Int(0)),
                    [&](Assembler&) { s.SetLocal(n, S::Binary(OP_DIV, L(n), Int(2))); },
                    [&](Assembler&) { s.SetLocal(n, Add(S::Binary(OP_MUL, L(n), Int(3)), Int(1))); });
                s.AddToLocal(steps, Int(1));
            });
    s.Return(L(steps));
    return s.code();
}

// The script the programs call, to be registered at script index `firstScript`.
inline std::vector<std::pair<const char*, Assembler>> Scripts()
{
    return {{"steps", StepsScript()}};
}

inline std::vector<Program> Programs(int firstScript)
{
    const int32_t steps = ScriptIndex(firstScript);
    return {
        {"histogram", Histogram, 484828},
        {"life", Life, 370},
        {"collatz", [steps] { return CollatzTotal(steps); }, 215015},
    };
}

} // namespace vmtest::heldout
