/*
 * Checks calling through Function.prototype.apply and call, and the behaviour of the Function
 * constructor and prototype. A native recording function is the target of most calls: it stores
 * its receiver and its arguments in g_Seen and returns the argument count, so a test can compare
 * both the returned value and what really arrived. Because g_Seen is global, it is cleared before
 * each test, and again wherever a test must prove that the recorder did not run.
 */
#include <string>
#include <vector>

#include "LibraryTest.h"
#include "objmodel/JsConvert.h"

namespace
{

// What the recording function saw of its last call.
struct Seen
{
    ZxObjectBase* self = nullptr;
    std::vector<double> args;
};
Seen g_Seen;

// Matches the native function signature of the object model. Arguments are stored as numbers, so
// tests pass numeric ones when they want to compare them.
void Record(ScriptValue& result, CInstance* self, CInstance*, int argc, ScriptValue* args)
{
    // A whole new Seen replaces the old one, so arguments from an earlier call cannot pile up in
    // args.
    g_Seen = Seen{JS_ObjectOfSelf(self), {}};
    for (int i = 0; i < argc; ++i)
        g_Seen.args.push_back(JS_NumberOf(args[i]));
    result.SetReal(argc);
}

class JsFunctionLibraryTest : public LibraryTest
{
  protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // Without this reset a test could match a receiver or arguments left behind by the test
        // before it.
        g_Seen = Seen{};
        recorder_ = JS_NewNativeFunction(Record, 0, false);
    }
    // Calls Function.prototype.<name> on the recording function.
    HeldValue OnRecorder(const char* name, const std::vector<HeldValue>& args)
    {
        return Call(std::string("Function.prototype.") + name, args, recorder_);
    }
    ZxObjectBase* recorder_ = nullptr;
};

TEST_F(JsFunctionLibraryTest, ApplyPassesTheElementsOfAnArrayLike)
{
    ZxObjectBase* thisObject = NewObject();
    ZxObjectBase* arrayLike = NewObject();
    // An object with a length and index properties is enough for apply; it need not be an Array.
    // The names "0" and "1" are plain property names.
    arrayLike->AddRealProperty("length", 2, 7);
    arrayLike->AddRealProperty("0", 10, 7);
    arrayLike->AddRealProperty("1", 20, 7);
    EXPECT_EQ(OnRecorder("apply", {ObjectValue(thisObject), ObjectValue(arrayLike)}).Real(), 2);
    EXPECT_EQ(g_Seen.self, thisObject);
    EXPECT_EQ(g_Seen.args, (std::vector<double>{10, 20}));

    HeldValue array = Call("Array", {30, 40});
    Call("Array.prototype.push", {50}, array.obj);
    EXPECT_EQ(OnRecorder("apply", {ObjectValue(thisObject), array}).Real(), 3);
    EXPECT_EQ(g_Seen.args, (std::vector<double>{30, 40, 50}));

    // Undefined and null as the list mean no arguments. Other primitives are an error, as the next
    // test shows with 5.
    for (HeldValue none : {Undefined(), HeldValue(ScriptValue::Null())})
    {
        EXPECT_EQ(OnRecorder("apply", {ObjectValue(thisObject), none}).Real(), 0);
        EXPECT_TRUE(g_Seen.args.empty());
    }
}

TEST_F(JsFunctionLibraryTest, ApplyRefusesBadArgumentListsWithoutCalling)
{
    struct Case
    {
        double length;
        const char* thrown;
    };
    // A huge length is refused before anything is allocated for it.
    for (const Case& c : {Case{1e9, "RangeError: Function.prototype.apply argument list is too long"},
                          Case{65537, "RangeError: Function.prototype.apply argument list is too long"},
                          Case{-3, ""}, Case{std::nan(""), ""}})
    {
        // Clears self to null, which makes it the mark for whether the recorder ran in this round.
        g_Seen = Seen{};
        ZxObjectBase* arrayLike = NewObject();
        arrayLike->AddRealProperty("length", c.length, 7);
        OnRecorder("apply", {Undefined(), ObjectValue(arrayLike)});
        EXPECT_EQ(Thrown(), c.thrown) << c.length;
        // An empty thrown text means the call must go through. For 1e9 self has to stay null,
        // while for -3 and NaN the recorder runs and self is set.
        EXPECT_EQ(g_Seen.self != nullptr, std::string(c.thrown).empty()) << c.length;
    }
    OnRecorder("apply", {Undefined(), 5});
    EXPECT_EQ(Thrown(), "TypeError: Second argument to Function.prototype.apply is not an object");
    Call("Function.prototype.apply", {}, NewObject());
    EXPECT_EQ(Thrown(), "TypeError: Using Function.prototype.apply on a non-callable object");
    Call("Function.prototype.call", {}, NewObject());
    EXPECT_EQ(Thrown(), "TypeError: Using Function.prototype.call on a non-callable object");
}

TEST_F(JsFunctionLibraryTest, CallChoosesTheThisObjectByKind)
{
    ZxObjectBase* thisObject = NewObject();
    EXPECT_EQ(OnRecorder("call", {ObjectValue(thisObject), 4, 5}).Real(), 2);
    EXPECT_EQ(g_Seen.self, thisObject);
    EXPECT_EQ(g_Seen.args, (std::vector<double>{4, 5}));

    // The only argument is taken as the receiver, so args stays empty. The primitive 7 reaches the
    // function wrapped in a Number object.
    OnRecorder("call", {7});
    ASSERT_NE(g_Seen.self, nullptr);
    EXPECT_TRUE(JS_HasClass(g_Seen.self, "Number"));
    EXPECT_TRUE(g_Seen.args.empty());

    // Undefined and null are not wrapped: the function then receives the current scope as its
    // receiver.
    for (HeldValue scopeThis : {Undefined(), HeldValue(ScriptValue::Null())})
    {
        OnRecorder("call", {scopeThis});
        EXPECT_EQ(g_Seen.self, g_CurrentScope);
    }
}

TEST_F(JsFunctionLibraryTest, FunctionConstructorAndPrototypeDoNothing)
{
    for (bool construct : {false, true})
    {
        // The result is left as it was given.
        HeldValue result = ScriptValue::Real(123);
        // Both routes are run by hand because the check needs a result slot that already holds 123
        // when the call starts.
        if (construct)
        {
            HeldValue constructor = ObjectValue(Find("Function"));
            RunBuiltIn(F_JS_New, {constructor}, result);
        }
        else
        {
            std::vector<ScriptValue> none;
            JS_CallFunctionObject(g_GlobalObject, &result, Find("Function"), 0, none.data());
        }
        EXPECT_EQ(result.Real(), 123) << construct;
    }
    // The Function prototype is itself callable and, unlike the constructor above, is seen here to
    // give undefined.
    HeldValue fromPrototype = Invoke(g_GlobalObject, g_JSWellKnown.functionPrototype, {});
    EXPECT_EQ(fromPrototype.Kind(), VALUE_KIND_UNDEFINED);
}

TEST_F(JsFunctionLibraryTest, ToStringAcceptsOnlyFunctionObjects)
{
    EXPECT_EQ(OnRecorder("toString", {}).Text(), "function () {}");
    // The Function prototype can be called, yet toString does not accept it as a function object
    // and throws.
    Call("Function.prototype.toString", {}, g_JSWellKnown.functionPrototype);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

} // namespace
