/*
 * Keeps one temporary folder for the process in a static record: creation stores its name, the
 * getter lends that text, and deletion clears it, so a repeated delete does nothing.
 */
#include "lib/TempFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "lib/FileSupport.h"

namespace
{
struct TempFolderState
{
    std::string base;
    std::string folder;
};
TempFolderState g_Temp;
} // namespace

bool InitTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    return CreateTempFolder(base != nullptr && base[0] != '\0' ? base : "/tmp");
}

bool CreateTempFolder(const char* base)
{
    if (base == nullptr || base[0] == '\0') return false;
    g_Temp.base = base;
    if (!CreateDirectoryPath(base)) return false;
    std::string pattern = g_Temp.base;
    if (pattern.back() != '/') pattern += '/';
    pattern += "qb_ttt_XXXXXX";
    // mkdtemp writes over the six X characters in place, so it gets a writable copy ending in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return false;
    g_Temp.folder = name.data();
    return true;
}

const char* GetTempFolder()
{
    // The pointer holds only until a later create or delete changes the string.
    return g_Temp.folder.c_str();
}

void DeleteTempFolder()
{
    if (g_Temp.folder.empty()) return;
    DeleteFolderTree(g_Temp.folder.c_str());
    g_Temp.folder.clear();
}
