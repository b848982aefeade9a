// The list of names the game binds: read as written, refused with a message
// naming the fault, and every built-in checked against the runtime's own
// registration so that a misspelt one stops the build.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/contentc/GameNames.h"
#include "tools/contentc/Manifest.h"

namespace
{

using contentc::CheckGameNamesRegistered;
using contentc::ManifestError;
using contentc::ReadGameNames;
using contentc::ReadRegisteredNames;

// The instance list is given unsorted, "hull" before "a", so a reader that sorted its names would
// fail here: vector equality compares length and order as well as content.
TEST(GameNamesListTest, ReadsEachListInItsOrder)
{
    const contentc::GameNames names = ReadGameNames(
        R"({"instance": ["hull", "a"], "global": ["rmult"], "builtins": ["room_goto"], "builtinVariables": ["x"]})",
        "names.json");
    EXPECT_EQ(names.instanceVariables, (std::vector<std::string>{"hull", "a"}));
    EXPECT_EQ(names.globals, std::vector<std::string>{"rmult"});
    EXPECT_EQ(names.builtIns, std::vector<std::string>{"room_goto"});
    EXPECT_EQ(names.builtInVariables, std::vector<std::string>{"x"});
}

// Each input is refused by throwing ManifestError, and the whole message is compared, so rewording
// one in the reader means changing its case here.
TEST(GameNamesListTest, RefusesWhatCannotNameAVariableOnce)
{
    struct Case
    {
        const char* json;
        // Held without the "names.json: " prefix, which the comparison below puts in front.
        const char* message;
    };
    // JSON that is cut off gets the same message as a top-level array. An entry that is no string
    // is reported by its position, counted from 0, while a string that cannot serve is quoted.
    const Case cases[] = {
        {R"(["hull"])", "not a JSON object"},
        {R"({"instance": ["hull"])", "not a JSON object"},
        {R"({"instances": ["hull"]})", "unknown list \"instances\""},
        {R"({"instance": "hull"})", "\"instance\" is not a list"},
        {R"({"global": [3]})", "global: entry 0 is not a name"},
        {R"({"instance": ["2nd"]})", "instance: \"2nd\" cannot name a C++ variable"},
        {R"({"instance": ["edge-warn"]})", "instance: \"edge-warn\" cannot name a C++ variable"},
        {R"({"instance": ["new"]})", "instance: \"new\" cannot name a C++ variable"},
        {R"({"builtins": [""]})", "builtins: \"\" cannot name a C++ variable"},
        {R"({"global": ["mute", "mute"]})", "global: \"mute\" is given twice"},
    };
    for (const Case& c : cases)
    {
        try
        {
            ReadGameNames(c.json, "names.json");
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.json << " was read";
        }
        catch (const ManifestError& error)
        {
            EXPECT_EQ(std::string(error.what()), std::string("names.json: ") + c.message) << c.json;
        }
    }
}

TEST(GameNamesListTest, AMisspeltBuiltInStopsTheBuild)
{
    // A source location follows each name after a space and has to be dropped: the first line must
    // yield "instance_destroy" alone for the accepted case below to pass.
    const std::vector<std::string> builtIns = ReadRegisteredNames(
        "instance_destroy src/world/InstanceFunctions.cpp:12\nroom_goto src/world/Rooms.cpp:40\n");
    const std::vector<std::string> variables = ReadRegisteredNames("x\ny\nalarm\n");
    struct Case
    {
        const char* json;
        const char* message; // null: accepted
    };
    // The two registries are kept apart: "alarm" is accepted as a built-in variable but refused
    // under "builtins", though the runtime registers it as a variable.
    const Case cases[] = {
        {R"({"builtins": ["room_goto", "instance_destroy"], "builtinVariables": ["alarm"]})", nullptr},
        {R"({"instance": ["room_goto_next"], "global": ["z"]})", nullptr}, // the game's own names are free
        {R"({"builtins": ["room_goto", "instance_destory"]})",
         "\"instance_destory\" is not a built-in the runtime registers"},
        {R"({"builtinVariables": ["x", "alarms"]})",
         "\"alarms\" is not a built-in variable the runtime registers"},
        {R"({"builtins": ["alarm"]})", "\"alarm\" is not a built-in the runtime registers"},
    };
    for (const Case& c : cases)
    {
        // Read outside the try, so a list that fails to parse cannot pass for a refusal by the
        // registration check.
        const contentc::GameNames names = ReadGameNames(c.json, "names.json");
        try
        {
            CheckGameNamesRegistered(names, builtIns, variables, "names.json");
            EXPECT_EQ(c.message, nullptr) << c.json << " was accepted";
        }
        catch (const ManifestError& error)
        {
            // Must come before the comparison, since building a std::string from a null message is
            // undefined.
            ASSERT_NE(c.message, nullptr) << error.what();
            EXPECT_EQ(std::string(error.what()), std::string("names.json: ") + c.message);
        }
    }
}

} // namespace
