// The response-header reader: raw header text into name/value pairs.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/DsHandles.h"
#include "net/HttpHeaders.h"
#include "support/AsyncEventTest.h"

namespace
{

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Read(std::string_view text)
{
    Pairs pairs;
    // Each name and value is copied into strings of its own, so the pairs don't depend on how long
    // the views stay valid.
    Http_ForEachHeader(text, [&](std::string_view name, std::string_view value)
                       { pairs.emplace_back(std::string(name), std::string(value)); });
    return pairs;
}

TEST(HttpHeaders, PiecesWithAColonAndBlankBecomePairs)
{
    struct Case
    {
        std::string text;
        Pairs pairs;
    };
    // A piece splits at its first colon followed by a blank, and just that one blank is dropped:
    // "Time: 10: 30" keeps "10: 30", and "Spaced:  y" keeps its second blank. The Nul case gives
    // its length, 10, because a plain literal would end at the zero byte.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nA: 1\r\nB: two words\r\n\r\n", {{"A", "1"}, {"B", "two words"}}},
        {"A: 1\nB: 2\rC: 3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {"Time: 10: 30\r\n", {{"Time", "10: 30"}}},
        {"NoBlank:x\r\nSpaced:  y\r\n", {{"Spaced", " y"}}},
        {": nameless\r\nEmpty: \r\n", {{"", "nameless"}, {"Empty", ""}}},
        {"HTTP/1.0 200 OK\r\n\r\n", {}},
        {"", {}},
        {std::string("Nul: a\0b\r\n", 10), {{"Nul", std::string("a\0b", 3)}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text), c.pairs) << c.text;
}

TEST(HttpHeaders, TheMapKeepsTheFirstValueOfARepeatedName)
{
    Ds_ResetAll();
    const int32_t map =
        Http_BuildHeaderMap("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nX: y\r\n\r\n");
    const auto entries = MapEntries(map);
    // Three header lines give two entries: the second Set-Cookie neither replaces the first nor
    // gets an entry of its own.
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::get<std::string>(entries.at("Set-Cookie")), "a=1");
    EXPECT_EQ(std::get<std::string>(entries.at("X")), "y");
    Ds_ResetAll();
}

} // namespace
