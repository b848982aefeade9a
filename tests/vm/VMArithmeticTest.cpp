// The value-computing instructions: classic arithmetic by pairs of types,
// conv, set, neg and not, their error texts, and the object-model forms.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "core/SharedString.h"
#include "tests/vm/VMTestSupport.h"
#include "vm/VMFastPaths.h"
#include "vm/VMFrame.h"

namespace
{

using namespace vmtest;

// What a program leaves: a value of a kind with a number or a text, or a report.
struct Expected
{
    // The kind a run must leave; Check reads it only when neither report nor thrown is set.
    ValueKind kind = VALUE_KIND_REAL;
    double number = 0;
    // When set, the result is compared by its text and number is ignored.
    const char* text = nullptr;
    // When set, the run must have reported this error, and the value it leaves is not looked at.
    const char* report = nullptr;
    const char* thrown = nullptr; // the message of an exception raised instead
};

// Stands for any numeric result, whichever width the program worked in: an int32 6 and a double 6
// are both expected as Real(6).
Expected Real(double number)
{
    return {VALUE_KIND_REAL, number, nullptr, nullptr};
}
// Takes a number and not a true or false, because a bool's payload can be something else: not of a
// variable holding true leaves Bool(-2).
Expected Bool(double number)
{
    return {VALUE_KIND_BOOL, number, nullptr, nullptr};
}
Expected Text(const char* text)
{
    return {VALUE_KIND_STRING, 0, text, nullptr};
}
// The kind and number here are fillers, since Check returns before it would compare them.
Expected Reports(const char* report)
{
    return {VALUE_KIND_REAL, 0, nullptr, report};
}
Expected Throws(const char* message)
{
    return {VALUE_KIND_REAL, 0, nullptr, nullptr, message};
}

// One row of a table. The program is built along with the table and held by value, so a row can be
// run more than once, as ConvTable does.
struct Case
{
    const char* name;
    Assembler program;
    Expected expected;
};

// The string table the programs push from, by index.
enum StringIndex : uint32_t
{
    // The enumerators number the entries of g_Code.strings from 0, so a text added here needs its
    // entry at the same position in SetUp, and the other way round.
    kAb,
    kCd,
    kTrue,
    kTrueUpper,
    kAbc,
    kAbd,
    kTwo,
    kThree,
    kFour,
    // Names the null entry of the table, which is pushed as no text at all; kEmptyText names a
    // real text of length 0. The comparison tests depend on the two being distinct.
    kEmptyEntry,
    kAccented,
    kZed,
    kEmptyText,
};

// Gives each test the string table its programs push from, and one check that runs a program and
// compares what it leaves. Tests that need the raw result, such as a reference count or the sign
// of a zero, call RunCode themselves.
class VMArithmeticTest : public VMTest
{
  protected:
    void SetUp() override
    {
        VMTest::SetUp();
        // The order is that of StringIndex: kTwo is 6 and finds "2", kEmptyEntry is 9 and finds
        // the null pointer. The accented entry is one character of two bytes.
        g_Code.strings = {"ab", "cd", "true",  "TRUE",     "abc", "abd", "2",
                          "3",  "4",  nullptr, "\xC3\xA9", "z",   ""};
    }

