#pragma once
// The fast forms of a code buffer: short runs of instructions that
// compilers emit together (a constant compared and branched on, a value
// stepped by a constant, a comparison's bool taken at once by a branch, an
// element's index converted, checked and used, two locals combined), found
// by one pass over the buffer and kept beside it. Entry i of a
// buffer's table tells the form, if any, that starts at position 4 * i and
// what its words decide: the constant, the instruction that decides, where
// the branch goes. The dispatch loop looks at a position's entry before the
// instruction's own case; a form the stack does not fit goes the plain way,
// one instruction at a time, and every form ends as the plain way would. A
// form that leaves the stack no deeper than it found it asks for no room:
// only a push can want the block to grow, and the plain way grows it at
// the push that wants it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Bytecode.h"
#include "core/Code.h"
#include "core/Variable.h"
#include "core/ZxObjectBase.h"
#include "lib/MathFunctions.h"
#include "vm/VMExpression.h"
#include "vm/VMFrame.h"

enum class VMJoinedShape : uint8_t
{
    kNone,
    kArgumentTest,  // push.b, a push of an int32 constant, set.i.v, bt or bf
    kArgumentStep,  // push.b, a push of an int32 constant, add, sub or mul .i.v
    kConstantTest,  // a push of an int32 constant, set with T1 int32, bt or bf
    kCaseTest,      // dup.v, an int32 or double constant, set.i.v or .d.v, bt or bf: a case
    kConstantStep,  // a push of an int32 constant, add, sub, mul or bitwise with T1 int32
    kCompareBranch, // set, then bt or bf
    kLogicTest,     // and or or of two bools (.b.b), then bt or bf: `if (a and b)`
    // set, then a kLogicTest of its bool with the bool under its operands
    // (`logic` the and or or): `while (x mod d != 0 and d * d <= x)`.
    kCompareLogicTest,
    // set alone, its bool pushed (the left operand of a kCompareLogicTest),
    // and and or .b.b alone (`a and b and c`, `x = a or b`), theirs: forms,
    // so that the forms on either side of them run on without a stop.
    kCompare,
    kLogic,
    // A push of a whole variable (push.l of a local, push.g of a global,
    // push.v of an instance variable of self or other), a push of an int32
    // constant, then:
    kVariableTest,     // set.i.v, bt or bf
    kVariableStep,     // add, sub or mul .i.v, and pop.v.v back into the same variable
    kVariableStepBack, // the same, then b
    kVariableConstant, // arithmetic or bitwise .i.v (VM_IsRealStep), its result left on the stack
    kWholeConstant,    // a push of an int32 constant, conv.i.v
    // An element's access as a compiler writes it: the index converted to
    // an int32 and checked, then push.v or pop (T1 whole) of the element.
    // conv.v.i, the index check and the access: the index a whole real on
    // top, or pushed by a push.l of a whole local that starts the form.
    kElementAccess,
    // A push of the instance code, then the index, its check and the
    // access, the index one the form works out itself:
    kLocalElementAccess,    // a whole local's, perhaps with a constant added (see `offset`)
    kConstantElementAccess, // an int32 constant that passes the check, in `offset`
    kCheckedIndex,          // conv.v.i and the index check alone
    // The same, then a push of an int32 constant and mul.i.i: the row's
    // index of a two-dimensional element, scaled by the row length.
    kRowIndex,
    // The same with add.i.i between the check and the access: the checked
    // column added to its row's scaled index under it, an element of a
    // two-dimensional array.
    kRowElementAccess,
    // push.l of two whole locals (`reference`, then `index`), then:
    kLocalPair,     // arithmetic or bitwise .v.v (VM_IsRealStep), its result left on the stack
    kLocalPairTest, // set.v.v, bt or bf
    // A push of a number operand (an int32 or double constant, or a whole
    // local), then an instruction that takes it as its right operand and a
    // number entry under it as its left (`x * 0.5`, `h[i] > best`), for the
    // pairs the constant forms above leave:
    kOperandStep, // arithmetic or bitwise (VM_IsRealStep), its result left on the stack
    kOperandTest, // set, bt or bf
    // push.s of a string-table entry with a text: every push shares one
    // holder of the text, made with the forms, instead of copying the text
    // into a holder of its own.
    kConstantText,
    // pop.v.v of the whole value on top into a whole local named in the
    // word: a real stored without the checks of every other pop.
    kLocalStore,
    // Arithmetic or bitwise .v.v alone (VM_IsRealStep): that of two
    // computed whole values (`a[i] + a[j]`, `t - x * y`, `a[i] & m`).
    kWholeArithmetic,
    // neg of the number on top (a whole value, a double, an int32 or a
    // bool entry; `word` the neg), its sign flipped where it lies as the
    // instruction's own fast path flips it (`vx = -vx`, `-a[i]`): a form,
    // so that the forms on either side of it run on without a stop. A
    // whole real's may go on, as an arithmetic form's does, straight into
    // the local, the element or the cell that stores it, or back to the
    // caller.
    kNegation,
    // A kLocalPush whose whole local the kNegation of a whole value after it
    // negates (`-x`; `next` past the neg, `takesNext` the negation's): the
    // local's copy negated as it is read and pushed, or stored where that
    // negation would store it (`v = -v`), in one step.
    kNegatedLocal,
    // A push of an int32 constant that starts none of the forms above (an
    // element's instance code, a constant column, a value to store): a
    // form, so that the forms on either side of it run on without a stop.
    kInt32Constant,
    // push.l of a whole local that starts none of the forms above (a value
    // to store, a comparison's left operand computed against): the same,
    // its slot decoded once.
    kLocalPush,
    // A push of the instance code of a local, a global or self, then a
    // kRowIndex that starts at its local: the code and the scaled row
    // pushed in one step, the code kept as its scope.
    kInstanceRowIndex,
    // A push of an int32 constant or push.l of a whole local (`indexSlot`),
    // then a pop of it into a whole local (`slot`), each named in the word:
    // `local = 0`, `local = other`.
    kLocalSet,
    // A kInt32Constant or kLocalPush form whose value the element store of
    // the kLocalElementAccess or kConstantElementAccess form at `next`
    // takes: `a[i] = 0`, `a[i + 1] = t`. The value goes straight into the
    // element, or is pushed where that store's form would not take it.
    kInt32ConstantToElement,
    kLocalToElement,
    // push.b of an argument (argument0, argument1, ...; its number decoded
    // once) that starts neither argument form above (an argument handed on
    // to a call, stored or compared): a form, so that the forms on either
    // side of it run on without a stop.
    kArgumentPush,
    // A kArgumentPush that copies its argument into a local (takes the
    // kLocalStore at `next`) where another such copy follows the store, as
    // a script's start writes them (`var n = argument0; var k = argument1;`):
    // the copies of real arguments run on in one step.
    kArgumentCopies,
    // An arithmetic expression of whole locals and number constants in one
    // step (see VMExpression.h): a run of their pushes and two operations
    // or more, found where it takes the place of three steps of the
    // dispatch loop or more, its whole real left on the stack
    // (kExpression), or compared and branched on by a set and bt or bf
    // that end it (kExpressionTest).
    kExpression,
    kExpressionTest,
    // A kLocalElementAccess push whose element is the left operand of a
    // comparison of two whole values, its right the element push (a
    // kLocalElementAccess or kConstantElementAccess) at `next`, the
    // kCompareBranch after that taking the bool: `a[j] > a[j + 1]`. Two
    // reals are compared where they lie, never pushed.
    kElementCompare,
    // A kInstanceRowIndex scaled by the row length whose row the
    // kRowElementAccess at `next` takes, that form's column a whole
    // local's too and its access taking the instance code off the stack: a
    // cell (`g[i - 1, j]`) worked out from its two locals and read or
    // stored in one step, the code and the row never pushed.
    kCellAccess,
    // A kLocalElementAccess push whose element the kLocalStore at `next`
    // stores at once (`var t = a[j]`): a real goes straight into the local,
    // never pushed.
    kElementToLocal,
    // A kLocalElementAccess push whose element is the left operand of a
    // comparison with a number operand, the kConstantTest or kOperandTest
    // (of a constant or a whole local) at `next` taking it and branching:
    // `if (a[i] == 1)`, `while (a[k] > 0)`, `if (a[j] > key)`. Two reals are
    // compared where they lie, never pushed. The form reads its index from
    // the push's local, so a push by a constant index keeps its own form.
    kElementOperandTest,
    // A kCellAccess whose kRowElementAccess at `next` is a push of the cell,
    // the test after that comparing it (`if (g[x - 1, y] == 0)`,
    // `if (g[x, y] != mark)`): the same, the cell's real compared where it
    // lies.
    kCellOperandTest,
    // A kLocalPush whose whole local is the left operand of a comparison of
    // two whole values, its right the element push (a kLocalElementAccess
    // or kConstantElementAccess) or the cell (a kInstanceRowIndex that
    // starts a kCellAccess) at `next`, the kCompareBranch after that taking
    // the bool: `if (key < a[j])`, `if (best < g[x, y])`. The same, the
    // local's real and the element's compared where they lie.
    kOperandElementTest,
    // b that ends none of the forms above (a loop's body that no step back
    // ends, an if's skip past its else, a case's way out of a switch): a
    // form, so that the forms on either side of it run on without a stop.
    kJump,
    // A kLocalElementAccess push whose element the element store of a
    // kLocalElementAccess or kConstantElementAccess form at `next` stores at
    // once (`a[j] = a[j + 1]`, `heap[0] = heap[n]`): a real goes from one
    // element into the other, never pushed.
    kElementToElement,
    // A call of a built-in by its index (`word` the call, `argument` the
    // index, decoded once): made from the form, so that the forms on either
    // side of it run on without a stop while the call leaves the run as it
    // was.
    kBuiltInCall,
    // Pushes of whole locals or of whole int32 constants (kLocalPush or
    // kWholeConstant forms), up to kVMMostCallArguments, that are every
    // argument of the kBuiltInCall after them (`ds_list_add(l, 5)`,
    // `string_copy(s, i, 1)`): the values handed to the built-in from the
    // form, never pushed (`arguments` them in argument order, `argument`
    // the built-in's index, `target` the call's position).
    kLocalsBuiltInCall,
    // A kBuiltInCall, and a kLocalsBuiltInCall, whose built-in has a quick
    // step on its count of arguments (MathRealStep): the step answers when
    // every argument is a plain real, and the call goes the plain way
    // otherwise. Most built-ins have none, and their forms no test for one.
    kRealStepCall,
    kLocalsRealStepCall,
    // The first of two kCaseTest forms or more, one after the other, each
    // an equality with a whole constant and a bt: a switch's chain of
    // cases, its value looked up once in a table of the cases (`cases`)
    // instead of being compared with each in turn.
    kCaseTable,
    // push.v of a whole instance variable of self or other (`scope`, its
    // slot decoded once) or push.g of a global that starts none of the forms
    // above (`y + other.x`, `switch (global.state)`), and pop.v.v, pop.v.i or
    // pop.v.b of the whole value, int32 or bool on top into one of them
    // (`other.x = ...`, `global.done = n > 9`):
    // forms, so that the forms on either side of them run on without a stop.
    kInstancePush,
    kGlobalPush,
    kInstanceStore,
    // push.v and pop of a built-in variable of self or other named by the
    // word alone (x, image_index): its getter or setter called as the plain
    // loop calls it past the handler, the reference bits in `reference`.
    kBuiltInPush,
    kBuiltInStore,
    // popz (not a break) of the entry on top: a switch's value at its end, a
    // call's result that a statement drops. A form, so that the forms on
    // either side of it run on without a stop.
    kDiscard,
    // A kInt32ConstantToElement, kLocalToElement or kElementToElement form
    // whose value the cell store of the kCellAccess form at `next` takes
    // instead (`g[i, j] = 1`, `c[i, j] = sum`, `g[x, y] = a[k]`): the real
    // goes straight into the cell.
    kInt32ConstantToCell,
    kLocalToCell,
    kElementToCell,
    // push.b of an argument and a script's return of a whole value (ret.v)
    // after it: the argument goes straight back to the caller, never pushed.
    kArgumentReturn,
    // Two comparisons or more of expressions of the same leaves, joined by
    // and or or (.b.b) as a compiler writes `j >= 0 and a[j] > key`, then
    // bt or bf: the comparisons' bools and their joins worked out by one
    // program, none pushed.
    kConditionTest,
    // Pushes of two whole values or more, one after another, each an
    // expression of the leaves an expression form takes or one such leaf
    // alone, as a compiler writes a call's arguments (`f(x - 1, y, z)`):
    // worked out by one program, which then pushes them all.
    kPushRun,
    // A call of a script by its index (`word` the call, `argument` the
    // script's number, decoded once): the level opened from the form, so
    // that the forms before the call run on into the callee's without the
    // plain way's round of the call.
    kScriptCall,
    // A script's return of the whole value on top (ret.v) that no form
    // before it takes (`return f(x)`, `return t`): the level closed from the
    // form, which leaves the pc at the return.
    kValueReturn,
    // Pushes of whole values, up to kVMMostScriptCallArguments, that are
    // every argument of the kScriptCall after them, each a whole local, an
    // argument or a number constant, or the add, sub, mul, div, mod or
    // integer quotient of a whole local or an argument by a number
    // constant, a whole local or an argument (`n - 1`, `argument0 - 1`,
    // `n - j`, `argument0 mod argument1`): each value written where its
    // push would leave it, read where it lies (`leaves` them in argument
    // order, `target` the call's position), and the level opened at once.
    kLeavesScriptCall,
    // pop.v.b of the bool on top into a whole local named in the word: a
    // truth stored (`found = !found`, `var done = n > 9`) as a form, so that
    // the forms on either side of it run on without a stop.
    kTruthStore,
    // An element updated in place as a compiler writes `a[i] += v`: its
    // address (the index, and the instance code where the reference takes
    // it off the stack) pushed once, then
    // dup.i of the address's int32 entries and push.v of the element
    // through the copy: the element read through the address where it lies
    // and pushed above it, the copy never made;
    kAddressCopyRead,
    // and the pop with T1 int32 that stores the value on top into the
    // element whose address lies under it: a form, so that the forms on
    // either side of it run on without a stop.
    kValueFirstStore,
    // push.l of a whole local, conv.v.i, then push.v of a whole variable of
    // the instance whose code that leaves, or pop.v of the value under the
    // code into one (`inst.x`, `inst.x = v`): the instance reached from the
    // local's real as the access's own fast path reaches it, the local in
    // `indexSlot` and the variable's bits in `reference`. A user variable
    // is read or stored in its slot, a built-in float field in place.
    kReachedInstanceAccess,
    // The same with the code a pushed int32 constant of 0 or above, or
    // one the access's own word holds (`obj.x`, the code in `constant`),
    // in place of the local's.
    kConstantReachedAccess,
    // A kLocalPush and a kConstantText, in either order, whose two texts
    // the kCompareBranch after them compares (`if (state == "walk")`,
    // `if ("walk" != state)`; `word` the set, `slot` the local, `text` the
    // holder): the local's text and the holder compared where they lie,
    // neither pushed and no reference moved.
    kLocalTextTest,
    // The same compared by a kCompare (`var idle = state == "idle"`): its
    // bool pushed, or stored into the local of the kTruthStore after it
    // (`takesNext`) as that form stores it.
    kLocalTextCompare,
    // A kConstantText whose text the pop.v.s after it stores at once into a
    // whole local (`state = "walk"`; `slot` the local, `text` the holder):
    // the holder stored there with one reference taken, never pushed.
    kTextToLocal,
    // push.v of `argument[k]` of self or other (the built-in row that reads
    // the running level's argument its index names), read straight from
    // the level's arguments: the index a kLocalElementAccess's or a
    // kConstantElementAccess's, the instance code in `constant`;
    kArgumentElement,
    // or a kElementAccess's, a whole real on top, the instance code under
    // it or in the word.
    kArgumentElementOnTop,
    // push.b of argument_count: the level's count pushed as the real its
    // getter answers.
    kArgumentCount,
    // A kCompare whose bool a chain of b, one after another (`jumps` of
    // them), takes on to a bt or bf, as a compiler writes the second truth
    // of `a and b` or `a or b` and its way to the join's test: the bool
    // branched on where that bt or bf goes (`onTrue`, `next`, `target` the
    // branch's), never pushed, each b counted as the plain way counts it.
    kCompareThroughJumps,
    // A kInt32Constant whose value a bt or bf takes, at once or through
    // such a chain: the answer an `and` or an `or` settled early, pushed at
    // its join. Its branch known, the form goes straight where the bt or
    // bf goes for it (`target`), counting the chain's branches.
    kSettledJump,
    // push.l of a whole local, conv.v.b, perhaps not.b, then a bt or bf,
    // at once or through a chain of b's (`jumps`): `if (found)`,
    // `while (!done)`, `a and !b`. The local's truth branched on where it
    // lies (`slot` the local), never pushed; a not is a bf for a bt.
    kLocalTruthTest,
    // A kWholeConstant or a kLocalPush that a script's return of a whole
    // value (ret.v) follows: `return 0`, `return t`. A called level closes
    // on the value the form pushes, without a step of the loop for the
    // return; the run's first level goes on to the return's own form.
    kConstantReturn,
    kLocalReturn,
    // A kVariableTest's push, constant and set.i.v whose bool a pop.v.b
    // into a local (`indexSlot`) stores instead of a branch: `var hi = x >
    // 9`. The bool stored as the pop stores it, never pushed.
    kVariableTruth,
    // A comparison of expressions, or comparisons joined by and or or,
    // whose one bool a pop.v.b into a local (`slot`) stores: `var odd = x
    // mod 2 == 1`, `done = a > 0 and b < 3`. Worked out by one program, as
    // kConditionTest's, the bool stored as the pop stores it.
    kConditionTruth,
};

