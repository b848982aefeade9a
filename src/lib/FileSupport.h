// Folders, file names, listings and other programs: the layer between the file
// built-ins and the file system. Names given here are already resolved by the
// save-area rules unless a routine says otherwise.
#pragma once

#include <string>

// True when the name exists and is a plain file (not a folder or a device).
bool FileExistsA(const char* name);
// True when the name is a folder.
bool DirectoryExists(const char* name);
// Creates one folder; true when it was created.
bool CreateFolder(const char* name);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateDirectoryPath(const char* name);
// Creates every missing folder on the way to a file; nothing for a name
// without a folder part.
void EnsureFileFolder(const char* fileName);
// Deletes a folder with everything in it. Links inside are removed, never
// followed, and a folder name that is itself a link is refused. Stops at the
// first entry that cannot be removed; true when the folder itself was removed.
bool DeleteFolderTree(const char* name);
// The same for the folder `name` inside the folder open as parentFd.
bool DeleteFolderTreeAt(int parentFd, const char* name);

// Name parts. Backslash and slash both separate; the last backslash wins over
// any slash.
std::string ExtractFileDir(const char* name);
std::string ExtractFileName(const char* name);
std::string ExtractFileExt(const char* name);
std::string ExtractFileDrive(const char* name);
// The last occurrence of a character in a UTF-8 text, or null.
const char* UTF8_FindLastChar(const char* text, char character);
// The process's current folder ("" when it cannot be read).
std::string GetCurrentFolder();

// Opens a document or URL with the desktop's opener; the parameters have no
// place on that path and are not passed. True when the opener started.
bool ExecuteShell(const char* file, const char* parameters, const char* folder);
// Starts a program with the words of `arguments` as its arguments (quotes
// group blanks), without a shell. False when it cannot start.
bool ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait);
// What ExecuteProgram asks of the runner above it. The runner installs the
// hooks at start-up; an entry left null does nothing.
struct ExecuteProgramHooks
{
    // The window-message pump that keeps running while ExecuteProgram waits,
    // so the window stays responsive.
    void (*pumpMessages)() = nullptr;
};
void ExecuteProgram_SetHooks(const ExecuteProgramHooks& hooks);

// File attribute bits as the find and attribute built-ins see them.
enum FileAttributeBits : int
{
    FILE_ATTRIBUTE_READONLY_BIT = 1,
    FILE_ATTRIBUTE_HIDDEN_BIT = 2, // a name starting with "."
    FILE_ATTRIBUTE_SYSTEM_BIT = 4, // never set here
    FILE_ATTRIBUTE_FOLDER_BIT = 16,
    FILE_ATTRIBUTE_ARCHIVE_BIT = 32, // every plain file
};
// The attribute bits of a file or folder masked with 0x37; 0 when it does not exist.
int FileAttributes_Get(const char* name);
// Lists the matches of the two masks ("*" and "?" in the last part), the
// save-area mask first, and hands the names the request lets through to
// FindList_Add.
void FileFind_Collect(const char* saveMask, const char* bundleMask, double attributeRequest);
