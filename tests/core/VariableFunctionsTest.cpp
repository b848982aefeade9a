/*
 * Drives the script functions that reach global and self variables by a name given as text. The
 * fixture builds the global object on top of the base fixture and frees it before the base is torn
 * down. A test packs the name and numbers with Args, runs a function through CallBuiltIn or
 * RunBuiltIn, then checks the returned value, the instance or object behind self, or the error
 * text. State such as the name tables, the runner options and the last error is global, so tests
 * that change it do so in a set order.
 */
#include "core/VariableFunctions.h"

#include <memory>

#include "BuiltInVariableTestSupport.h"
#include "core/RunnerOptions.h"
#include "support/BuiltInCall.h"

namespace
{

using vartest::BuiltInVariableTest;

class VariableFunctionsTest : public BuiltInVariableTest
{
  protected:
    void SetUp() override
    {
        BuiltInVariableTest::SetUp();
        Variable_CreateGlobalObject();
    }
    void TearDown() override
    {
        Variable_FreeGlobalObject();
        BuiltInVariableTest::TearDown();
    }
    // Builds the argument list in the order the functions take it: the name first, then indexes,
    // then the value to store. Args("cells", {3, 7}) thus stores 7 at index 3, while an empty list
    // passes the name alone.
    static std::vector<HeldValue> Args(const char* name, std::initializer_list<double> numbers)
    {
        std::vector<HeldValue> args{name};
        for (double n : numbers)
            args.push_back(n);
        return args;
    }
};

TEST_F(VariableFunctionsTest, GlobalsByName)
{
    CallBuiltIn(F_VariableGlobalSet, Args("fuel", {10}));
    HeldValue got = CallBuiltIn(F_VariableGlobalGet, Args("fuel", {}));
    EXPECT_EQ(got.Kind(), VALUE_KIND_REAL);
    EXPECT_DOUBLE_EQ(got.real, 10);
    EXPECT_DOUBLE_EQ(CallBuiltIn(F_VariableGlobalExists, Args("fuel", {})).real, 1);

    CallBuiltIn(F_VariableGlobalArraySet, Args("cells", {3, 7}));
    // An array written with one index is row 0 of the two-index form, so the 7 stored at index 3
    // is found at row 0, column 3.
    EXPECT_DOUBLE_EQ(CallBuiltIn(F_VariableGlobalArray2Get, Args("cells", {0, 3})).real, 7);
    EXPECT_EQ(CallBuiltIn(F_VariableGlobalGet, Args("cells", {})).Kind(), VALUE_KIND_ARRAY);
}

TEST_F(VariableFunctionsTest, IndexOf32000IsReportedAndLeavesTheResult)
{
    // Starts at -1 so that a result the failing call leaves alone can be told from one it sets to
    // 0.
    HeldValue result = -1;
    RunBuiltIn(F_VariableGlobalArrayGet, Args("cells", {32000}), result);
    EXPECT_DOUBLE_EQ(result.real, -1);
    EXPECT_NE(std::string(Error_LastText()).find("Array index >= 32000"), std::string::npos);
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_NONE);
    // Both checks look for the same text, so the first error is reset before the second call has
    // to report its own.
    Error_ResetState();
    CallBuiltIn(F_VariableGlobalArray2Set, Args("cells", {1, 32000, 5}));
    EXPECT_NE(std::string(Error_LastText()).find("Array index >= 32000"), std::string::npos);
}

