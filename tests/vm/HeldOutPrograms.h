#pragma once
// Programs a compiler of the script language writes that the interpreter's
// benchmark does not list: a histogram over a stream of numbers, a game of
// life on a wrapped two-dimensional grid, a script with a loop of its own
// called with arguments, a priority queue kept as a heap in an array, a
// flood fill of a walled grid through a stack of cells, a recursive script
// of two arguments that searches a knapsack's best load, a product of two
// matrices, a count of primes by trial division, a sum over a script that
// answers a matrix's entries, an insertion sort, a recursive script of
// three arguments that counts a tower's moves, a count of numbers by the
// sums of their digits, running sums kept in a second array, a count of a
// text's letters through text routines, a queue served through the
// data-structure routines, the best path down a grid through max, a
// sum of greatest common divisors by a recursive script, square roots by
// Newton's steps, the lengths of a text's words found by its spaces,
// a count of a number's partitions by a recursive script with a loop of
// its own, a sieve of primes in a bit set with a hash of them, a walk
// of points measured through the number routines, a count kept through
// comparisons' truths stored and read back, a loop counting down, signs
// flipped by negation, a script called with two elements, truths taken as
// numbers, elements updated in place (`h[b] += 1`), a script of three
// arguments easing an array's elements, a walk of a global grid, an
// instance moved through its built-in variables, instances' variables
// updated through their ids kept in an array (`inst.x += ...`), a state
// machine whose state is a text, conditions joined by `&&`, `||` and `!`
// with values chosen by `?:`, loops left early (repeat, do-until and while
// with continue and break), a script that reads any number of arguments
// through argument_count and argument[k], distances over a grid of the
// data-structure routines walked through their queue, a script answering
// a text built from its arguments with a switch on texts, a script keeping
// globals through a script of its own, each pair of instances tested by a
// with inside a with, pairs of numbers answered by a script as arrays, a
// pool of bullets linked through arrays into a free and a live list, an
// inventory counted in a map keyed by names kept in a list, a script that
// searches a global grid and leaves from inside its loops, turrets aiming
// through the number routines, save lines written through string() and
// read back through real(), and a script whose optional arguments are
// found through argument_count, hitting enemies whose flags are bits,
// words cased and rewritten through the text routines, reals stepped
// through mod and div and measured through the number routines, brackets
// matched on a stack of the data-structure routines by a switch, a pair
// of scripts calling each other, words sorted as texts, a ramp walked
// in eighths through round, frac and `?:`, jobs served from a priority
// queue of the data-structure routines, and scores written through
// string_format and string() and read back through real().
// They judge whether the interpreter's speed
// holds on code it was not tuned on; held_out.lua beside this file holds
// each in Lua, and the tests run each both ways.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Bytecode.h"
#include "core/Variable.h"
#include "data/DsFunctions.h"
#include "lib/MathFunctions.h"
#include "lib/StringFunctions.h"
#include "tests/vm/BytecodeAssembler.h"
#include "tests/vm/BytecodeScripts.h"
#include "tests/vm/CompilerShapes.h"

namespace vmtest::heldout
{

using S = Source;

// Local slots the programs and the script use.
constexpr int32_t kLocals = 14;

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
inline Expr Sub(const Expr& a, const Expr& b)
{
    return S::Binary(OP_SUB, a, b);
}
inline Expr Mod(const Expr& a, const Expr& b)
{
    return S::Binary(OP_MOD, a, b);
}
// The language's integer division, `div`.
inline Expr Div(const Expr& a, const Expr& b)
{
    return S::Binary(OP_REM, a, b);
}
inline Expr Argument(int k)
{
    return S::Argument(Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str()));
}

// seed = (seed * 61 + 17) mod 32749
inline void StepSeed(Source& s, int32_t seed)
{
    s.SetLocal(seed, Mod(Add(S::Binary(OP_MUL, L(seed), Int(61)), Int(17)), Int(32749)));
}

// seed = next(seed); if (seed mod 3 == 0) g[i, j] = 1; else g[i, j] = 0;
inline void SeedCell(Source& s, int32_t g, int32_t i, int32_t j, int32_t seed)
{
    StepSeed(s, seed);
    s.If(
        S::Compare(compare::kEqual, Mod(L(seed), Int(3)), Int(0)),
        [&](Assembler&) { s.SetElement(g, L(i), Int(1), L(j)); },
        [&](Assembler&) { s.SetElement(g, L(i), Int(0), L(j)); });
}

