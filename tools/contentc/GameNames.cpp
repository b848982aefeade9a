/*
 * Turns the name lists of names.json into the text of a C++ header and source. One table,
 * kGameNamesKinds, drives the reading and both writers, so a list's JSON key, namespace, types and
 * array symbol stay in step. ReadGameNames comes first; its result is then checked against names
 * that ReadRegisteredNames took from the registration indexes. The header and the source must be
 * written from the same GameNames, since the source defines what the header declares. The order of
 * names is kept throughout, because it decides the slots.
 */
#include "tools/contentc/GameNames.h"

#include <json-c/json.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "tools/contentc/ContentJson.h"
#include "tools/contentc/Manifest.h"

namespace contentc
{
namespace
{

// A list of names.json: the namespace its names take in the header, the
// record type of a built-in's name (none for a game variable, whose slot is
// its place in the list) and the null-ended list the registry reads.
struct GameNamesKind
{
    // Looked up in the JSON and also quoted in error messages.
    const char* key;
    // A pointer to member lets one loop reach whichever vector of GameNames the row stands for.
    std::vector<std::string> GameNames::*list;
    const char* space;
    // Null makes the writers emit numbered constants and a list of strings; otherwise they emit
    // record variables and a list of their addresses.
    const char* recordType;
    const char* listSymbol;
};

// Row order is the order of the namespaces and arrays in the output. A new row is read and written
// without further code, but CheckGameNamesRegistered names its lists itself and would need a call
// added.
constexpr GameNamesKind kGameNamesKinds[] = {
    {"instance", &GameNames::instanceVariables, "var", nullptr, "g_GameInstanceVariableNames"},
    {"global", &GameNames::globals, "global", nullptr, "g_GameGlobalNames"},
    {"builtins", &GameNames::builtIns, "fn", "FunctionNameRecord", "g_GameBuiltIns"},
    {"builtinVariables", &GameNames::builtInVariables, "builtin", "VariableNameRecord",
     "g_GameBuiltInVariables"},
};

[[noreturn]] void FailGameNames(const std::string& origin, const std::string& problem)
{
    throw ManifestError(origin + ": " + problem);
}

// Returns the names in file order. An absent list reads as empty, while a JSON null counts as
// present and is refused as not a list.
std::vector<std::string> ReadGameNamesList(json_object* root, const GameNamesKind& kind,
                                           const std::string& origin)
{
    json_object* array = nullptr;
    if (!json_object_object_get_ex(root, kind.key, &array)) return {};
    if (!json_object_is_type(array, json_type_array))
        FailGameNames(origin, std::string("\"") + kind.key + "\" is not a list");
    std::vector<std::string> names;
    // Catches repeats, which would declare one variable twice in a namespace. It is fresh for each
    // list, so two lists may share a name.
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < json_object_array_length(array); ++i)
    {
        json_object* item = json_object_array_get_idx(array, i);
        if (!json_object_is_type(item, json_type_string))
            FailGameNames(origin, std::string(kind.key) + ": entry " + std::to_string(i) + " is not a name");
        std::string name = json_object_get_string(item);
        // The name is written bare as a variable and unescaped between quotes, so it has to pass
        // as an identifier first.
        if (!IsCppIdentifier(name))
            FailGameNames(origin, std::string(kind.key) + ": \"" + name + "\" cannot name a C++ variable");
        if (!seen.insert(name).second)
            FailGameNames(origin, std::string(kind.key) + ": \"" + name + "\" is given twice");
        names.push_back(std::move(name));
    }
    return names;
}

// Stops at the first name that is not registered. Repeats in the registered list do no harm, as
// the set merges them.
void CheckGameNamesIn(const std::vector<std::string>& used, const std::vector<std::string>& registered,
                      const char* what, const std::string& origin)
{
    const std::set<std::string, std::less<>> known(registered.begin(), registered.end());
    for (const std::string& name : used)
    {
        if (!known.contains(name))
            FailGameNames(origin, "\"" + name + "\" is not a " + what + " the runtime registers");
    }
}

} // namespace