// What a kOperand form's right operand is, or the value a kLocalSet form
// stores; where a kElementAccess or kRowElementAccess form's index (or
// column) is, and a kCheckedIndex or kRowIndex form's.
enum class VMJoinedOperand : uint8_t
{
    // An int32 or double constant, in `real`; an element or index form's
    // index on top.
    kConstant,
    // A whole local, named by `reference`; by `indexSlot` in an element or
    // index form, `offset` added.
    kLocal,
};

// What a form may take of the form after it in the same step: one thing
// at most.
enum class VMJoinedNext : uint8_t
{
    kNothing,
    // A step back whose b lands on its variable's kVariableTest (at
    // `target`): the test.
    kTestAtTarget,
    // An arithmetic form or a kNegation of a whole value that a script's
    // return of a whole value (ret.v) follows: the level closes on its
    // whole real from the form, without a step of the loop for the return.
    kReturn,
    // A kBuiltInCall or kLocalsBuiltInCall whose answer the form at `next`
    // takes as it lies on top: a kCompareBranch or kWholeArithmetic as its
    // right operand, a kConstantTest, kOperandTest or kOperandStep as its
    // left, a kLocalStore or a kDiscard of it. A whole real answer goes
    // straight into that form, never pushed.
    kAnswer,
    // A kAddressCopyRead whose element the kConstantStep or kOperandStep at
    // `next` steps and the kValueFirstStore after that stores back (`a[i]
    // += 1`, `g[x, y] *= k`): the whole update made in the element, the
    // copy and the result never pushed; `target` lies past the store.
    kUpdateInPlace,
    // An arithmetic form, a kNegation of a whole value or a kArgumentPush
    // that the kLocalStore at `next` follows: a whole real it computes or
    // reads goes straight into that local, never pushed. The same for a
    // comparison or a join of bools (kCompare, kLogic) that the kTruthStore
    // at `next` follows: its bool.
    kLocalStore,
    // An arithmetic form, a kNegation of a whole value, or a kCompare or
    // kLogic, that the element store (of its whole real, or of its bool) of
    // the kLocalElementAccess or kConstantElementAccess form at `next`
    // follows: the value goes straight into that element, never pushed.
    kElementStore,
    // The same for the cell store of a kCellAccess form at `next`.
    kCellStore,
};

