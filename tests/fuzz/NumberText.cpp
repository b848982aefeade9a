// Mutated and truncated number texts: the string-to-number rules read any
// bytes (malformed UTF-8 included) up to the NUL and never past it.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/ScriptValue.h"
#include "core/ValueNumber.h"

namespace
{

TEST(NumberTextFuzz, MutatedTextsAnswerANumberOrNaN)
{
    const std::vector<std::string> seeds = {
        " 12.5e-3 ",
        "0x1F",
        "-Infinity",
        "\xC2\xA0"
        "7\xE2\x80\xA8",
        "+.5",
        "1e999",
        "-0x10",
        "ff",
        "\xF0\x9F\x98\x80",
    };
    const char alphabet[] = "0123456789abcdefxX+-.eEIinfty \t\n\xC2\xA0\xE2\x80\xA8\xF0\xFF";
    std::mt19937 random(20240601u);
    for (int round = 0; round < 4000; ++round)
    {
        std::string text = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e)
        {
            const size_t at = random() % (text.size() + 1);
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3)
            {
            case 0:
                text.insert(text.begin() + static_cast<long>(at), c);
                break;
            case 1:
                if (at < text.size()) text[at] = c;
                break;
            default:
                text.resize(at);
                break; // truncated
            }
        }
        // A heap copy of exactly the text and its NUL, so a read past it is caught by sanitizers.
        std::vector<char> exact(text.begin(), text.end());
        exact.push_back('\0');
        const double number = Text_ToNumber(exact.data());
        if (std::isnan(number))
        {
            EXPECT_EQ(std::bit_cast<uint64_t>(number), 0x7FFFFFFFFFFFFFFFull);
        }
        (void)Value_ParseLeadingReal(exact.data());
        (void)Value_ParseLeadingInteger(exact.data(), 16);
        (void)Value_ParseLeadingInteger(exact.data(), 10);
    }
}

} // namespace
