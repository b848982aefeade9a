/*
 * Runs the script-visible Object functions by name and checks their answers, the errors they raise
 * and the state they leave in the objects. Each test builds its objects directly, passes them
 * through Call or New, then reads properties back with Get or asks another library function. A
 * refused call is checked through Thrown, which gives the error as text. Property values are
 * mostly small numbers, so a single helper can build both plain objects and property descriptors.
 */
#include <string>
#include <vector>

#include "LibraryTest.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "support/CapturingConsole.h"

namespace
{

constexpr uint32_t E = VALUE_FLAG_ENUMERABLE;
constexpr uint32_t C = VALUE_FLAG_CONFIGURABLE;
constexpr uint32_t W = VALUE_FLAG_WRITABLE;

// Adds builders and readers for objects, name lists and truth values to the library fixture, so
// the tests can state attributes and results in one line.
class JsObjectLibraryTest : public LibraryTest
{
  protected:
    // An object with real properties of the given attributes.
    static ZxObjectBase* ObjectWith(std::vector<std::pair<const char*, uint32_t>> properties)
    {
        ZxObjectBase* object = NewObject();
        // Values count up from 1 in list order. A descriptor built from "value" and "enumerable"
        // therefore has the value 1 and an enumerable field of 2, which converts to true.
        double value = 1;
        for (const auto& [name, flags] : properties)
            object->AddRealProperty(name, value++, flags);
        return object;
    }

    // Reads the result array's element store directly, in index order. An array without a store
    // gives an empty list, so a failed call shows up as a wrong list and not as a null access.
    static std::vector<std::string> Names(const ScriptValue& array)
    {
        std::vector<std::string> names;
        ZxObjectBase* store = JS_ElementStoreOf(array.obj);
        for (int32_t i = 0; store != nullptr && i < store->slotCount; ++i)
            names.push_back(TextOf(store->slots[i]));
        return names;
    }