// Whether a ret instruction's word returns the whole value on top of the
// stack, the return the dispatch loop takes without its handler.
constexpr bool VM_ReturnsWholeValue(uint32_t ret)
{
    return ((ret >> 16) & 0xFF) == VM_TYPE_VARIABLE;
}

// Whose variable a kVariable form (a local's, a global's or self's) or a
// kInstance form (self's or other's) reads and writes; whose element a
// kInstanceRowIndex's instance code names.
enum class VMJoinedScope : uint8_t
{
    kLocal,
    kGlobal,
    kSelf,
    kOther,
};

// The instance code of each scope, as a pop's word or a push names it.
[[gnu::always_inline]] inline int32_t VM_TargetOfScope(VMJoinedScope scope)
{
    static constexpr int32_t kTargets[] = {kTargetLocal, kTargetGlobal, kTargetSelf, kTargetOther};
    return kTargets[static_cast<size_t>(scope)];
}

struct SharedString;

struct VMCaseTable;

// The most arguments a kLocalsBuiltInCall form hands to its built-in.
constexpr int32_t kVMMostCallArguments = 3;

// An argument a kLocalsBuiltInCall or kLeavesScriptCall form reads: a
// whole local, one of the level's arguments or one of the form's own
// constants, all found alike, with no branch on which it is: at `place`
// past the level's locals masked by `localsMask` and its arguments masked
// by `argumentsMask`, all ones for the one it names (`place` the value's
// bytes from its first), 0 for both for a constant (`place` its address).
struct VMCallArgument
{
    uintptr_t localsMask = 0;
    uintptr_t argumentsMask = 0;
    uintptr_t place = 0;
};

