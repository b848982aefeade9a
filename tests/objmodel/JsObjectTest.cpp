/*
 * Exercises the object model beneath the script library: defining, reading, writing and deleting
 * properties, array element stores, arguments objects, enumeration, value comparison and
 * descriptor conversion. Most tests place properties straight into an object with chosen attribute
 * flags, run one model operation and read the result back, so the starting state does not depend
 * on the rule being tested. Accessors are built from small native functions that return fixed
 * numbers or record their argument in a shared global, which a test resets before it calls a
 * setter. One long test replays a single list of operations on objects with and without their
 * marks and requires identical traces.
 */
#include "objmodel/JsObject.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ObjModelTest.h"
#include "core/ScriptArray.h"
#include "core/SharedString.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsElements.h"
#include "objmodel/JsHelperFunctions.h"
#include "objmodel/JsPropertyIterator.h"
#include "support/BuiltInCall.h"

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t E = VALUE_FLAG_ENUMERABLE;
constexpr uint32_t C = VALUE_FLAG_CONFIGURABLE;
constexpr uint32_t W = VALUE_FLAG_WRITABLE;

// Native functions here have no state of their own, so the recording setter reports through this
// global. Reset it before each setter call whose effect is checked, or a value from an earlier
// call could pass for a new one.
double g_SetterReceived = 0.0;

void Answer42(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result = ScriptValue::Real(42.0);
}
// Differs from the 42 of the other getter, so a test can tell which of two accessors is still in
// place.
void Answer7(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result = ScriptValue::Real(7.0);
}
// A call without arguments records NaN, which equals nothing and so fails a check for any number.
void RecordArgument(ScriptValue&, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    g_SetterReceived = argc > 0 ? args[0].real : kNaN;
}

// Supplies accessor descriptors, the for-in name list and literal arrays to the tests below.
class JsObjectTest : public ObjModelTest
{
  protected:
    // An accessor descriptor over native functions (null: no function).
    static ScriptValue Accessor(BuiltInRoutine getter, BuiltInRoutine setter, uint32_t flags)
    {
        // Slot 0 of the pair holds the getter and slot 1 the setter. A null routine leaves its
        // slot as the new pair had it, which is how getter-only and setter-only accessors are
        // made.
        ZxObjectBase* pair = JS_NewAccessorPair();
        const BuiltInRoutine routines[2] = {getter, setter};
        for (int slot = 0; slot < 2; ++slot)
        {
            if (routines[slot] == nullptr) continue;
            // The slot number doubles as the function's parameter count: none for a getter, one
            // for a setter.
            pair->slots[slot].ptr = JS_NewNativeFunction(routines[slot], slot, false);
            pair->slots[slot].kind = VALUE_KIND_ACCESSOR;
        }
        ScriptValue descriptor = ScriptValue::Object(pair);
        // The attributes travel in the flags of the value that refers to the pair, so the caller
        // can pass the same value to a definition or add it directly as a property.
        descriptor.flags = flags;
        return descriptor;
    }

    static std::vector<std::string> ForIn(ZxObjectBase* object)
    {
        // Asks for enumerable names only; walking the prototypes as well makes this the name
        // sequence of a for-in loop.
        JS_PropertyIterator iterator(object, VALUE_FLAG_ENUMERABLE);
        iterator.walkPrototypes = true;
        std::vector<std::string> names;
        UnitValue name;
        while (iterator.Next(&name))
            names.push_back(name.GetText() != nullptr ? name.GetText() : "?");
        return names;
    }

    // Goes through the array literal built-in, so the result has the class mark and element store
    // of a script's array, with elements that are enumerable.
    static ZxObjectBase* NewArrayOf(std::vector<HeldValue> elements)
    {
        HeldValue array = CallBuiltIn(F_JS_NewArrayLiteral, elements);
        return array.obj;
    }

    // The array must already have an element store; the pointer is not checked.
    static int32_t ElementCount(ZxObjectBase* array) { return JS_ElementStoreOf(array)->slotCount; }
};

