#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LibraryTest.h"
#include "core/VariableFunctions.h"
#include "objmodel/JsElements.h"

namespace
{

// What the native callbacks of these tests saw and answer.
int g_Calls = 0;
double g_Answer = 0;
ZxObjectBase* g_LastArray = nullptr;

void Difference(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ++g_Calls;
    result.SetReal(argc == 2 ? JS_NumberOf(args[0]) - JS_NumberOf(args[1]) : 0);
}
// Orders script arrays after everything else.
void ArraysLast(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    const auto isArray = [&](int k) { return argc > k && args[k].Kind() == VALUE_KIND_ARRAY ? 1.0 : 0.0; };
    result.SetReal(isArray(0) - isArray(1));
}
void FixedAnswer(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    ++g_Calls;
    result.SetReal(g_Answer);
}
void ThrowOnCall(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    ++g_Calls;
    JS_ThrowTypeError("boom");
}
// (element, index, array) -> element * 2, and whether it is above 1.
void Doubled(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ++g_Calls;
    g_LastArray = argc > 2 ? args[2].obj : nullptr;
    result.SetReal(JS_NumberOf(args[0]) * 2);
}
void AboveOne(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ++g_Calls;
    result.SetBool(JS_NumberOf(args[0]) > 1);
}
// (accumulator, element, index, array) -> accumulator + element.
void Sum(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ++g_Calls;
    g_LastArray = argc > 3 ? args[3].obj : nullptr;
    result.SetReal(JS_NumberOf(args[0]) + JS_NumberOf(args[1]));
}
std::string TextFrom(const ScriptValue& value)
{
    UnitValue text;
    F_JS_ToString(&text, value);
    return text.GetText() != nullptr ? text.GetText() : "";
}
// (accumulator, element) -> the texts joined, so the order shows.
void Concatenate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString((TextFrom(args[0]) + TextFrom(args[1])).c_str());
}

// A comparator and a callback that empty the array they work on, releasing
// its elements, and then push a new one.
ZxObjectBase* g_Reshaped = nullptr;
void Reshape(int pushed = 40)
{
    JS_Put(g_Reshaped, ScriptValue::Real(0), "length", false);
    for (int i = 0; i < pushed; ++i)
        JS_PutByValue(ScriptValue::Object(g_Reshaped), ScriptValue::Real(i), UnitValue("new"));
}
void ReshapingComparator(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    ++g_Calls;
    Reshape();
    result.SetReal(argc == 2 ? std::strcmp(TextFrom(args[0]).c_str(), TextFrom(args[1]).c_str()) : 0);
}
// Leaves the array, on the first call only, shorter than the sorted range.
void ShrinkingComparator(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (g_Calls++ == 0) Reshape(1);
    result.SetReal(-1);
}
void ReshapingCallback(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ++g_Calls;
    Reshape();
    result.SetString(TextFrom(args[0]).c_str());
}

class JsArrayLibraryTest : public LibraryTest
{
  protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        g_Calls = 0;
        g_Answer = 0;
        g_LastArray = nullptr;
    }
    // An Array holding the items, whatever their count.
    static HeldValue ArrayOf(const std::vector<HeldValue>& items)
    {
        HeldValue array = Call("Array");
        Call("Array.prototype.push", items, array.obj);
        return array;
    }
    static std::string Join(const HeldValue& array, const std::vector<HeldValue>& separator = {})
    {
        return Call("Array.prototype.join", separator, array.obj).Text();
    }
    static double Length(const HeldValue& array) { return Get(array.obj, "length").real; }
    static HeldValue Function(BuiltInRoutine routine)
    {
        return HeldValue(ScriptValue::Object(JS_NewNativeFunction(routine, 0, false)));
    }
    static HeldValue Method(const char* name, const HeldValue& self, const std::vector<HeldValue>& args = {})
    {
        return Call(std::string("Array.prototype.") + name, args, self.obj);
    }
};

