#include "lib/Json.h"

#include <json-c/json.h>
#include <json-c/printbuf.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/ScriptValue.h"

namespace
{

int PrintNumber(json_object* json, printbuf* out, int, int)
{
    std::string text;
    Json_AppendNumber(text, json_object_get_double(json));
    return printbuf_memappend(out, text.data(), static_cast<int>(text.size()));
}

std::string Wrapped(const char* format, const std::string& text)
{
    const int length = std::snprintf(nullptr, 0, format, text.c_str());
    std::string out(static_cast<size_t>(length), '\0');
    std::snprintf(out.data(), out.size() + 1, format, text.c_str());
    return out;
}

// The text as JSON: an object stays as it is, an array becomes the member
// "default" of an object, anything else a string member "default".
std::string ShapedText(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    const size_t last = text.find_last_not_of(" \t\r\n\f\v");
    if (first != std::string::npos)
    {
        if (text[first] == '{' && text[last] == '}') return text;
        if (text[first] == '[' && text[last] == ']') return Wrapped("{ \"default\" : %s }", text);
    }
    return Wrapped("{ \"default\" : \"%s\" }", text);
}

// A number that is a whole count of millionths, below 2^53 of them, prints
// exactly from that count: its six decimals are the whole of its fraction,
// so there is nothing to round. Most numbers a game stores are such (whole
// numbers, halves, quarters), and the general fixed form costs far more.
bool AppendMillionths(std::string& out, double value)
{
    constexpr double kMillion = 1e6, kLargestExact = 9007199254740992.0; // 2^53
    const double scaled = value * kMillion;
    if (!(std::fabs(scaled) < kLargestExact) || std::trunc(scaled) != scaled ||
        std::fma(value, kMillion, -scaled) != 0)
        return false;
    const auto millionths = static_cast<uint64_t>(std::fabs(scaled));
    char text[32];
    char* end = text;
    if (std::signbit(value)) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, millionths / 1000000).ptr;
    *end++ = '.';
    const auto fraction = static_cast<uint32_t>(millionths % 1000000);
    for (uint32_t unit = 100000; unit > 0; unit /= 10)
        *end++ = static_cast<char>('0' + fraction / unit % 10);
    out.append(text, end);
    return true;
}

} // namespace

// Numbers print as "%lf" does (the C library's shortest exact form of that
// rounding, without its locale and format parsing). NaN and the infinities
// print as tokens the reader takes back as the same numbers; the C library's
// "nan" or "-nan" would make the text unreadable.
void Json_AppendNumber(std::string& out, double value)
{
    if (std::isnan(value))
    {
        out += "NaN";
        return;
    }
    if (std::isinf(value))
    {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    if (AppendMillionths(out, value)) return;
    // The longest fixed form: 309 integer digits, a sign, a point and six decimals.
    char text[320];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    out.append(text, end.ptr);
}

json_object* Json_NewNumber(double value)
{
    json_object* number = json_object_new_double(value);
    json_object_set_serializer(number, PrintNumber, nullptr, nullptr);
    return number;
}

void Json_ToValue(json_object* json, ScriptValue* out)
{
    switch (json_object_get_type(json))
    {
    case json_type_boolean:
        out->SetReal(json_object_get_boolean(json) ? 1.0 : 0.0);
        break;
    case json_type_double:
    case json_type_int:
        out->SetReal(json_object_get_double(json));
        break;
    case json_type_string:
        out->SetString(json_object_get_string(json));
        break;
    default:
        out->SetUndefined();
        break;
    }
}

std::string Json_PrintedText(json_object* json)
{
    const char* text = json_object_to_json_string(json);
    return text != nullptr ? text : "";
}

json_object* Json_ParseAsObject(const std::string& text)
{
    std::string shaped = ShapedText(text);
    json_object* json = json_tokener_parse(shaped.c_str());
    if (json == nullptr)
    {
        shaped = Wrapped("{ \"default\" : \"%s\" }", shaped);
        json = json_tokener_parse(shaped.c_str());
    }
    if (json != nullptr && json_object_get_type(json) != json_type_object)
    {
        json_object_put(json);
        json = nullptr;
    }
    return json;
}
