/*
 * Reads the pilot's lines from text files and writes them out as a C++ header. ReadTextFolder
 * passes each file to ReadTextSections, which goes through it line by line: a header opens a
 * section, the lines below are checked and added, and the next header or the end of the text
 * closes it against the counts it promised. DialogTextHeader then turns the finished sections into
 * constants and a table of in-flight lines. It relies on the checks made while reading, as it uses
 * script names as identifiers without looking again. The first error ends the read with a
 * TextError.
 */
#include "tools/contentc/TextTable.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace contentc
{
namespace
{

[[noreturn]] void Fail(const std::string& origin, int lineNumber, const std::string& problem)
{
    throw TextError(origin + ":" + std::to_string(lineNumber) + ": " + problem);
}

// A script name becomes the name of a C++ constant, so it can't start with a digit or hold
// anything but letters, digits and underscores. The casts matter because the character functions
// are undefined for most negative values.
bool IsIdentifier(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool IsPrintableAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

// A section while it is read: what its header promised and what came.
struct OpenSection
{
    TextSection section;
    // Kept so that a wrong count, found only when the section closes, is reported at its header.
    int headerLine = 0;
    size_t wantedLines = 0;
    size_t wantedParagraphs = 0;
    std::vector<std::vector<std::string>> paragraphs; // narration only
};

// Accepts 1 to 9999. The tests run in this order so that std::stoul sees nothing but digits, at
// most four of them, and can't throw: "0", "12a" and "12345" are all refused.
size_t ParseCount(const std::string& word, const std::string& origin, int lineNumber)
{
    if (word.empty() || word.size() > 4 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoul(word) == 0)
        Fail(origin, lineNumber, "expected a line count of 1 or more, not \"" + word + "\"");
    return std::stoul(word);
}

// "[script N]" or "[script narration L P]".
OpenSection ParseHeader(const std::string& line, const std::string& origin, int lineNumber)
{
    // The caller has seen the '[' in front, so a lone "[" fails here too, and past this line
    // substr has at least two characters to strip.
    if (line.back() != ']') Fail(origin, lineNumber, "a section header ends with ']'");
    std::istringstream words(line.substr(1, line.size() - 2));
    std::vector<std::string> parts{std::istream_iterator<std::string>(words), {}};
    OpenSection open;
    open.headerLine = lineNumber;
    if (parts.size() == 2)
    {
        open.wantedLines = ParseCount(parts[1], origin, lineNumber);
    }
    else if (parts.size() == 4 && parts[1] == "narration")
    {
        open.section.narration = true;
        open.wantedLines = ParseCount(parts[2], origin, lineNumber);
        open.wantedParagraphs = ParseCount(parts[3], origin, lineNumber);
    }
    else
    {
        Fail(origin, lineNumber, "expected [script N] or [script narration LINES PARAGRAPHS]");
    }
    if (!IsIdentifier(parts[0])) Fail(origin, lineNumber, "\"" + parts[0] + "\" is not a script name");
    open.section.script = parts[0];
    return open;
}

void CheckLine(const OpenSection& open, const std::string& line, const std::string& origin, int lineNumber)
{
    if (!IsPrintableAscii(line)) Fail(origin, lineNumber, "only printable ASCII characters can be drawn");
    // '#' marks a line break in the joined narration, so one inside a line would split it.
    if (line.find('#') != std::string::npos) Fail(origin, lineNumber, "'#' would break the line");
    if (open.section.narration) return;
    if (line.size() < kShortestLine || line.size() > kLongestLine)
        Fail(origin, lineNumber,
             "an in-flight line is " + std::to_string(kShortestLine) + " to " + std::to_string(kLongestLine) +
                 " characters long, this one " + std::to_string(line.size()));
}

void AddText(OpenSection& open, const std::string& line, bool paragraphEnded)
{
    if (!open.section.narration)
    {
        open.section.lines.push_back(line);
        return;
    }
    // However many blank lines came before, they start just one new paragraph, and blank lines
    // ahead of the first text leave no empty one.
    if (open.paragraphs.empty() || paragraphEnded) open.paragraphs.emplace_back();
    open.paragraphs.back().push_back(line);
}

// Moves the section out, so open must be given a new value or dropped afterwards.
TextSection CloseSection(OpenSection& open, const std::string& origin)
{
    const auto& name = open.section.script;
    if (!open.section.narration)
    {
        if (open.section.lines.size() != open.wantedLines)
            Fail(origin, open.headerLine,
                 name + " lists " + std::to_string(open.wantedLines) + " lines but holds " +
                     std::to_string(open.section.lines.size()));
        return std::move(open.section);
    }
    // Lines are joined by # and paragraphs by ##: the paragraphs a, b and c alone give a#b##c,
    // counted as 3 lines in 2 paragraphs.
    size_t lineCount = 0;
    std::string joined;
    for (const auto& paragraph : open.paragraphs)
    {
        if (!joined.empty()) joined += "##";
        for (size_t k = 0; k < paragraph.size(); ++k)
            joined += (k ? "#" : "") + paragraph[k];
        lineCount += paragraph.size();
    }
    if (lineCount != open.wantedLines || open.paragraphs.size() != open.wantedParagraphs)
        Fail(origin, open.headerLine,
             name + " lists " + std::to_string(open.wantedLines) + " lines in " +
                 std::to_string(open.wantedParagraphs) + " paragraphs but holds " +
                 std::to_string(lineCount) + " in " + std::to_string(open.paragraphs.size()));
    open.section.lines = {joined};
    return std::move(open.section);
}

// No script twice, no in-flight line said by two scripts or twice by one.
void CheckUnique(const std::vector<TextSection>& sections, const std::string& origin)
{
    std::map<std::string, std::string> sayer;
    std::map<std::string, int> scripts;
    for (const TextSection& section : sections)
    {
        if (++scripts[section.script] > 1)
            throw TextError(origin + ": " + section.script + " is given twice");
        if (section.narration) continue;
        // emplace leaves an earlier entry in place, so at still names the script that said the
        // line first.
        for (const std::string& line : section.lines)
            if (auto [at, fresh] = sayer.emplace(line, section.script); !fresh)
                throw TextError(origin + ": \"" + line + "\" is said by " + at->second + " already");
    }
}

// Quotes and backslashes are the only characters escaped, as CheckLine lets through nothing but
// printable ASCII.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::vector<TextSection> ReadTextSections(const std::string& text, const std::string& origin)
{
    std::vector<TextSection> sections;
    std::optional<OpenSection> open;
    bool paragraphEnded = false;
    std::istringstream input(text);
    std::string line;
    for (int lineNumber = 1; std::getline(input, line); ++lineNumber)
    {
        // Takes off the carriage return of Windows line ends too, and makes a line of spaces count
        // as blank. Spaces in front stay and count towards the length.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        // Skipped without touching paragraphEnded, so a comment between two lines doesn't split
        // their paragraph.
        if (!line.empty() && line[0] == ';') continue;
        if (line.empty())
        {
            paragraphEnded = true;
            continue;
        }
        if (line[0] == '[')
        {
            if (open) sections.push_back(CloseSection(*open, origin));
            open = ParseHeader(line, origin, lineNumber);
            paragraphEnded = false;
            continue;
        }
        if (!open) Fail(origin, lineNumber, "a line before the first [script] header");
        CheckLine(*open, line, origin, lineNumber);
        AddText(*open, line, paragraphEnded);
        paragraphEnded = false;
    }
    if (open) sections.push_back(CloseSection(*open, origin));
    CheckUnique(sections, origin);
    return sections;
}

std::vector<TextSection> ReadTextFolder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of the sections, and so the written
    // header, the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<TextSection> all;
    for (const auto& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw TextError("cannot read " + file.string());
        auto sections = ReadTextSections(std::string(std::istreambuf_iterator<char>(in), {}), file.string());
        all.insert(all.end(), std::make_move_iterator(sections.begin()),
                   std::make_move_iterator(sections.end()));
    }
    // Each file was checked by itself; this finds repeats between files.
    CheckUnique(all, folder.string());
    return all;
}

std::string DialogTextHeader(const std::vector<TextSection>& sections)
{
    std::ostringstream out;
    out << "#pragma once\n// Written by qb_contentc from content/text: the pilot's lines by script.\n\n"
           "#include <array>\n\nnamespace dialogtext\n{\n\n";
    // The table's size has to stand in its type, so the lines are counted while the arrays are
    // written.
    size_t inFlight = 0;
    for (const TextSection& section : sections)
    {
        if (section.narration)
        {
            out << "inline constexpr const char* " << section.script << " = " << Quoted(section.lines[0])
                << ";\n";
            continue;
        }
        out << "inline constexpr std::array<const char*, " << section.lines.size() << "> " << section.script
            << " = {\n";
        for (const std::string& line : section.lines)
            out << "    " << Quoted(line) << ",\n";
        out << "};\n";
        inFlight += section.lines.size();
    }
    out << "\nstruct Line\n{\n    const char* script;\n    int index;\n    const char* text;\n};\n"
        << "inline constexpr std::array<Line, " << inFlight << "> kInFlightLines = {{\n";
    // The narration test in the loop condition skips such sections. The entries refer to the
    // arrays above: for the second line of a script named hit it writes {"hit", 1, hit[1]}.
    for (const TextSection& section : sections)
        for (size_t k = 0; !section.narration && k < section.lines.size(); ++k)
            out << "    {\"" << section.script << "\", " << k << ", " << section.script << "[" << k
                << "]},\n";
    out << "}};\n\n} // namespace dialogtext\n";
    return out.str();
}

} // namespace contentc
