#pragma once
// The names the game's units bind: content/manifest/names.json lists the
// game's own instance variables and globals (a slot each, in the order
// listed) and the runtime's built-in routines and built-in variables the
// units call, each once. The content build checks the list against the
// runtime's registration, so that a misspelt built-in fails the build rather
// than the run, and writes the header the units read (game/GameNames.h) and
// the source that defines its records. A fault throws ManifestError whose
// text names the file and the name.

#include <string>
#include <vector>

namespace contentc
{

struct GameNames
{
    std::vector<std::string> instanceVariables;
    std::vector<std::string> globals;
    std::vector<std::string> builtIns;
    std::vector<std::string> builtInVariables;
};

// Reads names.json: four lists of C++ identifiers, none given twice in a list.
GameNames ReadGameNames(const std::string& json, const std::string& origin);

// The first word of each line of a registration index ("<name> ..." lines).
std::vector<std::string> ReadRegisteredNames(const std::string& index);

// Refuses a built-in or built-in variable the runtime does not register.
void CheckGameNamesRegistered(const GameNames& names, const std::vector<std::string>& registeredBuiltIns,
                              const std::vector<std::string>& registeredVariables, const std::string& origin);

// The header of every name (var::hull, global::rmult, fn::room_goto,
// builtin::alarm) and the source defining the records and the slot lists.
std::string GameNamesHeader(const GameNames& names);
std::string GameNamesSource(const GameNames& names);

} // namespace contentc