// Where the value `argument` names lies, given the addresses of the level's
// locals and of its arguments.
[[gnu::always_inline]] inline const ScriptValue* VM_CallArgumentAt(const VMCallArgument& argument,
                                                                   uintptr_t locals, uintptr_t arguments)
{
    return reinterpret_cast<const ScriptValue*>((locals & argument.localsMask) +
                                                (arguments & argument.argumentsMask) + argument.place);
}

struct BuiltInFunction;

// The record of the built-in a kBuiltInCall or kLocalsBuiltInCall form
// calls, found once where the forms are made, and the built-in table's
// changes then (0 when it had no routine to run or profiling was timing
// the calls): while the table has not changed since, a call takes the
// record from here instead of finding it by its index again.
// The routine's quick step on the form's count of arguments, where it has
// one, is found with it.
struct VMBuiltInTarget
{
    BuiltInFunction* record = nullptr;
    uint32_t changes = 0;
    MathRealStep realStep = nullptr;
};

// A kLocalsBuiltInCall form's arguments, in argument order, the whole
// reals of its int32 constants, and its built-in.
struct VMCallArguments
{
    VMCallArgument items[kVMMostCallArguments];
    ScriptValue constants[kVMMostCallArguments];
    VMBuiltInTarget builtIn;
};

// The most arguments a kLeavesScriptCall form writes.
constexpr int32_t kVMMostScriptCallArguments = 6;

