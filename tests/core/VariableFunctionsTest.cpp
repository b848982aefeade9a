#include "core/VariableFunctions.h"

#include "BuiltInVariableTestSupport.h"
#include "core/RunnerOptions.h"

namespace {

using vartest::BuiltInVariableTest;

class VariableFunctionsTest : public BuiltInVariableTest {
protected:
    void SetUp() override {
        BuiltInVariableTest::SetUp();
        Variable_CreateGlobalObject();
    }
    void TearDown() override {
        Variable_FreeGlobalObject();
        BuiltInVariableTest::TearDown();
    }
    static ScriptValue Run(BuiltInRoutine routine, CInstance* self, std::vector<ScriptValue> args) {
        ScriptValue result = ScriptValue::Real(-1);
        routine(result, self, nullptr, static_cast<int>(args.size()), args.data());
        for (ScriptValue& a : args) a.Free();
        return result;
    }
    static std::vector<ScriptValue> Args(const char* name, std::initializer_list<double> numbers) {
        std::vector<ScriptValue> args{ScriptValue::String(name)};
        for (double n : numbers) args.push_back(ScriptValue::Real(n));
        return args;
    }
};

TEST_F(VariableFunctionsTest, GlobalsByName) {
    Run(F_VariableGlobalSet, nullptr, Args("fuel", {10}));
    ScriptValue got = Run(F_VariableGlobalGet, nullptr, Args("fuel", {}));
    EXPECT_EQ(got.Kind(), VALUE_KIND_REAL);
    EXPECT_DOUBLE_EQ(got.real, 10);
    EXPECT_DOUBLE_EQ(Run(F_VariableGlobalExists, nullptr, Args("fuel", {})).real, 1);

    Run(F_VariableGlobalArraySet, nullptr, Args("cells", {3, 7}));
    EXPECT_DOUBLE_EQ(Run(F_VariableGlobalArray2Get, nullptr, Args("cells", {0, 3})).real, 7);
    ScriptValue whole = Run(F_VariableGlobalGet, nullptr, Args("cells", {}));
    EXPECT_EQ(whole.Kind(), VALUE_KIND_ARRAY);
    whole.Free();
}

TEST_F(VariableFunctionsTest, IndexOf32000IsReportedAndLeavesTheResult) {
    ScriptValue result = Run(F_VariableGlobalArrayGet, nullptr, Args("cells", {32000}));
    EXPECT_DOUBLE_EQ(result.real, -1);
    EXPECT_NE(std::string(Error_LastText()).find("Array index >= 32000"), std::string::npos);
    EXPECT_EQ(RoomRequest, ROOM_REQUEST_NONE);
    Error_ResetState();
    Run(F_VariableGlobalArray2Set, nullptr, Args("cells", {1, 32000, 5}));
    EXPECT_NE(std::string(Error_LastText()).find("Array index >= 32000"), std::string::npos);
}

TEST_F(VariableFunctionsTest, LocalsReachBuiltInRowsOfSelf) {
    codetest::World world;
    CInstance* self = world.Spawn(100001, 0);
    self->SetDirection(90);
    Run(F_VariableLocalSet, self, Args("speed", {4}));
    EXPECT_FLOAT_EQ(self->vspeed, -4);
    EXPECT_DOUBLE_EQ(Run(F_VariableLocalGet, self, Args("vspeed", {})).real, -4);
    Run(F_VariableLocalArraySet, self, Args("alarm", {2, 30}));
    EXPECT_EQ(self->alarm[2], 30);
    EXPECT_DOUBLE_EQ(Run(F_VariableLocalExists, self, Args("x", {})).real, 1);
    Run(F_VariableLocalSet, self, Args("cargo", {3}));
    EXPECT_DOUBLE_EQ(Run(F_VariableLocalGet, self, Args("cargo", {})).real, 3);
}

// A name never set reads like a missing named variable: 0 and "exists",
// unless the unset-variable option makes it 12345678.9 and missing. A name
// with a slot always reads, so it exists even before it is set.
TEST_F(VariableFunctionsTest, NamesNeverSetFollowTheUnsetVariableOption) {
    Variable_FreeGlobalObject();
    Variable_SizeNameTables(1, 1);
    Variable_RegisterName("depth", kScopeGlobal, 0);
    g_UserVariables.globalSlotCount = 1;
    Variable_CreateGlobalObject();
    struct Case {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.unsetOption ? " option on" : " option off"));
        g_RunnerOptions.unsetVariableValue = c.unsetOption;
        EXPECT_DOUBLE_EQ(Run(F_VariableGlobalExists, nullptr, Args(c.name, {})).real, c.exists);
        ScriptValue got = Run(F_VariableGlobalGet, nullptr, Args(c.name, {}));
        EXPECT_EQ(got.Kind(), c.kind);
        if (c.kind == VALUE_KIND_REAL) {
            EXPECT_DOUBLE_EQ(got.real, c.read);
        }
    }
    g_RunnerOptions.unsetVariableValue = false;
}

}  // namespace