TEST_F(VariableFunctionsTest, LocalsReachBuiltInRowsOfSelf)
{
    codetest::World world;
    CInstance* self = world.Spawn(100001, 0);
    self->SetDirection(90);
    // Direction 90 points up while y grows downwards, so a speed of 4 becomes a vspeed of -4.
    CallBuiltIn(F_VariableLocalSet, Args("speed", {4}), self);
    EXPECT_FLOAT_EQ(self->vspeed, -4);
    EXPECT_DOUBLE_EQ(CallBuiltIn(F_VariableLocalGet, Args("vspeed", {}), self).real, -4);
    CallBuiltIn(F_VariableLocalArraySet, Args("alarm", {2, 30}), self);
    EXPECT_EQ(self->alarm[2], 30);
    EXPECT_DOUBLE_EQ(CallBuiltIn(F_VariableLocalExists, Args("x", {}), self).real, 1);
    CallBuiltIn(F_VariableLocalSet, Args("cargo", {3}), self);
    EXPECT_DOUBLE_EQ(CallBuiltIn(F_VariableLocalGet, Args("cargo", {}), self).real, 3);
}

// A script object run as self (a function of the object model called on it)
// has none of an instance's fields: every name is a property of its own, a
// built-in variable's name too. Its internal entries are no variables, and a
// write that may change what its marks tell forgets them.
TEST_F(VariableFunctionsTest, LocalsOfAScriptObjectAreItsOwnProperties)
{
    auto object = std::make_unique<ZxObjectBase>(0, VALUE_KIND_UNSET);
    // Only the pointer type changes. The object is a bare ZxObjectBase without slots, so code that
    // took it for an instance would read fields past its end.
    auto* self = reinterpret_cast<CInstance*>(object.get());
    CallBuiltIn(F_VariableLocalSet, Args("x", {5}), self);
    EXPECT_DOUBLE_EQ(CallBuiltIn(F_VariableLocalGet, Args("x", {}), self).real, 5);
    ASSERT_NE(object->properties->FindByName("x"), nullptr);
    EXPECT_DOUBLE_EQ(object->properties->FindByName("x")->value.real, 5);

    CallBuiltIn(F_VariableLocalSet, Args("[[Class]]", {1}), self);
    EXPECT_EQ(object->properties->FindByName("[[Class]]"), nullptr);
    object->modelMarks = 0x41;
    CallBuiltIn(F_VariableLocalSet, Args("length", {1}), self);
    EXPECT_EQ(object->modelMarks, 0);
}

// A name never set reads like a missing named variable: 0 and "exists",
// unless the unset-variable option makes it 12345678.9 and missing. A name
// with a slot always reads, so it exists even before it is set.
TEST_F(VariableFunctionsTest, NamesNeverSetFollowTheUnsetVariableOption)
{
    // The object made in SetUp is replaced once the tables and slot count are set, so that the new
    // one has the slot 0 that depth is registered for. TearDown frees the new one.
    Variable_FreeGlobalObject();
    Variable_SizeNameTables(1, 1);
    Variable_RegisterName("depth", kScopeGlobal, 0);
    g_UserVariables.globalSlotCount = 1;
    Variable_CreateGlobalObject();
    struct Case
    {
        bool unsetOption;
        const char* name;
        double exists;
        uint32_t kind;
        double read;
    };
    const Case cases[] = {
        {false, "ghost", 1, VALUE_KIND_REAL, 0},
        {true, "ghost", 0, VALUE_KIND_REAL, 12345678.9},
        {false, "depth", 1, VALUE_KIND_UNSET, 0},
        {true, "depth", 1, VALUE_KIND_UNSET, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.unsetOption ? " option on" : " option off"));
        g_RunnerOptions.unsetVariableValue = c.unsetOption;
        EXPECT_DOUBLE_EQ(CallBuiltIn(F_VariableGlobalExists, Args(c.name, {})).real, c.exists);
        HeldValue got = CallBuiltIn(F_VariableGlobalGet, Args(c.name, {}));
        EXPECT_EQ(got.Kind(), c.kind);
        // The rows of kind unset carry a read value of 0 that is not compared; their kind is the
        // whole check.
        if (c.kind == VALUE_KIND_REAL)
        {
            EXPECT_DOUBLE_EQ(got.real, c.read);
        }
    }
    g_RunnerOptions.unsetVariableValue = false;
}

} // namespace