// The opcode of a kLeavesScriptCall form's argument that is a value alone:
// no instruction's.
constexpr uint32_t kVMLeafAlone = UINT32_MAX;

// One argument a kLeavesScriptCall form writes: `value` copied as its push
// copies it, or, where `opcode` names arithmetic (add, sub, mul, div, mod or
// rem), that arithmetic of `value` and `operand`, a plain real. A constant
// either reads lies in `constant`; a mod's or rem's constant operand is
// also its whole divisor in `divisor`, as an expression's step keeps it.
struct VMScriptCallLeaf
{
    VMCallArgument value;
    VMCallArgument operand;
    uint32_t opcode = kVMLeafAlone;
    int32_t divisor = 0;
    ScriptValue constant;
};

// A kLeavesScriptCall form's arguments, in argument order, and the count
// of arguments the level must have been given for the ones they read.
struct VMScriptCallLeaves
{
    VMScriptCallLeaf items[kVMMostScriptCallArguments];
    int64_t argumentsRead = 0;
};

// The holder a kConstantText form pushes, the string-table entry it copied
// and that entry's index: a table that names other text there since is not
// shared from.
struct VMConstantText
{
    const char* source = nullptr;
    SharedString* holder = nullptr;
    uint32_t index = 0;
};

struct VMJoinedStep
{
    VMJoinedShape shape = VMJoinedShape::kNone;
    bool onTrue = false; // the branch is a bt: it goes when the comparison holds
    // What of the form after this one it takes in the same step.
    VMJoinedNext takesNext = VMJoinedNext::kNothing;
    VMJoinedScope scope = VMJoinedScope::kLocal;
    VMJoinedOperand operand = VMJoinedOperand::kConstant;
    // The bytes of the instruction whose word lies at this position, form or
    // not: the dispatch loop steps over a plain instruction without working
    // out its length.
    uint8_t length = 0;
    // The int32 constant added to the index local of an element or index
    // form before the conversion (`i + 1`, `i - 1`; 0 for the local alone),
    // or a kConstantElementAccess's index.
    int16_t offset = 0;
    uint32_t word = 0; // the instruction that decides: the set, the arithmetic or the dup
    union
    {
        // push.b's operand, push.s's string or an element access's reference bits.
        uint32_t reference = 0;
        // The slot of the variable a form of a whole variable, of locals or
        // of a local's element finds (VM_SlotOfReference of its bits),
        // decoded once when the forms are found, not at every run.
        uint32_t slot;
        // A call's index or script number (see the call shapes).
        int32_t argument;
        // The number of the argument an argument form reads
        // (VM_ArgumentNumberOf of push.b's bits), decoded once the same way:
        // unsigned, as the read takes it, so that no widening stands
        // between the form's load of it and the read.
        uint32_t argumentNumber;
        // The and or or of a kCompareLogicTest form.
        uint32_t logic;
    };
    int32_t next = 0;   // the position after the form, where a branch not taken goes
    int32_t target = 0; // where a branch taken goes
    // What only some shapes each read, none of them two of these: the loop
    // steps through these entries at every instruction, and at 32 bytes an
    // entry's place is the position scaled by 8, found in one step.
    union
    {
        double real = 0; // a kOperand or kCaseTest form's constant, converted
        // A kConstantText, kLocalTextTest, kLocalTextCompare or
        // kTextToLocal form's holder (none in a table made for a census).
        const VMConstantText* text;
        // A kExpression, kExpressionTest, kConditionTest, kConditionTruth
        // or kPushRun form's program (none in a table made for a census).
        const VMExpression* expression;
        // A kCaseTable form's table (none in a table made for a census).
        const VMCaseTable* cases;
        // A kLocalsBuiltInCall or kLocalsRealStepCall form's arguments
        // (none in a table made for a census).
        const VMCallArguments* arguments;
        // A kBuiltInCall or kRealStepCall form's built-in (none in a
        // table made for a census).
        const VMBuiltInTarget* builtIn;
        // A kLeavesScriptCall form's arguments (none in a table made for a
        // census).
        const VMScriptCallLeaves* leaves;
        struct
        {
            // The constant, a kLocalElementAccess's or a
            // kConstantElementAccess's instance code, or a kRowIndex's or a
            // kInstanceRowIndex's scale.
            int32_t constant;
            union
            {
                // The slot of the index local of an element or index form
                // that pushes it, of the second local of a kLocalPair, of
                // the local a kLocalSet copies, or of the local a
                // kVariableTruth stores its bool into.
                uint32_t indexSlot;
                // A step back that takes its test (kTestAtTarget): where
                // that test goes when its comparison holds (a while loop's
                // way on, an until loop's way out). Read from here, the
                // next form's entry waits on one load of this entry rather
                // than on the test's entry, itself found by a load of this
                // one.
                int32_t whenHolds;
                // The b's a kCompareThroughJumps, kSettledJump or
                // kLocalTruthTest form goes through before its bt or bf.
                int32_t jumps;
            };
        };
    };
};