TEST_F(JsObjectTest, DefineOwnPropertyFollowsTheAttributeRules)
{
    // One definition attempt: the property as it stands, if any, whether the object is open, the
    // descriptor applied, and what must come out.
    struct Case
    {
        const char* label;
        bool hasCurrent;
        double current;
        uint32_t currentFlags;
        bool extensible;
        double value;
        uint32_t flags;
        int answer; // throw asked: 2 is a rejection
        // The number to read afterwards. NaN stands for two outcomes: no property at all when
        // there was none before, or a stored NaN when there was one.
        double stored;
    };
    // Flags of 0 mean fixed and read-only. Such a property accepts only a definition that changes
    // nothing: 1 to 2 is rejected, while +0 to -0 counts as no change. NaN does not equal itself,
    // so even NaN over NaN is rejected. With configurable set, 1 may become 9 and lose all its
    // flags.
    const Case cases[] = {
        {"new property", false, 0, 0, true, 5, E | C | W, 1, 5},
        {"new property on a closed object", false, 0, 0, false, 5, E | C | W, 2, kNaN},
        {"making a fixed property configurable", true, 1, E | W, true, 1, E | C | W, 2, 1},
        {"making a fixed property enumerable", true, 1, W, true, 1, E | W, 2, 1},
        {"new value of a fixed read-only property", true, 1, 0, true, 2, 0, 2, 1},
        {"fixed read-only NaN is never the same", true, kNaN, 0, true, kNaN, 0, 2, kNaN},
        {"+0 and -0 are the same", true, 0.0, 0, true, -0.0, 0, 1, 0.0},
        {"making a fixed read-only property writable", true, 1, 0, true, 1, W, 2, 1},
        {"new value of a fixed writable property", true, 1, W, true, 2, W, 1, 2},
        {"anything goes while configurable", true, 1, C, true, 9, 0, 1, 9},
        {"same value and flags on a closed object", true, 1, 0, false, 1, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ZxObjectBase* object = NewObject();
        if (c.hasCurrent)
            object->AddValueProperty("p", Data(ScriptValue::Real(c.current), c.currentFlags), c.currentFlags);
        // Extensibility is itself a property, stored under an internal name, so a test closes an
        // object by adding it as false.
        object->AddBoolProperty(js_names::kExtensible.text, c.extensible, 0);
        EXPECT_EQ(JS_DefineOwnProperty(object, "p", Data(ScriptValue::Real(c.value), c.flags), true),
                  c.answer);
        UnitValue stored = Get(object, "p");
        // NaN cannot be compared with EXPECT_EQ, and a missing property has to be told apart from
        // a NaN that was kept.
        if (std::isnan(c.stored))
            EXPECT_TRUE(!c.hasCurrent ? JS_IsAbsent(stored) : std::isnan(stored.real));
        else
            EXPECT_EQ(stored.real, c.stored);
        // The same definition without a throw request turns a rejection from 2 into 0. Where the
        // first attempt succeeded, this one repeats what is already stored and must succeed again.
        EXPECT_EQ(JS_DefineOwnProperty(object, "p", Data(ScriptValue::Real(c.value), c.flags), false),
                  c.answer == 2 ? 0 : 1);
    }
}

TEST_F(JsObjectTest, AnOwnUndefinedPropertyCountsAsAbsentForDefiningAndPutting)
{
    ZxObjectBase* prototype = NewObject();
    // The prototype's p is read-only and holds 3, so an answer taken from the prototype would be
    // visible in both the read and the write check.
    prototype->AddValueProperty("p", Data(ScriptValue::Real(3), 0), 0);
    ZxObjectBase* object = NewObject();
    JS_SetPrototype(object, prototype);
    object->AddValueProperty("p", ScriptValue::Undefined(), 0);
    // Reading still stops at the own property and gives undefined, not the inherited 3.
    EXPECT_EQ(Get(object, "p").Kind(), VALUE_KIND_UNDEFINED);
    // [[CanPut]] does not take the answer from its flags.
    EXPECT_TRUE(JS_CanPut(object, "p"));
    // A non-configurable undefined still takes a new definition.
    EXPECT_EQ(JS_DefineOwnProperty(object, "p", Data(ScriptValue::Real(8), 0), true), 1);
    EXPECT_EQ(Get(object, "p").real, 8.0);
}

TEST_F(JsObjectTest, RedefiningBetweenDataAndAccessorFollowsTheConfigurableRule)
{
    // One switch between a data property and an accessor; read is the number the property must
    // give afterwards.
    struct Case
    {
        const char* label;
        bool fromAccessor;
        uint32_t currentFlags;
        bool toAccessor;
        int answer;
        double read;
    };
    // The numbers identify the survivor: 5 is the data value, 7 the original getter and 42 the
    // replacement. A rejected change from a fixed accessor must therefore still read 7, and an
    // accepted change from data to accessor reads 42.
    const Case cases[] = {
        {"configurable data to accessor", false, C | W, true, 1, 42},
        {"configurable accessor to data", true, C | W, false, 1, 5},
        {"fixed data to accessor", false, W, true, 2, 5},
        {"fixed accessor to another accessor", true, 0, true, 2, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ZxObjectBase* object = NewObject();
        UnitValue current = c.fromAccessor ? Accessor(Answer7, nullptr, c.currentFlags)
                                           : Data(ScriptValue::Real(5), c.currentFlags);
        object->AddValueProperty("p", current, current.flags);
        UnitValue descriptor =
            c.toAccessor ? Accessor(Answer42, nullptr, E | C) : Data(ScriptValue::Real(5), E | C | W);
        EXPECT_EQ(JS_DefineOwnProperty(object, "p", descriptor, true), c.answer);
        EXPECT_EQ(Get(object, "p").real, c.read);
        // A rejection is only reported by the answer 2; the definition raises no script error
        // itself, even when a throw is asked for.
        EXPECT_FALSE(g_Error.errorOccurred);
        EXPECT_FALSE(Reported("accessor i guess"));
    }
}

TEST_F(JsObjectTest, AccessorsAnswerThroughTheirFunctions)
{
    ZxObjectBase* object = NewObject();
    UnitValue both = Accessor(Answer42, RecordArgument, E);
    object->AddValueProperty("p", both, E);
    UnitValue own;
    // Reading an own accessor runs its getter: the result is the number 42 and not the pair, but
    // it carries the flags of the property.
    JS_GetOwnProperty(object, &own, "p");
    EXPECT_EQ(own.real, 42.0);
    EXPECT_EQ(own.flags, E) << "the accessor's attributes stay";
    g_SetterReceived = 0;
    JS_CallSetter(object, ScriptValue::Real(3), both);
    EXPECT_EQ(g_SetterReceived, 3.0);

    // Without a getter the read gives undefined, and without a setter the write does nothing, so
    // the recorded value stays at the 0 set just before.
    UnitValue setterOnly = Accessor(nullptr, RecordArgument, E);
    UnitValue read;
    JS_CallGetter(object, &read, setterOnly);
    EXPECT_EQ(read.Kind(), VALUE_KIND_UNDEFINED);
    UnitValue getterOnly = Accessor(Answer42, nullptr, E);
    g_SetterReceived = 0;
    JS_CallSetter(object, ScriptValue::Real(3), getterOnly);
    EXPECT_EQ(g_SetterReceived, 0.0);
}

TEST_F(JsObjectTest, PutRespectsWritableAndExtensible)
{
    ZxObjectBase* object = NewObject();
    object->AddValueProperty("fixed", Data(ScriptValue::Real(1), 0), 0);
    // The last argument decides how a refused write ends: false leaves the old value silently,
    // true raises a type error as in strict code.
    JS_Put(object, ScriptValue::Real(2), "fixed", false);
    EXPECT_EQ(Get(object, "fixed").real, 1.0);
    EXPECT_EQ(Thrown(), "");
    JS_Put(object, ScriptValue::Real(2), "fixed", true);
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");

    JS_Put(object, ScriptValue::Real(1), "open", false);
    UnitValue own;
    JS_GetOwnProperty(object, &own, "open");
    // A property created by plain assignment gets all three attributes, unlike one defined through
    // a descriptor that leaves them out.
    EXPECT_EQ(own.flags, E | C | W);
    // A closed object keeps taking writes to what it has, and no new names.
    object->AddBoolProperty(js_names::kExtensible.text, false, 0);
    JS_Put(object, ScriptValue::Real(9), "open", false);
    EXPECT_EQ(Get(object, "open").real, 9.0);
    JS_Put(object, ScriptValue::Real(9), "new", false);
    EXPECT_TRUE(JS_IsAbsent(Get(object, "new")));
}

TEST_F(JsObjectTest, ExtensibilityIsInheritedThroughThePrototype)
{
    ZxObjectBase* prototype = NewObject();
    prototype->AddBoolProperty(js_names::kExtensible.text, false, 0);
    // Allocated straight from the pool and given no extensible property here, so the false answer
    // comes from the prototype's.
    ZxObjectBase* object = ObjectPool_Alloc(1, VALUE_KIND_UNSET);
    JS_SetPrototype(object, prototype);
    EXPECT_FALSE(object->IsExtensible());
    EXPECT_TRUE(NewObject()->IsExtensible());
}

TEST_F(JsObjectTest, ArrayElementsGrowAndDelete)
{
    ZxObjectBase* array = NewArrayOf({});
    // Writing index 10 to an empty array makes the count 11; the ten slots before it must read as
    // undefined, not as unset.
    JS_Put(array, ScriptValue::Real(4), "10", false);
    EXPECT_EQ(ElementCount(array), 11);
    ZxObjectBase* store = JS_ElementStoreOf(array);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(store->slots[i].Kind(), VALUE_KIND_UNDEFINED) << i;
    // Elements created by a write are configurable and writable but not enumerable, which is why
    // the for-in test does not list them.
    EXPECT_EQ(store->slots[10].flags, C | W);
    EXPECT_EQ(Get(array, "10").real, 4.0);

    ZxObjectBase* small = NewArrayOf({});
    JS_Put(small, ScriptValue::Real(1), "1", false);
    EXPECT_EQ(ElementCount(small), 2);
    EXPECT_EQ(JS_ElementStoreOf(small)->slots[0].Kind(), VALUE_KIND_UNDEFINED);

    // Indices whose store cannot be allocated fail instead of growing it.
    EXPECT_FALSE(JS_ElementStoreSet(store, INT32_MAX, ScriptValue::Real(1)));
    EXPECT_FALSE(JS_ElementStoreSet(store, -1, ScriptValue::Real(1)));
    EXPECT_EQ(ElementCount(array), 11);

    struct Case
    {
        const char* name;
        bool answer;
    };
    // For three elements, deleting index 5 answers false because it lies past the end, while 1 is
    // an element. "-1" and "" are no array indices and name no property, so deleting them
    // succeeds.
    const Case deletes[] = {{"5", false}, {"1", true}, {"-1", true}, {"", true}};
    for (const Case& c : deletes)
    {
        ZxObjectBase* three = NewArrayOf({1, 2, 3});
        UnitValue result;
        JS_DefaultDelete(three, &result, c.name, false);
        EXPECT_EQ(result.Kind(), VALUE_KIND_BOOL) << c.name;
        EXPECT_EQ(result.real != 0.0, c.answer) << c.name;
        // Deleting an element never shortens the array.
        EXPECT_EQ(ElementCount(three), 3) << c.name;
    }
    ZxObjectBase* three = NewArrayOf({1, 2, 3});
    UnitValue result;
    JS_DefaultDelete(three, &result, "1", false);
    // The deleted element stays as an undefined slot between its neighbours.
    EXPECT_EQ(JS_ElementStoreOf(three)->slots[1].Kind(), VALUE_KIND_UNDEFINED);
}

TEST_F(JsObjectTest, CuttingAnArrayReleasesEachCutElementOnce)
{
    ScriptValue held;
    // Writing an element makes the value an array with its own reference count, so this test
    // covers both counted kinds, arrays and strings.
    held.ElementForWrite(0).SetReal(1);
    HeldValue text = ScriptValue::String("cut");
    ZxObjectBase* array = NewArrayOf({1});
    ZxObjectBase* store = JS_ElementStoreOf(array);
    ASSERT_TRUE(JS_ElementStoreSet(store, 1, held));
    ASSERT_TRUE(JS_ElementStoreSet(store, 2, text));
    // Two references each: the local value and the array element.
    ASSERT_EQ(held.arr->refCount, 2);
    ASSERT_EQ(text.str->refCount, 2);
    // Cutting to one element drops indices 1 and 2. Each count must fall from 2 to exactly 1:
    // staying at 2 would be a leak, and 0 would free a value that the test still holds.
    ASSERT_TRUE(JS_ElementStoreResize(store, 1));
    EXPECT_EQ(held.arr->refCount, 1);
    EXPECT_EQ(text.str->refCount, 1);
    // A cut slot is left unset, whereas a deleted element is undefined.
    EXPECT_EQ(store->slots[1].Kind(), VALUE_KIND_UNSET);
    // Gives up the last reference to the array, which the test itself holds.
    held.Clear();
}

TEST_F(JsObjectTest, ArrayReadsByValueKey)
{
    ZxObjectBase* array = NewArrayOf({10, 20, 30});
    const HeldValue value = ScriptValue::Object(array);
    struct Case
    {
        double key;
        bool defined;
        double element;
    };
    // A fractional key is not cut to an index: 2.5 reads undefined, not the 30 at index 2. The
    // read reports success for negative, fractional, NaN and too large keys as well, so callers
    // must look at the value's kind.
    const Case cases[] = {{0, true, 10},  {2, true, 30}, {2.5, false, 0},
                          {-1, false, 0}, {3, false, 0}, {kNaN, false, 0}};
    for (const Case& c : cases)
    {
        UnitValue out;
        EXPECT_TRUE(JS_GetArrayElementFast(value, ScriptValue::Real(c.key), &out)) << c.key;
        EXPECT_EQ(out.Kind(), c.defined ? VALUE_KIND_REAL : VALUE_KIND_UNDEFINED) << c.key;
        if (c.defined)
        {
            EXPECT_EQ(out.real, c.element);
        }
    }
    // Other keys of other objects live in the named table, once per key.
    ZxObjectBase* object = NewObject();
    const HeldValue objectValue = ScriptValue::Object(object);
    // Taken before the writes, since a new object may already have entries. Two writes to key 1.5
    // must add one entry and leave the second value.
    const int32_t entries = object->properties->count;
    JS_PutByValue(objectValue, ScriptValue::Real(1.5), ScriptValue::Real(1));
    JS_PutByValue(objectValue, ScriptValue::Real(1.5), ScriptValue::Real(2));
    UnitValue out;
    EXPECT_TRUE(JS_GetArrayElementFast(objectValue, ScriptValue::Real(1.5), &out));
    EXPECT_EQ(out.real, 2.0);
    EXPECT_EQ(object->properties->count, entries + 1);
}

// Objects carry their class and their default property routines as marks,
// and element reads and writes of a marked Array take an inline path. An
// object whose marks are cleared finds both by name and takes the full rules;
// the same operations must leave both alike, inside and outside the inline
// path's conditions.
TEST_F(JsObjectTest, PropertyAccessAgreesWithAndWithoutTheObjectsMarks)
{
    // Each value selects one entry point of the object model in the switch below.
    enum class Op
    {
        GetByValue,
        PutByValue,
        GetNamed,
        GetOwn,
        PutNamed,
        Define,
        Delete,
    };
    // One operation with its operands. The two by-value operations use key, the others use name,
    // and value matters only for writes and definitions.
    struct Step
    {
        Op op;
        HeldValue key; // by value
        const char* name;
        HeldValue value;
    };
    // This is 2 to the power 32, one more than the largest unsigned 32-bit number, so it must not
    // wrap round to element 0.
    const double kTooBig = 4294967296.0;
    // The steps run in order on one object, so each sees what the earlier ones left. On the
    // three-element arrays, writing index 3 extends the store to 4 elements, index 6 to 7 and the
    // name "9" to 10. Steps may be added, but moving one changes what the later ones cover.
    const std::vector<Step> steps = {
        {Op::GetByValue, 0, nullptr, {}},
        {Op::GetByValue, 2, nullptr, {}},
        {Op::GetByValue, 3, nullptr, {}},
        {Op::GetByValue, 1.5, nullptr, {}},
        {Op::GetByValue, -1, nullptr, {}},
        {Op::GetByValue, -0.0, nullptr, {}},
        {Op::GetByValue, kNaN, nullptr, {}},
        {Op::GetByValue, "1", nullptr, {}},
        {Op::GetByValue, -0.5, nullptr, {}},
        {Op::GetByValue, -2147483648.0, nullptr, {}},
        {Op::GetByValue, 2147483647.0, nullptr, {}},
        {Op::GetByValue, -std::numeric_limits<double>::infinity(), nullptr, {}},
        {Op::PutByValue, -0.5, nullptr, 24},
        {Op::PutByValue, -2147483648.0, nullptr, 25},
        {Op::PutByValue, 1, nullptr, 7},
        {Op::PutByValue, -0.0, nullptr, "text"},
        {Op::PutByValue, -0.0, nullptr, 8},
        {Op::PutByValue, 2, nullptr, ScriptValue::Undefined()},
        {Op::PutByValue, 3, nullptr, 9},
        {Op::PutByValue, 6, nullptr, 10},
        {Op::PutByValue, 2.5, nullptr, 11},
        {Op::PutByValue, -2, nullptr, 12},
        {Op::PutByValue, kNaN, nullptr, 13},
        {Op::PutByValue, kTooBig, nullptr, 14},
        {Op::PutByValue, std::numeric_limits<double>::infinity(), nullptr, 15},
        {Op::PutByValue, "key", nullptr, 16},
        {Op::GetByValue, 2.5, nullptr, {}},
        {Op::GetByValue, kTooBig, nullptr, {}},
        {Op::GetByValue, "key", nullptr, {}},
        {Op::PutNamed, {}, "1", 17},
        {Op::PutNamed, {}, "9", 18},
        {Op::PutNamed, {}, "name", 19},
        {Op::GetNamed, {}, "1", {}},
        {Op::GetNamed, {}, "9", {}},
        {Op::GetNamed, {}, "name", {}},
        {Op::Define, {}, "fixed", Data(ScriptValue::Real(21), E)},
        {Op::PutNamed, {}, "fixed", 22},
        {Op::Define, {}, "fixed", Data(ScriptValue::Real(23), E | W)},
        {Op::GetOwn, {}, "fixed", {}},
        {Op::GetOwn, {}, "1", {}},
        {Op::GetOwn, {}, "missing", {}},
        {Op::Delete, {}, "0", {}},
        {Op::Delete, {}, "40", {}},
        {Op::Delete, {}, "name", {}},
        {Op::GetByValue, 0, nullptr, {}},
        {Op::PutByValue, 0, nullptr, 20},
    };
    // Gives kind, flags and, for strings and reals, the content. Other kinds show no content, so
    // two objects compare equal here even though their pointers differ.
    auto describe = [](const ScriptValue& value)
    {
        std::string text = std::to_string(value.Kind()) + "/" + std::to_string(value.flags) + "/";
        if (value.Kind() == VALUE_KIND_STRING) return text + value.GetText();
        if (value.Kind() == VALUE_KIND_REAL) return text + std::to_string(value.real);
        return text;
    };
    // Everything an operation can change: the answers, the elements and the tables.
    auto run = [&](ZxObjectBase* object)
    {
        std::vector<std::string> trace;
        const HeldValue objectValue = ScriptValue::Object(object);
        for (const Step& step : steps)
        {
            // A fresh value for each step, so a write, which gives no answer, adds the same unset
            // entry to both traces and not the result of an earlier read.
            UnitValue out;
            switch (step.op)
            {
            case Op::GetByValue:
                trace.push_back(std::to_string(JS_GetArrayElementFast(objectValue, step.key, &out)));
                break;
            case Op::PutByValue:
                JS_PutByValue(objectValue, step.key, step.value);
                break;
            case Op::GetNamed:
                JS_Get(object, &out, step.name);
                break;
            case Op::GetOwn:
                JS_GetOwnProperty(object, &out, step.name);
                break;
            case Op::PutNamed:
                JS_Put(object, step.value, step.name, false);
                break;
            case Op::Define:
                trace.push_back(std::to_string(JS_DefineOwnProperty(object, step.name, step.value, false)));
                break;
            case Op::Delete:
                JS_DefaultDelete(object, &out, step.name, false);
                break;
            }
            trace.push_back(describe(out));
            // The size of the named table shows when a key such as 2.5 or "key" was stored in
            // another place, or twice, on one of the two paths.
            trace.push_back(std::to_string(object->properties->count));
            // Recorded after every step, not just at the end, so a difference that a later write
            // would cover still shows in the trace.
            if (const ZxObjectBase* store = JS_ElementStoreOf(object))
            {
                for (int32_t i = 0; i < store->slotCount; ++i)
                    trace.push_back(describe(store->slots[i]));
                trace.push_back(std::to_string(store->properties->count));
            }
        }
        return trace;
    };
    ZxObjectBase* ordinary = NewObject();
    ZxObjectBase* unmarkedOrdinary = NewObject();
    // The class mark and the default-routine bits share one integer; setting it to 0 removes both
    // and sends every lookup through the names.
    EXPECT_EQ(ordinary->modelMarks, static_cast<int32_t>(JsClassMark::kOther) | kJsMarkDefaultGetOwnProperty |
                                        kJsMarkDefaultDefineOwnProperty);
    unmarkedOrdinary->modelMarks = 0;
    EXPECT_EQ(run(ordinary), run(unmarkedOrdinary));

    ZxObjectBase* marked = NewArrayOf({1, 2, "three"});
    ZxObjectBase* unmarked = NewArrayOf({1, 2, "three"});
    EXPECT_EQ(JS_ClassMarkOf(marked), JsClassMark::kArray);
    // Both arrays come from the same literal, so the cleared marks are the only difference before
    // the runs.
    unmarked->modelMarks = 0;
    EXPECT_EQ(JS_ClassMarkOf(unmarked), JsClassMark::kArray) << "found by name";
    EXPECT_EQ(run(marked), run(unmarked));

    // Arguments objects write through their store by name, marked or not.
    UnitValue markedArguments;
    UnitValue unmarkedArguments;
    const ScriptValue arguments[] = {ScriptValue::Real(1), ScriptValue::Real(2)};
    // Two separate objects are needed because each run changes its object, and the second would
    // otherwise start from the first one's result.
    JS_CreateArgumentsObject(markedArguments, nullptr, 2, arguments, true);
    JS_CreateArgumentsObject(unmarkedArguments, nullptr, 2, arguments, true);
    unmarkedArguments.obj->modelMarks = 0;
    EXPECT_EQ(JS_ClassMarkOf(unmarkedArguments.obj), JsClassMark::kArguments);
    EXPECT_EQ(run(markedArguments.obj), run(unmarkedArguments.obj));
}

TEST_F(JsObjectTest, ArgumentsObjectCoversTheFormalParameters)
{
    // The function declares two parameters but the call below passes one argument, so the two
    // counts can be told apart.
    ZxObjectBase* callee = JS_NewNativeFunction(Answer42, 2, false);
    UnitValue arguments;
    ScriptValue one = ScriptValue::Real(5);
    JS_CreateArgumentsObject(arguments, callee, 1, &one, false);
    ZxObjectBase* object = arguments.obj;
    // The length counts the arguments passed, 1, while the store has 2 slots, one for each
    // declared parameter. The missing second argument reads as undefined.
    EXPECT_EQ(Get(object, "length").real, 1.0);
    EXPECT_EQ(JS_ElementStoreOf(object)->slotCount, 2);
    EXPECT_EQ(Get(object, "0").real, 5.0);
    EXPECT_EQ(Get(object, "1").Kind(), VALUE_KIND_UNDEFINED);
    UnitValue calleeProperty;
    JS_GetOwnProperty(object, &calleeProperty, "callee");
    EXPECT_EQ(calleeProperty.obj, callee);
    // The callee is writable and configurable but hidden from for-in.
    EXPECT_EQ(calleeProperty.flags, C | W);
    // An ordinary write to "0" must reach the slot that the next read uses.
    JS_Put(object, ScriptValue::Real(6), "0", false);
    EXPECT_EQ(Get(object, "0").real, 6.0);
}

TEST_F(JsObjectTest, ForInVisitsEnumerableNamesOnceAcrossPrototypes)
{
    ZxObjectBase* array = NewArrayOf({1, 2});
    EXPECT_EQ(ForIn(array), (std::vector<std::string>{"0", "1"}));
    // Index 2 now exists in the store, but for-in still gives only the two literal elements, which
    // are enumerable.
    JS_Put(array, ScriptValue::Real(3), "2", false);
    EXPECT_EQ(ForIn(array), (std::vector<std::string>{"0", "1"})) << "store writes are not enumerable";

    ZxObjectBase* prototype = NewObject();
    prototype->AddRealProperty("shared", 1, E | C | W);
    prototype->AddRealProperty("inherited", 1, E | C | W);
    prototype->AddRealProperty("hidden", 1, C | W);
    ZxObjectBase* object = NewObject();
    JS_SetPrototype(object, prototype);
    // The name exists on both objects and must be visited once.
    object->AddRealProperty("shared", 2, E | C | W);
    // Bracketed names are internal and stay out of for-in even when they are flagged as
    // enumerable.
    object->AddRealProperty("[[Mine]]", 2, E);
    const std::vector<std::string> names = ForIn(object);
    // A multiset ignores the order of the names but still counts duplicates, so a second "shared"
    // would fail.
    EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()),
              (std::multiset<std::string>{"shared", "inherited"}));
}

