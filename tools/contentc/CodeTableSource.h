#pragma once
// The generated sources the game links: the code table (unit names and
// functions by code index, with a named stand-in for each pending unit), the
// header of resource indices and the file that stores the container inside
// the program.

#include <string>
#include <vector>

#include "tools/contentc/GameBuild.h"
#include "tools/contentc/Manifest.h"

namespace contentc
{

// `table` names the table's symbol (its count is `table` + "Count"). A
// listed unit that is not pending is only declared: without its code in
// src/game the program does not link. A unit that shares a routine keeps its
// own name in the table and points at the routine, declared once.
std::string CodeTableSource(const std::vector<CodeUnit>& units, const std::string& table);

// A header of every resource's index by name (`res::oController`), which
// the game's units use wherever their code names a resource (the manifest
// reader has checked that every name can be one).
std::string ResourceIndexHeader(const Manifest& manifest);

// A C file whose assembly includes the container's bytes as
// qb_GameContainer .. qb_GameContainerEnd. Its text carries the
// container's check value, so a compiler cache never hands back an object
// holding older bytes.
std::string EmbedSource(const std::string& containerPath, uint32_t checkValue);

} // namespace contentc
