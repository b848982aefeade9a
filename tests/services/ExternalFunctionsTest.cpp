// The native call built-ins over the tests' own library: every shape class
// with real and text arguments and answers, the define errors, index
// rounding, -ext, freeing, the callbacks a library receives and where a
// library may come from.

#include "services/ExternalFunctions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Console.h"
#include "core/Error.h"
#include "platform/EnvironmentValue.h"
#include "tests/services/NativeFixture.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/CapturingConsole.h"
#include "tests/support/MapValue.h"
#include "tests/support/PostedEvents.h"

namespace
{

class ExternalFunctionsTest : public NativeLibraryTest
{
  protected:
    // external_define over the library of the game folder: name, calltype,
    // restype, then the argument types.
    HeldValue Define(const char* name, int restype, const std::vector<int>& types,
                     const char* library = nullptr)
    {
        std::vector<HeldValue> args = {library != nullptr ? library : kNativeFixtureName, name, 0, restype,
                                       static_cast<int>(types.size())};
        for (int type : types)
            args.emplace_back(type);
        return CallBuiltIn(F_ExternalDefine, args);
    }
    int32_t DefineIndex(const char* name, int restype, const std::vector<int>& types)
    {
        return static_cast<int32_t>(Define(name, restype, types).Real());
    }
    static HeldValue Call(double index, std::vector<HeldValue> args)
    {
        args.insert(args.begin(), HeldValue(index));
        return CallBuiltIn(F_ExternalCall, args);
    }
};

TEST_F(ExternalFunctionsTest, EveryShapeClassPassesItsArgumentsInOrderAndAnswers)
{
    std::vector<HeldValue> sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen.emplace_back(i);
    struct Case
    {
        const char* name;
        int restype;
        std::vector<int> types;
        std::vector<HeldValue> args;
        HeldValue expected;
    } cases[] = {
        {"fx_add2", 0, {0, 0}, {1.5, 2.25}, 3.75},
        {"fx_weighted5", 0, {0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, 55},
        {"fx_weighted16", 0, std::vector<int>(16, 0), sixteen, 1496},
        {"fx_mixed", 0, {0, 1, 0, 1}, {1, "ab", 2, "xyz"}, 3221},
        {"fx_join", 1, {1, 1}, {"a", "bc"}, "a+bc"},
        {"fx_none", 1, {}, {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t index = DefineIndex(c.name, c.restype, c.types);
        ASSERT_GE(index, 0);
        const HeldValue answer = Call(index, c.args);
        if (c.expected.Kind() == VALUE_KIND_STRING)
            EXPECT_EQ(answer.Text(), c.expected.Text());
        else
            EXPECT_EQ(answer.Real(), c.expected.Real());
    }
    EXPECT_EQ(g_ExternalFunctions.functions.front()->decorated, 0);
}

TEST_F(ExternalFunctionsTest, NumberedDefinesAndCallsTakeTheirFixedShapes)
{
    const HeldValue join = CallBuiltIn(F_ExternalDefine2, {kNativeFixtureName, "fx_join", 1, 1, 1});
    EXPECT_EQ(CallBuiltIn(F_ExternalCall2, {join, "x", "y"}).Text(), "x+y");
    const HeldValue five = CallBuiltIn(F_ExternalDefine5, {kNativeFixtureName, "fx_weighted5", 0});
    EXPECT_EQ(CallBuiltIn(F_ExternalCall5, {five, 1, 1, 1, 1, 1}).Real(), 15);
    // external_define4 reads its types as rounded reals: 0.6 is a text.
    const HeldValue mixed = CallBuiltIn(F_ExternalDefine4, {kNativeFixtureName, "fx_mixed", 0, 0.6, 0, 1, 0});
    EXPECT_EQ(CallBuiltIn(F_ExternalCall4, {mixed, 1, "a", 0, ""}).Real(), 11);
    const HeldValue none = CallBuiltIn(F_ExternalDefine0, {kNativeFixtureName, "fx_none", 1});
    EXPECT_EQ(CallBuiltIn(F_ExternalCall0, {none}).Text(), "");
}

TEST_F(ExternalFunctionsTest, ATextAnswerIsCopiedSoTheLibraryMayReuseItsBuffer)
{
    const int32_t join = DefineIndex("fx_join", 1, {1, 1});
    const HeldValue first = Call(join, {"first", "one"});
    const HeldValue second = Call(join, {"second", "two"});
    EXPECT_EQ(first.Text(), "first+one");
    EXPECT_EQ(second.Text(), "second+two");
}

TEST_F(ExternalFunctionsTest, DefineErrorsAreReportedAndLeaveTheResultUndefined)
{
    struct Case
    {
        std::vector<HeldValue> args;
        const char* message;
    } cases[] = {
        {{kNativeFixtureName, "fx_add2", 0, 0, 3, 0, 0}, "Wrong number of arguments to external_define()"},
        {{kNativeFixtureName, "fx_add2", 0, 0}, "Wrong number of arguments to external_define()"},
        {{kNativeFixtureName, "fx_weighted16", 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "DLL functions can have at most 16 arguments"},
        {{kNativeFixtureName, "fx_weighted5", 0, 0, 5, 0, 1, 0, 0, 0},
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {{kNativeFixtureName, "fx_weighted5", 0, 0, 5, 0, 0, 2, 0, 0},
         "DLL functions with more than 4 arguments cannot have string arguments"},
    };
    for (const Case& c : cases)
    {
        const HeldValue result = CallBuiltIn(F_ExternalDefine, c.args);
        EXPECT_EQ(result.Kind(), VALUE_KIND_UNDEFINED) << c.message;
        EXPECT_TRUE(Reported(c.message)) << c.message;
    }
    // A failed definition answers -1 and says so.
    EXPECT_EQ(Define("fx_missing", 0, {}).Real(), -1);
    EXPECT_TRUE(Reported("Error defining an external function."));
    // Four arguments may take a type 2, read as a real.
    EXPECT_GE(Define("fx_mixed", 0, {0, 2, 0, 1}).Real(), 0);
}

TEST_F(ExternalFunctionsTest, CallIndicesRoundToNearestWhileNumberedCallsTruncate)
{
    for (const char* name : {"fx_mark0", "fx_mark1", "fx_mark2", "fx_mark3"})
        ASSERT_GE(DefineIndex(name, 0, {0}), 0);
    EXPECT_EQ(Call(2.9, {0}).Real(), 103);
    EXPECT_EQ(Call(2.5, {0}).Real(), 102);
    EXPECT_EQ(Call(3.5, {0}).Real(), 0); // ties to even: index 4, none
    EXPECT_EQ(CallBuiltIn(F_ExternalCall1, {2.9, 0}).Real(), 102);
}

TEST_F(ExternalFunctionsTest, CallsThatCannotMatchAnswerRealZero)
{
    const int32_t add = DefineIndex("fx_add2", 0, {0, 0});
    EXPECT_EQ(Call(add, {1}).Real(), 0);                           // too few
    EXPECT_EQ(Call(add + 1, {1, 2}).Real(), 0);                    // no such index
    EXPECT_EQ(Call(-1, {1, 2}).Real(), 0);                         // negative
    EXPECT_EQ(Call(1e300, {1, 2}).Real(), 0);                      // past any index
    EXPECT_EQ(Call(add, std::vector<HeldValue>(20, 1)).Real(), 0); // past the block
    EXPECT_EQ(CallBuiltIn(F_ExternalCall, {}).Real(), 0);          // no index at all
}

TEST_F(ExternalFunctionsTest, WithCallsSwitchedOffDefinitionsAndCallbacksHappenButCallsAnswerZero)
{
    g_RunnerOptions.extensionsOff = true;
    const int32_t add = DefineIndex("fx_add2", 0, {0, 0});
    ASSERT_GE(add, 0);
    EXPECT_EQ(Call(add, {1, 2}).Real(), 0);
    const int32_t join = DefineIndex("fx_join", 1, {1, 1});
    EXPECT_EQ(Call(join, {"a", "b"}).Real(), 0);
    ASSERT_GE(DefineIndex("fx_RegisterCallbacks", 0, {}), 0);
    EXPECT_EQ(PostedEvents().size(), 1u);
}

TEST_F(ExternalFunctionsTest, FreeingByTheResolvedPathDisablesEveryFunctionUntilDefinedAgain)
{
    const int32_t add = DefineIndex("fx_add2", 0, {0, 0});
    const int32_t five = DefineIndex("fx_weighted5", 0, {0, 0, 0, 0, 0});
    CallBuiltIn(F_ExternalFree, {kNativeFixtureName}); // not the resolved path: frees nothing
    EXPECT_EQ(Call(add, {1, 2}).Real(), 3);
    CallBuiltIn(F_ExternalFree, {libraryPath_.c_str()});
    EXPECT_EQ(Call(add, {1, 2}).Real(), 0);
    EXPECT_EQ(Call(five, {1, 1, 1, 1, 1}).Real(), 0);
    const int32_t again = DefineIndex("fx_add2", 0, {0, 0});
    EXPECT_GT(again, five);
    EXPECT_EQ(Call(again, {1, 2}).Real(), 3);
    EXPECT_EQ(Call(add, {1, 2}).Real(), 0);
}

TEST_F(ExternalFunctionsTest, RegisterCallbacksPostsAtEveryDefinitionAndWorkerThreadsAreRefused)
{
    ASSERT_GE(DefineIndex("fx_RegisterCallbacks", 0, {}), 0);
    ASSERT_GE(DefineIndex("fx_RegisterCallbacks", 0, {}), 0);
    const std::vector<AsyncPostedEvent> events = PostedEvents();
    ASSERT_EQ(events.size(), 2u);
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].subType, 70);
        EXPECT_STREQ(MapValue(events[i].map, "event")->GetText(), "registered");
        EXPECT_EQ(MapValue(events[i].map, "count")->real, static_cast<double>(i + 1));
        EXPECT_EQ(MapValue(events[i].map, "extra")->real, 7);
        EXPECT_STREQ(MapValue(events[i].map, "note")->GetText(), "from the library");
    }
    ConsoleCapture log(g_RunnerLog);
    const int32_t onThread = DefineIndex("fx_create_map_on_thread", 0, {});
    EXPECT_EQ(Call(onThread, {}).Real(), -1);
    EXPECT_NE(log.text.find("refused"), std::string::npos);
}

TEST_F(ExternalFunctionsTest, OnlyTheGamesOwnFolderIsSearchedUnlessAnyPathIsAllowed)
{
    const std::string elsewhere = CopyNativeFixture(folders_->root + "/elsewhere");
    CopyNativeFixture(folders_->save);
    const std::string onlySaved = "saved/" + std::string(kNativeFixtureName);
    CopyNativeFixture(folders_->save + "saved");
    struct Case
    {
        std::string name;
        bool anyPath;
        bool defined;
    } cases[] = {
        {kNativeFixtureName, false, true}, {"./" + std::string(kNativeFixtureName), false, true},
        {elsewhere, false, false},         {"../elsewhere/" + std::string(kNativeFixtureName), false, false},
        {onlySaved, false, false},         {elsewhere, true, true},
        {onlySaved, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + (c.anyPath ? " (any path)" : ""));
        g_RunnerOptions.anyLibraryPath = c.anyPath;
        ConsoleCapture log(g_RunnerLog);
        const double index = Define("fx_add2", 0, {0, 0}, c.name.c_str()).Real();
        EXPECT_EQ(index >= 0, c.defined);
        Error_ResetState();
        if (!c.defined)
        {
            EXPECT_NE(log.text.find("refused"), std::string::npos);
        }
    }
    // With any path allowed, the save area comes before the game folder.
    g_RunnerOptions.anyLibraryPath = true;
    Define("fx_add2", 0, {0, 0});
    EXPECT_EQ(g_ExternalFunctions.functions.back()->libraryPath, folders_->save + kNativeFixtureName);
}

TEST_F(ExternalFunctionsTest, AFileInTheSaveAreaIsRefusedEvenWhereTheGameFolderHoldsOrLinksToIt)
{
    const EnvironmentValue data("XDG_DATA_HOME", (folders_->game + "/data").c_str());
    SaveArea_Reset();
    const std::string saveArea = folders_->game + "/data/TestGame";
    CopyNativeFixture(saveArea);
    std::filesystem::create_directory_symlink(saveArea, folders_->game + "/linked");
    for (const std::string folder : {"data/TestGame/", "linked/"})
    {
        SCOPED_TRACE(folder);
        ConsoleCapture log(g_RunnerLog);
        EXPECT_EQ(Define("fx_add2", 0, {0, 0}, (folder + kNativeFixtureName).c_str()).Real(), -1);
        Error_ResetState();
        EXPECT_NE(log.text.find("refused"), std::string::npos);
    }
    EXPECT_GE(Define("fx_add2", 0, {0, 0}).Real(), 0);
}

TEST_F(ExternalFunctionsTest, ARefusedLibraryIsNeverLoadedSoItsCallbacksAreNotRegistered)
{
    const std::string saved = CopyNativeFixture(folders_->save + "saved");
    EXPECT_EQ(Define("fx_RegisterCallbacks", 0, {}, saved.c_str()).Real(), -1);
    Error_ResetState();
    EXPECT_TRUE(PostedEvents().empty());
}

TEST(ExternalCallShapesTest, ShapeNumbersNameEverySignatureOnce)
{
    const int32_t realTextRealText[] = {0, 1, 0, 1};
    EXPECT_EQ(ExternalShape_Number(4, realTextRealText, false), 21211);
    EXPECT_EQ(ExternalShape_Number(0, nullptr, true), 2);
    std::vector<int32_t> numbers;
    for (int count = 0; count <= kExternalMaxMixedArguments; ++count)
        for (int mask = 0; mask < (1 << count); ++mask)
            for (bool text : {false, true})
            {
                int32_t flags[4] = {};
                for (int i = 0; i < count; ++i)
                    flags[i] = (mask >> i) & 1;
                const int32_t number = ExternalShape_Number(count, flags, text);
                EXPECT_NE(ExternalShape_MixedSite(number), nullptr) << number;
                numbers.push_back(number);
            }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end());
    EXPECT_EQ(numbers.size(), 62u);
    EXPECT_EQ(ExternalShape_MixedSite(3), nullptr);
    EXPECT_EQ(ExternalShape_RealsSite(4, false), nullptr);
    EXPECT_NE(ExternalShape_RealsSite(16, true), nullptr);
    EXPECT_EQ(ExternalShape_RealsSite(17, false), nullptr);
}

} // namespace
