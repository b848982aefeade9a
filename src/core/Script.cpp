#include "core/Script.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
std::vector<std::string> g_ScriptNames;
}

int Script_Find(const char* name) {
    for (size_t i = 0; i < g_ScriptNames.size(); ++i) {
        if (!g_ScriptNames[i].empty() && g_ScriptNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}
