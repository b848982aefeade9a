/*
 * Checks script variables through the read and write helpers of BuiltInVariableTest: the numbered
 * arguments, the indexed argument, the argument count and a few constant-like names. SetUp points
 * the global argument pointer at an array inside the fixture and TearDown detaches it again. Named
 * arguments past the count read as undefined quietly, while the indexed form reports a fatal
 * error.
 */
#include "core/BuiltInVariableTestSupport.h"
#include "core/GameHeader.h"

namespace
{

using vartest::BuiltInVariableTest;

// A script run with two arguments: 10 and the array [7, 8, 9].
class ArgumentVariablesTest : public BuiltInVariableTest
{
  protected:
    void SetUp() override
    {
        BuiltInVariableTest::SetUp();
        arguments[0].SetReal(10);
        arguments[1].MakeRealArray({7, 8, 9});
        // The global borrows the fixture's array, so writes made through the variables show up
        // directly in arguments.
        g_ArgumentValues = arguments;
        g_ArgumentCount = 2;
    }
    void TearDown() override
    {
        // The globals are detached before the values are cleared, so nothing can reach cleared or
        // destroyed arguments through them.
        g_ArgumentValues = nullptr;
        g_ArgumentCount = 0;
        for (ScriptValue& value : arguments)
            value.Clear();
        BuiltInVariableTest::TearDown();
    }
    ScriptValue arguments[2];
};

TEST_F(ArgumentVariablesTest, ProvidedArgumentsReadAndOthersAreUndefined)
{
    EXPECT_DOUBLE_EQ(ReadReal("argument_count"), 2);
    EXPECT_DOUBLE_EQ(ReadReal("argument0"), 10);
    EXPECT_DOUBLE_EQ(ReadReal("argument1", nullptr, 1), 8); // an element of an array argument
    EXPECT_DOUBLE_EQ(ReadReal("argument", nullptr, 0), 10);
    EXPECT_EQ(Read("argument2").Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(Read("argument15").Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_TRUE(g_Error.lastErrorText == nullptr);
}

TEST_F(ArgumentVariablesTest, ArgumentPastTheCountIsAFatalReport)
{
    // With two arguments the valid indexes are 0 and 1, so 2 is the first one past them; -1 and a
    // read without an index fail the same way.
    for (int index : {2, -1, ARRAY_INDEX_NONE})
    {
        // Error state and room request are reset on each pass, so the text and the quit request
        // must come from this index and not from the one before.
        Error_ResetState();
        RoomRequest = ROOM_REQUEST_NONE;
        ScriptValue out = Read("argument", nullptr, index);
        EXPECT_EQ(out.Kind(), VALUE_KIND_UNDEFINED);
        EXPECT_NE(std::string(Error_LastText())
                      .find("illegal access of argument, argument is not provided to script"),
                  std::string::npos)
            << index;
        EXPECT_EQ(RoomRequest, ROOM_REQUEST_QUIT) << index;
    }
}

TEST_F(ArgumentVariablesTest, WritesReachOnlyProvidedArguments)
{
    // Writing differs from reading here: an index outside the range falls back to argument 0
    // instead of raising the error.
    EXPECT_TRUE(WriteReal("argument", 5, nullptr, 20)); // outside 0..15: argument 0
    EXPECT_DOUBLE_EQ(arguments[0].real, 5);
    EXPECT_TRUE(WriteReal("argument1", 80, nullptr, 1));
    EXPECT_DOUBLE_EQ(ReadReal("argument1", nullptr, 1), 80);
    // Past the provided arguments there is no storage: the write is dropped.
    EXPECT_TRUE(WriteReal("argument5", 1));
    // Index 3 lies within 0..15 but past the two provided arguments. The write still returns true;
    // false is kept for read-only names such as argument_count.
    EXPECT_TRUE(WriteReal("argument", 1, nullptr, 3));
    EXPECT_EQ(Read("argument5").Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_FALSE(WriteReal("argument_count", 4));
}

TEST_F(ArgumentVariablesTest, ConstantLikeRows)
{
    ScriptValue invalid = Read("pointer_invalid");
    EXPECT_EQ(invalid.Kind(), VALUE_KIND_POINTER);
    EXPECT_EQ(invalid.v64, -1);
    ScriptValue none = Read("pointer_null");
    EXPECT_EQ(none.Kind(), VALUE_KIND_POINTER);
    EXPECT_EQ(none.ptr, nullptr);
    EXPECT_EQ(Read("undefined").Kind(), VALUE_KIND_UNDEFINED);
    EXPECT_EQ(Read("null").Kind(), VALUE_KIND_NULL);
    // debug_mode is the inverse of the header flag: 0 reads as 1, and 1 reads as 0.
    g_GameHeader.debugFlag = 0;
    EXPECT_DOUBLE_EQ(ReadReal("debug_mode"), 1);
    g_GameHeader.debugFlag = 1;
    EXPECT_DOUBLE_EQ(ReadReal("debug_mode"), 0);
    // The header is global, so the flag goes back to 0 for whatever runs next.
    g_GameHeader.debugFlag = 0;
    for (const char* name : {"undefined", "null", "pointer_null", "debug_mode", "argument_relative"})
    {
        EXPECT_FALSE(WriteReal(name, 1)) << name;
    }
}

} // namespace
