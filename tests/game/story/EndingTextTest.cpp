// The ending's texts as the content build wrote them: each panel variant's
// lines and length, the credits' entries; and the game's web pages with the
// checks that refuse a broken list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "game/DialogText.h"
#include "game/WebPages.h"
#include "tools/contentc/UrlTable.h"

namespace
{

// Splits a text at each '#', the character these texts use as a line break. An empty stretch
// between two marks is kept as an empty line: "a##b" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    // One empty line is there from the start, so back() is valid for the first character, and a
    // text without '#' counts as one line.
    std::vector<std::string> lines(1);
    for (char c : text)
    {
        if (c == '#')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// The length is that of the raw string, so each '#' counts as one character. endingArrivalZ shows
// it: a first line of 84, one '#' and the 14 of "THE NEW WORLD." make 99.
TEST(EndingTextTest, EachPanelVariantKeepsItsLinesAndLength)
{
    struct Case
    {
        const char* text;
        size_t lines, length;
    } cases[] = {
        {dialogtext::endingArrival, 1, 14},      {dialogtext::endingArrivalZ, 2, 99},
        {dialogtext::endingAllRescued, 3, 141},  {dialogtext::endingSomeRescued, 3, 151},
        {dialogtext::endingNoneRescued, 3, 131}, {dialogtext::endingLush, 3, 153},
        {dialogtext::endingBarren, 3, 155},      {dialogtext::endingBalance, 3, 176},
        {dialogtext::endingNoHarm, 4, 157},      {dialogtext::endingSacrificed, 5, 196},
        {dialogtext::endingSomeHarm, 4, 154},
    };
    for (const Case& c : cases)
    {
        const std::string text = c.text;
        SCOPED_TRACE(text);
        EXPECT_EQ(Lines(text).size(), c.lines);
        EXPECT_EQ(text.size(), c.length);
        // Only lowercase letters fail here; digits, punctuation and the '#' marks pass.
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char ch) { return std::islower(ch); }));
    }
    EXPECT_EQ(std::string(dialogtext::endingArrival), "THE NEW WORLD.");
    EXPECT_EQ(Lines(dialogtext::endingArrivalZ).back(), "THE NEW WORLD.");
}

// The credits are told apart by position, so adding or removing one line shifts each index after
// it. Twelve lines mean eleven '#' marks, which the size of 165 includes.
TEST(EndingTextTest, TheCreditsHoldTheirEntriesBetweenEmptyLines)
{
    const std::vector<std::string> lines = Lines(dialogtext::credits);
    EXPECT_EQ(std::string(dialogtext::credits).size(), 165u);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Created by:");
    EXPECT_EQ(lines[3], "Music by:");
    EXPECT_EQ(lines[6], "Sound Effects by:");
    // With a start position of 0, rfind can match only at the beginning, so this tests the prefix
    // and leaves the rest of the line free.
    EXPECT_EQ(lines[9].rfind("Special Thanks to ", 0), 0u);
    for (size_t empty : {2, 5, 8, 10})
        EXPECT_EQ(lines[empty], "") << empty;
    for (size_t named : {1, 4, 7, 11})
        EXPECT_FALSE(lines[named].empty()) << named;
}

// Each flight's page is the one the local store writes for the flight's
// board into the save area (the final score's tests open it).
TEST(EndingTextTest, EveryFlightHasItsOwnLeaderboardPage)
{
    const std::string pages[] = {webpages::leaderboardA, webpages::leaderboardB, webpages::leaderboardC,
                                 webpages::leaderboardX, webpages::leaderboardZ};
    // The letters pair with the pages by index, so both lists must keep the same order: i = 3
    // takes 'x' and expects "leaderboard-flight-x-scores.html".
    const char flights[] = "abcxz";
    for (size_t i = 0; i < std::size(pages); ++i)
        EXPECT_EQ(pages[i], std::string("leaderboard-flight-") + flights[i] + "-scores.html");
    EXPECT_EQ(std::set<std::string>(std::begin(pages), std::end(pages)).size(), 5u);
}

// The second argument, "u", is the source name that begins each problem, followed by the line
// number.
TEST(EndingTextTest, AWebPageListIsReadByNameAndABrokenOneRefusedNamingWhere)
{
    const auto pages = contentc::ReadWebPages(
        "; pages\n\nhome https://x.org/a?b=1\n  shop  http://y.org/ \nboard top-10.html\n", "u");
    // Five lines give three pages: the ';' line and the empty one make no entry, and the blanks
    // around shop's two words are dropped.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].name, "shop");
    EXPECT_EQ(pages[1].address, "http://y.org/");
    EXPECT_EQ(pages[2].address, "top-10.html");
    EXPECT_NE(
        contentc::WebPagesHeader(pages).find("inline constexpr const char* home = \"https://x.org/a?b=1\";"),
        std::string::npos);

    struct Case
    {
        const char* text;
        // The whole message is compared, line number included. Lines count from 1 and empty ones
        // count too, which is why the repeated "a" is reported at u:3.
        const char* problem;
    } cases[] = {
        {"home\n", "u:1: expected a page name and one address"},
        {"a http://x.org b\n", "u:1: expected a page name and one address"},
        {"2nd http://x.org\n", "u:1: \"2nd\" is not a page name"},
        {"a ftp://x.org\n", "u:1: \"ftp://x.org\" is not an http or https address or a saved page"},
        {"a https://\n", "u:1: \"https://\" is not an http or https address or a saved page"},
        {"a https://x.org/\"q\n",
         "u:1: \"https://x.org/\"q\" is not an http or https address or a saved page"},
        {"a ../up.html\n", "u:1: \"../up.html\" is not an http or https address or a saved page"},
        {"a -x.html\n", "u:1: \"-x.html\" is not an http or https address or a saved page"},
        {"a .html\n", "u:1: \".html\" is not an http or https address or a saved page"},
        {"a http://x.org\n\na http://y.org\n", "u:3: a is given twice"},
    };
    for (const Case& c : cases)
    {
        try
        {
            contentc::ReadWebPages(c.text, "u");
            // Reached only when the reader returns without throwing, so a broken list that is
            // accepted fails the test instead of passing unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        }
        catch (const contentc::UrlError& error)
        {
            EXPECT_EQ(std::string(error.what()), c.problem);
        }
    }
}

} // namespace
