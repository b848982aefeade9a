#include "bench/vm/CompilerPrograms.h"

#include <stdexcept>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/Variable.h"
#include "data/DsFunctions.h"
#include "lib/StringFunctions.h"
#include "tests/vm/BytecodeScripts.h"
#include "tests/vm/CompilerShapes.h"
#include "tests/vm/HeldOutPrograms.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RoomList.h"

namespace vmbench
{
namespace
{

using namespace vmtest::compare;
using vmtest::Assembler;
using vmtest::Expr;
using vmtest::Source;
using S = Source;

// String-table entries.
constexpr uint32_t kEmptyText = 0;
constexpr uint32_t kLetterO = kFirstText;
constexpr uint32_t kComma = kFirstText + 1;
constexpr uint32_t kKeyPrefix = kFirstText + 2;
constexpr uint32_t kSentence = kFirstText + 3;
constexpr uint32_t kWords = kFirstText + 4;
constexpr uint32_t kLazy = kFirstText + 5;

constexpr int kTakScript = kFirstScript;
constexpr int kMixScript = kFirstScript + 1;

// The object whose instances the with-blocks visit, and how many there are:
// the held-out program that reaches instances through their ids finds its
// own there.
constexpr int16_t kVisitedObject = 1;
constexpr int kVisitedCount = 8;
static_assert(vmtest::heldout::kReferencedObject == kVisitedObject &&
              vmtest::heldout::kReferencedCount == kVisitedCount);
// Instance slots, and the global that sums over the instances.
constexpr int32_t kX = 0;
constexpr int32_t kY = 1;
constexpr int32_t kTotal = 0;

int32_t BuiltIn(const char* name)
{
    int index = -1;
    if (!Function_Find(name, &index)) throw std::logic_error(std::string("no built-in ") + name);
    return index;
}

Expr Int(int16_t value)
{
    return S::Int(value);
}
Expr L(int32_t slot)
{
    return S::Local(slot);
}
Expr Add(const Expr& a, const Expr& b)
{
    return S::Binary(OP_ADD, a, b);
}
Expr Sub(const Expr& a, const Expr& b)
{
    return S::Binary(OP_SUB, a, b);
}
Expr Mul(const Expr& a, const Expr& b)
{
    return S::Binary(OP_MUL, a, b);
}
Expr Mod(const Expr& a, const Expr& b)
{
    return S::Binary(OP_MOD, a, b);
}
Expr Element(int32_t array, const Expr& index, const Expr& column = nullptr)
{
    return S::Element(array, index, column);
}
Expr Call(const char* builtIn, std::initializer_list<Expr> arguments)
{
    return S::Call(BuiltIn(builtIn), arguments);
}
// seed = (seed * 75 + 74) mod 65537: the programs' stream of numbers.
void NextSeed(Source& s, int32_t seed)
{
    s.SetLocal(seed, Mod(Add(Mul(L(seed), Int(75)), Int(74)), S::Big(65537)));
}

// var seed = 1; for (i = 0; i < 900; i += 1) { seed = next(seed); a[i] = seed; }
// for (i = 0; i < 899; i += 1) for (j = 0; j < 899 - i; j += 1)
//     if (a[j] > a[j + 1]) { var t = a[j]; a[j] = a[j + 1]; a[j + 1] = t; }
// return a[0] + a[300] * 2 + a[899] * 3;
std::vector<uint8_t> BubbleSort()
{
    constexpr int32_t a = 0, i = 1, j = 2, t = 3, seed = 4;
    constexpr int16_t n = 900;
    Source s;
    s.SetLocal(seed, Int(1));
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          {
              NextSeed(s, seed);
              s.SetElement(a, L(i), L(seed));
          });
    s.For(i, Int(0), Int(n - 1),
          [&](Assembler&)
          {
              s.For(j, Int(0), Sub(Int(n - 1), L(i)),
                    [&](Assembler&)
                    {
                        const Expr next = Add(L(j), Int(1));
                        s.If(S::Compare(kGreater, Element(a, L(j)), Element(a, next)),
                             [&](Assembler&)
                             {
                                 s.SetLocal(t, Element(a, L(j)));
                                 s.SetElement(a, L(j), Element(a, next));
                                 s.SetElement(a, next, L(t));
                             });
                    });
          });
    s.Return(
        Add(Add(Element(a, Int(0)), Mul(Element(a, Int(300)), Int(2))), Mul(Element(a, Int(n - 1)), Int(3))));
    return s.code().Bytes();
}

// for (r = 0; r < 10; r += 1) {
//     for (i = 0; i < 30000; i += 1) flags[i] = 1;
//     count = 0;
//     for (i = 2; i < 30000; i += 1) if (flags[i] == 1) {
//         count += 1; var k = i + i; while (k < 30000) { flags[k] = 0; k += i; } } }
// return count;
std::vector<uint8_t> Sieve()
{
    constexpr int32_t flags = 0, r = 1, i = 2, k = 3, count = 4;
    constexpr int16_t n = 30000;
    Source s;
    s.SetLocal(count, Int(0));
    s.For(r, Int(0), Int(10),
          [&](Assembler&)
          {
              s.For(i, Int(0), Int(n), [&](Assembler&) { s.SetElement(flags, L(i), Int(1)); });
              s.SetLocal(count, Int(0));
              s.For(i, Int(2), Int(n),
                    [&](Assembler&)
                    {
                        s.If(S::Compare(kEqual, Element(flags, L(i)), Int(1)),
                             [&](Assembler&)
                             {
                                 s.AddToLocal(count, Int(1));
                                 s.SetLocal(k, Add(L(i), L(i)));
                                 s.While(S::Compare(kLess, L(k), Int(n)),
                                         [&](Assembler&)
                                         {
                                             s.SetElement(flags, L(k), Int(0));
                                             s.AddToLocal(k, L(i));
                                         });
                             });
                    });
          });
    s.Return(L(count));
    return s.code().Bytes();
}

// for (i = 0; i < 120; i += 1) for (j = 0; j < 120; j += 1) g[i, j] = (i * 7 + j * 13) mod 10;
// var sum = 0;
// for (r = 0; r < 20; r += 1) for (i = 1; i < 119; i += 1) for (j = 1; j < 119; j += 1)
//     sum += g[i - 1, j] + g[i + 1, j] + g[i, j - 1] + g[i, j + 1] - g[i, j] * 3;
// return sum;
std::vector<uint8_t> GridWalk()
{
    constexpr int32_t g = 0, i = 1, j = 2, r = 3, sum = 4;
    constexpr int16_t n = 120;
    Source s;
    s.For(i, Int(0), Int(n),
          [&](Assembler&)
          {
              s.For(j, Int(0), Int(n),
                    [&](Assembler&) {
                        s.SetElement(g, L(i), Mod(Add(Mul(L(i), Int(7)), Mul(L(j), Int(13))), Int(10)), L(j));
                    });
          });
    s.SetLocal(sum, Int(0));
    s.For(r, Int(0), Int(20),
          [&](Assembler&)
          {
              s.For(i, Int(1), Int(n - 1),
                    [&](Assembler&)
                    {
                        s.For(j, Int(1), Int(n - 1),
                              [&](Assembler&)
                              {
                                  const Expr around = Add(Add(Add(Element(g, Sub(L(i), Int(1)), L(j)),
                                                                  Element(g, Add(L(i), Int(1)), L(j))),
                                                              Element(g, L(i), Sub(L(j), Int(1)))),
                                                          Element(g, L(i), Add(L(j), Int(1))));
                                  s.AddToLocal(sum, Sub(around, Mul(Element(g, L(i), L(j)), Int(3))));
                              });
                    });
          });
    s.Return(L(sum));
    return s.code().Bytes();
}

// var s = ""; for (i = 0; i < 20000; i += 1) s += chr(65 + i mod 26); return string_length(s);
std::vector<uint8_t> TextBuild()
{
    constexpr int32_t text = 0, i = 1;
    Source s;
    s.SetLocal(text, S::Text(kEmptyText));
    s.For(i, Int(0), Int(20000),
          [&](Assembler&) { s.AddToLocal(text, Call("chr", {Add(Int(65), Mod(L(i), Int(26)))})); });
    s.Return(Call("string_length", {L(text)}));
    return s.code().Bytes();
}

// var text = ""; for (i = 0; i < 100; i += 1) text += "the quick brown fox jumps over the lazy dog ";
// var n = string_length(text); var count = 0;
// for (r = 0; r < 50; r += 1) for (i = 1; i < n + 1; i += 1) if (string_char_at(text, i) == "o") count += 1;
// return count + string_pos("lazy", text);
std::vector<uint8_t> TextSearch()
{
    constexpr int32_t text = 0, i = 1, n = 2, count = 3, r = 4;
    Source s;
    s.SetLocal(text, S::Text(kEmptyText));
    s.For(i, Int(0), Int(100), [&](Assembler&) { s.AddToLocal(text, S::Text(kSentence)); });
    s.SetLocal(n, Call("string_length", {L(text)}));
    s.SetLocal(count, Int(0));
    s.For(r, Int(0), Int(50),
          [&](Assembler&)
          {
              s.For(i, Int(1), Add(L(n), Int(1)),
                    [&](Assembler&)
                    {
                        s.If(S::Compare(kEqual, Call("string_char_at", {L(text), L(i)}), S::Text(kLetterO)),
                             [&](Assembler&) { s.AddToLocal(count, Int(1)); });
                    });
          });
    s.Return(Add(L(count), Call("string_pos", {S::Text(kLazy), L(text)})));
    return s.code().Bytes();
}

// var csv = ""; for (i = 0; i < 300; i += 1) csv += "alpha,beta,gamma,delta,";
// var total = 0;
// for (r = 0; r < 10; r += 1) {
//     var list = ds_list_create(); var rest = csv; var p = string_pos(",", rest);
//     while (p > 0) { ds_list_add(list, string_copy(rest, 1, p - 1));
//                     rest = string_delete(rest, 1, p); p = string_pos(",", rest); }
//     for (i = 0; i < ds_list_size(list); i += 1) total += string_length(ds_list_find_value(list, i));
//     ds_list_destroy(list); }
// return total;
std::vector<uint8_t> TextSplit()
{
    constexpr int32_t csv = 0, i = 1, list = 2, rest = 3, p = 4, total = 5, r = 6;
    Source s;
    s.SetLocal(csv, S::Text(kEmptyText));
    s.For(i, Int(0), Int(300), [&](Assembler&) { s.AddToLocal(csv, S::Text(kWords)); });
    s.SetLocal(total, Int(0));
    s.For(
        r, Int(0), Int(10),
        [&](Assembler&)
        {
            s.SetLocal(list, Call("ds_list_create", {}));
            s.SetLocal(rest, L(csv));
            s.SetLocal(p, Call("string_pos", {S::Text(kComma), L(rest)}));
            s.While(S::Compare(kGreater, L(p), Int(0)),
                    [&](Assembler&)
                    {
                        s.Discard(Call("ds_list_add",
                                       {L(list), Call("string_copy", {L(rest), Int(1), Sub(L(p), Int(1))})}));
                        s.SetLocal(rest, Call("string_delete", {L(rest), Int(1), L(p)}));
                        s.SetLocal(p, Call("string_pos", {S::Text(kComma), L(rest)}));
                    });
            s.For(
                i, Int(0), Call("ds_list_size", {L(list)}),
                [&](Assembler&) {
                    s.AddToLocal(total, Call("string_length", {Call("ds_list_find_value", {L(list), L(i)})}));
                });
            s.Discard(Call("ds_list_destroy", {L(list)}));
        });
    s.Return(L(total));
    return s.code().Bytes();
}

// var m = ds_map_create();
// for (i = 0; i < 5000; i += 1) ds_map_set(m, "k" + string(i), i * 2);
// var sum = 0;
// for (r = 0; r < 4; r += 1) for (i = 0; i < 5000; i += 1) sum += ds_map_find_value(m, "k" + string(i));
// ds_map_destroy(m); return sum;
std::vector<uint8_t> MapUse()
{
    constexpr int32_t m = 0, i = 1, sum = 2, r = 3;
    Source s;
    const Expr key = Add(S::Text(kKeyPrefix), Call("string", {L(i)}));
    s.SetLocal(m, Call("ds_map_create", {}));
    s.For(i, Int(0), Int(5000),
          [&](Assembler&) {
              s.Discard(Call("ds_map_set", {L(m), key, Mul(L(i), Int(2))}));
          });
    s.SetLocal(sum, Int(0));
    s.For(r, Int(0), Int(4),
          [&](Assembler&)
          {
              s.For(i, Int(0), Int(5000),
                    [&](Assembler&) {
                        s.AddToLocal(sum, Call("ds_map_find_value", {L(m), key}));
                    });
          });
    s.Discard(Call("ds_map_destroy", {L(m)}));
    s.Return(L(sum));
    return s.code().Bytes();
}

// var l = ds_list_create(); for (i = 0; i < 20000; i += 1) ds_list_add(l, i mod 97);
// var sum = 0;
// for (r = 0; r < 5; r += 1) for (i = 0; i < ds_list_size(l); i += 1) sum += ds_list_find_value(l, i);
// ds_list_destroy(l); return sum;
std::vector<uint8_t> ListUse()
{
    constexpr int32_t l = 0, i = 1, sum = 2, r = 3;
    Source s;
    s.SetLocal(l, Call("ds_list_create", {}));
    s.For(i, Int(0), Int(20000),
          [&](Assembler&) {
              s.Discard(Call("ds_list_add", {L(l), Mod(L(i), Int(97))}));
          });
    s.SetLocal(sum, Int(0));
    s.For(r, Int(0), Int(5),
          [&](Assembler&)
          {
              s.For(i, Int(0), Call("ds_list_size", {L(l)}),
                    [&](Assembler&) {
                        s.AddToLocal(sum, Call("ds_list_find_value", {L(l), L(i)}));
                    });
          });
    s.Discard(Call("ds_list_destroy", {L(l)}));
    s.Return(L(sum));
    return s.code().Bytes();
}

Expr Self(int32_t slot)
{
    return S::Instance(kTargetSelf, slot);
}

// global.total = 0; with (obj) global.total += x + y; return global.total;
Source& SumOverInstances(Source& s)
{
    s.SetGlobal(kTotal, Int(0));
    s.With(kVisitedObject,
           [&](Assembler&) { s.SetGlobal(kTotal, Add(S::Global(kTotal), Add(Self(kX), Self(kY)))); });
    return s.Return(S::Global(kTotal));
}

// with (obj) { x = 0; y = 0; }
// for (r = 0; r < 20000; r += 1) with (obj) { x += 1; y = y + x mod 3; }
// then the instances' sum
std::vector<uint8_t> WithStep()
{
    constexpr int32_t r = 0;
    Source s;
    s.With(kVisitedObject,
           [&](Assembler&)
           {
               s.SetInstance(kTargetSelf, kX, Int(0));
               s.SetInstance(kTargetSelf, kY, Int(0));
           });
    s.For(r, Int(0), S::Big(20000),
          [&](Assembler&)
          {
              s.With(kVisitedObject,
                     [&](Assembler&)
                     {
                         s.SetInstance(kTargetSelf, kX, Add(Self(kX), Int(1)));
                         s.SetInstance(kTargetSelf, kY, Add(Self(kY), Mod(Self(kX), Int(3))));
                     });
          });
    SumOverInstances(s);
    return s.code().Bytes();
}

// x = 0; with (obj) { x = 0; y = 0; }
// for (r = 0; r < 20000; r += 1) with (obj) { y = y + other.x; other.x = other.x + 1; }
// then the instances' sum
std::vector<uint8_t> OtherRead()
{
    constexpr int32_t r = 0;
    const Expr otherX = S::Instance(kTargetOther, kX);
    Source s;
    s.SetInstance(kTargetSelf, kX, Int(0));
    s.With(kVisitedObject,
           [&](Assembler&)
           {
               s.SetInstance(kTargetSelf, kX, Int(0));
               s.SetInstance(kTargetSelf, kY, Int(0));
           });
    s.For(r, Int(0), S::Big(20000),
          [&](Assembler&)
          {
              s.With(kVisitedObject,
                     [&](Assembler&)
                     {
                         s.SetInstance(kTargetSelf, kY, Add(Self(kY), otherX));
                         s.SetInstance(kTargetOther, kX, Add(otherX, Int(1)));
                     });
          });
    SumOverInstances(s);
    return s.code().Bytes();
}

// var v = 0; for (i = 0; i < 300000; i += 1) v = mix(i, v mod 1000, 3); return v;
std::vector<uint8_t> CallArguments()
{
    constexpr int32_t v = 0, i = 1;
    Source s;
    s.SetLocal(v, Int(0));
    s.For(i, Int(0), S::Big(300000),
          [&](Assembler&) {
              s.SetLocal(v, S::Call(vmtest::ScriptIndex(kMixScript), {L(i), Mod(L(v), Int(1000)), Int(3)}));
          });
    s.Return(L(v));
    return s.code().Bytes();
}

// return tak(22, 16, 8);
std::vector<uint8_t> Tak()
{
    Source s;
    s.Return(S::Call(vmtest::ScriptIndex(kTakScript), {Int(22), Int(16), Int(8)}));
    return s.code().Bytes();
}

// var a = 0, b = 0, c = 0;
// for (i = 0; i < 300000; i += 1) switch (i mod 6) {
//     case 0: a += 1; break; case 1: a += 3; break; case 2: b += 1; break;
//     case 3: b += a mod 7; break; default: c += 1; }
// return a + b * 3 + c * 7;
std::vector<uint8_t> SwitchLoop()
{
    constexpr int32_t a = 0, b = 1, c = 2, i = 3;
    Source s;
    s.SetLocal(a, Int(0)).SetLocal(b, Int(0)).SetLocal(c, Int(0));
    s.For(i, Int(0), S::Big(300000),
          [&](Assembler&)
          {
              s.Switch(Mod(L(i), Int(6)),
                       {{0, [&](Assembler&) { s.AddToLocal(a, Int(1)); }},
                        {1, [&](Assembler&) { s.AddToLocal(a, Int(3)); }},
                        {2, [&](Assembler&) { s.AddToLocal(b, Int(1)); }},
                        {3, [&](Assembler&) { s.AddToLocal(b, Mod(L(a), Int(7))); }}},
                       [&](Assembler&) { s.AddToLocal(c, Int(1)); });
          });
    s.Return(Add(Add(L(a), Mul(L(b), Int(3))), Mul(L(c), Int(7))));
    return s.code().Bytes();
}

// var state = 0, seed = 7, count = 0;
// for (i = 0; i < 200000; i += 1) { seed = next(seed); var c = seed mod 4;
//     switch (state) {
//     case 0: if (c == 0) state = 1; break;
//     case 1: if (c == 1) state = 2; else if (c != 0) state = 0; break;
//     case 2: if (c == 2) count += 1; state = 0; break; } }
// return count * 10 + state;
std::vector<uint8_t> StateMachine()
{
    constexpr int32_t state = 0, seed = 1, count = 2, i = 3, c = 4;
    Source s;
    s.SetLocal(state, Int(0)).SetLocal(seed, Int(7)).SetLocal(count, Int(0));
    s.For(i, Int(0), S::Big(200000),
          [&](Assembler&)
          {
              NextSeed(s, seed);
              s.SetLocal(c, Mod(L(seed), Int(4)));
              s.Switch(L(state),
                       {{0,
                         [&](Assembler&) {
                             s.If(S::Compare(kEqual, L(c), Int(0)),
                                  [&](Assembler&) { s.SetLocal(state, Int(1)); });
                         }},
                        {1,
                         [&](Assembler&)
                         {
                             s.If(
                                 S::Compare(kEqual, L(c), Int(1)),
                                 [&](Assembler&) { s.SetLocal(state, Int(2)); },
                                 [&](Assembler&) {
                                     s.If(S::Compare(kNotEqual, L(c), Int(0)),
                                          [&](Assembler&) { s.SetLocal(state, Int(0)); });
                                 });
                         }},
                        {2,
                         [&](Assembler&)
                         {
                             s.If(S::Compare(kEqual, L(c), Int(2)),
                                  [&](Assembler&) { s.AddToLocal(count, Int(1)); });
                             s.SetLocal(state, Int(0));
                         }}},
                       nullptr);
          });
    s.Return(Add(Mul(L(count), Int(10)), L(state)));
    return s.code().Bytes();
}

// var count = 0;
// for (py = 0; py < 60; py += 1) for (px = 0; px < 100; px += 1) {
//     var cr = px * 0.03 - 2.0, ci = py * 0.04 - 1.2, zr = 0, zi = 0, k = 0;
//     while (k < 60) { var t = zr * zr - zi * zi + cr; zi = 2 * zr * zi + ci; zr = t;
//         if (zr * zr + zi * zi > 4) { count += k; k = 1000; } k += 1; } }
// return count;
std::vector<uint8_t> Mandelbrot()
{
    constexpr int32_t count = 0, py = 1, px = 2, cr = 3, ci = 4, zr = 5, zi = 6, k = 7, t = 8;
    Source s;
    s.SetLocal(count, Int(0));
    s.For(py, Int(0), Int(60),
          [&](Assembler&)
          {
              s.For(px, Int(0), Int(100),
                    [&](Assembler&)
                    {
                        s.SetLocal(cr, Sub(Mul(L(px), S::Real(0.03)), S::Real(2.0)));
                        s.SetLocal(ci, Sub(Mul(L(py), S::Real(0.04)), S::Real(1.2)));
                        s.SetLocal(zr, Int(0)).SetLocal(zi, Int(0)).SetLocal(k, Int(0));
                        s.While(
                            S::Compare(kLess, L(k), Int(60)),
                            [&](Assembler&)
                            {
                                s.SetLocal(t, Add(Sub(Mul(L(zr), L(zr)), Mul(L(zi), L(zi))), L(cr)));
                                s.SetLocal(zi, Add(Mul(Mul(Int(2), L(zr)), L(zi)), L(ci)));
                                s.SetLocal(zr, L(t));
                                s.If(S::Compare(kGreater, Add(Mul(L(zr), L(zr)), Mul(L(zi), L(zi))), Int(4)),
                                     [&](Assembler&)
                                     {
                                         s.AddToLocal(count, L(k));
                                         s.SetLocal(k, Int(1000));
                                     });
                                s.AddToLocal(k, Int(1));
                            });
                    });
          });
    s.Return(L(count));
    return s.code().Bytes();
}

constexpr CompilerProgram kPrograms[] = {
    {"bubble_sort", BubbleSort},
    {"sieve", Sieve},
    {"grid_walk", GridWalk},
    {"text_build", TextBuild},
    {"text_search", TextSearch},
    {"text_split", TextSplit},
    {"map_use", MapUse},
    {"list_use", ListUse},
    {"with_step", WithStep},
    {"other_read", OtherRead},
    {"call_arguments", CallArguments},
    {"tak", Tak},
    {"switch_loop", SwitchLoop},
    {"state_machine", StateMachine},
    {"mandelbrot", Mandelbrot},
};

Expr Argument(int k)
{
    return S::Argument(Variable_BuiltIn_Find(("argument" + std::to_string(k)).c_str()));
}

// Script tak: if (argument1 < argument0) return tak(tak(argument0 - 1, argument1, argument2),
//     tak(argument1 - 1, argument2, argument0), tak(argument2 - 1, argument0, argument1));
// return argument2;
Assembler TakScript()
{
    const int32_t tak = vmtest::ScriptIndex(kTakScript);
    const Expr x = Argument(0), y = Argument(1), z = Argument(2);
    Source s;
    s.If(S::Compare(kLess, y, x),
         [&](Assembler&)
         {
             s.Return(
                 S::Call(tak, {S::Call(tak, {Sub(x, Int(1)), y, z}), S::Call(tak, {Sub(y, Int(1)), z, x}),
                               S::Call(tak, {Sub(z, Int(1)), x, y})}));
         });
    s.Return(z);
    return s.code();
}

// Script mix: return argument0 * 2 + argument1 - argument2;
Assembler MixScript()
{
    Source s;
    s.Return(Sub(Add(Mul(Argument(0), Int(2)), Argument(1)), Argument(2)));
    return s.code();
}

} // namespace

std::span<const CompilerProgram> CompilerPrograms()
{
    return kPrograms;
}

std::vector<const char*> CompilerTexts()
{
    return {"o", ",", "k", "the quick brown fox jumps over the lazy dog ", "alpha,beta,gamma,delta,", "lazy"};
}

std::vector<std::pair<const char*, vmtest::Assembler>> CompilerScripts()
{
    return {{"tak", TakScript()}, {"mix", MixScript()}};
}

void RegisterCompilerBuiltIns()
{
    InitFunctions_String();
    InitDSFunctions();
}

CompilerRoom::CompilerRoom() : room_(std::make_unique<CRoom>())
{
    auto* object = new CObjectQB(kVisitedObject);
    object->SetName("visited");
    Object_Insert(object);
    g_RunRoom = room_.get();
    // A game's room gives its first instance the id after 100000.
    g_LastInstanceId = kFirstInstanceId;
    for (int k = 0; k < kVisitedCount; ++k)
        room_->AddInstance(float(k), 0, kVisitedObject);
}

CompilerRoom::~CompilerRoom()
{
    room_->ClearActive();
    g_RunRoom = nullptr;
}

} // namespace vmbench
