// The pilot's lines: the table the content build wrote from content/text,
// and the checks that refuse a broken text file.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/DialogText.h"
#include "tools/contentc/TextTable.h"

namespace
{

// Checks the pilot's text from both ends: the finished table the game holds, and the reader and
// header writer that turn a text file into such a table. The reader splits the file into sections,
// joins a narration into one string with `#` as the break mark, and throws an error naming the
// place when a rule is broken. The header writer then takes those sections and produces C++
// source. The tests for these tools use small texts given inline, so they need no content files.
TEST(DialogTextTest, TheGameHoldsItsLinesInFlightAndItsNarration)
{
    EXPECT_EQ(dialogtext::kInFlightLines.size(), 114u);
    std::set<std::string> distinct;
    for (const auto& line : dialogtext::kInFlightLines)
    {
        const std::string text = line.text;
        SCOPED_TRACE(std::string(line.script) + ": " + text);
        EXPECT_GE(text.size(), 5u);
        EXPECT_LE(text.size(), 60u);
        EXPECT_EQ(text.find('#'), std::string::npos);
        // The set drops repeats, so its final size equals the table's only if no two scripts share
        // a line.
        distinct.insert(text);
    }
    EXPECT_EQ(distinct.size(), 114u);

    // Nine lines in five paragraphs, typed (two steps a character) well
    // inside the story's 1100 steps.
    const std::string story = dialogtext::dialogStory;
    size_t paragraphs = 1, lines = 1;
    // A double mark counts as one new line and one new paragraph and is skipped whole, or its
    // second half would count again. Nine lines in five paragraphs thus mean eight breaks, four of
    // them double.
    for (size_t at = 0; (at = story.find('#', at)) != std::string::npos;)
    {
        const bool paragraph = story.compare(at, 2, "##") == 0;
        paragraphs += paragraph;
        ++lines;
        at += paragraph ? 2 : 1;
    }
    EXPECT_EQ(lines, 9u);
    EXPECT_EQ(paragraphs, 5u);
    EXPECT_GT(story.size(), 340u);
    // At two steps a character, 420 characters would take 840 of the 1100 steps.
    EXPECT_LT(story.size(), 420u);
}

TEST(DialogTextTest, ANarrationIsJoinedWithBreaksBetweenLinesAndParagraphs)
{
    const auto sections = contentc::ReadTextSections(
        "; a comment\n[one 2]\nFirst line.\n\nSecond line.\n[tale narration 3 2]\nA b.\nC d.\n\n\nE f.\n",
        "t.txt");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].lines, (std::vector<std::string>{"First line.", "Second line."}));
    EXPECT_TRUE(sections[1].narration);
    // A single line end becomes `#`, and a run of blank lines becomes one `##` however long it is:
    // the two blank lines before "E f." add nothing more.
    EXPECT_EQ(sections[1].lines, (std::vector<std::string>{"A b.#C d.##E f."}));
}

TEST(DialogTextTest, ABrokenTextFileIsRefusedNamingWhere)
{
    struct Case
    {
        const char* text;
        // The number after the file name is the line at fault, or the header's line when a count
        // does not fit. Errors about repeats between sections name only the file.
        const char* message;
    } cases[] = {
        {"[one 2]\nOnly one line.\n", "t.txt:1: one lists 2 lines but holds 1"},
        {"[one 1]\nTiny\n", "t.txt:2: an in-flight line is 5 to 60 characters long, this one 4"},
        {"[one 1]\n0123456789012345678901234567890123456789012345678901234567890\n",
         "t.txt:2: an in-flight line is 5 to 60 characters long, this one 61"},
        {"[one 1]\nA break#here.\n", "t.txt:2: '#' would break the line"},
        {"[one 1]\nCaf\xc3\xa9 au lait\n", "t.txt:2: only printable ASCII characters can be drawn"},
        {"Stray line.\n", "t.txt:1: a line before the first [script] header"},
        {"[one]\n", "t.txt:1: expected [script N] or [script narration LINES PARAGRAPHS]"},
        {"[one 0]\n", "t.txt:1: expected a line count of 1 or more, not \"0\""},
        {"[one two]\n", "t.txt:1: expected a line count of 1 or more, not \"two\""},
        {"[9lives 1]\nA line here.\n", "t.txt:1: \"9lives\" is not a script name"},
        {"[one 1\n", "t.txt:1: a section header ends with ']'"},
        {"[one 1]\nSame words.\n[two 1]\nSame words.\n", "t.txt: \"Same words.\" is said by one already"},
        {"[one 1]\nA line here.\n[one 1]\nAnother one.\n", "t.txt: one is given twice"},
        {"[tale narration 2 2]\nA b.\nC d.\n",
         "t.txt:1: tale lists 2 lines in 2 paragraphs but holds 2 in 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        try
        {
            contentc::ReadTextSections(c.text, "t.txt");
            // Reached only when the reader throws nothing, which would mean that it took a broken
            // text.
            ADD_FAILURE() << "accepted";
        }
        catch (const contentc::TextError& error)
        {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(DialogTextTest, TheHeaderNamesEachScriptsLines)
{
    const auto sections = contentc::ReadTextSections("[one 2]\nSay \"hi\" \\ bye.\nAnother.\n", "t.txt");
    const std::string header = contentc::DialogTextHeader(sections);
    // Quotes and backslashes must be escaped again, since the text becomes a C++ string literal.
    EXPECT_NE(header.find("std::array<const char*, 2> one = {\n    \"Say \\\"hi\\\" \\\\ bye.\",\n"),
              std::string::npos);
    // The size is the total of the in-flight lines, here the two of the only section.
    EXPECT_NE(header.find("std::array<Line, 2> kInFlightLines"), std::string::npos);
}

} // namespace