// An element that owns the script array it holds goes on owning it where
// its store's slots move to grow or a method moves it within the store: its
// writes are still seen by a value sharing that array.
TEST_F(JsArrayLibraryTest, AnElementKeepsOwningItsScriptArrayWhereItMoves)
{
    const auto grow = [](const HeldValue&, ZxObjectBase* store)
    {
        const ScriptValue* before = store->slots;
        for (int32_t index = 2; index < 1 << 16 && store->slots == before; index *= 2)
            ASSERT_TRUE(JS_ElementStoreSet(store, index, ScriptValue::Real(0)));
        ASSERT_NE(store->slots, before);
    };
    const auto unshift = [](const HeldValue& array, ZxObjectBase*) { Method("unshift", array, {7.0}); };
    const auto sort = [](const HeldValue& array, ZxObjectBase*)
    { Method("sort", array, {Function(ArraysLast)}); };
    const struct
    {
        const char* move;
        std::function<void(const HeldValue&, ZxObjectBase*)> moveIt;
        int32_t landsAt;
    } cases[] = {{"the store grows", grow, 0}, {"unshift", unshift, 1}, {"sort", sort, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.move);
        HeldValue array = New("Array", {2});
        ZxObjectBase* store = JS_ElementStoreOf(array.obj);
        ScriptValue inner, sharer;
        inner.ElementForWrite(0).SetReal(1);
        ASSERT_TRUE(JS_ElementStoreSet(store, 0, inner));
        inner.Clear(); // the element holds the only reference, and no owner is left
        store->slots[0].ElementForWrite(1).SetReal(2);
        sharer = store->slots[0];
        c.moveIt(array, store);
        ScriptValue& moved = JS_ElementStoreOf(array.obj)->slots[c.landsAt];
        ASSERT_EQ(moved.Kind(), VALUE_KIND_ARRAY);
        moved.ElementForWrite(1).SetReal(5);
        ScriptValue read;
        ASSERT_TRUE(ScriptValue::GetIndexed(read, sharer, 1));
        EXPECT_EQ(read.real, 5.0);
        sharer.Clear();
    }
}

TEST_F(JsArrayLibraryTest, ConstructorMakesLengthOrElements)
{
    HeldValue three = New("Array", {3});
    EXPECT_EQ(Length(three), 3);
    EXPECT_EQ(JS_ElementStoreOf(three.obj)->slots[2].Kind(), VALUE_KIND_UNSET);
    EXPECT_EQ(Join(three), "");
    EXPECT_EQ(Length(Call("Array", {"3"})), 3);

    HeldValue listed = Call("Array", {1, "two"});
    EXPECT_EQ(Length(listed), 2);
    EXPECT_EQ(Join(listed), "1,two");
    EXPECT_EQ(Length(Call("Array")), 0);

    struct Case
    {
        HeldValue value;
        bool expected;
    };
    for (const Case& c : {Case{listed, true}, Case{ObjectValue(g_JSWellKnown.arrayPrototype), false},
                          Case{ObjectValue(NewObject()), false}, Case{HeldValue("Array"), false}})
        EXPECT_EQ(Call("Array.isArray", {c.value}).real != 0, c.expected);
    EXPECT_EQ(Call("Array.isArray").real, 0);
}

TEST_F(JsArrayLibraryTest, LengthWritesResizeTheStore)
{
    HeldValue array = ArrayOf({"a", "b", "c"});
    JS_Put(array.obj, ScriptValue::Real(1), "length", false);
    EXPECT_EQ(Join(array), "a");
    JS_Put(array.obj, ScriptValue::Real(4), "length", false);
    EXPECT_EQ(Length(array), 4);
    EXPECT_EQ(Get(array.obj, "3").Kind(), VALUE_KIND_UNDEFINED);
    JS_Put(array.obj, ScriptValue::Real(0), "length", false);
    EXPECT_EQ(Length(array), 0);

    // Several pushes grow the capacity by half; a pop leaves one less.
    for (int i = 0; i < 10; ++i)
        Method("push", array, {i});
    EXPECT_EQ(Method("pop", array).Real(), 9);
    EXPECT_EQ(Length(array), 9);
    // The length stays the store's count after generic writes of "length".
    JS_PutByValue(array, ScriptValue::Real(20), ScriptValue::Real(1));
    EXPECT_EQ(Length(array), 21);
}

