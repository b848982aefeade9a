/*
 * Derives the working folder from the game-data path and keeps it as one heap string. The first
 * set wins until the free puts the pointer back to null, which lets the next pass set it anew.
 */
#include "lib/WorkingDirectory.h"

#include <cstring>
#include <string>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"

namespace
{

// The working folder; null until Variable_InitWorkingDirectory set it.
char* g_WorkingDirectory = nullptr;

void LogHashLine()
{
    g_RunnerLog->Output("%s\n", std::string(73, '#').c_str());
}

} // namespace

void Variable_InitWorkingDirectory(const char* gameDataPath)
{
    if (g_WorkingDirectory != nullptr) return;
    const char* path = gameDataPath != nullptr ? gameDataPath : "";
    const char* separator = std::strrchr(path, '/');
    // Backslashes count only in a path without any slash: "a/b\c" gives "a/".
    if (separator == nullptr) separator = std::strrchr(path, '\\');
    if (separator == nullptr || separator == path)
    {
        g_WorkingDirectory = String_Dup("");
        return;
    }
    // The + 1 keeps the separator: in "games/data" it is at 5, so length is 6 and the block takes
    // 7 bytes with the NUL.
    size_t length = static_cast<size_t>(separator - path) + 1;
    g_WorkingDirectory = static_cast<char*>(
        MemoryManager::Alloc(static_cast<uint32_t>(length + 1), __FILE__, __LINE__, false));
    std::memcpy(g_WorkingDirectory, path, length);
    g_WorkingDirectory[length] = 0;
    LogHashLine();
    g_RunnerLog->Output("####!!!!$$$$$$ pwd - %s\n", g_WorkingDirectory);
    LogHashLine();
}

const char* Variable_WorkingDirectory()
{
    return g_WorkingDirectory != nullptr ? g_WorkingDirectory : "";
}

void Variable_FreeWorkingDirectory()
{
    MemoryManager::Free(g_WorkingDirectory);
    g_WorkingDirectory = nullptr;
}