// Where a switch's chain of case tests (a kCaseTable form) goes for one
// value, and the branches it takes to get there: the tests it runs, and the
// jumps it goes on through from where the chain leaves it.
struct VMCaseExit
{
    int32_t target = 0;
    int32_t branches = 0;
};

// One constant of a switch's short chain of cases and where the chain goes
// for it.
struct VMCaseEntry
{
    int32_t constant = 0;
    VMCaseExit exit;
};

// A kCaseTable form's table, and the exit past the chain for any whole
// value none of its cases holds (the first test of a constant that several
// share wins, as in the chain). A short chain keeps its constants in
// `entries`, each once, in the order the chain tests them: they are
// compared one by one, each by a branch the processor predicts, so that it
// runs on into the case before the value is worked out, as the chain's own
// tests let it. A longer one keeps `exits` instead: an exit for each whole
// value from `low` on, dense over the chain's constants, looked up at once.
// The chain's first test stays beside it for a value the table does not
// take, which the chain then compares itself.
struct VMCaseTable
{
    VMJoinedStep first;
    std::vector<VMCaseEntry> entries;
    int32_t low = 0;
    VMCaseExit missed;
    std::vector<VMCaseExit> exits;
};

// Each exit of a case table (`Table` const or not), the one past the
// chain first.
template <typename Table, typename Visit> void VM_ForEachCaseExit(Table& cases, Visit visit)
{
    visit(cases.missed);
    for (auto& entry : cases.entries)
        visit(entry.exit);
    for (auto& exit : cases.exits)
        visit(exit);
}

// The forms of one block of bytes, shared by every buffer that runs the
// whole block (a script's functions are entries of one block).
struct VMJoinedForms
{
    VMJoinedForms() = default;
    // Gives back its reference to each text's holder; the values still
    // holding one keep it.
    ~VMJoinedForms();
    VMJoinedForms(const VMJoinedForms&) = delete;
    VMJoinedForms& operator=(const VMJoinedForms&) = delete;

    uint32_t edits = 0;
    size_t digest = 0;
    std::vector<VMJoinedStep> steps;
    // The holders of the kConstantText forms, one per text, which the
    // forms point into: it never grows once they do.
    std::vector<VMConstantText> texts;
    // The programs of the kExpression, kExpressionTest, kConditionTest,
    // kConditionTruth and kPushRun forms, which the forms point into: it
    // never grows once they do.
    std::vector<VMExpression> expressions;
    // The tables of the kCaseTable forms, which the forms point into: it
    // never grows once they do.
    std::vector<VMCaseTable> caseTables;
    // The arguments of the kLocalsBuiltInCall forms, which the forms point
    // into: it never grows once they do.
    std::vector<VMCallArguments> callArguments;
    // The built-ins of the kBuiltInCall forms, which the forms point into:
    // it never grows once they do.
    std::vector<VMBuiltInTarget> builtIns;
    // The arguments of the kLeavesScriptCall forms, which the forms point
    // into: it never grows once they do.
    std::vector<VMScriptCallLeaves> scriptCallLeaves;
    // The locals slots below which every store of the code lies (see
    // VM_WrittenSlotBound); every slot until found.
    int32_t writtenSlots = INT32_MAX;
    // The locals slots below which lies every local the forms reach
    // without a check (see VM_NamedLocalBound); every slot until found.
    int32_t namedLocals = INT32_MAX;
};

