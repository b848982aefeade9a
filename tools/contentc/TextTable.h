#pragma once
// The game's written lines: content/text holds them by script, and the
// content build checks them and writes the header the dialog scripts read
// (game/DialogText.h). A fault throws TextError whose text names the file,
// the line and the rule broken, and nothing is written.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace contentc
{

class TextError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// One script's lines: its in-flight lines by index, or for a narration the
// whole text, lines joined by '#' and paragraphs by "##".
struct TextSection
{
    std::string script;
    bool narration = false;
    std::vector<std::string> lines;
};

// The limits every in-flight line keeps: the text box shows one line, never
// wrapped, and types it whole well before it fades.
inline constexpr size_t kShortestLine = 5;
inline constexpr size_t kLongestLine = 60;

// Reads one text file's sections and checks them (`origin` names the file in
// messages): declared counts met, lengths kept, printable ASCII only (the
// game's fonts hold no more), no '#' in a line, no in-flight line twice.
std::vector<TextSection> ReadTextSections(const std::string& text, const std::string& origin);
// Every *.txt of the folder in name order, checked as one table (a script
// named twice or a line used twice across files is a fault).
std::vector<TextSection> ReadTextFolder(const std::filesystem::path& folder);

// The header of named line arrays (dialogtext::dialogA1[0]), the narrations
// as single texts, and a list of every in-flight line.
std::string DialogTextHeader(const std::vector<TextSection>& sections);

} // namespace contentc
