// The save area and the two file-name rules. Every file name that a script,
// the game data or the runner gives passes one of them before a file is
// touched: the read rule maps it into the bundle folder (the folder of the
// game data), the write rule into the save area (a per-user folder named
// after the game). Names outside both are refused (an empty result) unless
// they were picked in a file dialog or lie under an allowed folder.
//
// Folders are compared as whole path components, so "/a/save2/x" is never
// inside "/a/save". Names are made absolute and normalised ("." and ".."
// resolved, "\" read as "/") before any comparison, so no name can climb out
// of a folder through "..".
#pragma once

#include <cstdint>
#include <string>

class IniFile;

// Capacity of the resolved-name buffers of the file layer.
constexpr int kPathCapacity = 2048;

// One entry of an allowed-name list; newest first.
struct AllowedName
{
    AllowedName* next;
    char* name;     // owned copy
    uint8_t prefix; // 0: the whole name must match; 1: a folder the name lies in
};

// Process-wide state of the save-area rules; tests reset it.
struct SaveAreaContext
{
    std::string bundleFolder;            // "" until computed
    std::string savePrefix;              // "" until computed (or when there is none)
    AllowedName* readAllowed = nullptr;  // g_ReadAllowedNames
    AllowedName* writeAllowed = nullptr; // g_WriteAllowedNames
    // Set once the kernel turns out to have no openat2: names are then
    // resolved one component at a time (tests set it to check that walk).
    bool resolveByWalk = false;
};
extern SaveAreaContext g_SaveArea;
extern AllowedName*& g_ReadAllowedNames;
extern AllowedName*& g_WriteAllowedNames;

// Forgets the cached folders and empties both lists.
void SaveArea_Reset();

// The folder of the game data, ending with "/"; "" while no game is loaded.
const char* GetBundleFolder();
// The user's data folder, "/", the game's name, "/"; "" while the game has no
// name, the name is not a plain folder name, or no data folder is found.
const char* GetSavePrefix();

// The rules: fill `result` (capacity bytes) with the resolved path, or with
// "" when the name is refused or the path does not fit. Answer !empty.
bool LoadSave_BundleFileName(char* result, int capacity, const char* name);
bool LoadSave_SaveFileName(char* result, int capacity, const char* name);

// The same, answering the path as a text ("" when refused).
std::string BundleFileName(const char* name);
std::string SaveFileName(const char* name);

// Prepends a new entry holding a copy of the name.
void AllowedNames_Add(AllowedName** list, const char* name, bool prefix);
// True when an entry matches the full name: a prefix entry when the name lies
// inside its folder, an exact entry when the names are equal.
bool FileNameList_Matches(const AllowedName* list, const char* fullName);
// As FileNameList_Matches, looking at prefix entries only.
bool AllowedNames_MatchPrefix(const AllowedName* list, const char* fullName);

// Per-platform hook run while the game loads; nothing to do here.
void LoadSave_Init(IniFile* options);

// The absolute, normalised form of a name ("" for no name or an empty one).
std::string FileName_Full(const char* name);
// True when `path` is `folder` or lies inside it (whole components); `rest`
// then receives what follows the folder, without a leading "/".
bool FileName_IsInside(const std::string& path, const std::string& folder, std::string* rest);

// ---- changes in the save area ----
// Every write, delete, rename and folder change of the file built-ins goes
// through these two. The rules above are lexical, and a link planted inside
// the save area could lead anywhere, so a name the write rule places in the
// save area is then resolved beneath it: a link on the way may not lead out
// (openat2 with RESOLVE_BENEATH; where the kernel lacks it, no link is
// followed at all), and a name whose resolution would leave the area is
// refused like a ".." name. A name the rule lets out of the save area (an
// allowed name) is used as given.

// A file descriptor that closes itself; AT_FDCWD stands for the process's
// folder, against which a name used as given is resolved.
class SaveAreaFd
{
  public:
    SaveAreaFd() = default;
    explicit SaveAreaFd(int fd) : fd_(fd) {}
    ~SaveAreaFd();
    SaveAreaFd(SaveAreaFd&& other) noexcept;
    SaveAreaFd& operator=(SaveAreaFd&& other) noexcept;
    int Get() const { return fd_; }
    int Release();

  private:
    int fd_ = -1;
};

// Opens the file of a name (write rule) with open(2) flags; with O_CREAT the
// missing folders are made and a new file gets mode 0666. -1 when the name is
// refused or the open fails.
int SaveArea_OpenFile(const char* name, int flags);
// The folder that holds the file or folder of a name (write rule), open, and
// the name's last component, for the *at calls; with makeFolders the missing
// folders on the way are made. False when the name is refused or the folder
// cannot be opened.
bool SaveArea_HoldFolder(const char* name, bool makeFolders, SaveAreaFd* folder, std::string* leaf);
// As SaveArea_HoldFolder with the folders made, for a file that is to be
// replaced whole by renaming a new one over it: the folder is always a real
// open folder (also for a name used as given), and a link standing at the
// file's own place is followed to the file it names, since the rename would
// otherwise take the link's place rather than write what it names; below the
// save area only where that file lies in the area too (else refused).
bool SaveArea_HoldFileToReplace(const char* name, SaveAreaFd* folder, std::string* leaf);

// ---- reads in the save area ----
// Reads find their files by the same lexical rules, so a link planted in the
// save area could hand a script the bytes, or the existence, of any file the
// program can read. An already resolved name that lies in the save area is
// therefore opened beneath it, as the changes are; any other name (the
// game's own folder, a name picked in a dialog) is opened as given.

// Opens an already resolved name with open(2) flags for reading; -1 when it
// cannot be opened or would lead out of the save area.
int SaveArea_OpenResolved(const char* resolvedName, int flags);