    static bool Truth(const ScriptValue& value) { return JS_ToBoolean(value); }
};

TEST_F(JsObjectLibraryTest, GetPrototypeOfFollowsTheChainToNull)
{
    // The object prototype ends the chain, so its own prototype is null, while a new object links
    // straight to it.
    ZxObjectBase* objectPrototype = g_JSWellKnown.objectPrototype;
    HeldValue ofPrototype = Call("Object.getPrototypeOf", {ObjectValue(objectPrototype)});
    EXPECT_EQ(ofPrototype.Kind(), VALUE_KIND_NULL);
    HeldValue ofNew = Call("Object.getPrototypeOf", {ObjectValue(NewObject())});
    EXPECT_EQ(ofNew.obj, objectPrototype);
    Call("Object.getPrototypeOf", {5});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JsObjectLibraryTest, KeysListEnumerableNamesAndGetOwnPropertyNamesAll)
{
    ZxObjectBase* object = ObjectWith({{"a", E | W | C}, {"hidden", W}, {"b", E}});
    std::vector<std::string> keys = Names(Call("Object.keys", {ObjectValue(object)}));
    std::vector<std::string> all = Names(Call("Object.getOwnPropertyNames", {ObjectValue(object)}));
    // Both lists are sorted because the order in which names come out is no part of what is
    // tested.
    std::sort(keys.begin(), keys.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(all, (std::vector<std::string>{"a", "b", "hidden"}));
    Call("Object.keys", {"text"});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JsObjectLibraryTest, DefinePropertyAndTheDescriptorRoundTrip)
{
    ZxObjectBase* object = NewObject();
    // Only value (1) and enumerable (2, so true) are given. The fields left out become false, so x
    // ends up enumerable, read-only and non-configurable, which the refused change further down
    // depends on.
    ZxObjectBase* descriptor = ObjectWith({{"value", E | W | C}, {"enumerable", E | W | C}});
    HeldValue answer = Call("Object.defineProperty", {ObjectValue(object), "x", ObjectValue(descriptor)});
    EXPECT_EQ(answer.obj, object);
    HeldValue read = Call("Object.getOwnPropertyDescriptor", {ObjectValue(object), "x"});
    ASSERT_EQ(read.Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(JS_NumberOf(Get(read.obj, "value")), 1);
    EXPECT_TRUE(Truth(Get(read.obj, "enumerable")));
    EXPECT_FALSE(Truth(Get(read.obj, "writable")));
    // A name the object does not have gives undefined, not an error.
    HeldValue absent = Call("Object.getOwnPropertyDescriptor", {ObjectValue(object), "y"});
    EXPECT_EQ(absent.Kind(), VALUE_KIND_UNDEFINED);
    // A new value for a non-configurable, read-only property is refused.
    ZxObjectBase* change = NewObject();
    change->AddRealProperty("value", 2, E);
    Call("Object.defineProperty", {ObjectValue(object), "x", ObjectValue(change)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    // The descriptor itself must be an object; the number 5 is refused before z can be defined.
    Call("Object.defineProperty", {ObjectValue(object), "z", 5});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JsObjectLibraryTest, FreezeSealAndPreventExtensionsAndTheirTests)
{
    // What the two tests must answer after the routine has run on an object with one fully open
    // property.
    struct Case
    {
        const char* routine;
        bool sealed;
        bool frozen;
    };
    // Sealing removes configurable but leaves the property writable, so the object is sealed and
    // not frozen. Preventing extensions leaves the property configurable, so neither test holds.
    // All three close the object to new properties.
    for (const Case& c : {Case{"Object.freeze", true, true}, Case{"Object.seal", true, false},
                          Case{"Object.preventExtensions", false, false}})
    {
        ZxObjectBase* object = ObjectWith({{"a", E | W | C}});
        // An extensible object is not sealed; checking this first proves that the later answer
        // comes from the routine.
        EXPECT_FALSE(Truth(Call("Object.isSealed", {ObjectValue(object)}))) << c.routine;
        HeldValue answer = Call(c.routine, {ObjectValue(object)});
        EXPECT_EQ(answer.obj, object) << c.routine;
        EXPECT_EQ(Truth(Call("Object.isSealed", {ObjectValue(object)})), c.sealed) << c.routine;
        EXPECT_EQ(Truth(Call("Object.isFrozen", {ObjectValue(object)})), c.frozen) << c.routine;
        HeldValue extensible = Call("Object.isExtensible", {ObjectValue(object)});
        EXPECT_EQ(extensible.Kind(), VALUE_KIND_BOOL) << c.routine;
        EXPECT_FALSE(Truth(extensible)) << c.routine;
    }
    // A frozen property keeps its value.
    ZxObjectBase* frozen = ObjectWith({{"a", E | W | C}});
    Call("Object.freeze", {ObjectValue(frozen)});
    // The last argument asks for no exception, so the refused write is silent and only the old
    // value 1 shows it.
    JS_Put(frozen, ScriptValue::Real(9), "a", false);
    EXPECT_EQ(JS_NumberOf(Get(frozen, "a")), 1);
    // Only enumerable properties are examined.
    ZxObjectBase* hidden = ObjectWith({{"h", C}});
    Call("Object.preventExtensions", {ObjectValue(hidden)});
    EXPECT_TRUE(Truth(Call("Object.isSealed", {ObjectValue(hidden)})));
}

TEST_F(JsObjectLibraryTest, CreateLinksThePrototypeAndDefinesTheDescribedProperties)
{
    // Null is accepted as a prototype and gives an object with no chain at all, unlike the number
    // 5 at the end of this test.
    HeldValue bare = Call("Object.create", {HeldValue(ScriptValue::Null())});
    ASSERT_EQ(bare.Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(JS_PrototypeOf(bare.obj), nullptr);

    ZxObjectBase* parent = NewObject();
    ZxObjectBase* properties = NewObject();
    // The second argument of Object.create maps names to descriptors. The descriptor's value field
    // is 1, so the new object's x must read 1, not the descriptor object.
    properties->AddObjectProperty("x", ObjectWith({{"value", E | W | C}}), E | W | C);
    HeldValue made = Call("Object.create", {ObjectValue(parent), ObjectValue(properties)});
    ASSERT_EQ(made.Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(JS_PrototypeOf(made.obj), parent);
    EXPECT_EQ(JS_NumberOf(Get(made.obj, "x")), 1);
    // The property belongs to the new object; the parent it inherits from must stay untouched.
    EXPECT_TRUE(JS_IsAbsent(Get(parent, "x")));

    Call("Object.create", {5});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JsObjectLibraryTest, DefinePropertiesRefusesNonObjectsWithItsConsoleLine)
{
    // Captures the runner's log for the rest of the test, since a string and a number raise the
    // same type error and only their console lines differ.
    ConsoleCapture log{g_RunnerLog};
    Call("Object.defineProperties", {ObjectValue(NewObject()), "text"});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_NE(log.text.find("should be converting this to a String but they don't exist yet"),
              std::string::npos);
    Call("Object.defineProperties", {ObjectValue(NewObject()), 3});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    EXPECT_NE(log.text.find("to a Boolean or Number"), std::string::npos);
}

TEST_F(JsObjectLibraryTest, DefinePropertiesLetsAThrowingGetterOfTheDescriptionsThrough)
{
    // The descriptions' "x" has a getter that throws; its exception, not a
    // type error, reaches the script, and nothing is defined.
    ZxObjectBase* getter = NewObject();
    // decodeURI serves as a getter because calling it raises a ReferenceError, which can be told
    // apart from the TypeError of a bad descriptor.
    getter->AddObjectProperty("get", Find("decodeURI"), E);
    getter->AddBoolProperty("enumerable", true, E);
    ZxObjectBase* descriptions = NewObject();
    Call("Object.defineProperty", {ObjectValue(descriptions), "x", ObjectValue(getter)});
    // Defining the accessor must not run it. An error here would otherwise be mistaken for the one
    // expected from defineProperties.
    ASSERT_EQ(Thrown(), "");
    ZxObjectBase* object = NewObject();
    Call("Object.defineProperties", {ObjectValue(object), ObjectValue(descriptions)});
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
    // An unset kind means that x was not found; a property defined as undefined would have another
    // kind.
    EXPECT_EQ(Get(object, "x").Kind(), VALUE_KIND_UNSET);
}

TEST_F(JsObjectLibraryTest, PrototypeFunctionsAnswerTheirKinds)
{
    HeldValue array = CallBuiltIn(F_JS_NewArrayLiteral, {1});
    EXPECT_EQ(Call("Object.prototype.toString", {}, array.obj).Text(), "[object Array]");
    // The function prototype's class name carries its own double brackets, and they appear inside
    // the usual ones.
    EXPECT_EQ(Call("Object.prototype.toString", {}, g_JSWellKnown.functionPrototype).Text(),
              "[object [[Function]]]");

    ZxObjectBase* object = ObjectWith({{"own", E | W | C}});
    // An own property holding undefined splits the two queries: hasOwnProperty finds it, while
    // propertyIsEnumerable answers 0 although it was added as enumerable.
    object->AddValueProperty("empty", ScriptValue::Undefined(), E | W | C);
    HeldValue has = Call("Object.prototype.hasOwnProperty", {"empty"}, object);
    EXPECT_EQ(has.Kind(), VALUE_KIND_BOOL);
    EXPECT_TRUE(Truth(has));
    // toString is reached through the prototype and is no own property, so the answer is false.
    EXPECT_FALSE(Truth(Call("Object.prototype.hasOwnProperty", {"toString"}, object)));
    EXPECT_EQ(Call("Object.prototype.propertyIsEnumerable", {"own"}, object).Real(), 1);
    EXPECT_EQ(Call("Object.prototype.propertyIsEnumerable", {"empty"}, object).Real(), 0);
    EXPECT_EQ(
        Call("Object.prototype.isPrototypeOf", {ObjectValue(object)}, g_JSWellKnown.objectPrototype).Real(),
        1);
    // The search starts at the argument's prototype, so an object is not its own prototype.
    EXPECT_EQ(Call("Object.prototype.isPrototypeOf", {ObjectValue(object)}, object).Real(), 0);
    EXPECT_EQ(Call("Object.prototype.toLocaleString", {}, object).Text(), "[object Object]");
    EXPECT_EQ(Call("Object.prototype.valueOf", {}, object).obj, object);
}

TEST_F(JsObjectLibraryTest, ObjectCalledOrConstructedWrapsPrimitivesAndKeepsObjects)
{
    ZxObjectBase* object = NewObject();
    for (bool construct : {false, true})
    {
        // Runs the same checks for Object(...) and new Object(...), which must agree on
        // primitives, existing objects and null.
        auto make = [&](std::vector<HeldValue> args)
        { return construct ? New("Object", std::move(args)) : Call("Object", std::move(args)); };
        HeldValue number = make({5});
        ASSERT_EQ(number.Kind(), VALUE_KIND_OBJECT) << construct;
        EXPECT_TRUE(JS_HasClass(number.obj, "Number")) << construct;
        EXPECT_EQ(make({ObjectValue(object)}).obj, object) << construct;
        // Null cannot be wrapped, so a new ordinary object comes back, linked to the object
        // prototype.
        HeldValue fresh = make({HeldValue(ScriptValue::Null())});
        ASSERT_EQ(fresh.Kind(), VALUE_KIND_OBJECT) << construct;
        EXPECT_NE(fresh.obj, object) << construct;
        EXPECT_EQ(JS_PrototypeOf(fresh.obj), g_JSWellKnown.objectPrototype) << construct;
    }
}

} // namespace