// Elements cut off by a shorter length leave nothing behind: a write past
// the end, a longer length and a push each show only what they write.
TEST_F(JsArrayLibraryTest, ElementsPastAShorterLengthComeBackEmpty)
{
    HeldValue array = ArrayOf({1, 2, 3, 4});
    JS_Put(array.obj, ScriptValue::Real(0), "length", false);
    JS_PutByValue(array, ScriptValue::Real(2), ScriptValue::Real(7));
    EXPECT_EQ(Join(array), ",,7");
    JS_Put(array.obj, ScriptValue::Real(1), "length", false);
    Method("push", array, {9});
    JS_Put(array.obj, ScriptValue::Real(4), "length", false);
    EXPECT_EQ(Join(array), ",9,,");
}

TEST_F(JsArrayLibraryTest, PushWritesLikePutOfEachIndex)
{
    // An Array answers every index as its own, so a read-only index of the
    // prototype does not refuse the put.
    g_JSWellKnown.arrayPrototype->AddStringProperty("1", "inherited", VALUE_FLAG_ENUMERABLE);
    HeldValue array = Call("Array");
    EXPECT_EQ(Method("push", array, {"a", "b", "c"}).Real(), 3);
    EXPECT_EQ(Join(array), "a,b,c");
    // A closed array takes no new element; its length still grows.
    Call("Object.preventExtensions", {array});
    EXPECT_EQ(Method("push", array, {"d"}).Real(), 4);
    EXPECT_EQ(JS_ElementStoreOf(array.obj)->slots[3].Kind(), VALUE_KIND_UNDEFINED);

    // An array-like that is no Array gets named properties and its length.
    ZxObjectBase* arrayLike = NewObject();
    arrayLike->AddRealProperty("length", 1, 7);
    EXPECT_EQ(Call("Array.prototype.push", {"x"}, arrayLike).Real(), 2);
    EXPECT_EQ(TextOf(Get(arrayLike, "1")), "x");
    EXPECT_EQ(Get(arrayLike, "length").real, 2);
}

// A "length" the array's own accessor no longer answers: push reads and
// writes it as any other property.
TEST_F(JsArrayLibraryTest, PushGoesThroughARedefinedOrDeletedLength)
{
    HeldValue array = ArrayOf({"a", "b"});
    ZxObjectBase* descriptor = NewObject();
    g_Answer = 5;
    descriptor->AddValueProperty("get", Function(FixedAnswer), 7);
    Call("Object.defineProperty", {array, "length", ObjectValue(descriptor)});
    EXPECT_EQ(Method("push", array, {"x"}).Real(), 6);
    EXPECT_EQ(TextOf(JS_ElementStoreOf(array.obj)->slots[5]), "x");
    // Without a setter the write of "length" is refused: the getter still answers.
    EXPECT_EQ(Length(array), 5);

    HeldValue other = ArrayOf({"a", "b"});
    UnitValue deleted;
    JS_DefaultDelete(other.obj, &deleted, "length", false);
    ASSERT_EQ(deleted.real, 1.0);
    // No length reads as 0: the push writes element 0 and a plain "length".
    EXPECT_EQ(Method("push", other, {"x"}).Real(), 1);
    EXPECT_EQ(Join(other), "x");
    EXPECT_EQ(Length(other), 1);
    const ScriptValue* length = JS_FindOwnValue(other.obj, "length");
    ASSERT_NE(length, nullptr);
    EXPECT_FALSE(JS_IsAccessorDescriptor(*length));
}

