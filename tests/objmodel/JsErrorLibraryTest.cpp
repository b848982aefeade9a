/*
 * Checks that script errors are built on the right prototypes and turn into the right text. The
 * tests work from the script side, calling constructors and Error.prototype.toString by path, and
 * compare the resulting objects with the pointers in g_JSWellKnown. The last test raises an error
 * from native code instead and expects it to share the same prototype.
 */
#include <string>
#include <vector>

#include "LibraryTest.h"
#include "objmodel/JsConvert.h"

namespace
{

using JsErrorLibraryTest = LibraryTest;

TEST_F(JsErrorLibraryTest, EveryTypeMakesErrorsOfItsOwnPrototypeCalledOrConstructed)
{
    struct Case
    {
        const char* name;
        ZxObjectBase* prototype;
    };
    const JsWellKnownObjects& known = g_JSWellKnown;
    for (const Case& c :
         {Case{"Error", known.errorPrototype}, Case{"EvalError", known.evalErrorPrototype},
          Case{"RangeError", known.rangeErrorPrototype},
          Case{"ReferenceError", known.referenceErrorPrototype},
          Case{"SyntaxError", known.syntaxErrorPrototype}, Case{"TypeError", known.typeErrorPrototype},
          Case{"URIError", known.uriErrorPrototype}})
    {
        ASSERT_NE(c.prototype, nullptr) << c.name;
        // The chain has two levels: the prototype of TypeError must lead to errorPrototype, while
        // errorPrototype itself leads to objectPrototype.
        EXPECT_EQ(JS_PrototypeOf(c.prototype),
                  c.prototype == known.errorPrototype ? known.objectPrototype : known.errorPrototype);
        EXPECT_EQ(Find(std::string(c.name) + ".prototype"), c.prototype) << c.name;
        for (bool construct : {false, true})
        {
            HeldValue error = construct ? New(c.name, {"boom"}) : Call(c.name, {"boom"});
            ASSERT_EQ(error.Kind(), VALUE_KIND_OBJECT) << c.name;
            EXPECT_EQ(JS_PrototypeOf(error.obj), c.prototype) << c.name;
            EXPECT_EQ(Call("Error.prototype.toString", {}, error.obj).Text(), std::string(c.name) + ": boom");
        }
    }
}

TEST_F(JsErrorLibraryTest, ToStringJoinsNameAndMessage)
{
    struct Case
    {
        const char* name;
        const char* message;
        const char* expected;
    };
    // An empty name or message drops the separator as well, so "" and "only message" give "only
    // message" without a leading colon.
    for (const Case& c : {Case{"Error", "boom", "Error: boom"}, Case{"", "only message", "only message"},
                          Case{"OnlyName", "", "OnlyName"}, Case{"", "", ""}})
    {
        HeldValue error = Call("Error", {c.message});
        error.obj->AddStringProperty("name", c.name, 7);
        EXPECT_EQ(Call("Error.prototype.toString", {}, error.obj).Text(), c.expected) << c.expected;
    }
    HeldValue unnamed = Call("Error", {"m"});
    // A name that is present but undefined is converted to text, not treated like the empty name
    // above.
    unnamed.obj->AddValueProperty("name", ScriptValue::Undefined(), 7);
    EXPECT_EQ(Call("Error.prototype.toString", {}, unnamed.obj).Text(), "undefined: m");

    // The receiver is a plain object rather than an error, so the call must throw instead of
    // producing text.
    Call("Error.prototype.toString", {}, NewObject());
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(JsErrorLibraryTest, ThrownErrorsOfTheCoreUseTheLibraryPrototypes)
{
    JS_ThrowRangeError("too far");
    // This must hold before obj is read below, because obj is only meaningful for a value of the
    // object kind.
    ASSERT_EQ(g_JSException.value.Kind(), VALUE_KIND_OBJECT);
    EXPECT_EQ(JS_PrototypeOf(g_JSException.value.obj), g_JSWellKnown.rangeErrorPrototype);
    EXPECT_EQ(Thrown(), "RangeError: too far");
}

} // namespace
