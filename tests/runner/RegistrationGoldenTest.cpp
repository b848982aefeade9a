// Guards the numbering compiled code links against: every built-in function
// (index, name, argument count, flag) and every built-in variable (id, name)
// exactly as the start-up registers them. Moving code between folders must
// leave this list unchanged; a deliberate change rewrites the golden file
// with QB_UPDATE_GOLDEN=1 and shows up in review as a diff.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/BuiltInFunction.h"
#include "core/Variable.h"
#include "runner/BuiltInVariables.h"
#include "runner/StartUp.h"

namespace
{

std::filesystem::path GoldenFile()
{
    return std::filesystem::path(QB_GOLDEN_DIR) / "registration.txt";
}

std::string RegisteredFunctions()
{
    Function_Free();
    InitQBLFunctions();
    std::ostringstream out;
    for (int i = 0; i < Function_Count(); ++i)
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argumentCount = 0, flag = 0;
        Function_GetByIndex(i, &record, &routine, &argumentCount, &flag);
        out << "function " << i << ' ' << record->name << ' ' << argumentCount << ' ' << flag << '\n';
    }
    Function_Free();
    return out.str();
}

std::string RegisteredVariables()
{
    Variable_BuiltIn_UseStandardRegistrations();
    Variable_BuiltIn_Init();
    std::ostringstream out;
    for (int id = 0; id < g_BuiltInVariableCount; ++id)
    {
        out << "variable " << id << ' ' << Variable_BuiltIn_Name(id) << '\n';
    }
    Variable_BuiltIn_Free();
    return out.str();
}

} // namespace

TEST(RegistrationGoldenTest, EveryBuiltInKeepsItsIndex)
{
    const std::string actual = RegisteredFunctions() + RegisteredVariables();
    if (std::getenv("QB_UPDATE_GOLDEN") != nullptr)
    {
        std::ofstream(GoldenFile(), std::ios::binary) << actual;
    }
    std::ifstream file(GoldenFile(), std::ios::binary);
    ASSERT_TRUE(file) << "missing " << GoldenFile();
    std::ostringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(expected.str(), actual);
}