static_assert(sizeof(VMJoinedStep) == 32, "an entry's place is its position scaled by 8");

// The entry of position `pc` (a multiple of 4) of a table: the position
// scaled to the entry's bytes, without the division by 4. Positions are
// never negative, so the position widens unsigned: a 32-bit load already
// zeroes the upper half, and the next form's entry, which every form's
// step waits on, is one instruction past the load of its position rather
// than two.
[[gnu::always_inline]] inline const VMJoinedStep* VM_JoinedStepAt(const VMJoinedStep* table, int32_t pc)
{
    constexpr size_t kScale = sizeof(VMJoinedStep) / 4;
    return reinterpret_cast<const VMJoinedStep*>(reinterpret_cast<const uint8_t*>(table) +
                                                 static_cast<uint32_t>(pc) * kScale);
}

// What the code one entry of a block runs names: the code a level entered
// at `start` reaches on every path but an exception's (see
// VM_EntryLocals).
struct VMEntryLocals
{
    // The locals slots below which lies every local the forms of that code
    // reach without a check; the whole block's (the forms' namedLocals)
    // when its paths cannot be followed.
    int32_t namedLocals = INT32_MAX;
    // Whether namedLocals is below the whole block's, and so holds only
    // where that code runs: at each position from `reachedFrom` on, by 4
    // bytes, that `reached` marks.
    bool narrowed = false;
    int32_t reachedFrom = 0;
    std::vector<bool> reached;
};

// A buffer's table, and the bytes and code edits it was made for. A buffer
// is one code object's, whose entry the table's bound of locals is for.
struct VMJoinedTable final : VMBufferDerived
{
    const uint8_t* code = nullptr;
    int32_t size = 0;
    uint32_t edits = 0;
    std::shared_ptr<const VMJoinedForms> forms;
    const VMJoinedStep* steps = nullptr; // the forms' first entry
    // Its namedLocals kept here, where a call reads the table.
    VMEntryLocals entry;
    // The forms' writtenSlots, which every take of a level's locals keeps.
    int32_t writtenSlots = INT32_MAX;
};

// The length of a push of an int32 constant whose word alone gives it (the
// constant in `value`): a push of an int32 with its operand, a push of an
// immediate, or push.i without an operand; 0 for every other instruction.
[[gnu::always_inline]] inline int32_t VM_Int32PushLength(uint32_t word, const uint8_t* operand,
                                                         int32_t& value)
{
    constexpr uint32_t kForm = kVMOperandFollows | (0x1Fu << 24) | (0xFu << 16);
    if ((word & kForm) == (kVMOperandFollows | (uint32_t{OP_PUSH} << 24) | (uint32_t{VM_TYPE_INT32} << 16)))
    {
        value = VM_Read<int32_t>(operand);
        return 8;
    }
    if ((word & ~kVMOperandFollows & kForm) ==
            ((uint32_t{OP_PUSH} << 24) | (uint32_t{VM_TYPE_IMMEDIATE} << 16)) ||
        (word & (kVMOperandFollows | (0x1Fu << 24))) == (uint32_t{OP_PUSH_IMMEDIATE} << 24))
    {
        value = VM_Immediate16(word);
        return 4;
    }
    return 0;
}

// The pass: one entry for each 4-byte position of `size` bytes of code.
std::vector<VMJoinedStep> VM_FindJoinedSteps(const uint8_t* code, int32_t size);

// The locals slots of `size` bytes of code that its stores can reach: one
// past the highest slot any pop names, whatever the instance it stores to
// (which may come off the stack), and at least the first slot, which a
// call's this object takes; every slot (INT32_MAX) when the code holds a
// breakpoint, whose instruction is elsewhere. Every 4-byte position is read
// as if an instruction started there, so a word inside another
// instruction can only raise the bound.
int32_t VM_WrittenSlotBound(const uint8_t* code, int32_t size);

// The locals slots of `size` bytes of code that a push.l or a pop into a
// local names by its operand's id, whatever the kind of reference: one past
// the highest, 0 for none, every slot
// (INT32_MAX) when one names an id below the user variables. Every 4-byte
// position is read as if an instruction started there, as
// VM_WrittenSlotBound reads them.
int32_t VM_NamedLocalBound(const uint8_t* code, int32_t size);

// The locals slots the code of a level of `forms` entered at `start` can
// name, and the positions it runs: the walk follows every instruction on,
// every branch's target (b, bt, bf, pushenv, popenv) and a call's next
// instruction, and stops at ret and exit. A code that runs a breakpoint,
// whose instruction is elsewhere, or an entry that is no 4-byte position
// of the code, gives the whole block's bound. A handler that catches an
// exception resumes where the code's own numbers say: such a position is
// not followed, and VM_JoinedSteps gives it the whole block's bound.
VMEntryLocals VM_EntryLocals(const VMJoinedForms& forms, const uint8_t* code, int32_t size, int32_t start);

