// A count chooses its line as game code compares reals: equal within the
// math epsilon, and a value between two counts chooses nothing.

#include <array>
#include <cmath>
#include <gtest/gtest.h>

#include "game/story/DialogLine.h"

namespace
{

struct CountCase
{
    double count;
    const char* line;
};

TEST(DialogLineTest, ACountedLineIsChosenByATolerantComparison)
{
    constexpr std::array<const char*, 3> lines{"none", "one", "two"};
    const CountCase cases[] = {
        {0, "none"},    {1, "one"},     {2, "two"},   {1 - 1e-12, "one"}, {-1e-12, "none"},
        {0.5, nullptr}, {2.5, nullptr}, {3, nullptr}, {-1, nullptr},      {std::nan(""), nullptr},
    };
    for (const CountCase& c : cases)
    {
        const char* chosen = LineByCount(lines, c.count);
        if (c.line == nullptr)
            EXPECT_EQ(chosen, nullptr) << "count " << c.count;
        else
            EXPECT_STREQ(chosen, c.line) << "count " << c.count;
    }
}

} // namespace