TEST_F(JsArrayLibraryTest, PushOntoAClosedArrayAddsNoElement)
{
    for (const char* closing : {"Object.preventExtensions", "Object.seal", "Object.freeze"})
    {
        HeldValue array = ArrayOf({"a"});
        Call(closing, {array});
        Method("push", array, {"d"});
        const ZxObjectBase* store = JS_ElementStoreOf(array.obj);
        EXPECT_TRUE(store->slotCount < 2 || store->slots[1].Kind() != VALUE_KIND_STRING) << closing;
        EXPECT_EQ(Join(array).substr(0, 1), "a") << closing;
    }
}

TEST_F(JsArrayLibraryTest, HugeLengthsFailInsteadOfAllocating)
{
    const double tooLong = static_cast<double>(kJsMaxArrayLength) + 1;
    HeldValue array = ArrayOf({1});
    JS_Put(array.obj, ScriptValue::Real(tooLong), "length", false);
    EXPECT_EQ(Thrown(), "RangeError: Invalid array length");
    EXPECT_EQ(Length(array), 1);
    New("Array", {tooLong});
    EXPECT_EQ(Thrown(), "RangeError: Invalid array length");
}

TEST_F(JsArrayLibraryTest, ClosingAnArrayReachesItsElements)
{
    struct Case
    {
        const char* closing;
        bool writable;
        bool deletable;
    };
    for (const Case& c : {Case{"Object.freeze", false, false}, Case{"Object.seal", true, false},
                          Case{"Object.preventExtensions", true, true}})
    {
        HeldValue array = ArrayOf({"a", "b", "c"});
        Call(c.closing, {array});
        // The element path the interpreter's keyed writes take, and a put by name.
        JS_PutByValue(array, ScriptValue::Real(0), UnitValue("x"));
        JS_Put(array.obj, UnitValue("y"), "1", false);
        UnitValue deleted;
        JS_DefaultDelete(array.obj, &deleted, "2", false);
        const std::string expected = std::string(c.writable ? "x,y," : "a,b,") + (c.deletable ? "" : "c");
        EXPECT_EQ(Join(array), expected) << c.closing;
        EXPECT_EQ(deleted.real == 1.0, c.deletable) << c.closing;
        // Nothing is added past the end, by either path.
        JS_PutByValue(array, ScriptValue::Real(3), UnitValue("z"));
        JS_Put(array.obj, UnitValue("z"), "4", false);
        EXPECT_EQ(JS_ElementStoreOf(array.obj)->slotCount, 3) << c.closing;
    }
}

TEST_F(JsArrayLibraryTest, StrictDeleteOfASealedElementThrows)
{
    HeldValue array = ArrayOf({"a"});
    Call("Object.seal", {array});
    UnitValue deleted;
    JS_DefaultDelete(array.obj, &deleted, "0", true);
    EXPECT_EQ(Thrown(), "TypeError: Trying to delete a non-configurable variable in a strict mode script.");
    EXPECT_EQ(Join(array), "a");
}

// A write changes a sealed element's value only: it stays sealed, by the
// element path the interpreter's keyed writes take and by a put by name.
TEST_F(JsArrayLibraryTest, WritesKeepASealedElementSealed)
{
    HeldValue array = ArrayOf({"a", "b"});
    Call("Object.seal", {array});
    JS_PutByValue(array, ScriptValue::Real(0), UnitValue("x"));
    JS_Put(array.obj, UnitValue("y"), "1", false);
    for (const char* name : {"0", "1"})
    {
        UnitValue deleted;
        JS_DefaultDelete(array.obj, &deleted, name, false);
        EXPECT_EQ(deleted.real, 0) << name;
    }
    EXPECT_EQ(Join(array), "x,y");
}

// A delete refused with a TypeError ends the function that asked for it: the
// "length" it would have put afterwards stays as it was.
TEST_F(JsArrayLibraryTest, RemovalsFromASealedArrayStopAtTheRefusedDelete)
{
    struct Case
    {
        const char* function;
        std::vector<HeldValue> args;
    };
    for (const Case& c : {Case{"pop", {}}, Case{"shift", {}}, Case{"splice", {0, 1}}})
    {
        HeldValue array = ArrayOf({"a", "b", "c"});
        Call("Object.seal", {array});
        Method(c.function, array, c.args);
        EXPECT_EQ(Thrown(),
                  "TypeError: Trying to delete a non-configurable variable in a strict mode script.")
            << c.function;
        EXPECT_EQ(Length(array), 3) << c.function;
    }
}

