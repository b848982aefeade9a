// The families as the start-up list registers them: each family's rows, in
// order, with their routines, argument counts and flags.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/BuiltInFunction.h"
#include "lib/DateFunctions.h"
#include "lib/MathFunctions.h"
#include "lib/RandomFunctions.h"
#include "runner/StartUp.h"

namespace {

struct Registered {
    std::string name;
    BuiltInRoutine routine;
    int argumentCount;
    int flag;
};

// Registers one family of the start-up list into an empty table and reads
// it back in order.
std::vector<Registered> RegisterFamily(const char* logText) {
    Function_Free();
    for (const FunctionFamily& family : FunctionFamilies()) {
        if (std::strcmp(family.logText, logText) != 0) continue;
        for (auto registrar : family.registrars) registrar();
    }
    std::vector<Registered> out;
    for (int i = 0; i < Function_Count(); ++i) {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int count = 0, flag = 0;
        Function_GetByIndex(i, &record, &routine, &count, &flag);
        out.push_back({record->name, routine, count, flag});
    }
    Function_Free();
    return out;
}

// What every family is checked for: its size, its two ends, one name in
// between, and each name standing once.
struct Family {
    size_t size;
    const char* first;
    const char* last;
    BuiltInRoutine lastRoutine;
    size_t probe;
    const char* probeName;
};

void ExpectFamily(const std::vector<Registered>& list, const Family& family) {
    ASSERT_EQ(family.size, list.size());
    EXPECT_EQ(family.first, list.front().name);
    EXPECT_EQ(family.last, list.back().name);
    EXPECT_EQ(family.lastRoutine, list.back().routine);
    EXPECT_EQ(family.probeName, list[family.probe].name);
    std::set<std::string> names;
    for (const Registered& r : list) EXPECT_TRUE(names.insert(r.name).second) << r.name;
}

TEST(FunctionFamiliesTest, MathFamilyOrderCountsAndFlags) {
    const std::vector<Registered> math = RegisterFamily("Math..");
    ASSERT_NO_FATAL_FAILURE(
        ExpectFamily(math, {108, "is_bool", "angle_difference", F_AngleDifference, 22, "random"}));
    EXPECT_EQ(F_Random, math[22].routine);
    for (const Registered& r : math) {
        EXPECT_NE(nullptr, r.routine) << r.name;
        EXPECT_EQ(r.name == "clamp" || r.name == "lerp" ? 1 : 0, r.flag) << r.name;
    }
    const std::set<std::string> anyCount = {"min", "max", "mean", "median", "choose"};
    for (const Registered& r : math) {
        if (anyCount.count(r.name) != 0) {
            EXPECT_EQ(-1, r.argumentCount) << r.name;
        }
    }
    // min3 and max3 share the routines of min and max.
    EXPECT_EQ("min3", math[62].name);
    EXPECT_EQ(F_Min, math[62].routine);
    EXPECT_EQ(3, math[62].argumentCount);
    EXPECT_EQ(F_Max, math[63].routine);
}

TEST(FunctionFamiliesTest, MiscFamilyOrderCountsAndFlags) {
    const std::vector<Registered> misc = RegisterFamily("Misc..");
    ASSERT_NO_FATAL_FAILURE(ExpectFamily(
        misc, {99, "event_inherited", "date_get_timezone", F_DateGetTimezone, 50, "date_current_datetime"}));
    int external = 0;
    for (const Registered& r : misc) {
        const bool isExternal = r.name.rfind("external_", 0) == 0;
        external += isExternal;
        EXPECT_EQ(isExternal ? 1 : 0, r.flag) << r.name;
    }
    EXPECT_EQ(21, external);
}

}  // namespace