    // Runs the program once and compares one outcome, tried in the order exception, report, value.
    // The first two return early, so a case that expects an error says nothing about the value
    // left behind.
    void Check(const Case& c)
    {
        SCOPED_TRACE(c.name);
        UnitValue result = RunCode(c.program);
        if (c.expected.thrown != nullptr)
        {
            EXPECT_EQ(ThrownMessage(), c.expected.thrown);
            // The exception and the error state outlive the run, so both are cleared here for the
            // next case of the same loop, which would otherwise meet them.
            JS_ClearException();
            Error_ResetState();
            return;
        }
        if (c.expected.report != nullptr)
        {
            // Copied before Reported is asked, so a failure prints the text as the run left it.
            const std::string reported = Error_LastText();
            EXPECT_TRUE(Reported(c.expected.report)) << reported;
            return;
        }
        // A value counts only if nothing was reported on the way; otherwise a refused operation
        // that happened to leave the right number would pass.
        EXPECT_STREQ(Error_LastText(), "");
        EXPECT_EQ(result.Kind(), c.expected.kind);
        // Text, NaN and number are told apart here. NaN equals nothing, itself included, so it
        // needs its own test. The last comparison is exact, with no epsilon, but takes -0.0 and
        // 0.0 as equal, which is why signs of zero are tested elsewhere.
        if (c.expected.text != nullptr)
            EXPECT_EQ(TextOf(result), c.expected.text);
        else if (std::isnan(c.expected.number))
            EXPECT_TRUE(std::isnan(result.real));
        else
            EXPECT_EQ(result.real, c.expected.number);
    }
};

// Short names that keep the tables readable. Op and Set take the right operand's type first and
// then the left's, the reverse of the pushing order: PushE(7).PushD(2).Op(OP_SUB, D, I) is int32 7
// minus double 2 and leaves 5.
constexpr uint32_t D = VM_TYPE_DOUBLE;
constexpr uint32_t I = VM_TYPE_INT32;
constexpr uint32_t L = VM_TYPE_INT64;
constexpr uint32_t B = VM_TYPE_BOOL;
constexpr uint32_t V = VM_TYPE_VARIABLE;
constexpr uint32_t S = VM_TYPE_STRING;
constexpr uint32_t F = VM_TYPE_FLOAT;

// Each row fixes both the number and the width it was computed in, since the pair of types decides
// the latter: INT32_MAX + 1 wraps to INT32_MIN as an int32 pair, while 2^40 + 1 is kept whole once
// one side is an int64.
TEST_F(VMArithmeticTest, ClassicArithmeticByPairOfTypes)
{
    // OP_REM leaves the whole quotient and OP_MOD the remainder: 7 and 2 give 3 by the first, -7
    // and 3 give -1 by the second. OP_REM truncates its operands, so 7.9 counts as 7 and a divisor
    // of 0.5 becomes 0 and is reported. OP_MOD takes 1e-11 for zero. An int32 shift count is taken
    // modulo 32, so 1 shifted left by 33 is 2. Shifting int32 -8 right by a double 1 gives -4,
    // which is then read as unsigned: 2^32 - 4 = 4294967292.
    const Case cases[] = {
        // 7 - 2 as int32 stays int32: adding an int32 1 reads it whole.
        {"int32 - int32", Assembler{}.PushE(7).PushE(2).Op(OP_SUB, I, I).PushE(1).Op(OP_ADD, I, I), Real(6)},
        {"int32 - double", Assembler{}.PushE(7).PushD(2).Op(OP_SUB, D, I), Real(5)},
        {"variable real - variable int32",
         Assembler{}.PushD(7).Conv(D, V).PushE(2).Conv(I, V).Op(OP_SUB, V, V), Real(5)},
        {"variable real + int32", Assembler{}.PushD(2.5).Conv(D, V).PushE(1).Op(OP_ADD, I, V), Real(3.5)},
        {"double * variable real", Assembler{}.PushD(3).PushD(1.5).Conv(D, V).Op(OP_MUL, V, D), Real(4.5)},
        {"int32 - variable real - double",
         Assembler{}.PushE(10).PushD(0.5).Conv(D, V).Op(OP_SUB, V, I).PushD(4).Op(OP_SUB, D, V), Real(5.5)},
        {"int32 wraps", Assembler{}.PushI(INT32_MAX).PushE(1).Op(OP_ADD, I, I), Real(INT32_MIN)},
        {"int64 + int32", Assembler{}.PushL(int64_t{1} << 40).PushE(1).Op(OP_ADD, I, L),
         Real(static_cast<double>((int64_t{1} << 40) + 1))},
        {"int32 mul", Assembler{}.PushE(-6).PushE(7).Op(OP_MUL, I, I), Real(-42)},
        {"double div by zero", Assembler{}.PushD(7).PushD(0).Op(OP_DIV, D, D),
         Real(std::numeric_limits<double>::infinity())},
        {"int32 div truncates", Assembler{}.PushE(-7).PushE(2).Op(OP_DIV, I, I), Real(-3)},
        {"int32 div by zero", Assembler{}.PushE(7).PushE(0).Op(OP_DIV, I, I),
         Reports("DoDiv :: Divide by zero")},
        {"int64 div by zero", Assembler{}.PushL(7).PushL(0).Op(OP_DIV, L, L),
         Reports("DoDiv :: Divide by zero")},
        {"int32 INT_MIN / -1", Assembler{}.PushI(INT32_MIN).PushE(-1).Op(OP_DIV, I, I), Real(INT32_MIN)},
        {"rem int32", Assembler{}.PushE(7).PushE(2).Op(OP_REM, I, I), Real(3)},
        {"rem double", Assembler{}.PushD(7.9).PushD(2).Op(OP_REM, D, D), Real(3)},
        {"rem by a half", Assembler{}.PushE(7).PushD(0.5).Op(OP_REM, D, I),
         Reports("DoRem :: Divide by zero")},
        {"mod sign of the left", Assembler{}.PushE(-7).PushE(3).Op(OP_MOD, I, I), Real(-1)},
        {"mod double", Assembler{}.PushD(7.5).PushD(2).Op(OP_MOD, D, D), Real(1.5)},
        {"mod int32 zero", Assembler{}.PushE(7).PushE(0).Op(OP_MOD, I, I),
         Reports("DoMod :: Divide by zero")},
        {"mod tiny double", Assembler{}.PushD(7).PushD(1e-11).Op(OP_MOD, D, D),
         Reports("DoMod :: Divide by zero")},
        {"and bools", Assembler{}.PushB(1).PushB(1).Op(OP_AND, B, B), Bool(1)},
        {"and bools only 1 counts", Assembler{}.PushB(2).PushB(3).Op(OP_AND, B, B), Bool(0)},
        {"xor bools", Assembler{}.PushB(2).PushB(0).Op(OP_XOR, B, B), Bool(1)},
        {"or bool with double", Assembler{}.PushB(1).PushD(6).Op(OP_OR, D, B), Real(7)},
        {"and doubles", Assembler{}.PushD(12.7).PushD(10).Op(OP_AND, D, D), Real(8)},
        {"shl int32", Assembler{}.PushE(1).PushE(33).Op(OP_SHL, I, I), Real(2)},
        {"shr -1", Assembler{}.PushE(-1).PushE(1).Op(OP_SHR, I, I), Real(-1)},
        {"shr -1 unsigned", Assembler{}.PushE(-1).PushE(1).Op(OP_SHR, I, I, 0x8000), Real(INT32_MAX)},
        {"shr int32 by a double", Assembler{}.PushE(-8).PushD(1).Op(OP_SHR, D, I), Real(4294967292.0)},
        {"bool + int32 is no pair", Assembler{}.PushB(1).PushE(1).Op(OP_ADD, I, B),
         Reports("DoAdd :: Execution Error")},
    };
    for (const Case& c : cases)
        Check(c);
}

// Covers the result of a join for each way its operands can be held, and the repeating of a text.
// Whether the left text is extended in place or copied must not show in the result.
TEST_F(VMArithmeticTest, StringsJoinAndRepeat)
{
    // For the shared text, "abcd" is duplicated and "ab" joined to the upper copy, giving
    // "abcdab"; the last join then puts the lower copy before it, so "abcdabcdab" comes out only
    // if that copy was left alone. Repeating needs the count on the left and the text on the
    // right; the other order is refused. INT32_MAX copies of a two-byte text are refused too.
    const Case cases[] = {
        {"join", Assembler{}.PushS(kAb).PushS(kCd).Op(OP_ADD, S, S), Text("abcd")},
        {"join an empty entry", Assembler{}.PushS(kEmptyEntry).PushS(kCd).Op(OP_ADD, S, S), Text("cd")},
        // A joined text is held by its entry alone, so the next join takes
        // the right text in place; a shared one is left as it is.
        {"join onto a joined text",
         Assembler{}.PushS(kAb).PushS(kCd).Op(OP_ADD, S, S).PushS(kAb).Op(OP_ADD, S, S), Text("abcdab")},
        {"join an empty entry onto a joined text",
         Assembler{}.PushS(kAb).PushS(kCd).Op(OP_ADD, S, S).PushS(kEmptyEntry).Op(OP_ADD, S, S),
         Text("abcd")},
        {"join a text to itself", Assembler{}.PushS(kAb).Dup(S).Op(OP_ADD, S, S), Text("abab")},
        {"join onto a shared joined text",
         Assembler{}
             .PushS(kAb)
             .PushS(kCd)
             .Op(OP_ADD, S, S)
             .Dup(S)
             .PushS(kAb)
             .Op(OP_ADD, S, S)
             .Op(OP_ADD, S, S),
         Text("abcdabcdab")},
        {"join onto a joined variable",
         Assembler{}.PushS(kAb).Conv(S, V).PushS(kCd).Op(OP_ADD, S, V).PushS(kAb).Conv(S, V).Op(OP_ADD, V, V),
         Text("abcdab")},
        {"count times text", Assembler{}.PushE(3).PushS(kAb).Op(OP_MUL, S, I), Text("ababab")},
        {"double count truncated", Assembler{}.PushD(2.9).PushS(kAb).Op(OP_MUL, S, D), Text("abab")},
        {"zero count", Assembler{}.PushE(0).PushS(kAb).Op(OP_MUL, S, I), Text("")},
        {"text times count", Assembler{}.PushS(kAb).PushE(3).Op(OP_MUL, I, S),
         Reports("DoMul :: Execution Error")},
        {"a count past the longest string", Assembler{}.PushI(INT32_MAX).PushS(kAb).Op(OP_MUL, S, I),
         Reports("DoMul :: Execution Error")},
        {"variable strings join", Assembler{}.PushS(kAb).Conv(S, V).PushS(kCd).Conv(S, V).Op(OP_ADD, V, V),
         Text("abcd")},
        {"string and number do not add", Assembler{}.PushS(kAb).PushE(1).Op(OP_ADD, I, S),
         Reports("DoAdd :: Execution Error")},
        {"variable string and number do not add",
         Assembler{}.PushS(kAb).Conv(S, V).PushE(1).Conv(I, V).Op(OP_ADD, V, V),
         Reports("DoAdd :: Execution Error")},
        {"join multi-byte characters", Assembler{}.PushS(kAccented).Conv(S, V).PushS(kZed).Op(OP_ADD, S, V),
         Text("\xC3\xA9z")},
        {"join an empty text onto a variable",
         Assembler{}.PushS(kCd).Conv(S, V).PushS(kEmptyText).Op(OP_ADD, S, V), Text("cd")},
        {"join a variable onto no text",
         Assembler{}.PushS(kEmptyEntry).PushS(kCd).Conv(S, V).Op(OP_ADD, V, S), Text("cd")},
    };
    for (const Case& c : cases)
        Check(c);
}

// The text alone cannot tell a sound in-place join from one that leaves a wrong count or length
// behind, so the string's own fields are read here.
TEST_F(VMArithmeticTest, JoiningInPlaceLeavesTheResultItsOnlyReference)
{
    UnitValue result =
        RunCode(Assembler{}.PushS(kAb).PushS(kCd).Op(OP_ADD, S, S).PushS(kAb).Op(OP_ADD, S, S));
    // An ASSERT and not an EXPECT, because the lines below read result.str, which is meaningful
    // only for a string.
    ASSERT_EQ(result.Kind(), VALUE_KIND_STRING);
    // One reference, held by result: the entries the program used up have given back theirs. A
    // higher count would mean a text that is not freed, or one that later joins must copy.
    EXPECT_EQ(result.str->refCount, 1);
    // The stored length has to follow the join, "abcd" and "ab" making 6 bytes.
    EXPECT_EQ(result.str->length, 6);
    EXPECT_STREQ(result.str->text, "abcdab");
}

TEST_F(VMArithmeticTest, JoiningAHeldTextLeavesItAsItIs)
{
    // A text that a variable holds too is copied, on either side and joined
    // with itself; the variable keeps its text and its one reference.
    s_held = {UnitValue("held")};
    // The three programs are named locals because the table below refers to them and does not copy
    // them; they must live as long as the table.
    Assembler left;
    Assembler right;
    Assembler both;
    // Each program puts the held text in another place: as the left operand, as the right one, and
    // as both. In the last, the two stack entries and s_held share one string, so extending it in
    // place would change the operand being read as well as the variable.
    PushHeld(left, 0).PushS(kAb).Op(OP_ADD, S, V);
    PushHeld(right.PushS(kAb), 0).Op(OP_ADD, V, S);
    PushHeld(PushHeld(both, 0), 0).Op(OP_ADD, V, V);
    const struct
    {
        const char* name;
        const Assembler& program;
        const char* joined;
    } cases[] = {
        {"on the left", left, "heldab"},
        {"on the right", right, "abheld"},
        {"on both sides", both, "heldheld"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UnitValue result = RunCode(c.program);
        EXPECT_EQ(TextOf(result), c.joined);
        // The result owns a string of its own, apart from the one in s_held.
        EXPECT_EQ(result.str->refCount, 1);
        EXPECT_EQ(TextOf(s_held[0]), "held");
        // Back to one reference: the shares taken by pushing the held text were released, both of
        // them in the case that pushes it twice.
        EXPECT_EQ(s_held[0].str->refCount, 1);
    }
}

// The wording differs from one instruction to the next, down to spaces and colons, and is kept as
// it is. A change that makes the handlers share one message would show up here.
TEST_F(VMArithmeticTest, RefusedOperandsNameTheHandlerAndTheSide)
{
    // A digit between the colons tells the side of a variable operand: and with a text on the
    // right reports :1:, xor with one on the left :2:. Typed strings give no digit, nor does sub.
    // For div, a variable string on the left counts as a pair it does not handle and gives the
    // plain Execution Error.
    const Case cases[] = {
        {"typed string divided", Assembler{}.PushE(1).PushS(kAb).Op(OP_DIV, S, I),
         Reports("DoDiv :: Execution Engine - Cannot operate on string type")},
        {"variable string on the right of and", Assembler{}.PushE(1).PushS(kAb).Conv(S, V).Op(OP_AND, V, I),
         Reports("DoAnd :1: Execution Engine - Cannot operate on string type")},
        {"variable string on the left of xor", Assembler{}.PushS(kAb).Conv(S, V).PushE(1).Op(OP_XOR, I, V),
         Reports("DoXor :2: Execution Engine - Cannot operate on string type")},
        {"any string of sub", Assembler{}.PushS(kAb).Conv(S, V).PushE(1).Op(OP_SUB, I, V),
         Reports("DoSub :: Execution Engine - Cannot operate on string type")},
        {"a left variable string of div is a pair",
         Assembler{}.PushS(kAb).Conv(S, V).PushE(1).Op(OP_DIV, I, V), Reports("DoDiv :: Execution Error")},
        {"sub pair", Assembler{}.PushB(1).PushE(1).Op(OP_SUB, I, B), Reports("DoSub:: Execution Error")},
        {"typed string negated", Assembler{}.PushS(kAb).Unary(OP_NEG, S),
         Reports("DoNeg :: Execution Engine - Cannot operate on string type")},
        {"variable string complemented", Assembler{}.PushS(kAb).Conv(S, V).Unary(OP_NOT, V),
         Reports("DoNot :: Execution Engine - Cannot operate on string type")},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(VMArithmeticTest, NegAndNot)
{
    // A bool entry is negated logically, so 5 becomes 0 and 0 becomes 1. A bool inside a variable
    // is complemented bit by bit and keeps its kind: true is 1, and its complement is -2. A double
    // is truncated first, 5.7 to 5, which gives -6.
    const Case cases[] = {
        {"neg int32", Assembler{}.PushE(5).Unary(OP_NEG, I), Real(-5)},
        {"neg int64", Assembler{}.PushL(5).Unary(OP_NEG, L), Real(-5)},
        {"not bool 5", Assembler{}.PushB(5).Unary(OP_NOT, B), Bool(0)},
        {"not bool 0", Assembler{}.PushB(0).Unary(OP_NOT, B), Bool(1)},
        {"not double", Assembler{}.PushD(5.7).Unary(OP_NOT, D), Real(-6)},
        {"not int32", Assembler{}.PushE(0).Unary(OP_NOT, I), Real(-1)},
        {"not a variable true", Assembler{}.PushB(1).Conv(B, V).Unary(OP_NOT, V), Bool(-2)},
        {"neg a variable bool", Assembler{}.PushB(1).Conv(B, V).Unary(OP_NEG, V), Bool(-1)},
    };
    for (const Case& c : cases)
        Check(c);
    // Run apart from the table, because Check compares with == and would accept 0.0 for the
    // expected -0.0.
    UnitValue zero = RunCode(Assembler{}.PushD(0).Unary(OP_NEG, D));
    EXPECT_TRUE(std::signbit(zero.real));
}

// ---- the bitwise instructions, neg and not by operand kind ----

// An operand as the instructions meet it: a typed entry, or a whole value
// (an undefined one held by test_held's value 0).
struct Operand
{
    // The type the instruction is given for this operand. It must match what push leaves on the
    // stack: V for a whole value, the entry's own type otherwise.
    uint32_t type;
    // Appends the operand to a program and returns that same program, so that the instruction can
    // be chained onto the call.
    std::function<Assembler&(Assembler&)> push;
};

// The Whole helpers push a typed entry and convert it to a variable, so the instruction has to
// find the kind in the value and not in its type operand.
Operand WholeReal(double value)
{
    return {V, [value](Assembler& a) -> Assembler& { return a.PushD(value).Conv(D, V); }};
}
Operand WholeBool(int32_t value)
{
    return {V, [value](Assembler& a) -> Assembler& { return a.PushB(value).Conv(B, V); }};
}
Operand WholeInt64(int64_t value)
{
    return {V, [value](Assembler& a) -> Assembler& { return a.PushL(value).Conv(L, V); }};
}
Operand Int32(int32_t value)
{
    return {I, [value](Assembler& a) -> Assembler& { return a.PushI(value); }};
}
Operand Double(double value)
{
    return {D, [value](Assembler& a) -> Assembler& { return a.PushD(value); }};
}
Operand Float(float value)
{
    return {F, [value](Assembler& a) -> Assembler& { return a.PushF(value); }};
}
Operand BoolEntry(int32_t value)
{
    return {B, [value](Assembler& a) -> Assembler& { return a.PushB(value); }};
}
Operand Int64(int64_t value)
{
    return {L, [value](Assembler& a) -> Assembler& { return a.PushL(value); }};
}
// PushS takes an index into the string table, so this operand and the next are "ab" only under a
// fixture whose SetUp has filled that table.
const Operand kTypedText{S, [](Assembler& a) -> Assembler& { return a.PushS(kAb); }};
const Operand kWholeText{V, [](Assembler& a) -> Assembler& { return a.PushS(kAb).Conv(S, V); }};
// Reads whatever s_held holds at position 0, so a test that uses it must put an undefined value
// there before running a program.
const Operand kUndefined{V, [](Assembler& a) -> Assembler& { return PushHeld(a, 0); }};

// What an instruction leaves: an entry of a type (a number's converted to a
// whole value after it, so that its width shows) holding a value of a kind
// with these bits, or a report.
struct Leaves
{
    // The type of the entry the instruction leaves. The test converts from this type, so a wrong
    // one here would misread the entry.
    uint32_t type;
    ValueKind kind;
    // Compared bit by bit and not by ==, so -0.0 and 0.0 are different expectations.
    double bits;
    const char* report = nullptr;
};

// Expects a whole value. The kind defaults to a real; rows where a bool operand passes its kind on
// name it.
Leaves Whole(double bits, ValueKind kind = VALUE_KIND_REAL)
{
    return {V, kind, bits};
}
Leaves Typed(uint32_t type, double bits)
{
    // Only a bool entry keeps the bool kind; the number types end up as reals after the conversion
    // that the test adds.
    return {type, type == B ? VALUE_KIND_BOOL : VALUE_KIND_REAL, bits};
}
// The type is V so that the test appends no conversion after an instruction that is expected to
// fail.
Leaves Refused(const char* report)
{
    return {V, VALUE_KIND_REAL, 0, report};
}

// One instruction with its operands and what it leaves. For neg and not the single operand is in
// left.
struct KindCase
{
    const char* name;
    uint32_t opcode;
    Operand left;
    std::optional<Operand> right; // none for neg and not
    Leaves leaves;
    // Extra bits handed to Op as its last argument, such as the unsigned shift or the object-model
    // form; 0 asks for the classic signed form.
    uint32_t field = 0;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// 2^63: INT64_MIN's magnitude, and INT64_MAX rounded to a double.
constexpr double kTwoTo63 = 9223372036854775808.0;
// Makes a right shift fill with zeros: int32 -1 shifted by 1 is INT32_MAX with it and -1 without
// it.
constexpr uint32_t kUnsigned = 0x8000;
constexpr uint32_t kObjectModel = 1u << 8;

// Runs each row with the fast forms off and then on, against the same expected bits, so a shortcut
// that differs from the general handler in width, rounding, kind or report fails under one of the
// two settings. The rows favour the places where such paths drift apart: NaN and infinities,
// values past 2^32, negative or huge shift counts, and the sign of zero.
TEST_F(VMArithmeticTest, BitwiseNegAndNotByOperandKindAlikeWithTheFastFormsOnOrOff)
{
    // kUndefined pushes this value, so it must be in place before the first program runs.
    s_held = {UnitValue(ScriptValue::Undefined())};
    // NaN, infinities and values out of range truncate to INT64_MIN, so a count of 1e300 has low
    // bits 0 and leaves 5 as it is. Counts wrap at the width of the left operand: an int32 by -1
    // shifts by 31, a whole real by 63, and 1024 shifted right by -60 goes by 4 to 64. A whole
    // real -8 shifted right by 1 is -4 read as unsigned, 2^64 - 4; with zeros shifted in it is
    // 2^63 - 4, which rounds to 2^63. Float 3e9 truncates to INT32_MIN, whose complement
    // 2147483647 rounds to 2147483648 as a float.
    const KindCase cases[] = {
        {"whole real and int32", OP_AND, WholeReal(12.7), Int32(10), Whole(8)},
        {"whole bool and whole real keep the bool", OP_AND, WholeBool(1), WholeReal(3),
         Whole(1, VALUE_KIND_BOOL)},
        {"int32 and whole bool keep the bool", OP_AND, Int32(7), WholeBool(1), Whole(1, VALUE_KIND_BOOL)},
        {"NaN truncates to the indefinite", OP_AND, Double(kNaN), WholeReal(-1), Whole(-kTwoTo63)},
        {"infinity truncates to the indefinite", OP_AND, Double(kInfinity), Int32(-1), Typed(D, -kTwoTo63)},
        {"past 2^32", OP_AND, WholeReal(4294967297.0), WholeReal(3), Whole(1)},
        {"int32 pair", OP_AND, Int32(-6), Int32(15), Typed(I, 10)},
        {"bool pair: only 1 counts", OP_AND, BoolEntry(2), BoolEntry(1), Typed(B, 0)},
        {"bool with double", OP_AND, BoolEntry(1), Double(3.9), Typed(D, 1)},
        {"bool with int32", OP_AND, BoolEntry(1), Int32(1), Refused("DoAnd :: Execution Error")},
        {"float and int32", OP_AND, Float(6.5f), Int32(3), Typed(D, 2)},
        {"whole int64 and int32", OP_AND, WholeInt64(-2), Int32(7), Whole(6)},
        {"int64 and whole real", OP_AND, Int64((int64_t{1} << 40) + 3), WholeReal(7), Whole(3)},
        {"whole text on the right", OP_AND, Int32(1), kWholeText,
         Refused("DoAnd :1: Execution Engine - Cannot operate on string type")},
        {"undefined on the left", OP_AND, kUndefined, Int32(1), Refused("DoAnd :2: undefined value")},
        {"object-model and", OP_AND, Int32(6), Int32(3), Whole(2), kObjectModel},
        {"a zero's sign is not kept", OP_OR, WholeReal(-0.0), WholeReal(0.5), Whole(0)},
        {"int32 or whole real past 2^31", OP_OR, Int32(1), WholeReal(2147483648.0), Whole(2147483649.0)},
        {"bool pair: neither is 1", OP_OR, BoolEntry(0), BoolEntry(5), Typed(B, 0)},
        {"negative double truncates", OP_OR, Double(-1.5), Int32(0), Typed(D, -1)},
        {"typed text", OP_OR, Int32(1), kTypedText,
         Refused("DoOr :: Execution Engine - Cannot operate on string type")},
        {"whole reals", OP_XOR, WholeReal(255), WholeReal(15), Whole(240)},
        {"bool pair: both non-zero", OP_XOR, BoolEntry(2), BoolEntry(3), Typed(B, 0)},
        {"bool pair: one non-zero", OP_XOR, BoolEntry(2), BoolEntry(0), Typed(B, 1)},
        {"int32 pair to the largest", OP_XOR, Int32(-1), Int32(INT32_MIN), Typed(I, INT32_MAX)},
        {"minus infinity", OP_XOR, Int32(5), Double(-kInfinity), Typed(D, -kTwoTo63)},
        {"int32 by a whole count wraps as int32", OP_SHL, Int32(1), WholeReal(31), Whole(INT32_MIN)},
        {"int32 by a whole count past 31", OP_SHL, Int32(1), WholeReal(33), Whole(2)},
        {"int32 pair by a negative count", OP_SHL, Int32(3), Int32(-1), Typed(I, INT32_MIN)},
        {"whole real past 2^32", OP_SHL, WholeReal(3), Int32(40), Whole(3298534883328.0)},
        {"int32 by a count past 2^63", OP_SHL, Int32(5), WholeReal(1e300), Whole(5)},
        {"whole real by a negative count", OP_SHL, WholeReal(1), WholeReal(-1), Whole(-kTwoTo63)},
        {"double truncated", OP_SHL, Double(2.9), Int32(1), Typed(D, 4)},
        {"NaN shifted out", OP_SHL, WholeReal(kNaN), Int32(1), Whole(0)},
        {"bool shifted", OP_SHL, BoolEntry(1), Int32(1), Refused("DoShl :: Execution Error")},
        {"text count", OP_SHL, Int32(1), kWholeText,
         Refused("DoShl :: Execution Engine - Cannot operate on string type")},
        {"undefined count", OP_SHL, Int32(1), kUndefined, Refused("DoShl :: undefined value")},
        {"int32 pair", OP_SHR, Int32(-1), Int32(1), Typed(I, -1)},
        {"int32 pair, unsigned", OP_SHR, Int32(-1), Int32(1), Typed(I, INT32_MAX), kUnsigned},
        {"int32 by a whole count", OP_SHR, Int32(-8), WholeReal(1), Whole(4294967292.0)},
        {"int32 by a whole count, unsigned", OP_SHR, Int32(-8), WholeReal(1), Whole(2147483644.0), kUnsigned},
        {"negative whole real", OP_SHR, WholeReal(-8), Int32(1), Whole(18446744073709551612.0)},
        {"negative whole real, unsigned", OP_SHR, WholeReal(-8), Int32(1), Whole(kTwoTo63), kUnsigned},
        {"whole real past 2^32", OP_SHR, WholeReal(17179869184.0), Int32(33), Whole(2)},
        {"by a negative count", OP_SHR, WholeReal(1024), Int32(-60), Whole(64)},
        {"infinity", OP_SHR, Double(kInfinity), Int32(0), Typed(D, kTwoTo63)},
        {"whole bool keeps its kind", OP_SHR, WholeBool(1), Int32(0), Whole(1, VALUE_KIND_BOOL)},
        {"int64 pair", OP_SHR, Int64(-8), Int32(1), Typed(L, -4)},
        {"float past 2^32", OP_SHR, Float(8589934592.0f), Int32(1), Typed(D, 4294967296.0)},
        {"whole real", OP_NEG, WholeReal(2.5), std::nullopt, Whole(-2.5)},
        {"whole zero", OP_NEG, WholeReal(0), std::nullopt, Whole(-0.0)},
        {"whole NaN", OP_NEG, WholeReal(kNaN), std::nullopt, Whole(-kNaN)},
        {"whole bool", OP_NEG, WholeBool(1), std::nullopt, Whole(-1, VALUE_KIND_BOOL)},
        {"double zero", OP_NEG, Double(0), std::nullopt, Typed(D, -0.0)},
        {"double infinity", OP_NEG, Double(kInfinity), std::nullopt, Typed(D, -kInfinity)},
        {"int32 wraps", OP_NEG, Int32(INT32_MIN), std::nullopt, Typed(I, INT32_MIN)},
        {"bool entry", OP_NEG, BoolEntry(1), std::nullopt, Typed(B, -1)},
        {"int64", OP_NEG, Int64(5), std::nullopt, Typed(L, -5)},
        {"float minus zero", OP_NEG, Float(-0.0f), std::nullopt, Typed(F, 0.0)},
        {"typed text", OP_NEG, kTypedText, std::nullopt,
         Refused("DoNeg :: Execution Engine - Cannot operate on string type")},
        {"whole text", OP_NEG, kWholeText, std::nullopt,
         Refused("DoNeg :1: Execution Engine - Cannot operate on string type")},
        {"undefined", OP_NEG, kUndefined, std::nullopt, Refused("DoNeg :1: undefined value")},
        {"whole real", OP_NOT, WholeReal(5.7), std::nullopt, Whole(-6)},
        {"whole minus zero", OP_NOT, WholeReal(-0.0), std::nullopt, Whole(-1)},
        {"whole NaN", OP_NOT, WholeReal(kNaN), std::nullopt, Whole(kTwoTo63)},
        {"whole real past 2^32", OP_NOT, WholeReal(1099511627776.0), std::nullopt, Whole(-1099511627777.0)},
        {"whole bool", OP_NOT, WholeBool(1), std::nullopt, Whole(-2, VALUE_KIND_BOOL)},
        {"double minus infinity", OP_NOT, Double(-kInfinity), std::nullopt, Typed(D, kTwoTo63)},
        {"int32", OP_NOT, Int32(0), std::nullopt, Typed(I, -1)},
        {"bool entry 5", OP_NOT, BoolEntry(5), std::nullopt, Typed(B, 0)},
        {"bool entry 0", OP_NOT, BoolEntry(0), std::nullopt, Typed(B, 1)},
        {"int64", OP_NOT, Int64(0), std::nullopt, Typed(L, -1)},
        {"float truncated", OP_NOT, Float(2.5f), std::nullopt, Typed(F, -3)},
        {"float past 2^31 truncates as an int32", OP_NOT, Float(3e9f), std::nullopt, Typed(F, 2147483648.0)},
        {"typed text", OP_NOT, kTypedText, std::nullopt,
         Refused("DoNot :: Execution Engine - Cannot operate on string type")},
        {"undefined", OP_NOT, kUndefined, std::nullopt, Refused("DoNot :: Malformed variable")},
        {"object-model bitwise not", OP_NOT, Int32(5), std::nullopt, Whole(-6), 2u << 8},
    };
    // g_VM is shared by the whole program, so the setting is put back after the loops. The checks
    // in between are EXPECTs, which carry on after a failure, so the restoring line is still
    // reached.
    const bool savedForms = g_VM.fastForms;
    for (const KindCase& c : cases)
        for (const bool forms : {false, true})
        {
            // The names repeat between instructions and each row runs twice, so the setting is
            // added to tell the two runs apart.
            SCOPED_TRACE(std::string(c.name) + (forms ? ", forms on" : ", forms off"));
            g_VM.fastForms = forms;
            // A new program for each run; the operands append to it, so reusing one would run the
            // earlier instructions again.
            Assembler program;
            c.left.push(program);
            // The right operand goes on top of the left one, and its type comes first in Op.
            // Without a right operand the left type fills both places.
            if (c.right)
                c.right->push(program).Op(c.opcode, c.right->type, c.left.type, c.field);
            else
                program.Op(c.opcode, c.left.type, c.left.type, c.field);
            // A typed number is turned into a whole value so that it can be read back as a double.
            // It also proves the width, since a conversion from the wrong type would read other
            // bits. Whole values and bools are left as they are.
            if (c.leaves.type == I || c.leaves.type == D || c.leaves.type == L || c.leaves.type == F)
                program.Conv(c.leaves.type, V);
            const UnitValue result = RunCode(program);
            if (c.leaves.report != nullptr)
            {
                const std::string reported = Error_LastText();
                EXPECT_TRUE(Reported(c.leaves.report)) << reported;
                // An expected report ends this run; the value left by a refused instruction is not
                // checked.
                continue;
            }
            EXPECT_STREQ(Error_LastText(), "");
            EXPECT_EQ(result.Kind(), c.leaves.kind);
            // Bits and not ==, because == would let 0.0 pass for -0.0 and would fail for a correct
            // NaN. It also pins that neg flips the sign bit of a NaN.
            EXPECT_EQ(std::bit_cast<uint64_t>(result.real), std::bit_cast<uint64_t>(c.leaves.bits));
        }
    g_VM.fastForms = savedForms;
}

TEST_F(VMArithmeticTest, ConvTable)
{
    // A double becomes true only above one half: 0.5 gives 0 and 0.6 gives 1. The text "true" is
    // matched with its case, so "TRUE" gives 0. A text without a number converts to 0 with no
    // report. From int64 to int32 the low 32 bits are kept, so 2^32 + 5 becomes 5.
    const Case cases[] = {
        {"double 0.5 to bool", Assembler{}.PushD(0.5).Conv(D, B), Bool(0)},
        {"double 0.6 to bool", Assembler{}.PushD(0.6).Conv(D, B), Bool(1)},
        {"\"true\" to bool", Assembler{}.PushS(kTrue).Conv(S, B), Bool(1)},
        {"\"TRUE\" to bool", Assembler{}.PushS(kTrueUpper).Conv(S, B), Bool(0)},
        {"int32 7 to a variable", Assembler{}.PushE(7).Conv(I, V), Real(7)},
        {"double 2.5 to a string", Assembler{}.PushD(2.5).Conv(D, S), Text("2.5")},
        {"int64 to a string", Assembler{}.PushL(-12).Conv(L, S), Text("-12")},
        {"bool to a string", Assembler{}.PushB(1).Conv(B, S), Text("true")},
        {"string to double", Assembler{}.PushS(kTwo).Conv(S, D), Real(2)},
        {"string without a number to int32", Assembler{}.PushS(kAb).Conv(S, I), Real(0)},
        {"double to int32 truncates", Assembler{}.PushD(-2.7).Conv(D, I), Real(-2)},
        {"int64 to int32 keeps the low bits", Assembler{}.PushL((int64_t{1} << 32) + 5).Conv(L, I), Real(5)},
        {"bool to a variable", Assembler{}.PushB(1).Conv(B, V), Bool(1)},
        {"variable string to bool", Assembler{}.PushS(kTrue).Conv(S, V).Conv(V, B), Bool(1)},
        {"variable real to a string", Assembler{}.PushD(2).Conv(D, V).Conv(V, S), Text("2")},
        {"to no type", Assembler{}.PushE(1).Conv(I, VM_TYPE_DELETE), Reports("DoConv :: Execution Error")},
        // Stored flags: a whole bool is true when its payload is not 0 (not
        // of a variable holding true leaves -2), and a variable stays itself.
        {"variable true to bool", Assembler{}.PushB(1).Conv(B, V).Conv(V, B), Bool(1)},
        {"variable false to bool", Assembler{}.PushB(0).Conv(B, V).Conv(V, B), Bool(0)},
        {"variable not-true to bool", Assembler{}.PushB(1).Conv(B, V).Unary(OP_NOT, V).Conv(V, B), Bool(1)},
        {"variable bool to a variable", Assembler{}.PushB(1).Conv(B, V).Conv(V, V), Bool(1)},
        {"variable bool to double", Assembler{}.PushB(1).Conv(B, V).Conv(V, D), Real(1)},
        {"variable made of an int32 to bool", Assembler{}.PushE(3).Conv(I, V).Conv(V, B), Bool(1)},
    };
    // Saved for the same reason as in the bitwise test: the setting is global and must not carry
    // over into the tests that follow.
    const bool savedForms = g_VM.fastForms;
    for (const bool forms : {false, true})
    {
        // The whole table is run under each setting with the same expectations, as the fast forms
        // may change the speed of a conversion but not its result.
        g_VM.fastForms = forms;
        for (const Case& c : cases)
            Check(c);
    }
    g_VM.fastForms = savedForms;
}

// The kinds 1 to 6 are less, less or equal, equal, not equal, greater or equal, and greater, in
// that order. Numbers are compared within an epsilon, which is why 0.1 + 0.2 equals 0.3 here.
TEST_F(VMArithmeticTest, ClassicComparisons)
{
    // Takes the operands by value and appends the comparison to that copy. The right type comes
    // before the left, as with Op.
    const auto compare = [](Assembler operands, uint32_t kind, uint32_t rightType, uint32_t leftType)
    { return operands.Set(kind, rightType, leftType); };
    // An undefined operand is given by its type alone, with nothing pushed for it, so those rows
    // push one value or none. A text against a number is unequal and not an error, even "2"
    // against 2. Bool 2 against 1.5 differs by 0.5, which is 0 as a whole number, so 2 does not
    // count as greater. NaN is unequal to itself.
    const Case cases[] = {
        {"1 < 2", compare(Assembler{}.PushE(1).PushE(2), 1, I, I), Bool(1)},
        {"2 <= 2", compare(Assembler{}.PushE(2).PushE(2), 2, I, I), Bool(1)},
        {"0.1 + 0.2 == 0.3", compare(Assembler{}.PushD(0.1).PushD(0.2).Op(OP_ADD, D, D).PushD(0.3), 3, D, D),
         Bool(1)},
        {"1 != 1.0", compare(Assembler{}.PushE(1).PushD(1), 4, D, I), Bool(0)},
        {"3 >= 4", compare(Assembler{}.PushL(3).PushL(4), 5, L, L), Bool(0)},
        {"3 > 2.5", compare(Assembler{}.PushE(3).PushD(2.5), 6, D, I), Bool(1)},
        {"\"abc\" < \"abd\"", compare(Assembler{}.PushS(kAbc).PushS(kAbd), 1, S, S), Bool(1)},
        {"null equals empty", compare(Assembler{}.PushS(kEmptyEntry).PushS(kEmptyEntry), 3, S, S), Bool(1)},
        {"string == number", compare(Assembler{}.PushS(kTwo).PushE(2), 3, I, S), Bool(0)},
        {"string != number", compare(Assembler{}.PushS(kTwo).PushE(2), 4, I, S), Bool(1)},
        {"variable real < int32", compare(Assembler{}.PushD(1.5).Conv(D, V).PushE(2), 1, I, V), Bool(1)},
        {"int32 == variable real", compare(Assembler{}.PushE(2).PushD(2).Conv(D, V), 3, V, I), Bool(1)},
        {"variable string is no number", compare(Assembler{}.PushS(kTwo).Conv(S, V).PushE(2), 3, I, V),
         Bool(0)},
        {"NaN == NaN", compare(Assembler{}.PushD(NAN).PushD(NAN), 3, D, D), Bool(0)},
        {"NaN != NaN", compare(Assembler{}.PushD(NAN).PushD(NAN), 4, D, D), Bool(1)},
        {"undefined == undefined", Assembler{}.Set(3, VM_TYPE_UNDEFINED, VM_TYPE_UNDEFINED), Bool(1)},
        {"1 != undefined", compare(Assembler{}.PushE(1), 4, VM_TYPE_UNDEFINED, I), Bool(1)},
        {"1 == undefined", compare(Assembler{}.PushE(1), 3, VM_TYPE_UNDEFINED, I), Bool(0)},
        // A bool against a string: the string counts as 1 when it has a holder.
        {"true == a string", compare(Assembler{}.PushB(1).PushS(kTwo), 3, S, B), Bool(1)},
        {"no string < true", compare(Assembler{}.PushS(kEmptyEntry).PushB(1), 1, B, S), Bool(1)},
        {"bool 2 > double 1.5 by the whole difference", compare(Assembler{}.PushB(2).PushD(1.5), 6, D, B),
         Bool(0)},
    };
    for (const Case& c : cases)
        Check(c);
    // Within a larger epsilon 1 and 1.05 are equal.
    Math_SetEpsilon(0.1);
    // The difference is 0.05, inside the new epsilon of 0.1. This stands after the loop because
    // the rows above rely on the smaller one.
    Check({"1 == 1.05 within 0.1", compare(Assembler{}.PushE(1).PushD(1.05), 3, D, I), Bool(1)});
}

// Besides the order of texts, this pins that the way a text is held, as an entry or in a variable,
// makes no difference to the answer, and that comparing releases the references it took.
TEST_F(VMArithmeticTest, TextsAreComparedAsEntriesOrWholeValuesAndLetGo)
{
    // Texts as string entries, as whole values and one of each, compared by
    // each kind (1 to 6) in turn: the answers as the order of their bytes
    // says, a missing text against a present one the greater on the left;
    // and a held text compared with itself keeps no reference after.
    const auto push = [](Assembler& a, uint32_t text, bool whole) -> Assembler&
    { return whole ? a.PushS(text).Conv(S, V) : a.PushS(text); };
    struct Pair
    {
        const char* name;
        // Indices into the string table, not texts; kEmptyEntry here means no text.
        uint32_t left, right;
        bool leftWhole, rightWhole;
        // Six digits, the one at position kind - 1 being the answer for that kind. Less on the
        // left reads "110100", equal "011010" and greater "000111".
        const char* truths; // kinds 1 to 6
    };
    // A missing text against "ab" answers "000111" from either side, so swapping the operands does
    // not swap the answer as it does for two present texts. Missing against empty is equal.
    const Pair pairs[] = {
        {"an entry under a whole value", kAbc, kAbd, false, true, "110100"},
        {"two whole values", kAbd, kAbc, true, true, "000111"},
        {"a whole value under an entry of the same text", kAbc, kAbc, true, false, "011010"},
        {"no text under a text", kEmptyEntry, kAb, true, false, "000111"},
        {"a text under no text", kAb, kEmptyEntry, true, false, "000111"},
        {"an empty text under no text", kEmptyText, kEmptyEntry, false, false, "011010"},
        {"a text under its longer text", kAb, kAbc, false, false, "110100"},
        // Bytes order as unsigned: a multi-byte character is above any
        // one-byte one.
        {"a two-byte character under a one-byte one", kAccented, kZed, true, false, "000111"},
    };
    for (const Pair& pair : pairs)
        for (uint32_t kind = 1; kind <= 6; ++kind)
        {
            Assembler program;
            // The inner call appends the left text and the outer one the right, and the types
            // given to Set have to follow the same flags: V for a text converted to a variable, S
            // for a plain entry.
            push(push(program, pair.left, pair.leftWhole), pair.right, pair.rightWhole)
                .Set(kind, pair.rightWhole ? V : S, pair.leftWhole ? V : S);
            Check({pair.name, program, Bool(pair.truths[kind - 1] == '1')});
        }
    // The empty text of a join is a text, below every other; an empty entry
    // of the string table is pushed as no text.
    Check({"a joined empty text under a text",
           Assembler{}.PushS(kEmptyText).PushS(kEmptyText).Op(OP_ADD, S, S).PushS(kAb).Set(1, S, S),
           Bool(1)});
    s_held = {UnitValue("text")};
    Assembler same;
    // Both operands are the same string, so it has three references while the comparison runs.
    PushHeld(PushHeld(same, 0), 0).Set(3, V, V);
    Check({"a held text compared with itself", same, Bool(1)});
    // A count above 1 would mean that the comparison kept a share of one of its operands.
    EXPECT_EQ(s_held[0].str->refCount, 1);
}

// The same opcodes with the extra field set follow script rules: values are converted to fit the
// operator, and a refused operand raises an exception in place of an error report.
TEST_F(VMArithmeticTest, ObjectModelForms)
{
    const uint32_t om = 1u << 8;
    // The field chooses between forms of one opcode. Add with 1 in its upper byte joins, so 1 and
    // "2" make "12"; with 2 there it adds numbers, so "3" and "4" make 7. For not, 1 is the
    // logical and 2 the bitwise form. Set uses kinds from 7 up: 12 converts before comparing, so
    // "2" equals 2, while 14 does not and answers false. Int32 -8 shifted right by 1 with zeros
    // filled in is 2147483644.
    const Case cases[] = {
        {"1 + \"2\"", Assembler{}.PushE(1).PushS(kTwo).Op(OP_ADD, S, I, om), Text("12")},
        {"\"3\" * \"4\"", Assembler{}.PushS(kThree).PushS(kFour).Op(OP_MUL, S, S, om), Real(12)},
        {"numeric add of strings", Assembler{}.PushS(kThree).PushS(kFour).Op(OP_ADD, S, S, 2u << 8), Real(7)},
        {"-7 >> 1 unsigned", Assembler{}.PushE(-8).PushE(1).Op(OP_SHR, I, I, om | 0x8000),
         Real(2147483644.0)},
        {"5 % 3", Assembler{}.PushD(5.5).PushE(3).Op(OP_MOD, I, D, om), Real(2.5)},
        {"unary minus", Assembler{}.PushS(kTwo).Unary(OP_NEG, S, 1), Real(-2)},
        {"logical not", Assembler{}.PushS(kAb).Unary(OP_NOT, S, 1), Bool(0)},
        {"bitwise not", Assembler{}.PushE(5).Unary(OP_NOT, I, 2), Real(-6)},
        {"to boolean", Assembler{}.PushS(kEmptyEntry).Conv(S, B, 0x100), Bool(0)},
        {"to number", Assembler{}.PushS(kFour).Conv(S, D, 0x200), Real(4)},
        {"2 < 3", Assembler{}.PushE(2).PushE(3).Set(7, I, I), Bool(1)},
        {"\"2\" == 2", Assembler{}.PushS(kTwo).PushE(2).Set(12, I, S), Bool(1)},
        {"\"2\" === 2", Assembler{}.PushS(kTwo).PushE(2).Set(14, I, S), Bool(0)},
        {"NaN <= 1", Assembler{}.PushD(NAN).PushE(1).Set(9, I, D), Bool(0)},
        {"undefined != null",
         Assembler{}.PushD(0).Conv(D, V).Popz(V).PushE(0).Set(13, VM_TYPE_UNDEFINED, VM_TYPE_UNDEFINED),
         Bool(0)},
        {"in needs an object", Assembler{}.PushS(kAb).PushE(1).Set(11, I, S),
         Throws("right-hand side of in operator must be an object")},

    };
    for (const Case& c : cases)
        Check(c);
}

} // namespace

namespace
{

// Needs no program and so no fixture: it calls the two remainder functions directly and holds them
// to std::fmod.
TEST(VMRealRemainderTest, EqualsTheLibraryRemainderBitForBit)
{
    // Whole operands take the integer remainder; it must be fmod's own
    // result, the sign of a zero included, and every other pair fmod's.
    const double kInf = std::numeric_limits<double>::infinity();
    // Signs are varied on both sides because the result takes the sign of the left operand, -6 by
    // 3 giving -0.0. 9007199254740993 is 2^53 + 1, which a double rounds to 2^53. The last pair is
    // 65537 * 74 + 65536, so its remainder is 65536, one below the divisor, and a quotient rounded
    // up to 75 would give -1.
    const double kPairs[][2] = {{7, 3},
                                {-7, 3},
                                {7, -3},
                                {-6, 3},
                                {6, -3},
                                {-0.0, 5},
                                {0, -5},
                                {7.5, 2},
                                {-7.5, 2},
                                {9, -2.5},
                                {1e300, 7},
                                {9007199254740993.0, 10},
                                {-4e15, 3},
                                {kInf, 3},
                                {3, kInf},
                                {NAN, 2},
                                {2, NAN},
                                {1e-5, 1e-3},
                                {65536 * 75 + 74, 65537}};
    for (const auto& pair : kPairs)
    {
        SCOPED_TRACE(std::to_string(pair[0]) + " mod " + std::to_string(pair[1]));
        const double expected = std::fmod(pair[0], pair[1]);
        // Shared by both functions under test. The sign is compared on its own because 0.0 == -0.0
        // would hide a wrong one, and NaN is tested by isnan because it equals nothing.
        const auto expectFmod = [expected](double got)
        {
            EXPECT_EQ(std::signbit(got), std::signbit(expected));
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(got, expected);
        };
        expectFmod(VM_RealRemainder(pair[0], pair[1]));
        // A whole divisor taken as it is, as a mod by a constant takes it.
        const double divisor = pair[1];
        // Lets through only divisors that VM_RemainderByWhole can be given: non-zero, whole and
        // small enough to convert to int64 exactly. The size test comes first and is false for NaN
        // and infinity, whose conversion to an integer would be undefined. So 3, -3 and 65537
        // pass, while -2.5 and 1e-3 do not.
        if (std::fabs(divisor) < 1e15 && divisor != 0 && std::trunc(divisor) == divisor)
            expectFmod(VM_RemainderByWhole(pair[0], static_cast<int64_t>(divisor)));
    }
}

} // namespace