TEST_F(JsArrayLibraryTest, ReadOnlyLengthRefusesLaterLengthsAndAppends)
{
    auto readOnlyLength = [](std::vector<std::pair<const char*, HeldValue>> fields)
    {
        ZxObjectBase* descriptor = NewObject();
        for (const auto& [name, value] : fields)
            JS_Put(descriptor, value, name, false);
        return ObjectValue(descriptor);
    };
    HeldValue array = ArrayOf({"a", "b", "c"});
    Call("Object.defineProperty",
         {array, "length",
          readOnlyLength({{"value", HeldValue(2)}, {"writable", HeldValue(ScriptValue::Bool(false))}})});
    EXPECT_EQ(Thrown(), "");
    EXPECT_EQ(Length(array), 2);
    EXPECT_EQ(Join(array), "a,b");

    JS_Put(array.obj, ScriptValue::Real(5), "length", false);
    Method("push", array, {"d"});
    JS_PutByValue(array, ScriptValue::Real(2), UnitValue("e"));
    EXPECT_EQ(Length(array), 2);
    EXPECT_EQ(JS_ElementStoreOf(array.obj)->slotCount, 2);
    // Elements below the length stay writable.
    JS_PutByValue(array, ScriptValue::Real(0), UnitValue("x"));
    EXPECT_EQ(Join(array), "x,b");

    // Without a value the count is kept.
    HeldValue kept = ArrayOf({"a", "b"});
    Call("Object.defineProperty",
         {kept, "length", readOnlyLength({{"writable", HeldValue(ScriptValue::Bool(false))}})});
    Method("push", kept, {"c"});
    EXPECT_EQ(Length(kept), 2);
    EXPECT_EQ(Join(kept), "a,b");
}

// The runner's variable built-ins reach the object they are called on by
// name; what they change of an Array its own functions see as well.
TEST_F(JsArrayLibraryTest, VariableBuiltInsCalledOnAnArrayKeepItAnArray)
{
    const HeldValue localSet(ScriptValue::Object(JS_NewNativeFunction(F_VariableLocalSet, 2, false)));
    HeldValue array = ArrayOf({"a", "b", "c"});
    Invoke(array.obj, localSet.obj, {"[[Class]]", "Object"});
    EXPECT_TRUE(JS_ToBoolean(Call("Array.isArray", {array})));

    Invoke(array.obj, localSet.obj, {"length", 5});
    EXPECT_EQ(Length(array), 5);
    // push counts from the length the array shows, not from its store.
    EXPECT_EQ(Method("push", array, {"d"}).Real(), 6);
}

TEST_F(JsArrayLibraryTest, SortOrdersByTextOrComparator)
{
    struct Case
    {
        std::vector<HeldValue> items;
        std::vector<HeldValue> comparator;
        const char* expected;
    };
    const HeldValue difference = Function(Difference);
    for (const Case& c : {
             Case{{10, 9, 1}, {}, "1,10,9"},
             Case{{"b", Undefined(), "a"}, {}, "a,b,"},
             Case{{10, 9, 1, 100}, {difference}, "1,9,10,100"},
             Case{{}, {}, ""},
         })
    {
        HeldValue array = ArrayOf(c.items);
        HeldValue sorted = Method("sort", array, c.comparator);
        EXPECT_EQ(sorted.obj, array.obj);
        EXPECT_EQ(Join(array), c.expected);
    }
}

