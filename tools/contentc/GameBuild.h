#pragma once
// The container description of a checked manifest: every resource at its
// index with its placeholder art and sounds, and the code table's units in
// code-index order (scripts, then object events by object, event kind and
// number, then room creation codes by room).

#include <filesystem>
#include <string>
#include <vector>

#include "tools/contentc/Manifest.h"
#include "tools/pack/GameData.h"

namespace contentc
{

struct CodeUnit
{
    std::string name;
    bool script = false; // a script unit; else an event or room creation unit
    bool pending = true; // its code has not landed: a named stand-in is made
    std::string shared;  // the routine that runs it when several units share one
};

struct BuiltGame
{
    pack::Game game;
    std::vector<CodeUnit> units; // by code index
};

// `cacheFolder` keeps the generated art between builds.
BuiltGame BuildGame(const Manifest& manifest, const std::filesystem::path& cacheFolder);

// The first instance id of a room's instances; ids run on through the rooms.
inline constexpr int kFirstInstanceId = 100001;

} // namespace contentc