// var seed = 3; for (i = 0; i < 64; i += 1) h[i] = 0;
// for (i = 0; i < count; i += 1) { seed = next(seed); var b = seed mod 64; h[b] = h[b] + 1 + i mod 2; }
// var best = 0, at = 0; for (i = 0; i < 64; i += 1) if (h[i] > best) { best = h[i]; at = i; }
// return best * 100 + at;
inline std::vector<uint8_t> Histogram(int32_t count)
{
    constexpr int32_t h = 0, i = 1, seed = 2, b = 3, best = 4, at = 5;
    Source s;
    s.SetLocal(seed, Int(3));
    s.For(i, Int(0), Int(64), [&](Assembler&) { s.SetElement(h, L(i), Int(0)); });
    s.For(i, Int(0), S::Big(count),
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
// 0; } repeat 8 generations of life on the n x n wrapped grid (LifeGeneration); var alive = 0; for (i...)
// for (j...) alive += g[i, j]; return alive;
inline std::vector<uint8_t> Life(int16_t n)
{
    constexpr int32_t g = 0, i = 2, j = 3, gen = 7, seed = 8, alive = 9;
    Source s;
    s.SetLocal(seed, Int(5));
    s.For(i, Int(0), Int(n),
          [&](Assembler&) { s.For(j, Int(0), Int(n), [&](Assembler&) { SeedCell(s, g, i, j, seed); }); });
    s.For(gen, Int(0), Int(8), [&](Assembler&) { LifeGeneration(s, n); });
    s.SetLocal(alive, Int(0));
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          { s.For(j, Int(0), Int(n), [&](Assembler&) { s.AddToLocal(alive, S::Element(g, L(i), L(j))); }); });
    s.Return(L(alive));
    return s.code().Bytes();
}

// var total = 0; for (i = 1; i < limit; i += 1) total += steps(i); return total;
inline std::vector<uint8_t> CollatzTotal(int32_t stepsScript, int16_t limit)
{
    constexpr int32_t total = 0, i = 1;
    Source s;
    s.SetLocal(total, Int(0));
    s.For(i, Int(1), Int(limit), [&](Assembler&) { s.AddToLocal(total, S::Call(stepsScript, {L(i)})); });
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

// Swaps elements `a` and `b` of the array in local `array` through local `t`.
inline void SwapElements(Source& s, int32_t array, const Expr& a, const Expr& b, int32_t t)
{
    s.SetLocal(t, S::Element(array, a));
    s.SetElement(array, a, S::Element(array, b));
    s.SetElement(array, b, L(t));
}

// var seed = 7; var n = 0;
// for (k = 0; k < count; k += 1) {
//     seed = next(seed); var i = n; heap[i] = seed; n += 1; var go = 1;
//     while (go == 1) { go = 0; if (i > 0) { var p = (i - 1) div 2;
//         if (heap[p] > heap[i]) { swap heap[p], heap[i]; i = p; go = 1; } } } }
// var sum = 0;
// for (k = 0; k < count; k += 1) {
//     sum = (sum * 3 + heap[0]) mod 1000003; n -= 1; heap[0] = heap[n]; i = 0; go = 1;
//     while (go == 1) { go = 0; var c = i * 2 + 1;
//         if (c < n) { if (c + 1 < n) { if (heap[c + 1] < heap[c]) c += 1; }
//             if (heap[c] < heap[i]) { swap heap[c], heap[i]; i = c; go = 1; } } } }
// return sum;
inline std::vector<uint8_t> HeapQueue(int32_t count)
{
    constexpr int32_t heap = 0, k = 1, seed = 2, n = 3, i = 4, go = 5, p = 6, t = 7, sum = 8;
    Source s;
    s.SetLocal(seed, Int(7)).SetLocal(n, Int(0));
    s.For(k, Int(0), S::Big(count),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(i, L(n));
              s.SetElement(heap, L(i), L(seed));
              s.AddToLocal(n, Int(1));
              s.SetLocal(go, Int(1));
              s.While(S::Compare(compare::kEqual, L(go), Int(1)),
                      [&](Assembler&)
                      {
                          s.SetLocal(go, Int(0));
                          s.If(S::Compare(compare::kGreater, L(i), Int(0)),
                               [&](Assembler&)
                               {
                                   s.SetLocal(p, Div(Sub(L(i), Int(1)), Int(2)));
                                   s.If(S::Compare(compare::kGreater, S::Element(heap, L(p)),
                                                   S::Element(heap, L(i))),
                                        [&](Assembler&)
                                        {
                                            SwapElements(s, heap, L(p), L(i), t);
                                            s.SetLocal(i, L(p)).SetLocal(go, Int(1));
                                        });
                               });
                      });
          });
    s.SetLocal(sum, Int(0));
    s.For(k, Int(0), S::Big(count),
          [&](Assembler&)
          {
              s.SetLocal(sum, Mod(Add(S::Binary(OP_MUL, L(sum), Int(3)), S::Element(heap, Int(0))),
                                  S::Big(1000003)));
              s.SetLocal(n, Sub(L(n), Int(1)));
              s.SetElement(heap, Int(0), S::Element(heap, L(n)));
              s.SetLocal(i, Int(0)).SetLocal(go, Int(1));
              s.While(S::Compare(compare::kEqual, L(go), Int(1)),
                      [&](Assembler&)
                      {
                          s.SetLocal(go, Int(0));
                          s.SetLocal(p, Add(S::Binary(OP_MUL, L(i), Int(2)), Int(1)));
                          s.If(S::Compare(compare::kLess, L(p), L(n)),
                               [&](Assembler&)
                               {
                                   s.If(S::Compare(compare::kLess, Add(L(p), Int(1)), L(n)),
                                        [&](Assembler&)
                                        {
                                            s.If(S::Compare(compare::kLess,
                                                            S::Element(heap, Add(L(p), Int(1))),
                                                            S::Element(heap, L(p))),
                                                 [&](Assembler&) { s.AddToLocal(p, Int(1)); });
                                        });
                                   s.If(S::Compare(compare::kLess, S::Element(heap, L(p)),
                                                   S::Element(heap, L(i))),
                                        [&](Assembler&)
                                        {
                                            SwapElements(s, heap, L(p), L(i), t);
                                            s.SetLocal(i, L(p)).SetLocal(go, Int(1));
                                        });
                               });
                      });
          });
    s.Return(L(sum));
    return s.code().Bytes();
}

// A neighbour of `cell` at grid[x, y] still open (0): marked reached (2)
// and its cell number pushed on the stack.
inline void ReachOpen(Source& s, const Expr& x, const Expr& y, const Expr& cell)
{
    constexpr int32_t g = 0, stack = 1, top = 8;
    s.If(S::Compare(compare::kEqual, S::Element(g, x, y), Int(0)),
         [&](Assembler&)
         {
             s.SetElement(g, x, Int(2), y);
             s.SetElement(stack, L(top), cell);
             s.AddToLocal(top, Int(1));
         });
}

// var seed = 11; var regions = 0; var largest = 0;
// for (r = 0; r < 6; r += 1) {
//     for (i...) for (j...) { seed = next(seed); if (seed mod 3 == 0) g[i, j] = 1; else g[i, j] = 0; }
//     for (i...) for (j...) if (g[i, j] == 0) {
//         regions += 1; var size = 0; g[i, j] = 2; stack[0] = i * n + j; var top = 1;
//         while (top > 0) { top -= 1; var cell = stack[top]; var x = cell div n; var y = cell mod n;
//             size += 1;
//             if (x > 0) if (g[x - 1, y] == 0) { g[x - 1, y] = 2; stack[top] = cell - n; top += 1; }
//             ... the same for x + 1 (x < n - 1), y - 1 (y > 0) and y + 1 (y < n - 1) }
//         if (size > largest) largest = size; } }
// return regions * 10000 + largest;
inline std::vector<uint8_t> FloodFill(int16_t n)
{
    constexpr int32_t g = 0, stack = 1, i = 2, j = 3, seed = 4, regions = 5, largest = 6, size = 7, top = 8,
                      cell = 9, x = 10, y = 11, r = 12;
    Source s;
    s.SetLocal(seed, Int(11)).SetLocal(regions, Int(0)).SetLocal(largest, Int(0));
    const auto eachCell = [&](const Stmt& body)
    { s.For(i, Int(0), Int(n), [&](Assembler&) { s.For(j, Int(0), Int(n), body); }); };
    const auto ifInside = [&](const Expr& inside, const Expr& nx, const Expr& ny, const Expr& next)
    { s.If(inside, [&](Assembler&) { ReachOpen(s, nx, ny, next); }); };
    s.For(r, Int(0), Int(6),
          [&](Assembler&)
          {
              eachCell([&](Assembler&) { SeedCell(s, g, i, j, seed); });
              eachCell(
                  [&](Assembler&)
                  {
                      s.If(S::Compare(compare::kEqual, S::Element(g, L(i), L(j)), Int(0)),
                           [&](Assembler&)
                           {
                               s.AddToLocal(regions, Int(1));
                               s.SetLocal(size, Int(0));
                               s.SetElement(g, L(i), Int(2), L(j));
                               s.SetElement(stack, Int(0), Add(S::Binary(OP_MUL, L(i), Int(n)), L(j)));
                               s.SetLocal(top, Int(1));
                               s.While(S::Compare(compare::kGreater, L(top), Int(0)),
                                       [&](Assembler&)
                                       {
                                           s.SetLocal(top, Sub(L(top), Int(1)));
                                           s.SetLocal(cell, S::Element(stack, L(top)));
                                           s.SetLocal(x, Div(L(cell), Int(n)));
                                           s.SetLocal(y, Mod(L(cell), Int(n)));
                                           s.AddToLocal(size, Int(1));
                                           ifInside(S::Compare(compare::kGreater, L(x), Int(0)),
                                                    Sub(L(x), Int(1)), L(y), Sub(L(cell), Int(n)));
                                           ifInside(S::Compare(compare::kLess, L(x),
                                                               Int(static_cast<int16_t>(n - 1))),
                                                    Add(L(x), Int(1)), L(y), Add(L(cell), Int(n)));
                                           ifInside(S::Compare(compare::kGreater, L(y), Int(0)), L(x),
                                                    Sub(L(y), Int(1)), Sub(L(cell), Int(1)));
                                           ifInside(S::Compare(compare::kLess, L(y),
                                                               Int(static_cast<int16_t>(n - 1))),
                                                    L(x), Add(L(y), Int(1)), Add(L(cell), Int(1)));
                                       });
                               s.If(S::Compare(compare::kGreater, L(size), L(largest)),
                                    [&](Assembler&) { s.SetLocal(largest, L(size)); });
                           });
                  });
          });
    s.Return(Add(S::Binary(OP_MUL, L(regions), S::Big(10000)), L(largest)));
    return s.code().Bytes();
}

// return best(items, 50);
inline std::vector<uint8_t> Knapsack(int32_t bestScript, int16_t items)
{
    Source s;
    s.Return(S::Call(bestScript, {Int(items), Int(50)}));
    return s.code().Bytes();
}

// Script best (at function index `self`): the best value of items 1..i in
// a load of at most cap, item k weighing (k * 7) mod 11 + 1 and worth
// (k * 13) mod 17 + 1.
// var i = argument0; var cap = argument1; if (i == 0) return 0;
// var w = (i * 7) mod 11 + 1; var v = (i * 13) mod 17 + 1; var a = best(i - 1, cap);
// if (w <= cap) { var b = best(i - 1, cap - w) + v; if (b > a) a = b; }
// return a;
inline Assembler BestScript(int32_t self)
{
    constexpr int32_t i = 0, cap = 1, w = 2, v = 3, a = 4, b = 5;
    Source s;
    s.SetLocal(i, Argument(0)).SetLocal(cap, Argument(1));
    s.If(S::Compare(compare::kEqual, L(i), Int(0)), [&](Assembler&) { s.Return(Int(0)); });
    s.SetLocal(w, Add(Mod(S::Binary(OP_MUL, L(i), Int(7)), Int(11)), Int(1)));
    s.SetLocal(v, Add(Mod(S::Binary(OP_MUL, L(i), Int(13)), Int(17)), Int(1)));
    s.SetLocal(a, S::Call(self, {Sub(L(i), Int(1)), L(cap)}));
    s.If(S::Compare(compare::kLessEqual, L(w), L(cap)),
         [&](Assembler&)
         {
             s.SetLocal(b, Add(S::Call(self, {Sub(L(i), Int(1)), Sub(L(cap), L(w))}), L(v)));
             s.If(S::Compare(compare::kGreater, L(b), L(a)), [&](Assembler&) { s.SetLocal(a, L(b)); });
         });
    s.Return(L(a));
    return s.code();
}

// for (i...) for (j...) { a[i, j] = (i + j) mod 5 + 0.5; b[i, j] = (i * j) mod 3 - 1; }
// var total = 0;
// for (i...) for (j...) { var sum = 0; for (k...) sum += a[i, k] * b[k, j]; c[i, j] = sum; total += c[i, j];
// } return total;
inline std::vector<uint8_t> MatrixProduct(int16_t n)
{
    constexpr int32_t a = 0, b = 1, c = 2, i = 3, j = 4, k = 5, sum = 6, total = 7;
    Source s;
    const auto eachCell = [&](const Stmt& body)
    { s.For(i, Int(0), Int(n), [&](Assembler&) { s.For(j, Int(0), Int(n), body); }); };
    eachCell(
        [&](Assembler&)
        {
            s.SetElement(a, L(i), Add(Mod(Add(L(i), L(j)), Int(5)), S::Real(0.5)), L(j));
            s.SetElement(b, L(i), Sub(Mod(S::Binary(OP_MUL, L(i), L(j)), Int(3)), Int(1)), L(j));
        });
    s.SetLocal(total, Int(0));
    eachCell(
        [&](Assembler&)
        {
            s.SetLocal(sum, Int(0));
            s.For(k, Int(0), Int(n),
                  [&](Assembler&) {
                      s.AddToLocal(sum,
                                   S::Binary(OP_MUL, S::Element(a, L(i), L(k)), S::Element(b, L(k), L(j))));
                  });
            s.SetElement(c, L(i), L(sum), L(j));
            s.AddToLocal(total, S::Element(c, L(i), L(j)));
        });
    s.Return(L(total));
    return s.code().Bytes();
}

// var count = 0;
// for (n = 2; n < limit; n += 1) { var prime = 1; var d = 2;
//     while (d * d <= n) { if (n mod d == 0) { prime = 0; d = n; } d += 1; }
//     count += prime; }
// return count;
inline std::vector<uint8_t> PrimeCount(int32_t limit)
{
    constexpr int32_t count = 0, n = 1, prime = 2, d = 3;
    Source s;
    s.SetLocal(count, Int(0));
    s.For(n, Int(2), S::Big(limit),
          [&](Assembler&)
          {
              s.SetLocal(prime, Int(1)).SetLocal(d, Int(2));
              s.While(S::Compare(compare::kLessEqual, S::Binary(OP_MUL, L(d), L(d)), L(n)),
                      [&](Assembler&)
                      {
                          s.If(S::Compare(compare::kEqual, Mod(L(n), L(d)), Int(0)),
                               [&](Assembler&) { s.SetLocal(prime, Int(0)).SetLocal(d, L(n)); });
                          s.AddToLocal(d, Int(1));
                      });
              s.AddToLocal(count, L(prime));
          });
    s.Return(L(count));
    return s.code().Bytes();
}

// var total = 0; for (i...) for (j...) total += entry(i, j) * (j mod 3 + 1); return total;
inline std::vector<uint8_t> EntrySum(int32_t entryScript, int16_t n)
{
    constexpr int32_t total = 0, i = 1, j = 2;
    Source s;
    s.SetLocal(total, Int(0));
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          {
              s.For(j, Int(0), Int(n),
                    [&](Assembler&)
                    {
                        s.AddToLocal(total, S::Binary(OP_MUL, S::Call(entryScript, {L(i), L(j)}),
                                                      Add(Mod(L(j), Int(3)), Int(1))));
                    });
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// Script entry: an entry of an infinite matrix.
// var s = argument0 + argument1; return 1 / (s * (s + 1) / 2 + argument0 + 1);
inline Assembler EntryScript()
{
    constexpr int32_t sum = 0;
    Source s;
    s.SetLocal(sum, Add(Argument(0), Argument(1)));
    s.Return(S::Binary(
        OP_DIV, Int(1),
        Add(Add(S::Binary(OP_DIV, S::Binary(OP_MUL, L(sum), Add(L(sum), Int(1))), Int(2)), Argument(0)),
            Int(1))));
    return s.code();
}

// var seed = 9; for (k = 0; k < count; k += 1) { seed = next(seed); a[k] = seed; }
// for (k = 1; k < count; k += 1) { var key = a[k]; var j = k - 1; var go = 1;
//     while (go == 1) { go = 0; if (j >= 0) { if (a[j] > key) { a[j + 1] = a[j]; j -= 1; go = 1; } } }
//     a[j + 1] = key; }
// var sum = 0; for (k = 0; k < count; k += 1) sum = (sum * 7 + a[k]) mod 1000003;
// return sum;
inline std::vector<uint8_t> InsertionSort(int16_t count)
{
    constexpr int32_t a = 0, k = 1, seed = 2, key = 3, j = 4, go = 5, sum = 6;
    Source s;
    s.SetLocal(seed, Int(9));
    s.For(k, Int(0), Int(count),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetElement(a, L(k), L(seed));
          });
    s.For(k, Int(1), Int(count),
          [&](Assembler&)
          {
              s.SetLocal(key, S::Element(a, L(k))).SetLocal(j, Sub(L(k), Int(1))).SetLocal(go, Int(1));
              s.While(S::Compare(compare::kEqual, L(go), Int(1)),
                      [&](Assembler&)
                      {
                          s.SetLocal(go, Int(0));
                          s.If(S::Compare(compare::kGreaterEqual, L(j), Int(0)),
                               [&](Assembler&)
                               {
                                   s.If(S::Compare(compare::kGreater, S::Element(a, L(j)), L(key)),
                                        [&](Assembler&)
                                        {
                                            s.SetElement(a, Add(L(j), Int(1)), S::Element(a, L(j)));
                                            s.SetLocal(j, Sub(L(j), Int(1))).SetLocal(go, Int(1));
                                        });
                               });
                      });
              s.SetElement(a, Add(L(j), Int(1)), L(key));
          });
    s.SetLocal(sum, Int(0));
    s.For(k, Int(0), Int(count),
          [&](Assembler&) {
              s.SetLocal(sum,
                         Mod(Add(S::Binary(OP_MUL, L(sum), Int(7)), S::Element(a, L(k))), S::Big(1000003)));
          });
    s.Return(L(sum));
    return s.code().Bytes();
}

// var total = 0;
// for (n = 1; n < limit; n += 1) { var m = n; var s = 0;
//     while (m > 0) { var d = m mod 10; s += d; m = (m - d) / 10; }
//     if (s mod 7 == 0) total += 3; else if (s mod 2 == 0) total += 1; }
// return total;
inline std::vector<uint8_t> DigitSums(int32_t limit)
{
    constexpr int32_t total = 0, n = 1, m = 2, sum = 3, d = 4;
    Source s;
    s.SetLocal(total, Int(0));
    s.For(n, Int(1), S::Big(limit),
          [&](Assembler&)
          {
              s.SetLocal(m, L(n)).SetLocal(sum, Int(0));
              s.While(S::Compare(compare::kGreater, L(m), Int(0)),
                      [&](Assembler&)
                      {
                          s.SetLocal(d, Mod(L(m), Int(10)));
                          s.AddToLocal(sum, L(d));
                          s.SetLocal(m, S::Binary(OP_DIV, Sub(L(m), L(d)), Int(10)));
                      });
              s.If(
                  S::Compare(compare::kEqual, Mod(L(sum), Int(7)), Int(0)),
                  [&](Assembler&) { s.AddToLocal(total, Int(3)); },
                  [&](Assembler&)
                  {
                      s.If(S::Compare(compare::kEqual, Mod(L(sum), Int(2)), Int(0)),
                           [&](Assembler&) { s.AddToLocal(total, Int(1)); });
                  });
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// for (k = 0; k < count; k += 1) a[k] = (k * 37) mod 101;
// var total = 0;
// for (r = 0; r < 10; r += 1) { b[0] = a[0] + r;
//     for (k = 1; k < count; k += 1) b[k] = b[k - 1] + a[k];
//     total = (total + b[k - 1]) mod 1000003; }
// return total;
inline std::vector<uint8_t> RunningSums(int16_t count)
{
    constexpr int32_t a = 0, b = 1, k = 2, r = 3, total = 4;
    Source s;
    s.For(k, Int(0), Int(count),
          [&](Assembler&) { s.SetElement(a, L(k), Mod(S::Binary(OP_MUL, L(k), Int(37)), Int(101))); });
    s.SetLocal(total, Int(0));
    s.For(r, Int(0), Int(10),
          [&](Assembler&)
          {
              s.SetElement(b, Int(0), Add(S::Element(a, Int(0)), L(r)));
              s.For(k, Int(1), Int(count),
                    [&](Assembler&)
                    { s.SetElement(b, L(k), Add(S::Element(b, Sub(L(k), Int(1))), S::Element(a, L(k)))); });
              s.SetLocal(total, Mod(Add(L(total), S::Element(b, Sub(L(k), Int(1)))), S::Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// return moves(depth, 1, 3);
inline std::vector<uint8_t> TowerMoves(int32_t movesScript, int16_t depth)
{
    Source s;
    s.Return(S::Call(movesScript, {Int(depth), Int(1), Int(3)}));
    return s.code().Bytes();
}

// Script moves (at function index `self`): the moves that carry a tower
// of n discs from peg `from` to peg `to`.
// var n = argument0; if (n == 0) return 0;
// var from = argument1; var to = argument2; var via = 6 - from - to;
// return moves(n - 1, from, via) + 1 + moves(n - 1, via, to);
inline Assembler MovesScript(int32_t self)
{
    constexpr int32_t n = 0, from = 1, to = 2, via = 3;
    Source s;
    s.SetLocal(n, Argument(0));
    s.If(S::Compare(compare::kEqual, L(n), Int(0)), [&](Assembler&) { s.Return(Int(0)); });
    s.SetLocal(from, Argument(1)).SetLocal(to, Argument(2));
    s.SetLocal(via, Sub(Sub(Int(6), L(from)), L(to)));
    s.Return(Add(Add(S::Call(self, {Sub(L(n), Int(1)), L(from), L(via)}), Int(1)),
                 S::Call(self, {Sub(L(n), Int(1)), L(via), L(to)})));
    return s.code();
}

// The built-in routine called `name`, by its function index.
inline int32_t BuiltIn(const char* name)
{
    int index = -1;
    if (!Function_Find(name, &index)) throw std::logic_error(std::string("no built-in ") + name);
    return index;
}
inline Expr Call(const char* builtIn, std::initializer_list<Expr> arguments)
{
    return S::Call(BuiltIn(builtIn), arguments);
}

// Registers the text, data-structure and number routines the programs
// below call, where nothing has yet.
inline void RegisterBuiltIns()
{
    int index = -1;
    if (!Function_Find("string_char_at", &index)) InitFunctions_String();
    if (!Function_Find("ds_queue_create", &index)) InitDSFunctions();
    if (!Function_Find("max", &index)) InitFunctions_Numbers();
    if (!Function_Find("point_distance", &index)) InitFunctions_Vectors();
}

// var seed = 5; var t = "a";
// for (i = 1; i < n; i += 1) { seed = next(seed); t += chr(97 + seed mod 26); }
// for (k = 0; k < 26; k += 1) counts[k] = 0;
// for (r = 0; r < 20; r += 1) for (i = 1; i < n + 1; i += 1) {
//     var c = ord(string_char_at(t, i)) - 97; counts[c] = counts[c] + 1; }
// var total = 0; for (k = 0; k < 26; k += 1) total = (total * 7 + counts[k]) mod 1000003;
// return total;
inline std::vector<uint8_t> LetterCounts(int16_t n)
{
    constexpr int32_t seed = 0, t = 1, i = 2, counts = 3, r = 4, c = 5, k = 6, total = 7;
    Source s;
    s.SetLocal(seed, Int(5)).SetLocal(t, Call("chr", {Int(97)}));
    s.For(i, Int(1), Int(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.AddToLocal(t, Call("chr", {Add(Int(97), Mod(L(seed), Int(26)))}));
          });
    s.For(k, Int(0), Int(26), [&](Assembler&) { s.SetElement(counts, L(k), Int(0)); });
    s.For(r, Int(0), Int(20),
          [&](Assembler&)
          {
              s.For(i, Int(1), Add(Int(n), Int(1)),
                    [&](Assembler&)
                    {
                        s.SetLocal(c, Sub(Call("ord", {Call("string_char_at", {L(t), L(i)})}), Int(97)));
                        s.SetElement(counts, L(c), Add(S::Element(counts, L(c)), Int(1)));
                    });
          });
    s.SetLocal(total, Int(0));
    s.For(k, Int(0), Int(26),
          [&](Assembler&)
          {
              s.SetLocal(total, Mod(Add(S::Binary(OP_MUL, L(total), Int(7)), S::Element(counts, L(k))),
                                    S::Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// var q = ds_queue_create(); var seed = 11, total = 0, served = 0;
// for (i = 0; i < count; i += 1) { seed = next(seed);
//     if (seed mod 3 != 0) ds_queue_enqueue(q, seed mod 100);
//     else if (ds_queue_size(q) > 0) { total += ds_queue_dequeue(q); served += 1; } }
// total = total * 7 + served + ds_queue_size(q); ds_queue_destroy(q); return total;
inline std::vector<uint8_t> QueueService(int32_t count)
{
    constexpr int32_t q = 0, seed = 1, total = 2, served = 3, i = 4;
    Source s;
    s.SetLocal(q, Call("ds_queue_create", {}));
    s.SetLocal(seed, Int(11)).SetLocal(total, Int(0)).SetLocal(served, Int(0));
    s.For(i, Int(0), S::Big(count),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.If(
                  S::Compare(compare::kNotEqual, Mod(L(seed), Int(3)), Int(0)),
                  [&](Assembler&) {
                      s.Discard(Call("ds_queue_enqueue", {L(q), Mod(L(seed), Int(100))}));
                  },
                  [&](Assembler&)
                  {
                      s.If(S::Compare(compare::kGreater, Call("ds_queue_size", {L(q)}), Int(0)),
                           [&](Assembler&)
                           {
                               s.AddToLocal(total, Call("ds_queue_dequeue", {L(q)}));
                               s.AddToLocal(served, Int(1));
                           });
                  });
          });
    s.SetLocal(total,
               Add(Add(S::Binary(OP_MUL, L(total), Int(7)), L(served)), Call("ds_queue_size", {L(q)})));
    s.Discard(Call("ds_queue_destroy", {L(q)}));
    s.Return(L(total));
    return s.code().Bytes();
}

// var seed = 9; for (i = 0; i < n; i += 1) for (j = 0; j < n; j += 1) { seed = next(seed); g[i, j] = seed mod
// 10; } for (i = 0; i < n; i += 1) for (j = 0; j < n; j += 1)
//     if (i == 0) { if (j > 0) g[i, j] = g[i, j] + g[i, j - 1]; }
//     else if (j == 0) g[i, j] = g[i, j] + g[i - 1, j];
//     else g[i, j] = g[i, j] + max(g[i - 1, j], g[i, j - 1]);
// return g[n - 1, n - 1];
inline std::vector<uint8_t> BestPath(int16_t n)
{
    constexpr int32_t g = 0, seed = 1, i = 2, j = 3;
    Source s;
    const auto eachCell = [&](const Stmt& body)
    { s.For(i, Int(0), Int(n), [&](Assembler&) { s.For(j, Int(0), Int(n), body); }); };
    const auto addToCell = [&](const Expr& value)
    { s.SetElement(g, L(i), Add(S::Element(g, L(i), L(j)), value), L(j)); };
    const Expr up = S::Element(g, Sub(L(i), Int(1)), L(j));
    const Expr left = S::Element(g, L(i), Sub(L(j), Int(1)));
    s.SetLocal(seed, Int(9));
    eachCell(
        [&](Assembler&)
        {
            StepSeed(s, seed);
            s.SetElement(g, L(i), Mod(L(seed), Int(10)), L(j));
        });
    eachCell(
        [&](Assembler&)
        {
            s.If(
                S::Compare(compare::kEqual, L(i), Int(0)),
                [&](Assembler&)
                { s.If(S::Compare(compare::kGreater, L(j), Int(0)), [&](Assembler&) { addToCell(left); }); },
                [&](Assembler&)
                {
                    s.If(
                        S::Compare(compare::kEqual, L(j), Int(0)), [&](Assembler&) { addToCell(up); },
                        [&](Assembler&) {
                            addToCell(Call("max", {up, left}));
                        });
                });
        });
    s.Return(S::Element(g, Sub(Int(n), Int(1)), Sub(Int(n), Int(1))));
    return s.code().Bytes();
}

// var total = 0; for (i = 1; i < n; i += 1) for (j = 1; j < n; j += 1) total += divisor(i, j);
// return total;
inline std::vector<uint8_t> DivisorSum(int32_t divisorScript, int16_t n)
{
    constexpr int32_t total = 0, i = 1, j = 2;
    Source s;
    s.SetLocal(total, Int(0));
    s.For(i, Int(1), Int(n),
          [&](Assembler&)
          {
              s.For(j, Int(1), Int(n),
                    [&](Assembler&) {
                        s.AddToLocal(total, S::Call(divisorScript, {L(i), L(j)}));
                    });
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// Script divisor (at function index `self`): the greatest common divisor
// of its two arguments, by Euclid's remainders.
// if (argument1 == 0) return argument0; return divisor(argument1, argument0 mod argument1);
inline Assembler DivisorScript(int32_t self)
{
    Source s;
    s.If(S::Compare(compare::kEqual, Argument(1), Int(0)), [&](Assembler&) { s.Return(Argument(0)); });
    s.Return(S::Call(self, {Argument(1), Mod(Argument(0), Argument(1))}));
    return s.code();
}

// var total = 0;
// for (v = 1; v < count; v += 1) { var x = v;
//     while (abs(x * x - v) > 0.001) x = (x + v / x) / 2;
//     total += floor(x * 1000); }
// return total;
inline std::vector<uint8_t> NewtonRoots(int32_t count)
{
    constexpr int32_t total = 0, v = 1, x = 2;
    Source s;
    s.SetLocal(total, Int(0));
    s.For(v, Int(1), S::Big(count),
          [&](Assembler&)
          {
              s.SetLocal(x, L(v));
              s.While(S::Compare(compare::kGreater, Call("abs", {Sub(S::Binary(OP_MUL, L(x), L(x)), L(v))}),
                                 S::Real(0.001)),
                      [&](Assembler&) {
                          s.SetLocal(x, S::Binary(OP_DIV, Add(L(x), S::Binary(OP_DIV, L(v), L(x))), Int(2)));
                      });
              s.AddToLocal(total, Call("floor", {S::Binary(OP_MUL, L(x), Int(1000))}));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// var seed = 3; var space = chr(32); var t = "a";
// for (i = 1; i < n; i += 1) { seed = next(seed);
//     if (seed mod 6 == 0) t += space; else t += chr(97 + seed mod 26); }
// var total = 0;
// for (r = 0; r < 10; r += 1) { var rest = t + space; var p = string_pos(space, rest);
//     while (p > 0) { total += (p - 1) * (p - 1); rest = string_delete(rest, 1, p);
//         p = string_pos(space, rest); }
//     total = (total + string_length(rest)) mod 1000003; }
// return total;
inline std::vector<uint8_t> WordLengths(int16_t n)
{
    constexpr int32_t seed = 0, space = 1, t = 2, i = 3, total = 4, r = 5, rest = 6, p = 7;
    Source s;
    s.SetLocal(seed, Int(3)).SetLocal(space, Call("chr", {Int(32)})).SetLocal(t, Call("chr", {Int(97)}));
    s.For(i, Int(1), Int(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.If(
                  S::Compare(compare::kEqual, Mod(L(seed), Int(6)), Int(0)),
                  [&](Assembler&) { s.AddToLocal(t, L(space)); },
                  [&](Assembler&) { s.AddToLocal(t, Call("chr", {Add(Int(97), Mod(L(seed), Int(26)))})); });
          });
    s.SetLocal(total, Int(0));
    s.For(r, Int(0), Int(10),
          [&](Assembler&)
          {
              s.SetLocal(rest, Add(L(t), L(space)));
              s.SetLocal(p, Call("string_pos", {L(space), L(rest)}));
              s.While(S::Compare(compare::kGreater, L(p), Int(0)),
                      [&](Assembler&)
                      {
                          s.AddToLocal(total, S::Binary(OP_MUL, Sub(L(p), Int(1)), Sub(L(p), Int(1))));
                          s.SetLocal(rest, Call("string_delete", {L(rest), Int(1), L(p)}));
                          s.SetLocal(p, Call("string_pos", {L(space), L(rest)}));
                      });
              s.SetLocal(total, Mod(Add(L(total), Call("string_length", {L(rest)})), S::Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// return parts(n, n);
inline std::vector<uint8_t> PartitionCount(int32_t partsScript, int16_t n)
{
    Source s;
    s.Return(S::Call(partsScript, {Int(n), Int(n)}));
    return s.code().Bytes();
}

// Script parts (at function index `self`): the ways of writing argument0
// as a sum of parts none larger than argument1.
// var n = argument0; var k = argument1; if (n == 0) return 1;
// var top = k; if (top > n) top = n; var ways = 0;
// for (j = 1; j <= top; j += 1) ways += parts(n - j, j);
// return ways;
inline Assembler PartsScript(int32_t self)
{
    constexpr int32_t n = 0, k = 1, top = 2, ways = 3, j = 4;
    Source s;
    s.SetLocal(n, Argument(0)).SetLocal(k, Argument(1));
    s.If(S::Compare(compare::kEqual, L(n), Int(0)), [&](Assembler&) { s.Return(Int(1)); });
    s.SetLocal(top, L(k));
    s.If(S::Compare(compare::kGreater, L(top), L(n)), [&](Assembler&) { s.SetLocal(top, L(n)); });
    s.SetLocal(ways, Int(0));
    s.For(j, Int(1), Add(L(top), Int(1)),
          [&](Assembler&) {
              s.AddToLocal(ways, S::Call(self, {Sub(L(n), L(j)), L(j)}));
          });
    s.Return(L(ways));
    return s.code();
}

inline Expr And(const Expr& a, const Expr& b)
{
    return S::Binary(OP_AND, a, b);
}
inline Expr Xor(const Expr& a, const Expr& b)
{
    return S::Binary(OP_XOR, a, b);
}
inline Expr Big(int32_t value)
{
    return S::Big(value);
}

// The primes below n in a bit set of 30-bit words, then a hash of them and
// a walk over each word's lowest set bits.
// var words = n div 30 + 1; bits[0] = 3; for (w = 1; w < words; w += 1) bits[w] = 0;
// var p = 2;
// while (p * p < n) { if (((bits[p div 30] >> (p mod 30)) & 1) == 0) { var m = p * p;
//         while (m < n) { bits[m div 30] = bits[m div 30] | (1 << (m mod 30)); m += p; } }
//     p += 1; }
// var count = 0; var hash = 0;
// for (k = 2; k < n; k += 1) { var set = (bits[k div 30] & (1 << (k mod 30))) != 0;
//     if (!set) { count += 1; hash = (hash * 31 + k) & 1048575; hash = hash xor (hash >> 3); } }
// var lows = 0; var turn = 1;
// for (w = 0; w < words; w += 1) { var v = ~bits[w] & 1073741823;
//     while (v != 0) { var low = v & -v; v = v xor low; turn = -turn;
//         if (turn < 0) lows = (lows * 7 + low) mod 1000003; else lows = (lows * 5 + low) mod 1000003; } }
// return (count * 1048576 + hash) * 1024 + (lows & 1023);
inline std::vector<uint8_t> BitSieve(int32_t n)
{
    constexpr int32_t bits = 0, words = 1, w = 2, p = 3, m = 4, count = 5, hash = 6, k = 7, set = 8, lows = 9,
                      turn = 10, v = 11, low = 12;
    const auto bitOf = [](int32_t at) { return S::Binary(OP_SHL, Int(1), Mod(L(at), Int(30))); };
    const auto wordOf = [](int32_t at) { return S::Element(bits, Div(L(at), Int(30))); };
    const auto mix = [](int16_t factor)
    { return Mod(Add(S::Binary(OP_MUL, L(lows), Int(factor)), L(low)), Big(1000003)); };
    Source s;
    s.SetLocal(words, Add(Div(Big(n), Int(30)), Int(1)));
    s.SetElement(bits, Int(0), Int(3));
    s.For(w, Int(1), L(words), [&](Assembler&) { s.SetElement(bits, L(w), Int(0)); });
    s.SetLocal(p, Int(2));
    s.While(S::Compare(compare::kLess, S::Binary(OP_MUL, L(p), L(p)), Big(n)),
            [&](Assembler&)
            {
                s.If(S::Compare(compare::kEqual,
                                And(S::Binary(OP_SHR, wordOf(p), Mod(L(p), Int(30))), Int(1)), Int(0)),
                     [&](Assembler&)
                     {
                         s.SetLocal(m, S::Binary(OP_MUL, L(p), L(p)));
                         s.While(S::Compare(compare::kLess, L(m), Big(n)),
                                 [&](Assembler&)
                                 {
                                     s.SetElement(bits, Div(L(m), Int(30)),
                                                  S::Binary(OP_OR, wordOf(m), bitOf(m)));
                                     s.AddToLocal(m, L(p));
                                 });
                     });
                s.AddToLocal(p, Int(1));
            });
    s.SetLocal(count, Int(0)).SetLocal(hash, Int(0));
    s.For(k, Int(2), Big(n),
          [&](Assembler&)
          {
              s.SetLocal(set, S::Compare(compare::kNotEqual, And(wordOf(k), bitOf(k)), Int(0)));
              s.If(S::Unary(OP_NOT, S::Truth(L(set))),
                   [&](Assembler&)
                   {
                       s.AddToLocal(count, Int(1));
                       s.SetLocal(hash, And(Add(S::Binary(OP_MUL, L(hash), Int(31)), L(k)), Big(1048575)));
                       s.SetLocal(hash, Xor(L(hash), S::Binary(OP_SHR, L(hash), Int(3))));
                   });
          });
    s.SetLocal(lows, Int(0)).SetLocal(turn, Int(1));
    s.For(w, Int(0), L(words),
          [&](Assembler&)
          {
              s.SetLocal(v, And(S::Unary(OP_NOT, S::Element(bits, L(w))), Big(1073741823)));
              s.While(S::Compare(compare::kNotEqual, L(v), Int(0)),
                      [&](Assembler&)
                      {
                          s.SetLocal(low, And(L(v), S::Unary(OP_NEG, L(v))));
                          s.SetLocal(v, Xor(L(v), L(low)));
                          s.SetLocal(turn, S::Unary(OP_NEG, L(turn)));
                          s.If(
                              S::Compare(compare::kLess, L(turn), Int(0)),
                              [&](Assembler&) { s.SetLocal(lows, mix(7)); },
                              [&](Assembler&) { s.SetLocal(lows, mix(5)); });
                      });
          });
    s.Return(Add(S::Binary(OP_MUL, Add(S::Binary(OP_MUL, L(count), Big(1048576)), L(hash)), Int(1024)),
                 And(L(lows), Int(1023))));
    return s.code().Bytes();
}

// A walk of points: each step's distance, grid cell and differences
// through the number routines.
// var seed = 7, px = 0, py = 0, total = 0;
// for (i = 0; i < count; i += 1) {
//     seed = next(seed); var x = (seed mod 1000) / 8; seed = next(seed); var y = (seed mod 1000) / 8;
//     var d = sqrt(sqr(x - px) + sqr(y - py)); var cell = floor(x / 10) * 13 + floor(y / 10);
//     total += floor(d) + cell mod 7 + max(abs(x - px), abs(y - py)) - min(x, y) / 4;
//     px = x; py = y; }
// return floor(total);
inline std::vector<uint8_t> PointWalk(int32_t count)
{
    constexpr int32_t seed = 0, px = 1, py = 2, total = 3, i = 4, x = 5, y = 6, d = 7, cell = 8;
    const auto coordinate = [](int32_t at) { return S::Binary(OP_DIV, Mod(L(at), Int(1000)), Int(8)); };
    const Expr dx = Sub(L(x), L(px));
    const Expr dy = Sub(L(y), L(py));
    const Expr quarterMin = S::Binary(OP_DIV, Call("min", {L(x), L(y)}), Int(4));
    Source s;
    s.SetLocal(seed, Int(7)).SetLocal(px, Int(0)).SetLocal(py, Int(0)).SetLocal(total, Int(0));
    s.For(i, Int(0), Big(count),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(x, coordinate(seed));
              StepSeed(s, seed);
              s.SetLocal(y, coordinate(seed));
              s.SetLocal(d, Call("sqrt", {Add(Call("sqr", {dx}), Call("sqr", {dy}))}));
              s.SetLocal(cell,
                         Add(S::Binary(OP_MUL, Call("floor", {S::Binary(OP_DIV, L(x), Int(10))}), Int(13)),
                             Call("floor", {S::Binary(OP_DIV, L(y), Int(10))})));
              s.AddToLocal(total, Sub(Add(Add(Call("floor", {L(d)}), Mod(L(cell), Int(7))),
                                          Call("max", {Call("abs", {dx}), Call("abs", {dy})})),
                                      quarterMin));
              s.SetLocal(px, L(x)).SetLocal(py, L(y));
          });
    s.Return(Call("floor", {L(total)}));
    return s.code().Bytes();
}

// var seed = 11; var count = 0; var evens = 0; var marked = 0;
// for (k = 0; k < 64; k += 1) seen[k] = 0;
// for (i = 0; i < n; i += 1) { seed = next(seed); var odd = seed mod 2 == 1; var big = seed > 16000;
//     seen[seed mod 64] = big; if (odd) { if (big) count += 1; } if (!odd) evens += 1; }
// for (k = 0; k < 64; k += 1) if (seen[k]) marked += 1;
// return (count * 100000 + evens) * 100 + marked;
inline std::vector<uint8_t> FlagCount(int32_t n)
{
    constexpr int32_t seen = 0, seed = 1, count = 2, evens = 3, marked = 4, i = 5, k = 6, odd = 7, big = 8;
    Source s;
    s.SetLocal(seed, Int(11)).SetLocal(count, Int(0)).SetLocal(evens, Int(0)).SetLocal(marked, Int(0));
    s.For(k, Int(0), Int(64), [&](Assembler&) { s.SetElement(seen, L(k), Int(0)); });
    s.For(i, Int(0), S::Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(odd, S::Compare(compare::kEqual, Mod(L(seed), Int(2)), Int(1)));
              s.SetLocal(big, S::Compare(compare::kGreater, L(seed), Int(16000)));
              s.SetElement(seen, Mod(L(seed), Int(64)), L(big));
              s.If(S::Truth(L(odd)), [&](Assembler&)
                   { s.If(S::Truth(L(big)), [&](Assembler&) { s.AddToLocal(count, Int(1)); }); });
              s.If(S::Unary(OP_NOT, S::Truth(L(odd))), [&](Assembler&) { s.AddToLocal(evens, Int(1)); });
          });
    s.For(k, Int(0), Int(64),
          [&](Assembler&)
          { s.If(S::Truth(S::Element(seen, L(k))), [&](Assembler&) { s.AddToLocal(marked, Int(1)); }); });
    s.Return(Add(S::Binary(OP_MUL, Add(S::Binary(OP_MUL, L(count), S::Big(100000)), L(evens)), Int(100)),
                 L(marked)));
    return s.code().Bytes();
}

// var total = 0; var i = n; while (i > 0) { total = (total * 3 + i) mod 1000007; i -= 1; } return total;
inline std::vector<uint8_t> Countdown(int32_t n)
{
    constexpr int32_t total = 0, i = 1;
    Source s;
    s.SetLocal(total, Int(0)).SetLocal(i, S::Big(n));
    s.While(S::Compare(compare::kGreater, L(i), Int(0)),
            [&](Assembler&)
            {
                s.SetLocal(total, Mod(Add(S::Binary(OP_MUL, L(total), Int(3)), L(i)), S::Big(1000007)));
                s.SetLocal(i, Sub(L(i), Int(1)));
            });
    s.Return(L(total));
    return s.code().Bytes();
}

// var v = 3; var w = -2; var total = 0;
// for (i = 0; i < n; i += 1) { v = -v; if (i mod 3 == 0) w = -w; total += v * i + w; }
// return total;
inline std::vector<uint8_t> SignFlips(int32_t n)
{
    constexpr int32_t v = 0, w = 1, total = 2, i = 3;
    Source s;
    s.SetLocal(v, Int(3)).SetLocal(w, Int(-2)).SetLocal(total, Int(0));
    s.For(i, Int(0), S::Big(n),
          [&](Assembler&)
          {
              s.SetLocal(v, S::Unary(OP_NEG, L(v)));
              s.If(S::Compare(compare::kEqual, Mod(L(i), Int(3)), Int(0)),
                   [&](Assembler&) { s.SetLocal(w, S::Unary(OP_NEG, L(w))); });
              s.AddToLocal(total, Add(S::Binary(OP_MUL, L(v), L(i)), L(w)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// Script blend: argument0 * 2 + argument1.
inline Assembler BlendScript()
{
    Source s;
    s.Return(Add(S::Binary(OP_MUL, Argument(0), Int(2)), Argument(1)));
    return s.code();
}

// for (i = 0; i < n; i += 1) a[i] = (i * 7) mod 13; var total = 0;
// for (r = 0; r < 200; r += 1) for (i = 0; i < n; i += 1)
//     total = (total + blend(a[i], a[n - 1 - i])) mod 1000003;
// return total;
inline std::vector<uint8_t> PairCalls(int32_t blend, int16_t n)
{
    constexpr int32_t a = 0, i = 1, total = 2, r = 3;
    Source s;
    s.For(i, Int(0), Int(n),
          [&](Assembler&) { s.SetElement(a, L(i), Mod(S::Binary(OP_MUL, L(i), Int(7)), Int(13))); });
    s.SetLocal(total, Int(0));
    s.For(r, Int(0), Int(200),
          [&](Assembler&)
          {
              s.For(i, Int(0), Int(n),
                    [&](Assembler&)
                    {
                        const Expr pair = S::Call(
                            blend, {S::Element(a, L(i)), S::Element(a, Sub(Sub(Int(n), Int(1)), L(i)))});
                        s.SetLocal(total, Mod(Add(L(total), pair), S::Big(1000003)));
                    });
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// a * b
inline Expr Mul(const Expr& a, const Expr& b)
{
    return S::Binary(OP_MUL, a, b);
}
// var seed = 13, count = 0, pairs = 0, score = 0;
// for (i = 0; i < n; i += 1) { seed = next(seed); var hi = seed > 16000; var odd = seed mod 2 == 1;
//     count += hi; if (hi == odd) pairs += 1; score += odd * 3; }
// return (count * 1000 + pairs) * 1000 + score mod 1000;
inline std::vector<uint8_t> TruthSums(int32_t n)
{
    constexpr int32_t seed = 0, count = 1, pairs = 2, score = 3, i = 4, hi = 5, odd = 6;
    Source s;
    s.SetLocal(seed, Int(13)).SetLocal(count, Int(0)).SetLocal(pairs, Int(0)).SetLocal(score, Int(0));
    s.For(i, Int(0), S::Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(hi, S::Compare(compare::kGreater, L(seed), Int(16000)));
              s.SetLocal(odd, S::Compare(compare::kEqual, Mod(L(seed), Int(2)), Int(1)));
              s.AddToLocal(count, L(hi));
              s.If(S::Compare(compare::kEqual, L(hi), L(odd)),
                   [&](Assembler&) { s.AddToLocal(pairs, Int(1)); });
              s.AddToLocal(score, Mul(L(odd), Int(3)));
          });
    s.Return(Add(Mul(Add(Mul(L(count), S::Big(1000)), L(pairs)), S::Big(1000)), Mod(L(score), S::Big(1000))));
    return s.code().Bytes();
}
// var seed = 3; for (k = 0; k < 64; k += 1) { h[k] = 0; g[k mod 8, k div 8] = 0; }
// for (i = 0; i < count; i += 1) { seed = next(seed); h[seed mod 64] += 1 + i mod 3;
//     g[seed mod 8, i mod 8] += 2; h[i mod 64] -= 1; }
// var total = 0; for (k = 0; k < 64; k += 1) total = (total * 7 + h[k] + g[k mod 8, k div 8]) mod 1000003;
// return total;
inline std::vector<uint8_t> ElementTally(int32_t count)
{
    constexpr int32_t h = 0, g = 1, seed = 2, i = 3, k = 4, total = 5;
    Source s;
    s.SetLocal(seed, Int(3));
    s.For(k, Int(0), Int(64),
          [&](Assembler&)
          {
              s.SetElement(h, L(k), Int(0));
              s.SetElement(g, Mod(L(k), Int(8)), Int(0), Div(L(k), Int(8)));
          });
    s.For(i, Int(0), S::Big(count),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.UpdateElement(OP_ADD, kTargetLocal, h, Mod(L(seed), Int(64)), Add(Int(1), Mod(L(i), Int(3))));
              s.UpdateElement(OP_ADD, kTargetLocal, g, Mod(L(seed), Int(8)), Int(2), Mod(L(i), Int(8)));
              s.UpdateElement(OP_SUB, kTargetLocal, h, Mod(L(i), Int(64)), Int(1));
          });
    s.SetLocal(total, Int(0));
    s.For(k, Int(0), Int(64),
          [&](Assembler&)
          {
              s.SetLocal(total, Mod(Add(Add(Mul(L(total), Int(7)), S::Element(h, L(k))),
                                        S::Element(g, Mod(L(k), Int(8)), Div(L(k), Int(8)))),
                                    S::Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}
// Script lerp: return argument0 + (argument1 - argument0) * argument2;
inline Assembler LerpScript()
{
    Source s;
    s.Return(Add(Argument(0), Mul(Sub(Argument(1), Argument(0)), Argument(2))));
    return s.code();
}
// for (i = 0; i < n; i += 1) x[i] = i;
// for (r = 0; r < 100; r += 1) for (i = 0; i < n; i += 1) x[i] = lerp(x[i], (i * 37) mod 101, 0.25);
// var total = 0; for (i = 0; i < n; i += 1) total += x[i]; return total;
inline std::vector<uint8_t> LerpCalls(int32_t lerp, int16_t n)
{
    constexpr int32_t x = 0, i = 1, r = 2, total = 3;
    Source s;
    s.For(i, Int(0), Int(n), [&](Assembler&) { s.SetElement(x, L(i), L(i)); });
    s.For(r, Int(0), Int(100),
          [&](Assembler&)
          {
              s.For(i, Int(0), Int(n),
                    [&](Assembler&)
                    {
                        s.SetElement(x, L(i),
                                     S::Call(lerp, {S::Element(x, L(i)), Mod(Mul(L(i), Int(37)), Int(101)),
                                                    S::Real(0.25)}));
                    });
          });
    s.SetLocal(total, Int(0));
    s.For(i, Int(0), Int(n), [&](Assembler&) { s.AddToLocal(total, S::Element(x, L(i))); });
    s.Return(L(total));
    return s.code().Bytes();
}
// for (i...) for (j...) global.grid[i, j] = (i * j) mod 7; var total = 0;
// for (r = 0; r < 20; r += 1) for (i = 1; i < n - 1; i += 1) for (j = 1; j < n - 1; j += 1)
//     total = (total + global.grid[i - 1, j] + global.grid[i, j + 1]) mod 1000003;
// return total;
inline std::vector<uint8_t> GlobalGrid(int16_t n)
{
    constexpr int32_t grid = 1, i = 0, j = 1, r = 2, total = 3;
    Source s;
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          {
              s.For(j, Int(0), Int(n),
                    [&](Assembler&)
                    { s.SetTargetElement(kTargetGlobal, grid, L(i), Mod(Mul(L(i), L(j)), Int(7)), L(j)); });
          });
    s.SetLocal(total, Int(0));
    s.For(r, Int(0), Int(20),
          [&](Assembler&)
          {
              s.For(i, Int(1), Int(n - 1),
                    [&](Assembler&)
                    {
                        s.For(j, Int(1), Int(n - 1),
                              [&](Assembler&)
                              {
                                  s.SetLocal(
                                      total,
                                      Mod(Add(Add(L(total), S::TargetElement(kTargetGlobal, grid,
                                                                             Sub(L(i), Int(1)), L(j))),
                                              S::TargetElement(kTargetGlobal, grid, L(i), Add(L(j), Int(1)))),
                                          S::Big(1000003)));
                              });
                    });
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// x = 0; friction = 0.5; image_index = 0; var total = 0;
// for (i = 0; i < n; i += 1) { x = x + friction; if (x > 640) x = x - 640;
//     image_index += 0.25; if (image_index >= 8) image_index -= 8; total += x mod 7; }
// return total + x + image_index;
inline std::vector<uint8_t> SelfMotion(int32_t n)
{
    constexpr int32_t total = 0, i = 1;
    const auto own = [](const char* name) { return S::BuiltIn(kTargetSelf, name); };
    Source s;
    s.SetBuiltIn(kTargetSelf, "x", Int(0)).SetBuiltIn(kTargetSelf, "friction", S::Real(0.5));
    s.SetBuiltIn(kTargetSelf, "image_index", Int(0)).SetLocal(total, Int(0));
    s.For(i, Int(0), S::Big(n),
          [&](Assembler&)
          {
              s.SetBuiltIn(kTargetSelf, "x", Add(own("x"), own("friction")));
              s.If(S::Compare(compare::kGreater, own("x"), Int(640)),
                   [&](Assembler&) { s.SetBuiltIn(kTargetSelf, "x", Sub(own("x"), Int(640))); });
              s.SetBuiltIn(kTargetSelf, "image_index", Add(own("image_index"), S::Real(0.25)));
              s.If(S::Compare(compare::kGreaterEqual, own("image_index"), Int(8)), [&](Assembler&)
                   { s.SetBuiltIn(kTargetSelf, "image_index", Sub(own("image_index"), Int(8))); });
              s.AddToLocal(total, Mod(own("x"), Int(7)));
          });
    s.Return(Add(Add(L(total), own("x")), own("image_index")));
    return s.code().Bytes();
}

// The object whose instances instance_refs reaches: the run gives it eight
// instances, whose variable 0 the program sets.
constexpr int16_t kReferencedObject = 1;
constexpr int32_t kReferencedCount = 8;

// var n = 0; with (obj) { <setUp>; ids[n] = id; n += 1; }: the ids of the
// referenced object's instances kept in local array `ids`, their count in
// local `n`.
template <typename SetUp> void CollectReferencedIds(Source& s, int32_t ids, int32_t n, SetUp setUp)
{
    s.SetLocal(n, Int(0));
    s.With(kReferencedObject,
           [&](Assembler&)
           {
               setUp();
               s.SetElement(ids, L(n), S::BuiltIn(kTargetSelf, "id"));
               s.AddToLocal(n, Int(1));
           });
}

// var n = 0; with (obj) { x = 0; ids[n] = id; n += 1; } var total = 0;
// for (r = 0; r < rounds; r += 1) for (k = 0; k < n; k += 1)
//     { var inst = ids[k]; inst.x = inst.x + k mod 3; total += inst.x; }
// return total;
inline std::vector<uint8_t> InstanceRefs(int32_t rounds)
{
    constexpr int32_t ids = 0, n = 1, k = 2, r = 3, inst = 4, total = 5;
    Source s;
    CollectReferencedIds(s, ids, n, [&] { s.SetInstance(kTargetSelf, 0, Int(0)); });
    s.SetLocal(total, Int(0));
    s.For(r, Int(0), S::Big(rounds),
          [&](Assembler&)
          {
              s.For(k, Int(0), L(n),
                    [&](Assembler&)
                    {
                        s.SetLocal(inst, S::Element(ids, L(k)));
                        s.SetFieldOf(L(inst), 0, Add(S::FieldOf(L(inst), 0), Mod(L(k), Int(3))));
                        s.AddToLocal(total, S::FieldOf(L(inst), 0));
                    });
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// var n = 0; with (obj) { x = 0; image_index = 3; ids[n] = id; n += 1; }
// for (k = 0; k < n; k += 1) { var inst = ids[k]; inst.hspeed = k + 1; }
// var total = 0;
// for (r = 0; r < rounds; r += 1) {
//     for (k = 0; k < n; k += 1) { var inst = ids[k]; inst.x = inst.x + inst.hspeed;
//         if (inst.x > 500) inst.x = inst.x - 500; total += inst.x; }
//     total = total mod 1000003 + obj.image_index; }
// return total;
inline std::vector<uint8_t> InstanceMotion(int32_t rounds)
{
    constexpr int32_t ids = 0, n = 1, k = 2, r = 3, inst = 4, total = 5;
    const auto field = [](const char* name) { return S::BuiltInOf(L(inst), name); };
    Source s;
    CollectReferencedIds(
        s, ids, n,
        [&] { s.SetBuiltIn(kTargetSelf, "x", Int(0)).SetBuiltIn(kTargetSelf, "image_index", Int(3)); });
    s.For(k, Int(0), L(n),
          [&](Assembler&)
          {
              s.SetLocal(inst, S::Element(ids, L(k)));
              s.SetBuiltInOf(L(inst), "hspeed", Add(L(k), Int(1)));
          });
    s.SetLocal(total, Int(0));
    s.For(r, Int(0), S::Big(rounds),
          [&](Assembler&)
          {
              s.For(k, Int(0), L(n),
                    [&](Assembler&)
                    {
                        s.SetLocal(inst, S::Element(ids, L(k)));
                        s.SetBuiltInOf(L(inst), "x", Add(field("x"), field("hspeed")));
                        s.If(S::Compare(compare::kGreater, field("x"), Int(500)),
                             [&](Assembler&) { s.SetBuiltInOf(L(inst), "x", Sub(field("x"), Int(500))); });
                        s.AddToLocal(total, field("x"));
                    });
              s.SetLocal(total, Add(Mod(L(total), S::Big(1000003)),
                                    S::BuiltInOf(Int(kReferencedObject), "image_index")));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// var seed = 17, hits = 0, near = 0, total = 0, done = false;
// for (k = 0; k < 64; k += 1) hp[k] = k mod 5;
// for (k = 0; k < n; k += 1) { seed = next(seed); var i = seed mod 64; var d = seed mod 100;
//     if (hp[i] > 0 && (d < 30 || hp[i] == 4) && !done) { hp[i] -= 1; hits += 1; }
//     else if (d >= 90 || hp[i] == 0 && k mod 2 == 0) near += 1;
//     total += d > 50 ? d - 50 : 0;
//     done = hits mod 7 == 6 && d mod 2 == 0;
//     if (hp[i] == 0 && d mod 3 == 0) hp[i] = 4; }
// return (hits * 100003 + near) * 7 + total;
inline std::vector<uint8_t> GuardChecks(int32_t n)
{
    constexpr int32_t hp = 0, seed = 1, hits = 2, near = 3, total = 4, done = 5, k = 6, i = 7, d = 8;
    const auto is = [](uint32_t kind, const Expr& a, const Expr& b) { return S::Compare(kind, a, b); };
    const Expr life = S::Element(hp, L(i));
    Source s;
    s.SetLocal(seed, Int(17)).SetLocal(hits, Int(0)).SetLocal(near, Int(0)).SetLocal(total, Int(0));
    s.SetLocal(done, Int(0));
    s.For(k, Int(0), Int(64), [&](Assembler&) { s.SetElement(hp, L(k), Mod(L(k), Int(5))); });
    s.For(
        k, Int(0), Big(n),
        [&](Assembler&)
        {
            StepSeed(s, seed);
            s.SetLocal(i, Mod(L(seed), Int(64))).SetLocal(d, Mod(L(seed), Int(100)));
            s.If(
                s.AndAlso(
                    s.AndAlso(is(compare::kGreater, life, Int(0)),
                              s.OrElse(is(compare::kLess, L(d), Int(30)), is(compare::kEqual, life, Int(4)))),
                    S::Unary(OP_NOT, S::Truth(L(done)))),
                [&](Assembler&)
                {
                    s.UpdateElement(OP_SUB, kTargetLocal, hp, L(i), Int(1));
                    s.AddToLocal(hits, Int(1));
                },
                [&](Assembler&)
                {
                    s.If(s.OrElse(is(compare::kGreaterEqual, L(d), Int(90)),
                                  s.AndAlso(is(compare::kEqual, life, Int(0)),
                                            is(compare::kEqual, Mod(L(k), Int(2)), Int(0)))),
                         [&](Assembler&) { s.AddToLocal(near, Int(1)); });
                });
            s.AddToLocal(total, s.Choose(is(compare::kGreater, L(d), Int(50)), Sub(L(d), Int(50)), Int(0)));
            s.SetLocal(done, s.AndAlso(is(compare::kEqual, Mod(L(hits), Int(7)), Int(6)),
                                       is(compare::kEqual, Mod(L(d), Int(2)), Int(0))));
            s.If(s.AndAlso(is(compare::kEqual, life, Int(0)), is(compare::kEqual, Mod(L(d), Int(3)), Int(0))),
                 [&](Assembler&) { s.SetElement(hp, L(i), Int(4)); });
        });
    s.Return(Add(Mul(Add(Mul(L(hits), Big(100003)), L(near)), Int(7)), L(total)));
    return s.code().Bytes();
}

// var total = 0, seed = 23, steps = 0;
// for (r = 0; r < n; r += 1) { seed = next(seed); steps = 0;
//     repeat (seed mod 8 + 1) { steps += 1; if (steps mod 3 == 0) continue; total += steps; }
//     var v = seed;
//     do { v = v div 3; if (v mod 5 == 0) continue; total += v mod 7; if (total mod 11 == 0) break; }
//     until (v < 10);
//     var j = 0;
//     while (j < 20) { j += 1; if (j mod 4 == 1) continue; if (j * j > seed mod 200) break; total += 1; }
//     total = total mod 1000003; }
// return total * 100 + steps;
inline std::vector<uint8_t> EarlyExits(int32_t n)
{
    constexpr int32_t total = 0, seed = 1, steps = 2, r = 3, v = 4, j = 5;
    const auto every = [](int32_t slot, int16_t k, int16_t rest)
    { return S::Compare(compare::kEqual, Mod(L(slot), Int(k)), Int(rest)); };
    Source s;
    s.SetLocal(total, Int(0)).SetLocal(seed, Int(23)).SetLocal(steps, Int(0));
    s.For(r, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(steps, Int(0));
              s.Repeat(Add(Mod(L(seed), Int(8)), Int(1)),
                       [&](const Source::LoopExits& exits)
                       {
                           s.AddToLocal(steps, Int(1));
                           s.If(every(steps, 3, 0), [&](Assembler&) { s.Jump(exits.next); });
                           s.AddToLocal(total, L(steps));
                       });
              s.SetLocal(v, L(seed));
              s.DoUntil(
                  [&](const Source::LoopExits& exits)
                  {
                      s.SetLocal(v, Div(L(v), Int(3)));
                      s.If(every(v, 5, 0), [&](Assembler&) { s.Jump(exits.next); });
                      s.AddToLocal(total, Mod(L(v), Int(7)));
                      s.If(every(total, 11, 0), [&](Assembler&) { s.Jump(exits.end); });
                  },
                  S::Compare(compare::kLess, L(v), Int(10)));
              s.SetLocal(j, Int(0));
              s.WhileExits(S::Compare(compare::kLess, L(j), Int(20)),
                           [&](const Source::LoopExits& exits)
                           {
                               s.AddToLocal(j, Int(1));
                               s.If(every(j, 4, 1), [&](Assembler&) { s.Jump(exits.next); });
                               s.If(S::Compare(compare::kGreater, Mul(L(j), L(j)), Mod(L(seed), Int(200))),
                                    [&](Assembler&) { s.Jump(exits.end); });
                               s.AddToLocal(total, Int(1));
                           });
              s.SetLocal(total, Mod(L(total), Big(1000003)));
          });
    s.Return(Add(Mul(L(total), Int(100)), L(steps)));
    return s.code().Bytes();
}

// Script weigh: the sum of its arguments, each times its place.
// var total = 0; var k = 0;
// while (k < argument_count) { total += argument[k] * (k + 1); k += 1; } return total;
inline Assembler WeighScript()
{
    constexpr int32_t total = 0, k = 1;
    Source s;
    s.SetLocal(total, Int(0)).SetLocal(k, Int(0));
    s.While(S::Compare(compare::kLess, L(k), S::Argument(Variable_BuiltIn_Find("argument_count"))),
            [&](Assembler&)
            {
                s.AddToLocal(total, Mul(S::BuiltInElement(kTargetSelf, "argument", L(k)), Add(L(k), Int(1))));
                s.AddToLocal(k, Int(1));
            });
    s.Return(L(total));
    return s.code();
}

// var acc = 0;
// for (i = 0; i < n; i += 1) {
//     acc += weigh(i mod 7, 3) + weigh(i mod 5, 1, 2, i mod 3) + weigh(1, 2, 3, 4, i mod 11);
//     acc = acc mod 1000003; }
// return acc;
inline std::vector<uint8_t> VariadicSums(int32_t weigh, int32_t n)
{
    constexpr int32_t acc = 0, i = 1;
    Source s;
    s.SetLocal(acc, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              s.AddToLocal(acc,
                           Add(Add(S::Call(weigh, {Mod(L(i), Int(7)), Int(3)}),
                                   S::Call(weigh, {Mod(L(i), Int(5)), Int(1), Int(2), Mod(L(i), Int(3))})),
                               S::Call(weigh, {Int(1), Int(2), Int(3), Int(4), Mod(L(i), Int(11))})));
              s.SetLocal(acc, Mod(L(acc), Big(1000003)));
          });
    s.Return(L(acc));
    return s.code().Bytes();
}

// A cell next to (cx, cy), `dx` and `dy` away, that is open and not yet
// reached: given the distance d and queued.
// if (cx + dx in the grid && ds_grid_get(g, cx + dx, cy + dy) == -1) {
//     ds_grid_set(g, cx + dx, cy + dy, d); ds_queue_enqueue(q, cell + dx * n + dy); }
inline void QueueNeighbour(Source& s, int16_t n, int16_t dx, int16_t dy)
{
    constexpr int32_t g = 0, q = 1, cell = 7, cx = 8, cy = 9, d = 10;
    const Expr x = Add(L(cx), Int(dx)), y = Add(L(cy), Int(dy));
    const Expr inside = dx < 0   ? S::Compare(compare::kGreater, L(cx), Int(0))
                        : dx > 0 ? S::Compare(compare::kLess, L(cx), Int(n - 1))
                        : dy < 0 ? S::Compare(compare::kGreater, L(cy), Int(0))
                                 : S::Compare(compare::kLess, L(cy), Int(n - 1));
    s.If(
        s.AndAlso(inside, S::Compare(compare::kEqual, Call("ds_grid_get", {L(g), x, y}), Int(-1))),
        [&](Assembler&)
        {
            s.Discard(Call("ds_grid_set", {L(g), x, y, L(d)}));
            s.Discard(Call("ds_queue_enqueue", {L(q), Add(L(cell), Int(static_cast<int16_t>(dx * n + dy)))}));
        });
}

// var g = ds_grid_create(n, n); var q = ds_queue_create(); var seed = 29; var total = 0;
// for (x = 0; x < n; x += 1) for (y = 0; y < n; y += 1) {
//     seed = next(seed); ds_grid_set(g, x, y, seed mod 4 == 0 ? -2 : -1); }
// for (r = 0; r < 4; r += 1) {
//     for (x...) for (y...) if (ds_grid_get(g, x, y) >= 0) ds_grid_set(g, x, y, -1);
//     ds_grid_set(g, r, r, 0); ds_queue_enqueue(q, r * n + r);
//     while (ds_queue_size(q) > 0) { var cell = ds_queue_dequeue(q); var cx = cell div n;
//         var cy = cell mod n; var d = ds_grid_get(g, cx, cy) + 1; total += d;
//         queue the open neighbours left, right, up and down (QueueNeighbour) }
//     total = total mod 1000003; }
// ds_queue_destroy(q); ds_grid_destroy(g); return total;
inline std::vector<uint8_t> GridDistances(int16_t n)
{
    constexpr int32_t g = 0, q = 1, seed = 2, x = 3, y = 4, total = 5, r = 6, cell = 7, cx = 8, cy = 9,
                      d = 10;
    const auto everyCell = [&](Source& s, const Stmt& body)
    { s.For(x, Int(0), Int(n), [&](Assembler&) { s.For(y, Int(0), Int(n), body); }); };
    Source s;
    s.SetLocal(g, Call("ds_grid_create", {Int(n), Int(n)})).SetLocal(q, Call("ds_queue_create", {}));
    s.SetLocal(seed, Int(29)).SetLocal(total, Int(0));
    everyCell(s,
              [&](Assembler&)
              {
                  StepSeed(s, seed);
                  s.Discard(
                      Call("ds_grid_set", {L(g), L(x), L(y),
                                           s.Choose(S::Compare(compare::kEqual, Mod(L(seed), Int(4)), Int(0)),
                                                    Int(-2), Int(-1))}));
              });
    s.For(r, Int(0), Int(4),
          [&](Assembler&)
          {
              everyCell(s,
                        [&](Assembler&)
                        {
                            s.If(S::Compare(compare::kGreaterEqual, Call("ds_grid_get", {L(g), L(x), L(y)}),
                                            Int(0)),
                                 [&](Assembler&) {
                                     s.Discard(Call("ds_grid_set", {L(g), L(x), L(y), Int(-1)}));
                                 });
                        });
              s.Discard(Call("ds_grid_set", {L(g), L(r), L(r), Int(0)}));
              s.Discard(Call("ds_queue_enqueue", {L(q), Add(Mul(L(r), Int(n)), L(r))}));
              s.While(S::Compare(compare::kGreater, Call("ds_queue_size", {L(q)}), Int(0)),
                      [&](Assembler&)
                      {
                          s.SetLocal(cell, Call("ds_queue_dequeue", {L(q)}));
                          s.SetLocal(cx, Div(L(cell), Int(n))).SetLocal(cy, Mod(L(cell), Int(n)));
                          s.SetLocal(d, Add(Call("ds_grid_get", {L(g), L(cx), L(cy)}), Int(1)));
                          s.AddToLocal(total, L(d));
                          for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                              QueueNeighbour(s, n, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
                      });
              s.SetLocal(total, Mod(L(total), Big(1000003)));
          });
    s.Discard(Call("ds_queue_destroy", {L(q)})).Discard(Call("ds_grid_destroy", {L(g)}));
    s.Return(L(total));
    return s.code().Bytes();
}

// Script tag: a kind's label, its kind and a number.
// return argument0 + string(argument1 mod 100);
inline Assembler TagScript()
{
    Source s;
    s.Return(Add(Argument(0), Call("string", {Mod(Argument(1), Int(100))})));
    return s.code();
}

// var total = 0, seed = 31;
// for (i = 0; i < n; i += 1) { seed = next(seed);
//     var kind = seed mod 3 == 0 ? "orc" : (seed mod 3 == 1 ? "elf" : "imp"); var t = tag(kind, seed);
//     switch (kind) { case "orc": total += string_length(t) * 3; break;
//         case "elf": total += ord(string_char_at(t, 4)); break; default: total += 1; }
//     total = total mod 1000003; }
// return total;
inline std::vector<uint8_t> KindTags(int32_t tag, int32_t firstKind, int32_t n)
{
    constexpr int32_t total = 0, seed = 1, i = 2, kind = 3, t = 4;
    const uint32_t orc = firstKind, elf = firstKind + 1, imp = firstKind + 2;
    const auto third = [](int16_t k) { return S::Compare(compare::kEqual, Mod(L(seed), Int(3)), Int(k)); };
    Source s;
    s.SetLocal(total, Int(0)).SetLocal(seed, Int(31));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(kind,
                         s.Choose(third(0), S::Text(orc), s.Choose(third(1), S::Text(elf), S::Text(imp))));
              s.SetLocal(t, S::Call(tag, {L(kind), L(seed)}));
              s.SwitchText(L(kind),
                           {{orc, [&](Assembler&)
                             { s.AddToLocal(total, Mul(Call("string_length", {L(t)}), Int(3))); }},
                            {elf,
                             [&](Assembler&) {
                                 s.AddToLocal(total, Call("ord", {Call("string_char_at", {L(t), Int(4)})}));
                             }}},
                           [&](Assembler&) { s.AddToLocal(total, Int(1)); });
              s.SetLocal(total, Mod(L(total), Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// The globals the award script keeps.
constexpr int32_t kScore = 0, kCombo = 1;

// Script clamp: var r = argument0; if (r < argument1) r = argument1;
// if (r > argument2) r = argument2; return r;
inline Assembler ClampScript()
{
    constexpr int32_t r = 0;
    Source s;
    s.SetLocal(r, Argument(0));
    s.If(S::Compare(compare::kLess, L(r), Argument(1)), [&](Assembler&) { s.SetLocal(r, Argument(1)); });
    s.If(S::Compare(compare::kGreater, L(r), Argument(2)), [&](Assembler&) { s.SetLocal(r, Argument(2)); });
    s.Return(L(r));
    return s.code();
}

// Script award: var gain = clamp(argument0 * argument1, 0, 50); global.score += gain;
// global.combo = gain > 25 ? global.combo + 1 : 0; return gain;
inline Assembler AwardScript(int32_t clamp)
{
    constexpr int32_t gain = 0;
    Source s;
    s.SetLocal(gain, S::Call(clamp, {Mul(Argument(0), Argument(1)), Int(0), Int(50)}));
    s.SetGlobal(kScore, Add(S::Global(kScore), L(gain)));
    s.SetGlobal(kCombo, s.Choose(S::Compare(compare::kGreater, L(gain), Int(25)),
                                 Add(S::Global(kCombo), Int(1)), Int(0)));
    s.Return(L(gain));
    return s.code();
}

// global.score = 0; global.combo = 0; var best = 0, seed = 37, given = 0;
// for (i = 0; i < n; i += 1) { seed = next(seed); given += award(seed mod 40 - 10, i mod 4 + 1);
//     if (global.combo > best) best = global.combo; }
// return (global.score * 100 + best) * 1000 + given mod 1000;
inline std::vector<uint8_t> ScoreAwards(int32_t award, int32_t n)
{
    constexpr int32_t best = 0, seed = 1, given = 2, i = 3;
    Source s;
    s.SetGlobal(kScore, Int(0)).SetGlobal(kCombo, Int(0));
    s.SetLocal(best, Int(0)).SetLocal(seed, Int(37)).SetLocal(given, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.AddToLocal(given, S::Call(award, {Sub(Mod(L(seed), Int(40)), Int(10)),
                                                  Add(Mod(L(i), Int(4)), Int(1))}));
              s.If(S::Compare(compare::kGreater, S::Global(kCombo), L(best)),
                   [&](Assembler&) { s.SetLocal(best, S::Global(kCombo)); });
          });
    s.Return(Add(Mul(Add(Mul(S::Global(kScore), Int(100)), L(best)), Int(1000)), Mod(L(given), Int(1000))));
    return s.code().Bytes();
}

// var k = 0; with (obj) { x = (k * 37) mod 100; y = (k * 53) mod 100; k += 1; }
// var hits = 0;
// for (r = 0; r < rounds; r += 1) { with (obj) x = (x + 1 + y mod 7 + r mod 3) mod 100;
//     with (obj) with (obj) if (id > other.id && abs(x - other.x) < 30 && abs(y - other.y) < 30) hits += 1; }
// return hits;
inline std::vector<uint8_t> PairContacts(int32_t rounds)
{
    constexpr int32_t k = 0, hits = 1, r = 2;
    const auto own = [](const char* name) { return S::BuiltIn(kTargetSelf, name); };
    const auto others = [](const char* name) { return S::BuiltIn(kTargetOther, name); };
    const auto near = [&](const char* axis)
    { return S::Compare(compare::kLess, Call("abs", {Sub(own(axis), others(axis))}), Int(30)); };
    Source s;
    s.SetLocal(k, Int(0));
    s.With(kReferencedObject,
           [&](Assembler&)
           {
               s.SetBuiltIn(kTargetSelf, "x", Mod(Mul(L(k), Int(37)), Int(100)));
               s.SetBuiltIn(kTargetSelf, "y", Mod(Mul(L(k), Int(53)), Int(100)));
               s.AddToLocal(k, Int(1));
           });
    s.SetLocal(hits, Int(0));
    s.For(r, Int(0), Big(rounds),
          [&](Assembler&)
          {
              s.With(kReferencedObject,
                     [&](Assembler&)
                     {
                         s.SetBuiltIn(
                             kTargetSelf, "x",
                             Mod(Add(Add(Add(own("x"), Int(1)), Mod(own("y"), Int(7))), Mod(L(r), Int(3))),
                                 Int(100)));
                     });
              s.With(kReferencedObject,
                     [&](Assembler&)
                     {
                         s.With(kReferencedObject,
                                [&](Assembler&)
                                {
                                    s.If(s.AndAlso(
                                             s.AndAlso(S::Compare(compare::kGreater, own("id"), others("id")),
                                                       near("x")),
                                             near("y")),
                                         [&](Assembler&) { s.AddToLocal(hits, Int(1)); });
                                });
                     });
          });
    s.Return(L(hits));
    return s.code().Bytes();
}

// Script vec: a pair of numbers as an array of two.
// var v; v[1] = argument1; v[0] = argument0; return v;
inline Assembler VecScript()
{
    constexpr int32_t v = 0;
    Source s;
    s.SetElement(v, Int(1), Argument(1)).SetElement(v, Int(0), Argument(0));
    s.Return(L(v));
    return s.code();
}

// var total = 0;
// for (i = 0; i < n; i += 1) { var p = vec(i mod 13, i mod 7); var q = vec(p[1] + 1, p[0] - 2);
//     total = (total + p[0] * q[0] + p[1] * q[1]) mod 1000003; }
// return total;
inline std::vector<uint8_t> PairArrays(int32_t vec, int32_t n)
{
    constexpr int32_t total = 0, i = 1, p = 2, q = 3;
    const auto at = [](int32_t array, int16_t k) { return S::Element(array, Int(k)); };
    Source s;
    s.SetLocal(total, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              s.SetLocal(p, S::Call(vec, {Mod(L(i), Int(13)), Mod(L(i), Int(7))}));
              s.SetLocal(q, S::Call(vec, {Add(at(p, 1), Int(1)), Sub(at(p, 0), Int(2))}));
              s.SetLocal(total, Mod(Add(Add(L(total), Mul(at(p, 0), at(q, 0))), Mul(at(p, 1), at(q, 1))),
                                    Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// The texts the programs name, to be put in the string table from index
// `firstText` on, as the scripts are from `firstScript`.
inline std::vector<const char*> Texts()
{
    return {"idle",   "walk",  "jump", "orc", "elf", "imp", "sword", "shield",
            "potion", "arrow", "gem",  ",",   "a",   "o",   "|"};
}

// var state = "idle", count = 0, seed = 5;
// for (i = 0; i < n; i += 1) { seed = next(seed);
//     if (state == "idle") { if (seed mod 3 == 0) state = "walk"; }
//     else if (state == "walk") { if (seed mod 5 == 0) state = "jump"; else count += 1; }
//     else { state = "idle"; count += 2; } }
// return count;
inline std::vector<uint8_t> TextStates(int32_t firstText, int32_t n)
{
    constexpr int32_t state = 0, count = 1, seed = 2, i = 3;
    const Expr idle = S::Text(firstText), walk = S::Text(firstText + 1), jump = S::Text(firstText + 2);
    const auto every = [&](int16_t k) { return S::Compare(compare::kEqual, Mod(L(seed), Int(k)), Int(0)); };
    Source s;
    s.SetLocal(state, idle).SetLocal(count, Int(0)).SetLocal(seed, Int(5));
    s.For(i, Int(0), S::Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.If(
                  S::Compare(compare::kEqual, L(state), idle),
                  [&](Assembler&) { s.If(every(3), [&](Assembler&) { s.SetLocal(state, walk); }); },
                  [&](Assembler&)
                  {
                      s.If(
                          S::Compare(compare::kEqual, L(state), walk),
                          [&](Assembler&)
                          {
                              s.If(
                                  every(5), [&](Assembler&) { s.SetLocal(state, jump); },
                                  [&](Assembler&) { s.AddToLocal(count, Int(1)); });
                          },
                          [&](Assembler&)
                          {
                              s.SetLocal(state, idle);
                              s.AddToLocal(count, Int(2));
                          });
                  });
          });
    s.Return(L(count));
    return s.code().Bytes();
}

// Where the texts of the programs below stand in Texts().
constexpr int32_t kFirstItemText = 6; // "sword", then "shield", "potion", "arrow", "gem"
constexpr int32_t kCommaText = 11;

inline Expr Or(const Expr& a, const Expr& b)
{
    return S::Binary(OP_OR, a, b);
}
inline Expr Shl(const Expr& a, const Expr& b)
{
    return S::Binary(OP_SHL, a, b);
}
inline Expr Shr(const Expr& a, const Expr& b)
{
    return S::Binary(OP_SHR, a, b);
}
inline Expr Less(const Expr& a, const Expr& b)
{
    return S::Compare(compare::kLess, a, b);
}
inline Expr Equal(const Expr& a, const Expr& b)
{
    return S::Compare(compare::kEqual, a, b);
}
inline Expr NotEqual(const Expr& a, const Expr& b)
{
    return S::Compare(compare::kNotEqual, a, b);
}

// A pool of 64 bullets linked through their `nxt` elements into a free
// list and a live list; each tick one bullet is taken from the free list,
// and every live one moves, is scored by its tile (x div 16 and x mod 16,
// negative left of the origin) and goes back to the free list once it
// leaves the field.
// for (k = 0; k < 64; k += 1) nxt[k] = k + 1; nxt[63] = -1;
// var free = 0, live = -1, seed = 41, total = 0;
// for (t = 0; t < ticks; t += 1) { seed = next(seed);
//     if (free != -1) { var b = free; free = nxt[b]; nxt[b] = live; live = b;
//         bx[b] = seed mod 200 - 100; bv[b] = seed mod 7 - 3; if (bv[b] == 0) bv[b] = 5; }
//     var prev = -1; var k = live;
//     while (k != -1) { var after = nxt[k]; bx[k] = bx[k] + bv[k]; var x = bx[k];
//         total += (x div 16) * 3 + x mod 16;
//         if (x > 300 || x < -300) { if (prev == -1) live = after; else nxt[prev] = after;
//             nxt[k] = free; free = k; }
//         else prev = k;
//         k = after; }
//     total = total mod 1000003; }
// return total;
inline std::vector<uint8_t> BulletPool(int32_t ticks)
{
    constexpr int32_t nxt = 0, bx = 1, bv = 2, free = 3, live = 4, seed = 5, total = 6, t = 7, b = 8,
                      prev = 9, k = 10, after = 11, x = 12;
    Source s;
    s.For(k, Int(0), Int(64), [&](Assembler&) { s.SetElement(nxt, L(k), Add(L(k), Int(1))); });
    s.SetElement(nxt, Int(63), Int(-1));
    s.SetLocal(free, Int(0)).SetLocal(live, Int(-1)).SetLocal(seed, Int(41)).SetLocal(total, Int(0));
    s.For(t, Int(0), Big(ticks),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.If(NotEqual(L(free), Int(-1)),
                   [&](Assembler&)
                   {
                       s.SetLocal(b, L(free)).SetLocal(free, S::Element(nxt, L(b)));
                       s.SetElement(nxt, L(b), L(live)).SetLocal(live, L(b));
                       s.SetElement(bx, L(b), Sub(Mod(L(seed), Int(200)), Int(100)));
                       s.SetElement(bv, L(b), Sub(Mod(L(seed), Int(7)), Int(3)));
                       s.If(Equal(S::Element(bv, L(b)), Int(0)),
                            [&](Assembler&) { s.SetElement(bv, L(b), Int(5)); });
                   });
              s.SetLocal(prev, Int(-1)).SetLocal(k, L(live));
              s.While(NotEqual(L(k), Int(-1)),
                      [&](Assembler&)
                      {
                          s.SetLocal(after, S::Element(nxt, L(k)));
                          s.SetElement(bx, L(k), Add(S::Element(bx, L(k)), S::Element(bv, L(k))));
                          s.SetLocal(x, S::Element(bx, L(k)));
                          s.AddToLocal(total, Add(Mul(Div(L(x), Int(16)), Int(3)), Mod(L(x), Int(16))));
                          s.If(
                              s.OrElse(S::Compare(compare::kGreater, L(x), Int(300)), Less(L(x), Int(-300))),
                              [&](Assembler&)
                              {
                                  s.If(
                                      Equal(L(prev), Int(-1)),
                                      [&](Assembler&) { s.SetLocal(live, L(after)); },
                                      [&](Assembler&) { s.SetElement(nxt, L(prev), L(after)); });
                                  s.SetElement(nxt, L(k), L(free)).SetLocal(free, L(k));
                              },
                              [&](Assembler&) { s.SetLocal(prev, L(k)); });
                          s.SetLocal(k, L(after));
                      });
              s.SetLocal(total, Mod(L(total), Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// An inventory counted in a map keyed by the items' names, the names kept
// in a list; `list[| i]`, `map[? key]` and `map[? key] = v` as the
// compiler writes them, calls of the data-structure routines.
// var names = ds_list_create(); ds_list_add(names, "sword", "shield", "potion", "arrow", "gem");
// var bag = ds_map_create(); var seed = 43, total = 0;
// for (i = 0; i < n; i += 1) { seed = next(seed);
//     var item = names[| seed mod ds_list_size(names)];
//     if (ds_map_exists(bag, item)) { var have = bag[? item];
//         if (seed mod 4 == 0 && have > 0) { bag[? item] = have - 1; total += string_length(item); }
//         else bag[? item] = have + 1; }
//     else ds_map_add(bag, item, 1);
//     total = total mod 1000003; }
// for (k = 0; k < ds_list_size(names); k += 1) total = (total * 31 + bag[? names[| k]]) mod 1000003;
// ds_map_destroy(bag); ds_list_destroy(names); return total;
inline std::vector<uint8_t> InventoryMap(int32_t firstName, int32_t n)
{
    constexpr int32_t names = 0, bag = 1, seed = 2, total = 3, i = 4, item = 5, have = 6, k = 7;
    const auto name = [firstName](int32_t at) { return S::Text(static_cast<uint32_t>(firstName + at)); };
    const Expr size = Call("ds_list_size", {L(names)});
    Source s;
    s.SetLocal(names, Call("ds_list_create", {}));
    s.Discard(Call("ds_list_add", {L(names), name(0), name(1), name(2), name(3), name(4)}));
    s.SetLocal(bag, Call("ds_map_create", {}));
    s.SetLocal(seed, Int(43)).SetLocal(total, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(item, Call("ds_list_find_value", {L(names), Mod(L(seed), size)}));
              s.If(
                  S::Truth(Call("ds_map_exists", {L(bag), L(item)})),
                  [&](Assembler&)
                  {
                      s.SetLocal(have, Call("ds_map_find_value", {L(bag), L(item)}));
                      s.If(
                          s.AndAlso(Equal(Mod(L(seed), Int(4)), Int(0)),
                                    S::Compare(compare::kGreater, L(have), Int(0))),
                          [&](Assembler&)
                          {
                              s.Discard(Call("ds_map_set", {L(bag), L(item), Sub(L(have), Int(1))}));
                              s.AddToLocal(total, Call("string_length", {L(item)}));
                          },
                          [&](Assembler&) {
                              s.Discard(Call("ds_map_set", {L(bag), L(item), Add(L(have), Int(1))}));
                          });
                  },
                  [&](Assembler&) {
                      s.Discard(Call("ds_map_add", {L(bag), L(item), Int(1)}));
                  });
              s.SetLocal(total, Mod(L(total), Big(1000003)));
          });
    s.For(k, Int(0), size,
          [&](Assembler&)
          {
              s.SetLocal(total, Mod(Add(Mul(L(total), Int(31)),
                                        Call("ds_map_find_value",
                                             {L(bag), Call("ds_list_find_value", {L(names), L(k)})})),
                                    Big(1000003)));
          });
    s.Discard(Call("ds_map_destroy", {L(bag)}));
    s.Discard(Call("ds_list_destroy", {L(names)}));
    s.Return(L(total));
    return s.code().Bytes();
}

// The global the find script searches: a 16 x 16 map of tile kinds. It
// shares its slot with the award script's score, each program setting it
// before it reads it.
constexpr int32_t kTiles = 0;
constexpr int16_t kTileSide = 16;

// Script find: the first tile of kind argument0, row by row, left as soon
// as it is found; there is nothing to look for below 0.
// if (argument0 < 0) exit;
// for (i = 0; i < 16; i += 1) for (j = 0; j < 16; j += 1)
//     if (global.tiles[i, j] == argument0) return i * 16 + j;
// return -1;
inline Assembler FindScript()
{
    constexpr int32_t i = 0, j = 1;
    Source s;
    s.If(Less(Argument(0), Int(0)), [&](Assembler& code) { code.Exit(); });
    s.For(i, Int(0), Int(kTileSide),
          [&](Assembler&)
          {
              s.For(j, Int(0), Int(kTileSide),
                    [&](Assembler&)
                    {
                        s.If(Equal(S::TargetElement(kTargetGlobal, kTiles, L(i), L(j)), Argument(0)),
                             [&](Assembler&) { s.Return(Add(Mul(L(i), Int(kTileSide)), L(j))); });
                    });
          });
    s.Return(Int(-1));
    return s.code();
}

// var seed = 47;
// for (i = 0; i < 16; i += 1) for (j = 0; j < 16; j += 1) { seed = next(seed); global.tiles[i, j] = seed mod
// 40; } var total = 0; for (r = 0; r < n; r += 1) { seed = next(seed); var kind = seed mod 45 - 2; var at =
// find(kind);
//     total = (total + at * 3 + 1) mod 1000003;
//     if (at >= 0) global.tiles[at div 16, at mod 16] = (kind + r) mod 40; }
// return total;
inline std::vector<uint8_t> TileSearch(int32_t find, int32_t n)
{
    constexpr int32_t seed = 0, total = 1, i = 2, j = 3, r = 4, kind = 5, at = 6;
    Source s;
    s.SetLocal(seed, Int(47));
    s.For(i, Int(0), Int(kTileSide),
          [&](Assembler&)
          {
              s.For(j, Int(0), Int(kTileSide),
                    [&](Assembler&)
                    {
                        StepSeed(s, seed);
                        s.SetTargetElement(kTargetGlobal, kTiles, L(i), Mod(L(seed), Int(40)), L(j));
                    });
          });
    s.SetLocal(total, Int(0));
    s.For(r, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(kind, Sub(Mod(L(seed), Int(45)), Int(2)));
              s.SetLocal(at, S::Call(find, {L(kind)}));
              s.SetLocal(total, Mod(Add(Add(L(total), Mul(L(at), Int(3))), Int(1)), Big(1000003)));
              s.If(S::Compare(compare::kGreaterEqual, L(at), Int(0)),
                   [&](Assembler&)
                   {
                       s.SetTargetElement(kTargetGlobal, kTiles, Div(L(at), Int(kTileSide)),
                                          Mod(Add(L(kind), L(r)), Int(40)), Mod(L(at), Int(kTileSide)));
                   });
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// Eight turrets each aiming at the nearest of twelve wandering enemies in
// range, through the number routines.
// var seed = 53;
// for (k = 0; k < 12; k += 1) { seed = next(seed); ex[k] = seed mod 256; seed = next(seed); ey[k] = seed mod
// 256; } var score = 0; for (t = 0; t < ticks; t += 1) {
//     for (k = 0; k < 12; k += 1) { seed = next(seed); ex[k] = clamp(ex[k] + seed mod 9 - 4, 0, 255);
//         ey[k] = clamp(ey[k] + sign(seed mod 5 - 2) * 3, 0, 255); }
//     for (u = 0; u < 8; u += 1) { var tx = u * 32 + 16; var ty = 64 + (u mod 2) * 128;
//         var best = -1; var near = 100.5;
//         for (k = 0; k < 12; k += 1) { var d = point_distance(tx, ty, ex[k], ey[k]);
//             if (d < near) { near = d; best = k; } }
//         if (best >= 0) score += floor(near) * 2 + round(abs(ex[best] - tx) / 4) + max(ey[best] - ty, 0) mod
//         7; else score -= 1; }
//     score = score mod 1000003; }
// return score;
inline std::vector<uint8_t> TurretAim(int32_t ticks)
{
    constexpr int32_t ex = 0, ey = 1, seed = 2, score = 3, t = 4, k = 5, u = 6, tx = 7, ty = 8, best = 9,
                      near = 10, d = 11;
    Source s;
    s.SetLocal(seed, Int(53));
    s.For(k, Int(0), Int(12),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetElement(ex, L(k), Mod(L(seed), Int(256)));
              StepSeed(s, seed);
              s.SetElement(ey, L(k), Mod(L(seed), Int(256)));
          });
    s.SetLocal(score, Int(0));
    s.For(
        t, Int(0), Big(ticks),
        [&](Assembler&)
        {
            s.For(k, Int(0), Int(12),
                  [&](Assembler&)
                  {
                      StepSeed(s, seed);
                      s.SetElement(
                          ex, L(k),
                          Call("clamp", {Sub(Add(S::Element(ex, L(k)), Mod(L(seed), Int(9))), Int(4)), Int(0),
                                         Int(255)}));
                      s.SetElement(
                          ey, L(k),
                          Call("clamp", {Add(S::Element(ey, L(k)),
                                             Mul(Call("sign", {Sub(Mod(L(seed), Int(5)), Int(2))}), Int(3))),
                                         Int(0), Int(255)}));
                  });
            s.For(
                u, Int(0), Int(8),
                [&](Assembler&)
                {
                    s.SetLocal(tx, Add(Mul(L(u), Int(32)), Int(16)));
                    s.SetLocal(ty, Add(Int(64), Mul(Mod(L(u), Int(2)), Int(128))));
                    s.SetLocal(best, Int(-1)).SetLocal(near, S::Real(100.5));
                    s.For(k, Int(0), Int(12),
                          [&](Assembler&)
                          {
                              s.SetLocal(d, Call("point_distance",
                                                 {L(tx), L(ty), S::Element(ex, L(k)), S::Element(ey, L(k))}));
                              s.If(Less(L(d), L(near)),
                                   [&](Assembler&) { s.SetLocal(near, L(d)).SetLocal(best, L(k)); });
                          });
                    s.If(
                        S::Compare(compare::kGreaterEqual, L(best), Int(0)),
                        [&](Assembler&)
                        {
                            s.AddToLocal(
                                score,
                                Add(Add(Mul(Call("floor", {L(near)}), Int(2)),
                                        Call("round",
                                             {S::Binary(OP_DIV,
                                                        Call("abs", {Sub(S::Element(ex, L(best)), L(tx))}),
                                                        Int(4))})),
                                    Mod(Call("max", {Sub(S::Element(ey, L(best)), L(ty)), Int(0)}), Int(7))));
                        },
                        [&](Assembler&) { s.SetLocal(score, Sub(L(score), Int(1))); });
                });
            s.SetLocal(score, Mod(L(score), Big(1000003)));
        });
    s.Return(L(score));
    return s.code().Bytes();
}

// Points written to a save line through string() and read back through
// real(), the line cut at its comma.
// var seed = 59, total = 0;
// for (i = 0; i < n; i += 1) { seed = next(seed); var px = seed mod 640 - 320;
//     seed = next(seed); var py = seed mod 480;
//     var line = string(px) + "," + string(py); var p = string_pos(",", line);
//     var rx = real(string_copy(line, 1, p - 1));
//     var ry = real(string_copy(line, p + 1, string_length(line) - p));
//     total = (total + rx * 3 + ry + string_length(line)) mod 1000003; }
// return total;
inline std::vector<uint8_t> SaveLines(int32_t comma, int32_t n)
{
    constexpr int32_t seed = 0, total = 1, i = 2, px = 3, py = 4, line = 5, p = 6, rx = 7, ry = 8;
    const Expr text = S::Text(static_cast<uint32_t>(comma));
    Source s;
    s.SetLocal(seed, Int(59)).SetLocal(total, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(px, Sub(Mod(L(seed), Int(640)), Int(320)));
              StepSeed(s, seed);
              s.SetLocal(py, Mod(L(seed), Int(480)));
              s.SetLocal(line, Add(Add(Call("string", {L(px)}), text), Call("string", {L(py)})));
              s.SetLocal(p, Call("string_pos", {text, L(line)}));
              s.SetLocal(rx, Call("real", {Call("string_copy", {L(line), Int(1), Sub(L(p), Int(1))})}));
              s.SetLocal(ry,
                         Call("real", {Call("string_copy", {L(line), Add(L(p), Int(1)),
                                                            Sub(Call("string_length", {L(line)}), L(p))})}));
              s.SetLocal(total, Mod(Add(Add(Add(L(total), Mul(L(rx), Int(3))), L(ry)),
                                        Call("string_length", {L(line)})),
                                    Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// Script hurt: the hit points argument0 left after a hit of argument1,
// the armour (2 unless given) taken off, the flags (none unless given)
// doubling a critical hit (1) and halving a shielded one (4).
// var armor = 2; if (argument_count > 2) armor = argument[2];
// var flags = 0; if (argument_count > 3) flags = argument[3];
// var dmg = max(argument1 - armor, 0);
// if ((flags & 1) != 0) dmg = dmg << 1;
// if ((flags & 4) != 0) dmg = dmg >> 1;
// return argument0 - dmg;
inline Assembler HurtScript()
{
    constexpr int32_t armor = 0, flags = 1, dmg = 2;
    const Expr count = S::Argument(Variable_BuiltIn_Find("argument_count"));
    const auto flagged = [](int16_t flag) { return NotEqual(And(L(flags), Int(flag)), Int(0)); };
    Source s;
    // var slot = otherwise; if (argument_count > k) slot = argument[k];
    const auto given = [&](int16_t k, int32_t slot, int16_t otherwise)
    {
        s.SetLocal(slot, Int(otherwise));
        s.If(S::Compare(compare::kGreater, count, Int(k)),
             [&](Assembler&) { s.SetLocal(slot, S::BuiltInElement(kTargetSelf, "argument", Int(k))); });
    };
    given(2, armor, 2);
    given(3, flags, 0);
    s.SetLocal(dmg, Call("max", {Sub(Argument(1), L(armor)), Int(0)}));
    s.If(flagged(1), [&](Assembler&) { s.SetLocal(dmg, Shl(L(dmg), Int(1))); });
    s.If(flagged(4), [&](Assembler&) { s.SetLocal(dmg, Shr(L(dmg), Int(1))); });
    s.Return(Sub(Argument(0), L(dmg)));
    return s.code();
}

// Sixteen enemies' hit points and status flags (critical 1, poisoned 2,
// shielded 4) toggled bit by bit, each hit through hurt with its optional
// arguments given or left out.
// var seed = 61, total = 0;
// for (k = 0; k < 16; k += 1) { hp[k] = 100; fl[k] = 0; }
// for (i = 0; i < n; i += 1) { seed = next(seed); var k = seed mod 16;
//     fl[k] = fl[k] ^ (1 << (seed mod 3));
//     if (seed mod 5 == 0) hp[k] = hurt(hp[k], seed mod 23);
//     else if (seed mod 5 == 1) hp[k] = hurt(hp[k], seed mod 23, 5);
//     else hp[k] = hurt(hp[k], seed mod 23, 1, fl[k]);
//     if ((fl[k] & 2) != 0) hp[k] -= 1;
//     if (hp[k] <= 0) { total += 1 + (fl[k] | 8); hp[k] = 100; fl[k] = fl[k] & ~1; } }
// var mask = 0; for (k = 0; k < 16; k += 1) mask = ((mask << 1) | (fl[k] & 1)) ^ (hp[k] & 255);
// return total * 1000000 + (mask & 65535);
inline std::vector<uint8_t> HitFlags(int32_t hurt, int32_t n)
{
    constexpr int32_t hp = 0, fl = 1, seed = 2, total = 3, i = 4, k = 5, mask = 6;
    const auto every = [](int16_t m, int16_t r) { return Equal(Mod(L(seed), Int(m)), Int(r)); };
    Source s;
    s.SetLocal(seed, Int(61)).SetLocal(total, Int(0));
    s.For(k, Int(0), Int(16),
          [&](Assembler&)
          {
              s.SetElement(hp, L(k), Int(100));
              s.SetElement(fl, L(k), Int(0));
          });
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(k, Mod(L(seed), Int(16)));
              s.SetElement(fl, L(k), Xor(S::Element(fl, L(k)), Shl(Int(1), Mod(L(seed), Int(3)))));
              const Expr life = S::Element(hp, L(k));
              const Expr amount = Mod(L(seed), Int(23));
              s.If(
                  every(5, 0),
                  [&](Assembler&) {
                      s.SetElement(hp, L(k), S::Call(hurt, {life, amount}));
                  },
                  [&](Assembler&)
                  {
                      s.If(
                          every(5, 1),
                          [&](Assembler&) {
                              s.SetElement(hp, L(k), S::Call(hurt, {life, amount, Int(5)}));
                          },
                          [&](Assembler&) {
                              s.SetElement(hp, L(k),
                                           S::Call(hurt, {life, amount, Int(1), S::Element(fl, L(k))}));
                          });
                  });
              s.If(NotEqual(And(S::Element(fl, L(k)), Int(2)), Int(0)),
                   [&](Assembler&) { s.UpdateElement(OP_SUB, kTargetLocal, hp, L(k), Int(1)); });
              s.If(S::Compare(compare::kLessEqual, S::Element(hp, L(k)), Int(0)),
                   [&](Assembler&)
                   {
                       s.AddToLocal(total, Add(Int(1), Or(S::Element(fl, L(k)), Int(8))));
                       s.SetElement(hp, L(k), Int(100));
                       s.SetElement(fl, L(k), And(S::Element(fl, L(k)), S::Unary(OP_NOT, Int(1))));
                   });
          });
    s.SetLocal(mask, Int(0));
    s.For(k, Int(0), Int(16),
          [&](Assembler&)
          {
              s.SetLocal(mask, Xor(Or(Shl(L(mask), Int(1)), And(S::Element(fl, L(k)), Int(1))),
                                   And(S::Element(hp, L(k)), Int(255))));
          });
    s.Return(Add(Mul(L(total), Big(1000000)), And(L(mask), Big(65535))));
    return s.code().Bytes();
}

// Where the texts of the programs below stand in Texts().
constexpr int32_t kLetterAText = 12; // "a", then "o"
constexpr int32_t kBarText = 14;

inline Expr Letter(const Expr& offset)
{
    return Call("chr", {Add(Int(97), offset)});
}

// Three-letter words cased, rewritten and counted through the text
// routines.
// var seed = 7, total = 0;
// for (i = 0; i < n; i += 1) { seed = next(seed);
//     var w = chr(97 + seed mod 26) + chr(97 + (seed div 26) mod 26) + "a";
//     var u = string_upper(w); var r = string_replace_all(w + w, "a", "o");
//     total = (total + ord(string_char_at(u, 2)) + string_count("o", r) * 3
//              + string_length(string_repeat(u, seed mod 4))) mod 1000003; }
// return total;
inline std::vector<uint8_t> TextCaps(int32_t firstLetter, int32_t n)
{
    constexpr int32_t seed = 0, total = 1, i = 2, w = 3, u = 4, r = 5;
    const Expr a = S::Text(static_cast<uint32_t>(firstLetter));
    const Expr o = S::Text(static_cast<uint32_t>(firstLetter + 1));
    Source s;
    s.SetLocal(seed, Int(7)).SetLocal(total, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(
                  w, Add(Add(Letter(Mod(L(seed), Int(26))), Letter(Mod(Div(L(seed), Int(26)), Int(26)))), a));
              s.SetLocal(u, Call("string_upper", {L(w)}));
              s.SetLocal(r, Call("string_replace_all", {Add(L(w), L(w)), a, o}));
              s.SetLocal(
                  total,
                  Mod(Add(Add(Add(L(total), Call("ord", {Call("string_char_at", {L(u), Int(2)})})),
                              Mul(Call("string_count", {o, L(r)}), Int(3))),
                          Call("string_length", {Call("string_repeat", {L(u), Mod(L(seed), Int(4))})})),
                      Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// Reals stepped through mod and div and measured through the number
// routines.
// var x = 1.5, total = 0;
// for (i = 0; i < n; i += 1) { x = (x * 1.618 + 0.5) mod 7.25;
//     var p = power(x, 1.5) + sqrt(x * 3); var q = p div 2;
//     total += q * 3 + (p - q * 2) mod 1.75 + ln(p + 1) + exp(x * -0.5); }
// return total;
inline std::vector<uint8_t> RealSteps(int32_t n)
{
    constexpr int32_t x = 0, total = 1, i = 2, p = 3, q = 4;
    Source s;
    s.SetLocal(x, S::Real(1.5)).SetLocal(total, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              s.SetLocal(x, Mod(Add(Mul(L(x), S::Real(1.618)), S::Real(0.5)), S::Real(7.25)));
              s.SetLocal(p, Add(Call("power", {L(x), S::Real(1.5)}), Call("sqrt", {Mul(L(x), Int(3))})));
              s.SetLocal(q, Div(L(p), Int(2)));
              s.AddToLocal(total,
                           Add(Add(Add(Mul(L(q), Int(3)), Mod(Sub(L(p), Mul(L(q), Int(2))), S::Real(1.75))),
                                   Call("ln", {Add(L(p), Int(1))})),
                               Call("exp", {Mul(L(x), S::Real(-0.5))})));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// Brackets of three kinds opened and closed on a stack of the
// data-structure routines, the move chosen by a switch.
// var st = ds_stack_create(); var seed = 13, total = 0, bad = 0;
// for (i = 0; i < n; i += 1) { seed = next(seed); var kind = seed mod 3;
//     switch (seed mod 6) {
//     case 0: ds_stack_push(st, kind); break;
//     case 1: ds_stack_push(st, kind, (kind + 1) mod 3); break;
//     case 2: if (ds_stack_empty(st)) bad += 1; else total += ds_stack_pop(st) * ds_stack_size(st); break;
//     case 3: if (ds_stack_size(st) > 0 && ds_stack_top(st) == kind) { ds_stack_pop(st); total += 7; }
//             else bad += 1; break;
//     default: if (ds_stack_size(st) > 0) ds_stack_pop(st); }
//     total = total mod 1000003; }
// total = total * 7 + bad * 3 + ds_stack_size(st); ds_stack_destroy(st); return total;
inline std::vector<uint8_t> BracketStack(int32_t n)
{
    constexpr int32_t st = 0, seed = 1, total = 2, bad = 3, i = 4, kind = 5;
    const Expr size = Call("ds_stack_size", {L(st)});
    const Expr filled = S::Compare(compare::kGreater, size, Int(0));
    Source s;
    const auto countBad = [&](Assembler&) { s.AddToLocal(bad, Int(1)); };
    s.SetLocal(st, Call("ds_stack_create", {}));
    s.SetLocal(seed, Int(13)).SetLocal(total, Int(0)).SetLocal(bad, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(kind, Mod(L(seed), Int(3)));
              s.Switch(
                  Mod(L(seed), Int(6)),
                  {{0,
                    [&](Assembler&) {
                        s.Discard(Call("ds_stack_push", {L(st), L(kind)}));
                    }},
                   {1,
                    [&](Assembler&) {
                        s.Discard(Call("ds_stack_push", {L(st), L(kind), Mod(Add(L(kind), Int(1)), Int(3))}));
                    }},
                   {2,
                    [&](Assembler&)
                    {
                        s.If(S::Truth(Call("ds_stack_empty", {L(st)})), countBad,
                             [&](Assembler&)
                             { s.AddToLocal(total, Mul(Call("ds_stack_pop", {L(st)}), size)); });
                    }},
                   {3,
                    [&](Assembler&)
                    {
                        s.If(
                            s.AndAlso(filled, Equal(Call("ds_stack_top", {L(st)}), L(kind))),
                            [&](Assembler&)
                            {
                                s.Discard(Call("ds_stack_pop", {L(st)}));
                                s.AddToLocal(total, Int(7));
                            },
                            countBad);
                    }}},
                  [&](Assembler&)
                  { s.If(filled, [&](Assembler&) { s.Discard(Call("ds_stack_pop", {L(st)})); }); });
              s.SetLocal(total, Mod(L(total), Big(1000003)));
          });
    s.SetLocal(total, Add(Add(Mul(L(total), Int(7)), Mul(L(bad), Int(3))), size));
    s.Discard(Call("ds_stack_destroy", {L(st)}));
    s.Return(L(total));
    return s.code().Bytes();
}

// var total = 0; for (i = 0; i < n; i += 1) total += female(i) * 3 + male(i); return total;
inline std::vector<uint8_t> Hofstadter(int32_t female, int32_t male, int16_t n)
{
    constexpr int32_t total = 0, i = 1;
    Source s;
    s.SetLocal(total, Int(0));
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          { s.AddToLocal(total, Add(Mul(S::Call(female, {L(i)}), Int(3)), S::Call(male, {L(i)}))); });
    s.Return(L(total));
    return s.code().Bytes();
}

// Scripts female and male, each calling the other: Hofstadter's pair of
// sequences, where the female answers 1 at 0 and the male 0.
// var n = argument0; if (n == 0) return first; return n - other(self(n - 1));
inline Assembler SequenceScript(int32_t self, int32_t other, int16_t first)
{
    constexpr int32_t n = 0;
    Source s;
    s.SetLocal(n, Argument(0));
    s.If(Equal(L(n), Int(0)), [&](Assembler&) { s.Return(Int(first)); });
    s.Return(Sub(L(n), S::Call(other, {S::Call(self, {Sub(L(n), Int(1))})})));
    return s.code();
}

// Three-letter words sorted by insertion, compared as texts.
// var seed = 17;
// for (i = 0; i < n; i += 1) { seed = next(seed);
//     words[i] = chr(97 + seed mod 26) + chr(97 + (seed div 26) mod 26) + chr(97 + seed mod 7); }
// for (i = 1; i < n; i += 1) { var w = words[i]; var j = i - 1;
//     while (j >= 0 && words[j] > w) { words[j + 1] = words[j]; j -= 1; }
//     words[j + 1] = w; }
// var total = 0;
// for (i = 0; i < n; i += 1) total = (total * 31 + ord(words[i]) * 7 + ord(string_char_at(words[i], 3))) mod
// 1000003; return total;
inline std::vector<uint8_t> WordSort(int16_t n)
{
    constexpr int32_t words = 0, seed = 1, i = 2, w = 3, j = 4, total = 5;
    Source s;
    s.SetLocal(seed, Int(17));
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetElement(
                  words, L(i),
                  Add(Add(Letter(Mod(L(seed), Int(26))), Letter(Mod(Div(L(seed), Int(26)), Int(26)))),
                      Letter(Mod(L(seed), Int(7)))));
          });
    s.For(i, Int(1), Int(n),
          [&](Assembler&)
          {
              s.SetLocal(w, S::Element(words, L(i))).SetLocal(j, Sub(L(i), Int(1)));
              s.While(s.AndAlso(S::Compare(compare::kGreaterEqual, L(j), Int(0)),
                                S::Compare(compare::kGreater, S::Element(words, L(j)), L(w))),
                      [&](Assembler&)
                      {
                          s.SetElement(words, Add(L(j), Int(1)), S::Element(words, L(j)));
                          s.SetLocal(j, Sub(L(j), Int(1)));
                      });
              s.SetElement(words, Add(L(j), Int(1)), L(w));
          });
    s.SetLocal(total, Int(0));
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          {
              s.SetLocal(
                  total,
                  Mod(Add(Add(Mul(L(total), Int(31)), Mul(Call("ord", {S::Element(words, L(i))}), Int(7))),
                          Call("ord", {Call("string_char_at", {S::Element(words, L(i)), Int(3)})})),
                      Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// A ramp walked in eighths, rounded, cut to its fraction and sorted by ?:.
// var total = 0, x = 0;
// while (x < n) { total += round(x * 3) mod 7 + (frac(x) > 0.5 ? 2 : 1) * floor(x); x += 0.125; }
// return total;
inline std::vector<uint8_t> RampSteps(int32_t n)
{
    constexpr int32_t total = 0, x = 1;
    Source s;
    s.SetLocal(total, Int(0)).SetLocal(x, Int(0));
    s.While(Less(L(x), Big(n)),
            [&](Assembler&)
            {
                s.AddToLocal(
                    total, Add(Mod(Call("round", {Mul(L(x), Int(3))}), Int(7)),
                               Mul(s.Choose(S::Compare(compare::kGreater, Call("frac", {L(x)}), S::Real(0.5)),
                                            Int(2), Int(1)),
                                   Call("floor", {L(x)}))));
                s.AddToLocal(x, S::Real(0.125));
            });
    s.Return(L(total));
    return s.code().Bytes();
}

// Jobs waiting in a priority queue of the data-structure routines, no more
// than 32 at once; a job is named by its priority, so jobs of one priority
// leave in any order alike.
// var pq = ds_priority_create(); var seed = 19, total = 0;
// for (i = 0; i < n; i += 1) { seed = next(seed);
//     if (seed mod 2 == 0 && ds_priority_size(pq) < 32) { var p = seed mod 5000; ds_priority_add(pq, p mod
//     97, p); } else if (ds_priority_size(pq) > 0) total = (total * 3 + ds_priority_delete_min(pq)) mod
//     1000003; }
// total = total * 100 + ds_priority_size(pq); ds_priority_destroy(pq); return total;
inline std::vector<uint8_t> PriorityJobs(int32_t n)
{
    constexpr int32_t pq = 0, seed = 1, total = 2, i = 3, p = 4;
    const Expr size = Call("ds_priority_size", {L(pq)});
    Source s;
    s.SetLocal(pq, Call("ds_priority_create", {}));
    s.SetLocal(seed, Int(19)).SetLocal(total, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.If(
                  s.AndAlso(Equal(Mod(L(seed), Int(2)), Int(0)), Less(size, Int(32))),
                  [&](Assembler&)
                  {
                      s.SetLocal(p, Mod(L(seed), Int(5000)));
                      s.Discard(Call("ds_priority_add", {L(pq), Mod(L(p), Int(97)), L(p)}));
                  },
                  [&](Assembler&)
                  {
                      s.If(S::Compare(compare::kGreater, size, Int(0)),
                           [&](Assembler&)
                           {
                               s.SetLocal(total, Mod(Add(Mul(L(total), Int(3)),
                                                         Call("ds_priority_delete_min", {L(pq)})),
                                                     Big(1000003)));
                           });
                  });
          });
    s.SetLocal(total, Add(Mul(L(total), Int(100)), size));
    s.Discard(Call("ds_priority_destroy", {L(pq)}));
    s.Return(L(total));
    return s.code().Bytes();
}

// Scores written with two decimals through string_format beside their
// whole part through string(), their digits read back through real().
// var seed = 23, total = 0;
// for (i = 0; i < n; i += 1) { seed = next(seed); var v = seed / 7;
//     var line = string_format(v, 4, 2) + "|" + string(floor(v));
//     total = (total + string_length(line) * 3 + real(string_digits(line)) mod 9973) mod 1000003; }
// return total;
inline std::vector<uint8_t> ScoreText(int32_t bar, int32_t n)
{
    constexpr int32_t seed = 0, total = 1, i = 2, v = 3, line = 4;
    Source s;
    s.SetLocal(seed, Int(23)).SetLocal(total, Int(0));
    s.For(i, Int(0), Big(n),
          [&](Assembler&)
          {
              StepSeed(s, seed);
              s.SetLocal(v, S::Binary(OP_DIV, L(seed), Int(7)));
              s.SetLocal(line, Add(Add(Call("string_format", {L(v), Int(4), Int(2)}),
                                       S::Text(static_cast<uint32_t>(bar))),
                                   Call("string", {Call("floor", {L(v)})})));
              s.SetLocal(total, Mod(Add(Add(L(total), Mul(Call("string_length", {L(line)}), Int(3))),
                                        Mod(Call("real", {Call("string_digits", {L(line)})}), Int(9973))),
                                    Big(1000003)));
          });
    s.Return(L(total));
    return s.code().Bytes();
}

// The scripts the programs call, to be registered from script index
// `firstScript` on.
inline std::vector<std::pair<const char*, Assembler>> Scripts(int firstScript)
{
    return {{"steps", StepsScript()},
            {"best", BestScript(ScriptIndex(firstScript + 1))},
            {"entry", EntryScript()},
            {"moves", MovesScript(ScriptIndex(firstScript + 3))},
            {"divisor", DivisorScript(ScriptIndex(firstScript + 4))},
            {"parts", PartsScript(ScriptIndex(firstScript + 5))},
            {"blend", BlendScript()},
            {"lerp", LerpScript()},
            {"weigh", WeighScript()},
            {"tag", TagScript()},
            {"clamp", ClampScript()},
            {"award", AwardScript(ScriptIndex(firstScript + 10))},
            {"vec", VecScript()},
            {"find", FindScript()},
            {"hurt", HurtScript()},
            {"female", SequenceScript(ScriptIndex(firstScript + 15), ScriptIndex(firstScript + 16), 1)},
            {"male", SequenceScript(ScriptIndex(firstScript + 16), ScriptIndex(firstScript + 15), 0)}};
}

// A program's size (a count, a grid's or a matrix's side, the items of the
// knapsack, a limit, a tower's depth, a text's length, a sieve's end, a walk's steps,
// a state machine's steps, a grid's side, a count of rounds or of ticks) and
// what Lua 5.4 answers for it (held_out.lua NAME SIZE).
struct Sized
{
    int32_t size;
    double expected;
};

struct Sizes
{
    Sized histogram;
    Sized life;
    Sized collatz;
    Sized heapQueue;
    Sized floodFill;
    Sized knapsack;
    Sized matrixProduct;
    Sized primeCount;
    Sized entrySum;
    Sized insertionSort;
    Sized digitSums;
    Sized runningSums;
    Sized towerMoves;
    Sized letterCounts;
    Sized queueService;
    Sized bestPath;
    Sized divisorSum;
    Sized newtonRoots;
    Sized wordLengths;
    Sized partitionCount;
    Sized bitSieve;
    Sized pointWalk;
    Sized flagCount;
    Sized countdown;
    Sized signFlips;
    Sized pairCalls;
    Sized truthSums;
    Sized elementTally;
    Sized lerpCalls;
    Sized globalGrid;
    Sized selfMotion;
    Sized instanceRefs;
    Sized instanceMotion;
    Sized textStates;
    Sized guardChecks;
    Sized earlyExits;
    Sized variadicSums;
    Sized gridDistances;
    Sized kindTags;
    Sized scoreAwards;
    Sized pairContacts;
    Sized pairArrays;
    Sized bulletPool;
    Sized inventoryMap;
    Sized tileSearch;
    Sized turretAim;
    Sized saveLines;
    Sized hitFlags;
    Sized textCaps;
    Sized realSteps;
    Sized bracketStack;
    Sized hofstadter;
    Sized wordSort;
    Sized rampSteps;
    Sized priorityJobs;
    Sized scoreText;
};

// The benchmark's sizes; and sizes of a tenth of their work or less, for
// runs under the address and undefined-behaviour checkers, which slow every
// instruction.
constexpr Sizes kBenchSizes{
    {200000, 484828},             // histogram
    {40, 370},                    // life
    {3000, 215015},               // collatz
    {20000, 192248},              // heapQueue
    {80, 5604076},                // floodFill
    {20, 126},                    // knapsack
    {50, -108375},                // matrixProduct
    {30000, 3245},                // primeCount
    {300, 22.182339205804947},    // entrySum
    {1000, 170608},               // insertionSort
    {100000, 85762},              // digitSums
    {30000, 999613},              // runningSums
    {18, 262143},                 // towerMoves
    {4000, 374579},               // letterCounts
    {100000, 11597188},           // queueService
    {250, 3422},                  // bestPath
    {250, 223665},                // divisorSum
    {50000, 7453422918},          // newtonRoots
    {12000, 70417},               // wordLengths
    {45, 89134},                  // partitionCount
    {100000, 10299353322463},     // bitSieve
    {100000, 11515335},           // pointWalk
    {200000, 510730004632},       // flagCount
    {300000, 563915},             // countdown
    {300000, 450000},             // signFlips
    {500, 794597},                // pairCalls
    {200000, 102362035075},       // truthSums
    {200000, 254478},             // elementTally
    {1000, 50010.000000144188},   // lerpCalls
    {120, 442277},                // globalGrid
    {200000, 648756},             // selfMotion
    {20000, 1400070000},          // instanceRefs
    {20000, 259880},              // instanceMotion
    {200000, 133963},             // textStates
    {200000, 38467416672},        // guardChecks
    {100000, 5578908},            // earlyExits
    {50000, 899909},              // variadicSums
    {160, 368621},                // gridDistances
    {100000, 286942},             // kindTags
    {200000, 437877110771},       // scoreAwards
    {10000, 60499},               // pairContacts
    {100000, 599773},             // pairArrays
    {3000, 254888},               // bulletPool
    {200000, 949852},             // inventoryMap
    {15000, 891968},              // tileSearch
    {3000, 847665},               // turretAim
    {25000, 991470},              // saveLines
    {100000, 116055042552},       // hitFlags
    {100000, 885921},             // textCaps
    {400000, 6717905.4047734514}, // realSteps
    {1000000, 2400059},           // bracketStack
    {60, 4415},                   // hofstadter
    {3000, 929571},               // wordSort
    {100000, 55001849994},        // rampSteps
    {300000, 92670430},           // priorityJobs
    {100000, 455535},             // scoreText
};
constexpr Sizes kCheckedSizes{
    {20000, 50621},              // histogram
    {12, 58},                    // life
    {300, 14151},                // collatz
    {2000, 591735},              // heapQueue
    {24, 720367},                // floodFill
    {15, 111},                   // knapsack
    {12, -1428},                 // matrixProduct
    {3000, 430},                 // primeCount
    {40, 14.141473540478476},    // entrySum
    {200, 808530},               // insertionSort
    {10000, 8557},               // digitSums
    {3000, 500242},              // runningSums
    {10, 1023},                  // towerMoves
    {400, 513271},               // letterCounts
    {10000, 1161043},            // queueService
    {25, 314},                   // bestPath
    {25, 1336},                  // divisorSum
    {5000, 235664192},           // newtonRoots
    {1500, 130620},              // wordLengths
    {25, 1958},                  // partitionCount
    {10000, 1320573548000},      // bitSieve
    {10000, 1151227},            // pointWalk
    {20000, 50631001434},        // flagCount
    {30000, 455401},             // countdown
    {30000, 45000},              // signFlips
    {50, 176400},                // pairCalls
    {20000, 10201041186},        // truthSums
    {20000, 849449},             // elementTally
    {100, 4985.9999999999891},   // lerpCalls
    {40, 150120},                // globalGrid
    {20000, 65260},              // selfMotion
    {2000, 14007000},            // instanceRefs
    {2000, 25988},               // instanceMotion
    {20000, 13381},              // textStates
    {20000, 3880483638},         // guardChecks
    {10000, 30542206},           // earlyExits
    {5000, 389916},              // variadicSums
    {30, 77183},                 // gridDistances
    {10000, 226562},             // kindTags
    {20000, 43679309793},        // scoreAwards
    {1000, 6049},                // pairContacts
    {10000, 359799},             // pairArrays
    {300, -21267},               // bulletPool
    {20000, 404362},             // inventoryMap
    {1500, 201570},              // tileSearch
    {300, 182622},               // turretAim
    {2500, 578875},              // saveLines
    {10000, 11461052742},        // hitFlags
    {10000, 888671},             // textCaps
    {40000, 669903.55207705102}, // realSteps
    {100000, 2354713},           // bracketStack
    {40, 1956},                  // hofstadter
    {900, 479868},               // wordSort
    {10000, 550184992},          // rampSteps
    {30000, 33468830},           // priorityJobs
    {10000, 855527},             // scoreText
};

// The programs, calling the scripts from index `firstScript` on and naming
// the texts from index `firstText` on.
inline std::vector<Program> Programs(int firstScript, int32_t firstText, const Sizes& sizes = kBenchSizes)
{
    const int32_t steps = ScriptIndex(firstScript);
    const int32_t best = ScriptIndex(firstScript + 1);
    const int32_t entry = ScriptIndex(firstScript + 2);
    const int32_t moves = ScriptIndex(firstScript + 3);
    const int32_t divisor = ScriptIndex(firstScript + 4);
    const int32_t parts = ScriptIndex(firstScript + 5);
    const int32_t blend = ScriptIndex(firstScript + 6);
    const int32_t lerp = ScriptIndex(firstScript + 7);
    const int32_t weigh = ScriptIndex(firstScript + 8);
    const int32_t tag = ScriptIndex(firstScript + 9);
    const int32_t award = ScriptIndex(firstScript + 11);
    const int32_t vec = ScriptIndex(firstScript + 12);
    const int32_t find = ScriptIndex(firstScript + 13);
    const int32_t hurt = ScriptIndex(firstScript + 14);
    const int32_t female = ScriptIndex(firstScript + 15);
    const int32_t male = ScriptIndex(firstScript + 16);
    const auto side = [](const Sized& sized) { return static_cast<int16_t>(sized.size); };
    return {
        {"histogram", [count = sizes.histogram.size] { return Histogram(count); }, sizes.histogram.expected},
        {"life", [n = side(sizes.life)] { return Life(n); }, sizes.life.expected},
        {"collatz", [steps, limit = side(sizes.collatz)] { return CollatzTotal(steps, limit); },
         sizes.collatz.expected},
        {"heap_queue", [count = sizes.heapQueue.size] { return HeapQueue(count); }, sizes.heapQueue.expected},
        {"flood_fill", [n = side(sizes.floodFill)] { return FloodFill(n); }, sizes.floodFill.expected},
        {"knapsack", [best, items = side(sizes.knapsack)] { return Knapsack(best, items); },
         sizes.knapsack.expected},
        {"matrix_product", [n = side(sizes.matrixProduct)] { return MatrixProduct(n); },
         sizes.matrixProduct.expected},
        {"prime_count", [limit = sizes.primeCount.size] { return PrimeCount(limit); },
         sizes.primeCount.expected},
        {"entry_sum", [entry, n = side(sizes.entrySum)] { return EntrySum(entry, n); },
         sizes.entrySum.expected},
        {"insertion_sort", [count = side(sizes.insertionSort)] { return InsertionSort(count); },
         sizes.insertionSort.expected},
        {"digit_sums", [limit = sizes.digitSums.size] { return DigitSums(limit); }, sizes.digitSums.expected},
        {"running_sums", [count = side(sizes.runningSums)] { return RunningSums(count); },
         sizes.runningSums.expected},
        {"tower_moves", [moves, depth = side(sizes.towerMoves)] { return TowerMoves(moves, depth); },
         sizes.towerMoves.expected},
        {"letter_counts", [n = side(sizes.letterCounts)] { return LetterCounts(n); },
         sizes.letterCounts.expected},
        {"queue_service", [count = sizes.queueService.size] { return QueueService(count); },
         sizes.queueService.expected},
        {"best_path", [n = side(sizes.bestPath)] { return BestPath(n); }, sizes.bestPath.expected},
        {"divisor_sum", [divisor, n = side(sizes.divisorSum)] { return DivisorSum(divisor, n); },
         sizes.divisorSum.expected},
        {"newton_roots", [count = sizes.newtonRoots.size] { return NewtonRoots(count); },
         sizes.newtonRoots.expected},
        {"word_lengths", [n = side(sizes.wordLengths)] { return WordLengths(n); },
         sizes.wordLengths.expected},
        {"partition_count", [parts, n = side(sizes.partitionCount)] { return PartitionCount(parts, n); },
         sizes.partitionCount.expected},
        {"bit_sieve", [n = sizes.bitSieve.size] { return BitSieve(n); }, sizes.bitSieve.expected},
        {"point_walk", [count = sizes.pointWalk.size] { return PointWalk(count); }, sizes.pointWalk.expected},
        {"flag_count", [n = sizes.flagCount.size] { return FlagCount(n); }, sizes.flagCount.expected},
        {"countdown", [n = sizes.countdown.size] { return Countdown(n); }, sizes.countdown.expected},
        {"sign_flips", [n = sizes.signFlips.size] { return SignFlips(n); }, sizes.signFlips.expected},
        {"pair_calls", [blend, n = side(sizes.pairCalls)] { return PairCalls(blend, n); },
         sizes.pairCalls.expected},
        {"truth_sums", [n = sizes.truthSums.size] { return TruthSums(n); }, sizes.truthSums.expected},
        {"element_tally", [count = sizes.elementTally.size] { return ElementTally(count); },
         sizes.elementTally.expected},
        {"lerp_calls", [lerp, n = side(sizes.lerpCalls)] { return LerpCalls(lerp, n); },
         sizes.lerpCalls.expected},
        {"global_grid", [n = side(sizes.globalGrid)] { return GlobalGrid(n); }, sizes.globalGrid.expected},
        {"self_motion", [n = sizes.selfMotion.size] { return SelfMotion(n); }, sizes.selfMotion.expected},
        {"instance_refs", [rounds = sizes.instanceRefs.size] { return InstanceRefs(rounds); },
         sizes.instanceRefs.expected},
        {"instance_motion", [rounds = sizes.instanceMotion.size] { return InstanceMotion(rounds); },
         sizes.instanceMotion.expected},
        {"text_states", [firstText, n = sizes.textStates.size] { return TextStates(firstText, n); },
         sizes.textStates.expected},
        {"guard_checks", [n = sizes.guardChecks.size] { return GuardChecks(n); }, sizes.guardChecks.expected},
        {"early_exits", [n = sizes.earlyExits.size] { return EarlyExits(n); }, sizes.earlyExits.expected},
        {"variadic_sums", [weigh, n = sizes.variadicSums.size] { return VariadicSums(weigh, n); },
         sizes.variadicSums.expected},
        {"grid_distances", [n = side(sizes.gridDistances)] { return GridDistances(n); },
         sizes.gridDistances.expected},
        {"kind_tags", [tag, firstText, n = sizes.kindTags.size] { return KindTags(tag, firstText + 3, n); },
         sizes.kindTags.expected},
        {"score_awards", [award, n = sizes.scoreAwards.size] { return ScoreAwards(award, n); },
         sizes.scoreAwards.expected},
        {"pair_contacts", [rounds = sizes.pairContacts.size] { return PairContacts(rounds); },
         sizes.pairContacts.expected},
        {"pair_arrays", [vec, n = sizes.pairArrays.size] { return PairArrays(vec, n); },
         sizes.pairArrays.expected},
        {"bullet_pool", [ticks = sizes.bulletPool.size] { return BulletPool(ticks); },
         sizes.bulletPool.expected},
        {"inventory_map",
         [firstText, n = sizes.inventoryMap.size] { return InventoryMap(firstText + kFirstItemText, n); },
         sizes.inventoryMap.expected},
        {"tile_search", [find, n = sizes.tileSearch.size] { return TileSearch(find, n); },
         sizes.tileSearch.expected},
        {"turret_aim", [ticks = sizes.turretAim.size] { return TurretAim(ticks); }, sizes.turretAim.expected},
        {"save_lines", [firstText, n = sizes.saveLines.size] { return SaveLines(firstText + kCommaText, n); },
         sizes.saveLines.expected},
        {"hit_flags", [hurt, n = sizes.hitFlags.size] { return HitFlags(hurt, n); }, sizes.hitFlags.expected},
        {"text_caps", [firstText, n = sizes.textCaps.size] { return TextCaps(firstText + kLetterAText, n); },
         sizes.textCaps.expected},
        {"real_steps", [n = sizes.realSteps.size] { return RealSteps(n); }, sizes.realSteps.expected},
        {"bracket_stack", [n = sizes.bracketStack.size] { return BracketStack(n); },
         sizes.bracketStack.expected},
        {"hofstadter", [female, male, n = side(sizes.hofstadter)] { return Hofstadter(female, male, n); },
         sizes.hofstadter.expected},
        {"word_sort", [n = side(sizes.wordSort)] { return WordSort(n); }, sizes.wordSort.expected},
        {"ramp_steps", [n = sizes.rampSteps.size] { return RampSteps(n); }, sizes.rampSteps.expected},
        {"priority_jobs", [n = sizes.priorityJobs.size] { return PriorityJobs(n); },
         sizes.priorityJobs.expected},
        {"score_text", [firstText, n = sizes.scoreText.size] { return ScoreText(firstText + kBarText, n); },
         sizes.scoreText.expected},
    };
}

} // namespace vmtest::heldout