TEST_F(JsArrayLibraryTest, ComparatorAnswersAreReadAsThirtyTwoBitIntegers)
{
    struct Case
    {
        double answer;
        const char* expected;
    };
    // Every pair equal keeps the quicksort's own moves; every pair "less"
    // (3e9 is outside the 32-bit range, so it counts as negative) reverses
    // the pivot runs.
    for (const Case& c :
         {Case{0.5, "2,1,3"}, Case{-0.5, "2,1,3"}, Case{0, "2,1,3"}, Case{3e9, "1,3,2"}, Case{-1, "1,3,2"}})
    {
        g_Answer = c.answer;
        HeldValue array = ArrayOf({1, 2, 3});
        Method("sort", array, {Function(FixedAnswer)});
        EXPECT_EQ(Join(array), c.expected) << c.answer;
    }
}

TEST_F(JsArrayLibraryTest, SortRefusalsAndThrowingComparators)
{
    HeldValue array = ArrayOf({3, 2, 1});
    Method("sort", array, {Undefined()});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.sort");
    Method("sort", array, {Function(ThrowOnCall)});
    EXPECT_EQ(Thrown(), "TypeError: boom");
    EXPECT_EQ(g_Calls, 1);
}

TEST_F(JsArrayLibraryTest, CallbacksThatReshapeTheArrayLeaveWhatTheyAreGivenValid)
{
    for (const char* name : {"sort", "map", "forEach", "reduce"})
    {
        HeldValue array = ArrayOf({"kept c", "kept b", "kept a"});
        g_Reshaped = array.obj;
        g_Calls = 0;
        const BuiltInRoutine routine = std::string(name) == "sort" ? ReshapingComparator : ReshapingCallback;
        Method(name, array, {Function(routine)});
        EXPECT_GT(g_Calls, 0) << name;
        EXPECT_EQ(Thrown(), "") << name;
        EXPECT_EQ(Length(array), 40) << name;
    }
}

TEST_F(JsArrayLibraryTest, SortStopsWhenAComparisonShortensTheArray)
{
    // Sorting on over the old range would swap the new element past the
    // count, where the array no longer holds it.
    HeldValue array = ArrayOf({"c", "b", "a", "d"});
    g_Reshaped = array.obj;
    const HeldValue sorted = Method("sort", array, {Function(ShrinkingComparator)});
    EXPECT_EQ(Thrown(), "");
    EXPECT_EQ(sorted.obj, array.obj);
    EXPECT_EQ(Length(array), 1);
    EXPECT_EQ(Join(array), "new");
    EXPECT_EQ(g_Calls, 1);
}

TEST_F(JsArrayLibraryTest, StoreFunctionsRefuseObjectsThatAreNoArrays)
{
    ZxObjectBase* plain = NewObject();
    plain->AddRealProperty("length", 2, 7);
    for (const char* name : {"sort", "unshift", "indexOf", "lastIndexOf", "every", "some", "forEach", "map",
                             "filter", "reduce", "reduceRight"})
    {
        Call(std::string("Array.prototype.") + name, {Function(Doubled)}, plain);
        EXPECT_EQ(Thrown(), std::string("TypeError: Array.prototype.") + name +
                                " called on an object that is not an Array");
    }
    EXPECT_EQ(g_Calls, 0);
}

TEST_F(JsArrayLibraryTest, JoinAndToStringOfHolesNullsAndArrayLikes)
{
    HeldValue holes = New("Array", {3});
    JS_PutByValue(holes, ScriptValue::Real(1), UnitValue("x"));
    struct Case
    {
        HeldValue array;
        std::vector<HeldValue> separator;
        const char* expected;
    };
    for (const Case& c :
         {Case{ArrayOf({1, 2, 3}), {}, "1,2,3"}, Case{ArrayOf({1, 2, 3}), {" - "}, "1 - 2 - 3"},
          Case{ArrayOf({Undefined(), HeldValue(ScriptValue::Null()), 0}), {}, ",,0"}, Case{holes, {}, "x,"},
          Case{ArrayOf({1.5, "a"}), {Undefined()}, "1.5undefineda"}})
        EXPECT_EQ(Join(c.array, c.separator), c.expected);
    EXPECT_EQ(Method("toString", ArrayOf({1, "b"})).Text(), "1,b");

    ZxObjectBase* arrayLike = NewObject();
    arrayLike->AddRealProperty("length", 3, 7);
    arrayLike->AddStringProperty("0", "a", 7);
    arrayLike->AddStringProperty("2", "c", 7);
    EXPECT_EQ(Call("Array.prototype.join", {}, arrayLike).Text(), "a,c");
}