TEST_F(JsObjectTest, DeletingAFixedPropertyFails)
{
    ZxObjectBase* object = NewObject();
    // Lacks the configurable flag, which is what blocks deletion; being writable does not help.
    object->AddRealProperty("fixed", 1, E | W);
    object->AddRealProperty("loose", 1, E | C | W);
    UnitValue result;
    JS_DefaultDelete(object, &result, "loose", true);
    EXPECT_EQ(result.real, 1.0);
    EXPECT_TRUE(JS_IsAbsent(Get(object, "loose")));
    // Deleting a name that does not exist succeeds, even when a throw is asked for.
    JS_DefaultDelete(object, &result, "missing", true);
    EXPECT_EQ(result.real, 1.0);
    // Without a throw request the refusal is only the answer 0; with one, the same refusal raises
    // the type error.
    JS_DefaultDelete(object, &result, "fixed", false);
    EXPECT_EQ(result.real, 0.0);
    EXPECT_EQ(Thrown(), "");
    JS_DefaultDelete(object, &result, "fixed", true);
    EXPECT_EQ(Thrown(), "TypeError: Trying to delete a non-configurable variable in a strict mode script.");
}

TEST_F(JsObjectTest, SameValueTable)
{
    struct Case
    {
        const char* label;
        ScriptValue a;
        ScriptValue b;
        bool same;
    };
    // Numbers compare by value across their kinds, so int32 1 equals real 1.0, but a bool never
    // equals a number. Unlike the standard's SameValue, NaN differs from itself and the two zeros
    // are the same. Pointers differ even when both are null.
    const Case cases[] = {
        {"NaN and NaN", ScriptValue::Real(kNaN), ScriptValue::Real(kNaN), false},
        {"+0 and -0", ScriptValue::Real(0.0), ScriptValue::Real(-0.0), true},
        {"int32 and real", ScriptValue::Int32(1), ScriptValue::Real(1.0), true},
        {"int64 and int32", ScriptValue::Int64(2), ScriptValue::Int32(2), true},
        {"bool and real", ScriptValue::Bool(true), ScriptValue::Real(1.0), false},
        {"undefined and null", ScriptValue::Undefined(), ScriptValue::Null(), false},
        {"null and null", ScriptValue::Null(), ScriptValue::Null(), true},
        {"pointers", ScriptValue::Pointer(nullptr), ScriptValue::Pointer(nullptr), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JS_SameValue(c.a, c.b), c.same) << c.label;
    // The first two are built separately from equal text, so they must be compared by content and
    // not by identity.
    const HeldValue ab1("ab");
    const HeldValue ab2("ab");
    const HeldValue ac("ac");
    EXPECT_TRUE(JS_SameValue(ab1, ab2));
    EXPECT_FALSE(JS_SameValue(ab1, ac));
}

TEST_F(JsObjectTest, DescriptorObjectsConvertBothWays)
{
    ZxObjectBase* getter = JS_NewNativeFunction(Answer42, 0, false);
    // One property to place on the script-side descriptor object.
    struct Field
    {
        const char* name;
        ScriptValue value;
    };
    struct Case
    {
        const char* label;
        std::vector<Field> fields;
        // 0 is a successful conversion and 1 a refusal. For a refusal the accessor and flags
        // columns are only fillers and are not checked.
        int answer;
        bool accessor;
        uint32_t flags;
    };
    // Attribute fields are converted to booleans, so the number 1 sets enumerable and 0 leaves
    // configurable off. An undefined setter is allowed and still makes an accessor, but a getter
    // of 5 is refused, and so is mixing value with get.
    const std::vector<Case> cases = {
        {"data", {{"value", ScriptValue::Real(1)}, {"writable", ScriptValue::Bool(true)}}, 0, false, W},
        {"attributes only",
         {{"enumerable", ScriptValue::Real(1)}, {"configurable", ScriptValue::Real(0)}},
         0,
         false,
         E},
        {"getter",
         {{"get", ScriptValue::Object(getter)}, {"enumerable", ScriptValue::Bool(true)}},
         0,
         true,
         E},
        {"undefined setter", {{"set", ScriptValue::Undefined()}}, 0, true, 0},
        {"getter that is no function", {{"get", ScriptValue::Real(5)}}, 1, false, 0},
        {"value with a getter",
         {{"value", ScriptValue::Real(1)}, {"get", ScriptValue::Object(getter)}},
         1,
         false,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ZxObjectBase* source = NewObject();
        for (const Field& field : c.fields)
            JS_Put(source, field.value, field.name, false);
        UnitValue descriptor;
        EXPECT_EQ(JS_ToPropertyDescriptor(&descriptor, ScriptValue::Object(source)), c.answer);
        if (c.answer != 0) continue;
        EXPECT_EQ(JS_IsAccessorDescriptor(descriptor), c.accessor);
        EXPECT_EQ(descriptor.flags, c.flags);
        // A descriptor with attributes only is neither data nor accessor, so it is not converted
        // back.
        if (!JS_IsDataDescriptor(descriptor) && !c.accessor) continue;
        UnitValue back;
        JS_FromPropertyDescriptor(&back, descriptor);
        // The way back is checked through the enumerable field alone, which both data and accessor
        // descriptors have.
        EXPECT_EQ(JS_ToBoolean(Get(back.obj, "enumerable")), (c.flags & E) != 0);
    }
    // A descriptor must be an object, so a plain number is refused.
    UnitValue none;
    EXPECT_EQ(JS_ToPropertyDescriptor(&none, ScriptValue::Real(1)), 1);
}

} // namespace
