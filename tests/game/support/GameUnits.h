#pragma once
// A unit of the game's code table by its name, as the runner calls it: the
// event's own function or the routine its object shares.

#include <gtest/gtest.h>

#include <cstring>

#include "game/CodeTable.h"

namespace gametest
{

inline EventUnit EventUnitNamed(const char* unit)
{
    for (int k = 0; k < g_GameCodeTableCount; ++k)
    {
        const CodeTableEntry& entry = g_GameCodeTable[k];
        if (entry.name != nullptr && std::strcmp(entry.name, unit) == 0) return entry.eventUnit;
    }
    ADD_FAILURE() << unit << " is no unit of the code table";
    return [](CInstance*, CInstance*) {};
}

} // namespace gametest
