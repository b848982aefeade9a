/*
 * Turns key scripts into playback records, and steps back into script text. Convert reads the
 * script and has Parse expand it into one key list per step, then Records replays those lists
 * through the window-message functions and encodes a record after each step. Format goes the other
 * way, sharing the key table with the parser. Records works in the global g_Input and
 * g_InputBlock, so it saves both first and puts them back at the end.
 */
#include "tests/support/PlaybackScript.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runner/InputRecording.h"
#include "runner/InputState.h"

namespace
{

struct NamedKey
{
    const char* name;
    int code;
};

// Searched by name and by code. No code here falls on a digit (48-57) or a capital letter (65-90),
// so the single-character fallbacks stay unambiguous.
constexpr NamedKey kNamedKeys[] = {
    {"Backspace", 8}, {"Enter", 13}, {"Esc", 27},   {"Space", 32},
    {"Left", 37},     {"Up", 38},    {"Right", 39}, {"Down", 40},
};

// Letters and digits are their own virtual-key codes.
std::optional<int> KeyCode(std::string_view name)
{
    for (const NamedKey& key : kNamedKeys)
        if (name == key.name) return key.code;
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return name[0];
    return std::nullopt;
}

std::string KeyName(int code)
{
    for (const NamedKey& key : kNamedKeys)
        if (code == key.code) return key.name;
    return std::string(1, char(code));
}

std::string_view Trimmed(std::string_view text)
{
    // Carriage return counts as blank, so scripts with CRLF line ends parse the same.
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::optional<std::vector<int>> ParseKeys(std::string_view field, std::string* fault)
{
    std::vector<int> keys;
    if (field == "-") return keys;
    for (;;)
    {
        // Names are not trimmed around the plus: "Up + Left" fails on "Up ", and a trailing plus
        // fails on an empty name.
        size_t plus = field.find('+');
        std::string_view name = field.substr(0, plus);
        std::optional<int> code = KeyCode(name);
        if (!code)
        {
            *fault = "unknown key \"" + std::string(name) + "\"";
            return std::nullopt;
        }
        // A key named twice is held once, at its first place.
        if (std::find(keys.begin(), keys.end(), *code) == keys.end()) keys.push_back(*code);
        if (plus == std::string_view::npos) return keys;
        field = field.substr(plus + 1);
    }
}

// A line "<count> <keys>": appends its steps, or answers the fault.
std::string ParseLine(std::string_view line, KeyHolds& steps)
{
    size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) return "expected a step count and the keys";
    std::string_view countText = line.substr(0, gap);
    long count = 0;
    auto [end, code] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    constexpr long kMostSteps = 1'000'000;
    // The end check refuses trailing characters such as "12x"; the error code catches text with no
    // number and overflow.
    if (code != std::errc{} || end != countText.data() + countText.size() || count < 1 || count > kMostSteps)
        return "the step count \"" + std::string(countText) + "\" is not a number from 1 to 1000000";
    std::string fault;
    std::optional<std::vector<int>> keys = ParseKeys(Trimmed(line.substr(gap)), &fault);
    if (!keys) return fault;
    // "40 Up+Left" appends 40 copies of {38, 37}.
    steps.insert(steps.end(), size_t(count), *keys);
    return {};
}

// Sends the window messages that turn the keys held before into those held
// now, then takes the step copy as the runner does at the start of a step.
void StepTo(const std::vector<int>& before, const std::vector<int>& now)
{
    // Only changes send messages: from {38, 37} to {37, 39}, key 38 goes up, 39 goes down and 37
    // stays held in silence.
    for (int key : before)
        if (std::find(now.begin(), now.end(), key) == now.end()) IO_KeyUpMessage(key, 0);
    for (int key : now)
        if (std::find(before.begin(), before.end(), key) == before.end()) IO_KeyDownMessage(key, 0, false);
    InputCopy& step = g_Input.step;
    std::memset(step.keyPressed, 0, sizeof step.keyPressed);
    std::memset(step.keyReleased, 0, sizeof step.keyReleased);
    IO_CopyWindowState();
}

} // namespace

std::optional<KeyHolds> PlaybackScript_Parse(std::string_view text, std::string* error)
{
    KeyHolds steps;
    int lineNumber = 0;
    while (!text.empty())
    {
        size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        ++lineNumber;
        // The comment is cut before trimming, so a line holding only a comment becomes empty and
        // is skipped, though still counted for error messages.
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        std::string fault = ParseLine(line, steps);
        if (!fault.empty())
        {
            if (error != nullptr) *error = "line " + std::to_string(lineNumber) + ": " + fault;
            return std::nullopt;
        }
    }
    return steps;
}

std::string PlaybackScript_Format(const KeyHolds& steps)
{
    std::string text;
    for (size_t first = 0; first < steps.size();)
    {
        size_t last = first;
        // Lists compare in order, so {38, 37} and {37, 38} end up on separate lines.
        while (last + 1 < steps.size() && steps[last + 1] == steps[first])
            ++last;
        std::string keys;
        for (int key : steps[first])
            keys += (keys.empty() ? "" : "+") + KeyName(key);
        text += std::to_string(last - first + 1) + " " + (keys.empty() ? "-" : keys) + "\n";
        first = last + 1;
    }
    return text;
}

std::vector<uint8_t> PlaybackScript_Records(const KeyHolds& steps)
{
    // Any early return added below must restore both copies too.
    InputContext savedInput = g_Input;
    InputBlock savedBlock = g_InputBlock;
    // Starts with no keys down, matching the empty held list.
    Input_ResetState();
    g_Input.firstUpdate = false;
    std::vector<uint8_t> records(steps.size() * kInputRecordSize);
    std::vector<int> held;
    for (size_t n = 0; n < steps.size(); ++n)
    {
        StepTo(held, steps[n]);
        held = steps[n];
        InputRecord_Encode(records.data() + n * kInputRecordSize);
    }
    g_Input = savedInput;
    g_InputBlock = savedBlock;
    return records;
}

// Here error must not be null, though Parse accepts null.
bool PlaybackScript_Convert(const std::filesystem::path& script, const std::filesystem::path& playback,
                            std::string* error)
{
    std::ifstream in(script, std::ios::binary);
    if (!in)
    {
        *error = "cannot read " + script.string();
        return false;
    }
    std::stringstream text;
    // An empty file leaves the text empty, which parses to no steps and gives an empty playback
    // file.
    text << in.rdbuf();
    std::optional<KeyHolds> steps = PlaybackScript_Parse(text.str(), error);
    if (!steps)
    {
        *error = script.string() + ": " + *error;
        return false;
    }
    std::vector<uint8_t> records = PlaybackScript_Records(*steps);
    // Opened only after parsing succeeds, since truncation would otherwise wipe an existing
    // playback file over a faulty script.
    std::ofstream out(playback, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(records.data()), std::streamsize(records.size()));
    if (!out)
    {
        *error = "cannot write " + playback.string();
        return false;
    }
    return true;
}