// Takes the current level's locals, of `count` slots, for the forms of
// `table`, which reach the first `named` slots without a check, as its
// first use of one would take them, with the table's bound of the slots its
// code can write. A count below what the code names takes none: answers
// whether they were taken.
[[gnu::always_inline]] inline bool VM_TakeNamedLocals(VMFrame* frame, const VMJoinedTable* table,
                                                      int32_t named, int32_t count)
{
    if (count < named) return false;
    // A take holds just the count.
    VM_SetLocals(frame, ObjectPool_TakeLocals(count, table->writtenSlots));
    return true;
}

// The forms of `table`, which reach the first `named` locals slots without
// a check, for the current level: taken when its locals hold them, made
// here for a level that has none yet (VM_TakeNamedLocals). Null, the level
// going the plain way, when they hold fewer (lent locals, or a count below
// what the code names), or when the run's block is at its bound
// (VM_StackCanGrow).
[[gnu::always_inline]] inline const VMJoinedStep*
VM_LevelFormsNaming(VMFrame* frame, const VMJoinedTable* table, int32_t named)
{
    if (!VM_StackCanGrow(frame)) [[unlikely]]
        return nullptr;
    if (named == 0) return table->steps;
    const ZxObjectBase* const locals = frame->locals;
    if (locals == nullptr)
        return VM_TakeNamedLocals(frame, table, named, VM_LevelSlotCount(frame)) ? table->steps : nullptr;
    return locals->slotCount >= named ? table->steps : nullptr;
}

// The forms of `table` for a level at its entry, which its entry's bound
// of locals covers.
[[gnu::always_inline]] inline const VMJoinedStep* VM_LevelForms(VMFrame* frame, const VMJoinedTable* table)
{
    return VM_LevelFormsNaming(frame, table, table->entry.namedLocals);
}

// VM_LevelForms for a level just opened that makes its own locals, of
// `count` slots, its code's: taken at once when its forms name any, else
// none until its first use of one. Given the count and knowing the level
// has no locals yet, a call asks neither the depth nor the frame's locals.
// At the block's bound, as there, no forms and no locals yet.
[[gnu::always_inline]] inline const VMJoinedStep* VM_OwnLevelForms(VMFrame* frame, const VMJoinedTable* table,
                                                                   int32_t count)
{
    const int32_t named = table->entry.namedLocals;
    if (named != 0 && VM_StackCanGrow(frame) && VM_TakeNamedLocals(frame, table, named, count))
        return table->steps;
    VM_SetLocals(frame, nullptr);
    return named == 0 && VM_StackCanGrow(frame) ? table->steps : nullptr;
}

// The forms of the frame's code for a level at `pc`, its table made anew
// for the entry of the level's code object when none stands: by the
// entry's bound where the entry's code runs, else by the whole block's.
// Null while the debugger is connected, whose breakpoints come and go.
[[gnu::noinline]] const VMJoinedStep* VM_JoinedStepsAt(VMFrame* frame, int32_t pc);

// The table `buffer` keeps for its `size` bytes at `code`, when it was made
// for them and no code edit has come since; null when it must be made anew.
[[gnu::always_inline]] inline const VMJoinedTable* VM_StandingTable(const VMBuffer* buffer,
                                                                    const uint8_t* code, int32_t size)
{
    const auto* table = static_cast<const VMJoinedTable*>(buffer->derived.get());
    if (table != nullptr && table->code == code && table->size == size && table->edits == g_VM.codeEdits)
        return table;
    return nullptr;
}

// The slots of the current level's own locals its code can have written,
// as VM_WrittenSlotBound answers for its bytes; every slot when its buffer
// keeps no forms made for them. Code edits since do not matter: they put
// breakpoints in, whose instructions still run.
inline int32_t VM_LevelWrittenSlots(const VMFrame* frame)
{
    const VMBuffer* buffer = frame->levelCode->bytecode;
    const auto* table = static_cast<const VMJoinedTable*>(buffer->derived.get());
    if (table != nullptr && table->code == buffer->data && table->size == buffer->size)
        return table->forms->writtenSlots;
    return INT32_MAX;
}

// The table of the frame's current code, indexed by position / 4; null when
// the fast forms are switched off, when there is none, or when the level's
// positions, of which `pc` is one, are not multiples of 4 (its instructions
// and branches all are, so a level keeps its alignment), or when its locals
// hold fewer slots than its code names (VM_JoinedStepsAt).
inline const VMJoinedStep* VM_JoinedSteps(VMFrame* frame, int32_t pc)
{
    const VMBuffer* buffer = frame->levelCode->bytecode;
    if (!g_VM.fastForms || buffer == nullptr || (pc & 3) != 0) return nullptr;
    const VMJoinedTable* table = VM_StandingTable(buffer, buffer->data, buffer->size);
    if (table != nullptr && !table->entry.narrowed) return VM_LevelForms(frame, table);
    return VM_JoinedStepsAt(frame, pc);
}
