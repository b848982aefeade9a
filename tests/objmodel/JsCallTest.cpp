/*
 * Exercises calling and constructing script functions, the operator helpers such as typeof and
 * instanceof, literals, for-in loops and throwing. The fixture hangs a small native body on a code
 * entry, the entry on a script and the script on a function object, so that new runs it like a
 * compiled constructor. Tests either pass an argument list through CallBuiltIn or call the object
 * functions directly, then look at the value, the error thrown or the error reported. Errors,
 * exception hooks and name tables are global state, so a test reads one error before it provokes
 * the next.
 */
#include "objmodel/JsCall.h"

#include <string>
#include <vector>

#include "ObjModelTest.h"
#include "core/CompiledCode.h"
#include "core/Script.h"
#include "core/SharedString.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsHelperFunctions.h"
#include "support/BuiltInCall.h"

namespace
{

// A compiled script unit used as a constructor body: it marks its this and
// answers an object of its own.
ScriptValue* ConstructorBody(CInstance* self, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    // The mark goes on the object that new passed in as this, while the result is a different,
    // unmarked object. A caller can therefore tell from "made" which of the two it was given.
    JS_ObjectOfSelf(self)->AddRealProperty("made", 1, 7);
    UnitValue other;
    JS_NewObject(other);
    result = other;
    return &result;
}

// A getter in the form built-in variables use, with an out pointer instead of a result reference.
// The fixed 42 shows that a property read went through it.
bool GetFortyTwo(CInstance*, int, ScriptValue* out)
{
    *out = ScriptValue::Real(42);
    return true;
}

// Leaves the result as the caller set it up, for tests that need a function object but no answer
// from it.
void AnswerNothing(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Each N makes a separate routine with its own address, so the number answered tells which routine
// ran.
template <int N> void AnswerNumber(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(N);
}
// Index i % 3 holds the routine that answers i % 3 + 1, which is the sum the tests below expect.
constexpr BuiltInRoutine kNumberedRoutines[] = {AnswerNumber<1>, AnswerNumber<2>, AnswerNumber<3>};

// Passes the function as its own this, since the numbered routines ignore both instances. The
// result is read as a real without a check of its kind, so this suits routines that answer
// numbers.
double CallForNumber(ZxObjectBase* function)
{
    UnitValue result;
    JS_CallFunctionObject(function, &result, function, 0, nullptr);
    return result.real;
}

// Owns the code entry and script that the function objects point to. Such functions hold the bare
// address of script_, so they must not be called once the fixture is gone.
class JsCallTest : public ObjModelTest
{
  protected:
    void SetUp() override
    {
        ObjModelTest::SetUp();
        // The base set-up runs first, then the script is linked to its entry; a function from
        // ScriptFunction needs that link to reach ConstructorBody.
        entry_ = CodeTableEntry{"ConstructorBody", nullptr, ConstructorBody};
        script_.entry = &entry_;
    }
    void TearDown() override
    {
        // The link is cut before the base tear-down, so nothing that runs there can reach the
        // entry through the script.
        script_.entry = nullptr;
        ObjModelTest::TearDown();
    }

    // A script function over the test's compiled unit, made as script
    // references make them.
    ZxObjectBase* ScriptFunction()
    {
        // The function is put together from internal entries: the script to run, the routine
        // behind new and the routine behind instanceof. Slot zero takes the companion object,
        // which becomes the prototype of what new makes; tests overwrite that slot to break the
        // link.
        ZxObjectBase* function = NewObject();
        function->AddPointerProperty(js_names::kCallScript.text, &script_, 0);
        JS_SetInternalRoutine(function, js_names::kConstruct, JS_ConstructScriptObject);
        JS_SetInternalRoutine(function, js_names::kHasInstance, JS_DefaultHasInstance);
        JS_SetSlotZero(function, JS_NewCompanion(function), 6);
        return function;
    }

    // The constructor is the first element of args; arguments for it would follow.
    static HeldValue New(const std::vector<HeldValue>& args) { return CallBuiltIn(F_JS_New, args); }

    // The helper takes the function first and the tested value second, the reverse of how "value
    // instanceof function" is written.
    static HeldValue InstanceOf(const HeldValue& function, const HeldValue& value)
    {
        return CallBuiltIn(F_JS_InstanceOf, {function, value});
    }

    // Declared before script_, so it is destroyed after it and outlives the pointer the script
    // holds.
    CodeTableEntry entry_{};
    CScript script_;
};

TEST_F(JsCallTest, NewKeepsTheMadeObjectWhateverTheBodyAnswers)
{
    ZxObjectBase* function = ScriptFunction();
    HeldValue made = New({ScriptValue::Object(function)});
    ASSERT_EQ(made.Kind(), VALUE_KIND_OBJECT);
    // Only the object passed as this carries the mark, so reading 1 here proves that the body's
    // own answer was dropped.
    EXPECT_EQ(Get(made.obj, "made").real, 1.0);
    EXPECT_EQ(JS_PrototypeOf(made.obj), function->slots[0].obj);
    EXPECT_EQ(InstanceOf(ScriptValue::Object(function), made).real, 1.0);
    // An object without the function's prototype and a plain number both answer 0; a left side
    // that is no object is not an error here.
    EXPECT_EQ(InstanceOf(ScriptValue::Object(function), ScriptValue::Object(NewObject())).real, 0.0);
    EXPECT_EQ(InstanceOf(ScriptValue::Object(function), 5).real, 0.0);

    // With a number in slot zero there is no prototype object to hand on. The new object still
    // gets its own prototype entry, holding null, instead of lacking one.
    function->slots[0] = ScriptValue::Real(3);
    HeldValue orphan = New({ScriptValue::Object(function)});
    EXPECT_EQ(JS_OwnInternal(orphan.obj, js_names::kPrototype)->Kind(), VALUE_KIND_NULL);
    EXPECT_EQ(JS_PrototypeOf(orphan.obj), nullptr);
}

TEST_F(JsCallTest, NewAndInstanceOfRefuseWhatTheyCannotUse)
{
    // Three broken right-hand sides: a function whose prototype slot holds a number, an object
    // with no has-instance entry, and one whose entry is there but null. The last two must end in
    // different messages, (2) and (1).
    ZxObjectBase* function = ScriptFunction();
    function->slots[0] = ScriptValue::Real(3);
    ZxObjectBase* withoutHasInstance = NewObject();
    ZxObjectBase* nullHasInstance = NewObject();
    nullHasInstance->AddPointerProperty(js_names::kHasInstance.text, nullptr, 0);
    const HeldValue object = ScriptValue::Object(NewObject());
    struct Case
    {
        const char* label;
        std::vector<HeldValue> args;
        BuiltInRoutine routine;
        const char* thrown;
    };
    // For the instanceof rows the arguments are function, then value. An unset second argument is
    // thus the missing left side, and an unset first one the missing right side.
    const std::vector<Case> cases = {
        {"new of nothing",
         {ScriptValue::Unset()},
         F_JS_New,
         "ReferenceError: Trying to find a constructor which does not exist"},
        {"new of a number", {5}, F_JS_New, "TypeError: Trying to construct something which isn't an object"},
        {"new of a plain object",
         {object},
         F_JS_New,
         "TypeError: Trying to construct something that isn't a function"},
        {"instanceof without a left side",
         {object, ScriptValue::Unset()},
         F_JS_InstanceOf,
         "ReferenceError: lhs of instanceof does not exist"},
        {"instanceof without a right side",
         {ScriptValue::Unset(), object},
         F_JS_InstanceOf,
         "ReferenceError: rhs of instanceof does not exist"},
        {"instanceof of a number",
         {5, object},
         F_JS_InstanceOf,
         "TypeError: Trying to look for instances of something which isn't an object"},
        {"instanceof a prototype that is a number",
         {ScriptValue::Object(function), object},
         F_JS_InstanceOf,
         "TypeError: Left-hand side of instanceof is not an object"},
        {"instanceof without [[HasInstance]]",
         {ScriptValue::Object(withoutHasInstance), object},
         F_JS_InstanceOf,
         "TypeError: Trying to find instances of something which isn't a function (2)"},
        {"instanceof with a null [[HasInstance]]",
         {ScriptValue::Object(nullHasInstance), object},
         F_JS_InstanceOf,
         "TypeError: Trying to find instances of something which isn't a function (1)"},
    };
    // The text is read after each call, before the next row throws. A failed row does not stop the
    // loop, and the label says which one it was.
    for (const Case& c : cases)
    {
        CallBuiltIn(c.routine, c.args);
        EXPECT_EQ(Thrown(), c.thrown) << c.label;
    }
}

TEST_F(JsCallTest, FunctionKindsAndCallability)
{
    // The count 2 given here comes back as the function's "length". The routine writes no result,
    // yet new still yields an object of class "Object".
    ZxObjectBase* native = JS_NewNativeFunction(AnswerNothing, 2, true);
    EXPECT_TRUE(JS_IsCallable(ScriptValue::Object(native)));
    EXPECT_EQ(CallBuiltIn(F_JS_TypeOf, {ScriptValue::Object(native)}).Text(), "function");
    EXPECT_EQ(Get(native, "length").real, 2.0);
    EXPECT_TRUE(JS_HasClass(native, "Function"));
    HeldValue constructed = New({ScriptValue::Object(native)});
    EXPECT_TRUE(JS_HasClass(constructed.obj, "Object"));

    // The pair keeps its getter in slot 0 and its setter in slot 1. A null setter leaves slot 1
    // unset, which differs from holding null.
    ZxObjectBase* pair = JS_NewAccessorProperty(GetFortyTwo, nullptr);
    ASSERT_EQ(pair->slots[0].Kind(), VALUE_KIND_ACCESSOR);
    EXPECT_EQ(pair->slots[1].Kind(), VALUE_KIND_UNSET);
    // The slot has the accessor kind, not the object kind, so the pointer is taken out and wrapped
    // as an object value before callability is asked.
    const HeldValue getterFunction = ScriptValue::Object(static_cast<ZxObjectBase*>(pair->slots[0].ptr));
    EXPECT_FALSE(JS_IsCallable(getterFunction)) << "built-in variable accessors are not callable by scripts";
    ZxObjectBase* instance = NewObject();
    instance->AddObjectProperty("x", pair, VALUE_FLAG_ENUMERABLE);
    // Reading x yields the getter's 42 and not the pair object stored under that name.
    EXPECT_EQ(Get(instance, "x").real, 42.0);

    EXPECT_FALSE(JS_IsCallable(ScriptValue::Pointer(nullptr)));
    EXPECT_TRUE(Reported("unhandled type for JS_IsCallable"));
    UnitValue result;
    // The instance is no function, so the call fails with status 1 and no routine runs.
    EXPECT_EQ(JS_CallValue(instance, &result, ScriptValue::Real(1), 0, nullptr), 1);
}

TEST_F(JsCallTest, EachCallRunsTheRoutineOfTheFunctionCalled)
{
    // Many functions, so that several share what a call remembers of them.
    std::vector<ZxObjectBase*> functions;
    // Routines alternate, so neighbours differ: function 4 has 4 % 3 = 1, the second routine, and
    // must answer 2. The second pass repeats the calls after all 300 have run once.
    for (int i = 0; i < 300; ++i)
        functions.push_back(JS_NewNativeFunction(kNumberedRoutines[i % 3], 0, false));
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < functions.size(); ++i)
            ASSERT_EQ(CallForNumber(functions[i]), static_cast<double>(i % 3 + 1)) << "function " << i;

    // A function made where a called one was released runs its own routine.
    ZxObjectBase* released = functions.back();
    // Index 299 gives 299 % 3 = 2, hence 3. Calling it just before the release makes sure that
    // whatever a call remembers concerns this very record.
    ASSERT_EQ(CallForNumber(released), 3.0);
    ObjectPool_Release(released);
    ZxObjectBase* remade = JS_NewNativeFunction(kNumberedRoutines[0], 0, false);
    // The check after this one means something only if the address is the same, so a different
    // record stops the test. A stale memory of the old function would answer 3 instead of 1.
    ASSERT_EQ(remade, released) << "the pool hands the released record out again";
    EXPECT_EQ(CallForNumber(remade), 1.0);

    // Forgetting a function's marks leaves its calls as they were.
    JS_ForgetMarks(functions[0]);
    EXPECT_EQ(CallForNumber(functions[0]), 1.0);
}

TEST_F(JsCallTest, LiteralsStoreWithAllAttributes)
{
    // Registers "slotted" as instance slot 2 and sizes instances to three slots, so that one
    // literal can show both ways of storing a name.
    Variable_SizeNameTables(0, 3);
    Variable_RegisterName("slotted", kScopeInstance, 2);
    g_UserVariables.instanceSlotCount = 3;
    // Arguments alternate name and value. "slotted" has a slot and must land there, absent from
    // the property table; "named" has none and goes into the table. Both carry flags 7.
    HeldValue object = CallBuiltIn(F_JS_NewObjectLiteral, {"slotted", 1, "named", 2});
    ASSERT_EQ(object.obj->slotCount, 3);
    EXPECT_EQ(object.obj->slots[2].real, 1.0);
    EXPECT_EQ(object.obj->slots[2].flags, 7u);
    EXPECT_EQ(object.obj->properties->FindByName("slotted"), nullptr);
    EXPECT_EQ(object.obj->properties->FindByName("named")->value.flags, 7u);
    EXPECT_EQ(Get(object.obj, "named").real, 2.0);

    // Elements go by position into a separate store, so "five" is slot 1 there and is found under
    // the name "1".
    HeldValue array = CallBuiltIn(F_JS_NewArrayLiteral, {4, "five"});
    ZxObjectBase* store = JS_ElementStoreOf(array.obj);
    ASSERT_EQ(store->slotCount, 2);
    EXPECT_EQ(store->slots[1].flags, 7u);
    EXPECT_STREQ(Get(array.obj, "1").GetText(), "five");

    ZxObjectBase* getter = JS_NewNativeFunction(AnswerNothing, 0, false);
    // The second argument lands in slot 0, the getter's place. The first belongs to the setter,
    // and as 5 is no function, slot 1 stays unset.
    HeldValue pair = CallBuiltIn(F_JS_NewProperty, {5, ScriptValue::Object(getter)});
    EXPECT_TRUE(JS_IsAccessorDescriptor(pair));
    EXPECT_EQ(pair.obj->slots[0].ptr, getter);
    EXPECT_EQ(pair.obj->slots[1].Kind(), VALUE_KIND_UNSET);
}

// A literal's names may replace the internal entries the object was made
// with; the object then answers as those entries say, as one made that way.
TEST_F(JsCallTest, LiteralsThatNameInternalEntriesAreReadByThem)
{
    // The class mark must follow the replaced entry, because the delete below takes its answer
    // from the class the object now claims.
    HeldValue array = CallBuiltIn(F_JS_NewObjectLiteral, {"[[Class]]", "Array"});
    EXPECT_EQ(JS_ClassMarkOf(array.obj), JsClassMark::kArray);
    UnitValue deleted;
    JS_DefaultDelete(array.obj, &deleted, "0", false);
    EXPECT_EQ(deleted.real, 0.0) << "an Array without the element";

    // The routine entry holds no routine, and no prototype has one: own
    // properties read as absent.
    HeldValue routineless = CallBuiltIn(F_JS_NewObjectLiteral, {"p", 1, "[[GetOwnProperty]]", 0});
    EXPECT_TRUE(JS_IsAbsent(Get(routineless.obj, "p")));
}

TEST_F(JsCallTest, ForInHelpersWalkAndRelease)
{
    // Looping over undefined or null is no error: the helper answers undefined in place of an
    // iterator.
    for (HeldValue nothing : {HeldValue(ScriptValue::Undefined()), HeldValue(ScriptValue::Null())})
        EXPECT_EQ(CallBuiltIn(F_JS_ForInIterator, {nothing}).Kind(), VALUE_KIND_UNDEFINED);

    ZxObjectBase* object = NewObject();
    object->AddRealProperty("a", 1, 7);
    HeldValue iterator = CallBuiltIn(F_JS_ForInIterator, {ScriptValue::Object(object)});
    ASSERT_EQ(iterator.Kind(), VALUE_KIND_ITERATOR);
    EXPECT_EQ(CallBuiltIn(F_JS_ForInIteratorGetNext, {iterator}).Text(), "a");
    // Asked twice on purpose: an iterator that has run out goes on answering undefined instead of
    // failing.
    EXPECT_EQ(CallBuiltIn(F_JS_ForInIteratorGetNext, {iterator}).Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(CallBuiltIn(F_JS_ForInIteratorGetNext, {iterator}).Kind(), VALUE_KIND_UNDEFINED);
    CallBuiltIn(F_JS_ForInIteratorDelete, {iterator});

    CallBuiltIn(F_JS_ForInIteratorGetNext, {5});
    EXPECT_TRUE(Reported("For-in loop stack inbalance"));
    CallBuiltIn(F_JS_ForInIteratorDelete, {5});
    EXPECT_TRUE(Reported("For-in loop stack inbalance"));
    // Undefined is what the helper hands out for a loop over nothing, so deleting it must pass
    // quietly, unlike the 5 above.
    CallBuiltIn(F_JS_ForInIteratorDelete, {ScriptValue::Undefined()});
    EXPECT_FALSE(g_Error.errorOccurred);
}

// Helpers read their arguments where they lie: a string argument keeps its
// references, save the one held by the wrapper object a helper made for it.
TEST_F(JsCallTest, HelpersTakeNoReferenceToTheirArguments)
{
    struct Case
    {
        const char* label;
        void (*call)(const HeldValue& text);
        // How many references remain after the call beyond the test's own: 1 where a wrapper
        // object was made around the string, else 0.
        int32_t heldByWrapper;
    };
    const Case cases[] = {
        {"typeof", [](const HeldValue& text) { CallBuiltIn(F_JS_TypeOf, {text}); }, 0},
        {"throw",
         [](const HeldValue& text)
         {
             CallBuiltIn(F_JS_Throw, {text});
             JS_ClearException();
         },
         0},
        {"for-in",
         [](const HeldValue& text)
         {
             HeldValue iterator = CallBuiltIn(F_JS_ForInIterator, {text});
             CallBuiltIn(F_JS_ForInIteratorDelete, {iterator});
         },
         1},
        {"ToObject routine",
         [](const HeldValue& text)
         {
             HeldValue wrapper;
             // Called directly, without CallBuiltIn's argument list in between. The routine takes
             // writable arguments, hence the cast.
             EXPECT_EQ(F_JS_ArgumentToObject(wrapper, nullptr, nullptr, 1, const_cast<HeldValue*>(&text)), 0);
         },
         1},
    };
    for (const Case& c : cases)
    {
        // A fresh string for each row starts with one reference, so counts from earlier rows
        // cannot add up. The for-in row expects 2 although its iterator is already deleted, as the
        // wrapper still holds the string.
        const HeldValue text("words");
        c.call(text);
        EXPECT_EQ(text.str->refCount, 1 + c.heldByWrapper) << c.label;
    }
}

TEST_F(JsCallTest, ThrowsMakeErrorObjects)
{
    JS_ThrowTypeError("NoMessage");
    EXPECT_TRUE(g_JSException.throwInProgress);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");

    // With no handler anywhere the exception ends in a runtime error.
    JS_SetExceptionHooks(JsExceptionHooks{});
    CallBuiltIn(F_JS_Throw, {5});
    EXPECT_FALSE(g_JSException.unwinding);
    EXPECT_TRUE(Reported("Unable to find a handler for exception 5"));

    // The non-empty string "x" converts to true, kept in the wrapper as the real 1. The object in
    // slot zero points back to the new one through "constructor".
    HeldValue boolean = CallBuiltIn(JS_NewBooleanObject, {HeldValue("x")});
    EXPECT_TRUE(JS_HasClass(boolean.obj, "Boolean"));
    EXPECT_EQ(Get(boolean.obj, js_names::kPrimitiveValue.text).real, 1.0);
    EXPECT_EQ(JS_FindOwnValue(boolean.obj->slots[0].obj, "constructor")->obj, boolean.obj);
}

TEST_F(JsCallTest, HelperTableRegistersByName)
{
    JS_RegisterHelperFunctions();
    EXPECT_EQ(CallBuiltIn("@@typeof@@", {HeldValue("s")}).Text(), "string");
    int index = -1;
    ASSERT_TRUE(Function_Find("@@ForInIteratorDelete@@", &index));
    int typeofIndex = -1;
    ASSERT_TRUE(Function_Find("@@typeof@@", &typeofIndex));
    // Pins the order of the helper table: with typeof at index n, the delete helper must sit at n
    // + 17. Adding or removing an entry between them changes this number.
    EXPECT_EQ(index - typeofIndex, 17);
}

} // namespace
