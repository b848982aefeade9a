#include "lib/SaveArea.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "lib/FileSupport.h"
#include "lib/WorkingDirectory.h"

SaveAreaContext g_SaveArea;
AllowedName*& g_ReadAllowedNames = g_SaveArea.readAllowed;
AllowedName*& g_WriteAllowedNames = g_SaveArea.writeAllowed;

namespace {

void FreeList(AllowedName*& list)
{
    while (list != nullptr) {
        AllowedName* next = list->next;
        MemoryManager::Free(list->name);
        delete list;
        list = next;
    }
}

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share (home from $HOME,
// else the password database); "" when neither is known.
std::string UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] == '\0') return "";
    return std::string(home) + "/.local/share";
}

// A game name that names exactly one folder inside the data folder.
bool IsPlainFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

bool CopyOut(char* result, int capacity, const std::string& path)
{
    if (result == nullptr || capacity < 1) return false;
    if (static_cast<int>(path.size()) >= capacity) {
        result[0] = '\0';
        return false;
    }
    std::memcpy(result, path.c_str(), path.size() + 1);
    return !path.empty();
}

bool EntryMatches(const AllowedName* entry, const std::string& full)
{
    if (entry->prefix != 0) return FileName_IsInside(full, entry->name, nullptr);
    // Letter case is kept: on Linux "File.txt" and "file.txt" are two files,
    // and folding would let through one the player never picked.
    return full == entry->name;
}

}  // namespace

void SaveArea_Reset()
{
    g_SaveArea.bundleFolder.clear();
    g_SaveArea.savePrefix.clear();
    FreeList(g_SaveArea.readAllowed);
    FreeList(g_SaveArea.writeAllowed);
}

void SaveArea_ForgetBundleFolder() { g_SaveArea.bundleFolder.clear(); }

void SaveArea_SetSavePrefix(const char* prefix) { g_SaveArea.savePrefix = prefix != nullptr ? prefix : ""; }

const char* GetBundleFolder()
{
    // The game load derives the working folder from the game-data path: the
    // path up to and including its last separator, which is the bundle folder.
    if (g_SaveArea.bundleFolder.empty()) {
        std::string folder = Variable_WorkingDirectory();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        g_SaveArea.bundleFolder = folder;
    }
    return g_SaveArea.bundleFolder.c_str();
}

const char* GetSavePrefix()
{
    if (!g_SaveArea.savePrefix.empty()) return g_SaveArea.savePrefix.c_str();
    const std::string& name = g_GameHeader.gameName;
    if (!IsPlainFolderName(name)) return g_SaveArea.savePrefix.c_str();
    // The header's roaming bit (0x2000) has no counterpart here: this
    // platform keeps one data folder per user.
    const std::string folder = UserDataFolder();
    if (folder.empty()) return g_SaveArea.savePrefix.c_str();
    g_SaveArea.savePrefix = folder + "/" + name + "/";
    g_RunnerLog->Output("SavePrePend = %s\n", g_SaveArea.savePrefix.c_str());
    return g_SaveArea.savePrefix.c_str();
}

std::string FileName_Full(const char* name)
{
    if (name == nullptr || name[0] == '\0') return "";
    std::string text(name);
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    std::filesystem::path path(text);
    if (path.is_relative()) {
        const std::string current = GetCurrentFolder();
        if (current.empty()) return "";
        path = std::filesystem::path(current) / path;
    }
    return path.lexically_normal().string();
}

bool FileName_IsInside(const std::string& path, const std::string& folder, std::string* rest)
{
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    size_t after = folder.size();
    if (folder.back() != '/') {
        if (path.size() > after && path[after] != '/') return false;
        if (path.size() > after) ++after;
    }
    if (rest != nullptr) *rest = path.substr(after);
    return true;
}

// The deeper of the current folder and the working folder that holds the
// name (the game's own folder when the program runs from a parent folder);
// false when neither does. The game names its files from its own folder:
// taking the current folder first would, for a program started from a parent
// folder, put the game folder's name into every save path, so the same save
// would land elsewhere depending on where the program was started.
static bool MappingFolder(const std::string& full, std::string* folder, std::string* rest)
{
    std::string best;
    for (const std::string& candidate : {GetCurrentFolder(), std::string(Variable_WorkingDirectory())}) {
        std::string after;
        if (candidate.size() > best.size() && FileName_IsInside(full, candidate, &after)) {
            best = candidate;
            *rest = after;
        }
    }
    *folder = best;
    return !best.empty();
}

std::string BundleFileName(const char* name)
{
    const std::string full = FileName_Full(name);
    if (full.empty()) return "";
    const std::string bundle = GetBundleFolder();
    const std::string prefix = GetSavePrefix();
    // A resolved save-area name stays out of the bundle, wherever the program runs.
    const bool inSaveArea = FileName_IsInside(full, prefix, nullptr) && !FileName_IsInside(full, bundle, nullptr);
    std::string folder;
    std::string rest;
    if (!inSaveArea && !bundle.empty() && MappingFolder(full, &folder, &rest)) {
        if (FileName_IsInside(full, bundle, nullptr)) return full;
        return bundle + rest;
    }
    return FileNameList_Matches(g_ReadAllowedNames, full.c_str()) ? full : "";
}

std::string SaveFileName(const char* name)
{
    const std::string full = FileName_Full(name);
    if (full.empty()) return "";
    const bool listed = FileNameList_Matches(g_WriteAllowedNames, full.c_str());
    // Without a save area nothing but a listed name may be written: an empty
    // prefix must never turn into "anywhere". A name already in the save area
    // stays as it is, so resolving twice changes nothing.
    const std::string prefix = GetSavePrefix();
    std::string folder;
    std::string rest;
    std::string result;
    if (!prefix.empty()) {
        if (FileName_IsInside(full, prefix, nullptr)) {
            result = full;
        } else if (MappingFolder(full, &folder, &rest)) {
            result = prefix + rest;
        }
    }
    if (!result.empty()) {
        if (listed) g_RunnerLog->Output("Warning! Save location - redirected to: '%s'\n", result.c_str());
        return result;
    }
    if (listed) return full;
    g_RunnerLog->Output("Error! not allowing save with filename '%s'\n", full.c_str());
    return "";
}

bool LoadSave_BundleFileName(char* result, int capacity, const char* name)
{
    return CopyOut(result, capacity, BundleFileName(name));
}

bool LoadSave_SaveFileName(char* result, int capacity, const char* name)
{
    return CopyOut(result, capacity, SaveFileName(name));
}

void AllowedNames_Add(AllowedName** list, const char* name, bool prefix)
{
    if (list == nullptr || name == nullptr) return;
    *list = new AllowedName{*list, String_Dup(name), static_cast<uint8_t>(prefix ? 1 : 0)};
}

bool FileNameList_Matches(const AllowedName* list, const char* fullName)
{
    if (fullName == nullptr) return false;
    const std::string full(fullName);
    for (const AllowedName* entry = list; entry != nullptr; entry = entry->next) {
        if (EntryMatches(entry, full)) return true;
    }
    return false;
}

bool AllowedNames_MatchPrefix(const AllowedName* list, const char* fullName)
{
    if (fullName == nullptr) return false;
    const std::string full(fullName);
    for (const AllowedName* entry = list; entry != nullptr; entry = entry->next) {
        if (entry->prefix != 0 && EntryMatches(entry, full)) return true;
    }
    return false;
}

void LoadSave_Init(IniFile*) {}