GameNames ReadGameNames(const std::string& json, const std::string& origin)
{
    const JsonHandle root = ParseJsonObject(json, origin);
    json_object_object_foreach(root.get(), key, value)
    {
        (void)value;
        // Since an absent list is allowed, a misspelt key such as "globls" would otherwise pass as
        // an empty "global" list. The key is compared as a std::string because comparing two char
        // pointers would compare addresses.
        const bool known =
            std::any_of(std::begin(kGameNamesKinds), std::end(kGameNamesKinds),
                        [&](const GameNamesKind& kind) { return std::string(kind.key) == key; });
        if (!known) FailGameNames(origin, std::string("unknown list \"") + key + "\"");
    }
    GameNames names;
    for (const GameNamesKind& kind : kGameNamesKinds)
        names.*kind.list = ReadGameNamesList(root.get(), kind, origin);
    return names;
}

// A line "room_goto 1 2" gives "room_goto"; a blank line gives nothing, and leading spaces are
// skipped.
std::vector<std::string> ReadRegisteredNames(const std::string& index)
{
    std::vector<std::string> names;
    std::istringstream lines(index);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string name;
        if (words >> name) names.push_back(name);
    }
    return names;
}

// Instance variables and globals are not compared with anything here.
void CheckGameNamesRegistered(const GameNames& names, const std::vector<std::string>& registeredBuiltIns,
                              const std::vector<std::string>& registeredVariables, const std::string& origin)
{
    CheckGameNamesIn(names.builtIns, registeredBuiltIns, "built-in", origin);
    CheckGameNamesIn(names.builtInVariables, registeredVariables, "built-in variable", origin);
}

std::string GameNamesHeader(const GameNames& names)
{
    std::ostringstream out;
    out << "#pragma once\n"
           "// Written by qb_contentc from content/manifest/names.json: every name the\n"
           "// game's units bind, each once. A game variable's slot is its place in\n"
           "// the list; a built-in's record is resolved when the game links.\n\n"
           "#include \"core/CompiledCode.h\"\n#include \"game/GameVar.h\"\n\n";
    for (const GameNamesKind& kind : kGameNamesKinds)
    {
        out << "namespace " << kind.space << "\n{\n";
        const std::vector<std::string>& list = names.*kind.list;
        // Slots restart at 0 in each list: instance names hull, shield become var::hull{0} and
        // var::shield{1}, and the first global is also 0. Inserting or moving a name renumbers
        // those after it.
        for (size_t slot = 0; slot < list.size(); ++slot)
        {
            if (kind.recordType == nullptr)
                out << "inline constexpr GameVar " << list[slot] << "{" << slot << "};\n";
            else
                out << "extern " << kind.recordType << " " << list[slot] << ";\n";
        }
        out << "} // namespace " << kind.space << "\n\n";
    }
    out << "// The same names in slot order, each list ending with a null.\n";
    for (const GameNamesKind& kind : kGameNamesKinds)
    {
        // GameNamesSource builds the same type text, and the two must agree or the generated
        // source will not compile against its header.
        const std::string type = kind.recordType ? std::string(kind.recordType) + "*" : "const char*";
        out << "extern " << type << " const " << kind.listSymbol << "[];\n";
    }
    return out.str();
}

std::string GameNamesSource(const GameNames& names)
{
    std::ostringstream out;
    // The include is needed for linkage: a const array at namespace scope is private to its source
    // unless an extern declaration, here the header's, comes first.
    out << "// Written by qb_contentc from content/manifest/names.json.\n\n#include \"game/GameNames.h\"\n";
    for (const GameNamesKind& kind : kGameNamesKinds)
    {
        // Game variables are inline constants defined whole in the header, so they need no
        // definition here.
        if (kind.recordType == nullptr) continue;
        out << "\nnamespace " << kind.space << "\n{\n";
        for (const std::string& name : names.*kind.list)
            out << kind.recordType << " " << name << "{\"" << name << "\", -1};\n";
        out << "} // namespace " << kind.space << "\n";
    }
    for (const GameNamesKind& kind : kGameNamesKinds)
    {
        const std::string type = kind.recordType ? std::string(kind.recordType) + "*" : "const char*";
        out << "\n" << type << " const " << kind.listSymbol << "[] = {\n";
        for (const std::string& name : names.*kind.list)
        {
            if (kind.recordType == nullptr)
                out << "    \"" << name << "\",\n";
            else
                out << "    &" << kind.space << "::" << name << ",\n";
        }
        // The null also keeps the array valid for an empty list, since C++ has no arrays of zero
        // elements.
        out << "    nullptr};\n";
    }
    return out.str();
}

} // namespace contentc