TEST_F(JsArrayLibraryTest, GenericFunctionsReshapeTheArray)
{
    struct Case
    {
        const char* name;
        std::vector<HeldValue> args;
        const char* answer; // text form of the result
        const char* after;  // the array joined afterwards
    };
    for (const Case& c : {
             Case{"push", {4, 5}, "5", "1,2,3,4,5"},
             Case{"push", {}, "3", "1,2,3"},
             Case{"pop", {}, "3", "1,2"},
             Case{"shift", {}, "1", "2,3"},
             Case{"unshift", {-1, 0}, "5", "-1,0,1,2,3"},
             Case{"reverse", {}, "3,2,1", "3,2,1"},
             Case{"slice", {1}, "2,3", "1,2,3"},
             Case{"slice", {-2, -1}, "2", "1,2,3"},
             Case{"slice", {0, 10}, "1,2,3", "1,2,3"},
             Case{"slice", {}, "1,2,3", "1,2,3"},
             Case{"splice", {1}, "", "1,2,3"},
             Case{"splice", {1, 1}, "2", "1,3"},
             Case{"splice", {1, 0, "a", "b"}, "", "1,a,b,2,3"},
             Case{"splice", {-1, 5, "z"}, "3", "1,2,z"},
             Case{"splice", {0, 2, "only"}, "1,2", "only,3"},
         })
    {
        HeldValue array = ArrayOf({1, 2, 3});
        HeldValue answer = Method(c.name, array, c.args);
        EXPECT_EQ(TextOf(answer), c.answer) << c.name;
        EXPECT_EQ(Join(array), c.after) << c.name;
        EXPECT_EQ(Length(array), std::count(c.after, c.after + std::strlen(c.after), ',') + 1) << c.name;
    }
    // A value that cannot be a number is the runner's argument error.
    Method("slice", ArrayOf({1}), {Undefined()});
    EXPECT_TRUE(Reported("expecting a Number (ZXGI32)"));

    HeldValue empty = Call("Array");
    EXPECT_EQ(Method("pop", empty).Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(Method("shift", empty).Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(Length(empty), 0);
}

TEST_F(JsArrayLibraryTest, ConcatSpreadsArraysAndConvertsTheRest)
{
    HeldValue result = Method("concat", ArrayOf({1}), {2, ArrayOf({3})});
    ASSERT_EQ(Length(result), 3);
    EXPECT_EQ(Get(result.obj, "0").real, 1);
    EXPECT_EQ(TextOf(Get(result.obj, "1")), "2");
    EXPECT_EQ(Get(result.obj, "1").Kind(), VALUE_KIND_STRING);
    EXPECT_EQ(Get(result.obj, "2").real, 3);
    // Absent elements leave no gap.
    EXPECT_EQ(Join(Method("concat", New("Array", {2}), {"x"})), "x");
}

TEST_F(JsArrayLibraryTest, IndexOfAndLastIndexOf)
{
    HeldValue array = ArrayOf({"a", 1, "a", "1"});
    struct Case
    {
        const char* name;
        std::vector<HeldValue> args;
        double expected;
    };
    for (const Case& c :
         {Case{"indexOf", {"a"}, 0}, Case{"indexOf", {"a", 1}, 2}, Case{"indexOf", {"1"}, 3},
          Case{"indexOf", {1}, 1}, Case{"indexOf", {"b"}, -1}, Case{"indexOf", {"a", -1}, -1},
          Case{"indexOf", {}, -1}, Case{"lastIndexOf", {"a"}, 2}, Case{"lastIndexOf", {"a", 1}, 0},
          Case{"lastIndexOf", {"a", 100}, 2}, Case{"lastIndexOf", {"a", -1}, -1}})
        EXPECT_EQ(Method(c.name, array, c.args).Real(), c.expected) << c.name;
    EXPECT_EQ(Method("indexOf", Call("Array"), {Undefined()}).Real(), -1);
}

TEST_F(JsArrayLibraryTest, IterationFunctions)
{
    HeldValue array = ArrayOf({1, 2, 3});
    EXPECT_EQ(Join(Method("map", array, {Function(Doubled)})), "2,4,6");
    EXPECT_EQ(g_LastArray, array.obj);
    EXPECT_EQ(Join(Method("filter", array, {Function(AboveOne)})), "2,3");
    EXPECT_EQ(Method("every", array, {Function(AboveOne)}).kind, VALUE_KIND_BOOL);
    EXPECT_EQ(Method("every", array, {Function(AboveOne)}).real, 0);
    EXPECT_EQ(Method("some", array, {Function(AboveOne)}).real, 1);
    EXPECT_EQ(Method("every", ArrayOf({2, 3}), {Function(AboveOne)}).real, 1);
    EXPECT_EQ(Method("some", ArrayOf({0, 1}), {Function(AboveOne)}).real, 0);
    g_Calls = 0;
    EXPECT_EQ(Method("forEach", array, {Function(Doubled)}).Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(g_Calls, 3);

    // Absent elements are skipped; map keeps them in place.
    HeldValue holes = New("Array", {3});
    JS_PutByValue(holes, ScriptValue::Real(1), ScriptValue::Real(5));
    g_Calls = 0;
    HeldValue mapped = Method("map", holes, {Function(Doubled)});
    EXPECT_EQ(g_Calls, 1);
    EXPECT_EQ(Length(mapped), 3);
    EXPECT_EQ(Join(mapped), "10,");

    Method("forEach", array, {Function(ThrowOnCall)});
    EXPECT_EQ(Thrown(), "TypeError: boom");
    Method("map", array, {5});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.map");
}

TEST_F(JsArrayLibraryTest, ReduceInBothDirections)
{
    HeldValue array = ArrayOf({1, 2, 3});
    EXPECT_EQ(Method("reduce", array, {Function(Sum)}).Real(), 6);
    EXPECT_EQ(g_LastArray, array.obj);
    EXPECT_EQ(Method("reduce", array, {Function(Sum), 10}).Real(), 16);
    HeldValue texts = ArrayOf({"a", "b", "c"});
    EXPECT_EQ(Method("reduce", texts, {Function(Concatenate)}).Text(), "abc");
    EXPECT_EQ(Method("reduceRight", texts, {Function(Concatenate)}).Text(), "cba");
    EXPECT_EQ(Method("reduceRight", texts, {Function(Concatenate), ">"}).Text(), ">cba");
    EXPECT_EQ(Method("reduce", Call("Array"), {Function(Sum)}).Kind(), VALUE_KIND_UNDEFINED);
    Method("reduceRight", array, {});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.reduceRight");
}

TEST_F(JsArrayLibraryTest, PrototypeAndConstructorShape)
{
    ZxObjectBase* prototype = Find("Array.prototype");
    ASSERT_EQ(prototype, g_JSWellKnown.arrayPrototype);
    EXPECT_TRUE(JS_HasClass(prototype, "[[Array]]"));
    EXPECT_EQ(JS_PrototypeOf(prototype), g_JSWellKnown.objectPrototype);
    EXPECT_EQ(Get(prototype, "constructor").obj, Find("Array"));
    EXPECT_EQ(Get(Find("Array.prototype.sort"), "length").real, 1);
    EXPECT_EQ(Get(Find("Array.prototype.join"), "length").real, 0);
    // An array's length is its own accessor, neither enumerable nor a copy.
    HeldValue array = ArrayOf({1});
    UnitValue own;
    JS_GetOwnProperty(array.obj, &own, "length");
    EXPECT_EQ(own.flags, kElementStoreFlags);
}

} // namespace
