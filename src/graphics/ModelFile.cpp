#include "graphics/ModelFile.h"

#include <charconv>
#include <cmath>

namespace
{

constexpr const char* kFormatMarker = "100";

// The next line: CR, LF and NUL bytes before it are skipped, and it runs up
// to the next of them or to the end of the data.
bool NextLine(const char*& at, const char* end, std::string_view& line)
{
    while (at < end && (*at == '\r' || *at == '\n' || *at == '\0'))
        ++at;
    if (at >= end) return false;
    const char* start = at;
    while (at < end && *at != '\r' && *at != '\n' && *at != '\0')
        ++at;
    line = std::string_view(start, size_t(at - start));
    return true;
}

// A number as scanf reads one: blanks skipped, an optional sign, then the
// number itself; false when none is there.
template <class T> bool ScanNumber(const char*& at, const char* end, T& out)
{
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\v' || *at == '\f'))
        ++at;
    bool negative = false;
    if (at < end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    if (at < end && (*at == '+' || *at == '-')) return false;
    T value{};
    auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc{}) return false;
    at = next;
    out = negative ? -value : value;
    return true;
}

ModelCommand ParseCommand(std::string_view line)
{
    ModelCommand command;
    const char* at = line.data();
    const char* end = at + line.size();
    if (!ScanNumber(at, end, command.kind)) return command;
    for (int i = 0; i < 10; ++i)
    {
        float value = 0.0f;
        if (!ScanNumber(at, end, value)) break;
        command.values[i] = ModelCommand_IsWhole(command.kind, i) ? std::trunc(double(value)) : double(value);
    }
    return command;
}

// " %10.4f" of the value narrowed to single precision.
void AppendValue(std::string& text, double value)
{
    char number[64];
    auto [end, error] =
        std::to_chars(number, number + sizeof number, double(float(value)), std::chars_format::fixed, 4);
    const size_t length = error == std::errc{} ? size_t(end - number) : 0;
    text += ' ';
    if (length < 10) text.append(10 - length, ' ');
    text.append(number, length);
}

} // namespace

bool ModelCommand_IsWhole(int32_t kind, int index)
{
    switch (kind)
    {
    case 3:
        return index == 3;
    case 5:
        return index == 5;
    case 7:
        return index == 6;
    case 9:
        return index == 8;
    case 11:
    case 12:
        return index == 8 || index == 9;
    case 13:
        return index == 8;
    default:
        return false;
    }
}

std::string ModelFile_Write(const std::vector<ModelCommand>& commands)
{
    std::string text = std::string(kFormatMarker) + "\r\n" + std::to_string(commands.size()) + "\r\n";
    for (const ModelCommand& command : commands)
    {
        text += std::to_string(command.kind);
        for (double value : command.values)
            AppendValue(text, value);
        text += "\r\n";
    }
    return text;
}

bool ModelFile_Read(const uint8_t* data, size_t size, std::vector<ModelCommand>& commands)
{
    commands.clear();
    const char* at = reinterpret_cast<const char*>(data);
    const char* end = at + size;
    std::string_view line;
    if (!NextLine(at, end, line) || line != kFormatMarker) return false;
    int64_t count = 0;
    if (NextLine(at, end, line))
    {
        const char* digits = line.data();
        if (!ScanNumber(digits, digits + line.size(), count)) count = 0;
    }
    // The count only bounds the lines read: it never sizes memory itself.
    for (int64_t i = 0; i < count && NextLine(at, end, line); ++i)
        commands.push_back(ParseCommand(line));
    return true;
}
