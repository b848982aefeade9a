/*
 * Parses JSON text into a json-c object that frees itself, and tests names against the rules for
 * C++ identifiers. The two functions don't call each other, and the only shared data is a constant
 * word list that the name test reads.
 */
#include "tools/contentc/ContentJson.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "tools/contentc/Manifest.h"

namespace contentc
{
namespace
{

// Words C++ keeps for itself, which cannot name a variable of a header.
const std::set<std::string, std::less<>> kCppReservedWords = {
    "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
    "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
    "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
    "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
    "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
    "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
    "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
    "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
    "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
    "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
    "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
    "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
    "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
    "xor_eq"};

} // namespace

JsonHandle ParseJsonObject(const std::string& json, const std::string& origin)
{
    // The tokener is only needed during the parse; the object it yields is separate and lives on
    // in the handle.
    json_tokener* tokener = json_tokener_new();
    JsonHandle root(json_tokener_parse_ex(tokener, json.data(), static_cast<int>(json.size())),
                    json_object_put);
    // The status has to be read before the tokener is freed. A text that stops early, such as
    // {"a": 1 without its brace, leaves the status at "continue" rather than success, so it counts
    // as incomplete.
    const bool complete = json_tokener_get_error(tokener) == json_tokener_success;
    json_tokener_free(tokener);
    // The text null parses with success but gives a null pointer, hence the test of root; a list
    // such as [1] fails the type test. On the throw the handle releases whatever was parsed.
    if (!complete || !root || !json_object_is_type(root.get(), json_type_object))
        throw ManifestError(origin + ": not a JSON object");
    return root;
}

bool IsCppIdentifier(const std::string& name)
{
    // An empty name must be refused here, since the all_of below is true for an empty range. The
    // cast keeps a char with a negative value from being undefined input to isdigit.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    // Only a leading "__" is refused here: "_x" goes on to the character test, while "__x" and
    // "class" stop.
    if (name.rfind("__", 0) == 0 || kCppReservedWords.contains(name)) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

} // namespace contentc
