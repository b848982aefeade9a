// Whole files: read into memory-manager blocks and written from memory in one
// piece. The Bundle/Save forms resolve the name with the read or write rule
// first; a refused name behaves as a file that does not exist.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "lib/SaveArea.h"

// The whole file in a new zero-filled block of max(size, 1) bytes (the
// caller frees it), its size in *size; null when the file does not open, is
// too large for a block, or cannot be read whole.
uint8_t* LoadSave_ReadFile(const char* resolvedName, uint32_t* size);
// True when the file opens for reading.
bool LoadSave_FileExists(const char* resolvedName);
// The file open for reading bytes: a plain file only, opened beneath the save
// area when it lies in it (lib/SaveArea.h), as LoadSave_ReadFile opens it.
// -1 / null when it does not open.
int LoadSave_OpenRead(const char* resolvedName);
FILE* LoadSave_OpenReadStream(const char* resolvedName);

uint8_t* LoadSave_ReadBundleFile(const char* name, uint32_t* size);
uint8_t* LoadSave_ReadSaveFile(const char* name, uint32_t* size);
bool LoadSave_BundleFileExists(const char* name);
bool LoadSave_SaveFileExists(const char* name);

// The path of an existing file or folder of a name: the save area first, then
// the game's own files; "" when neither rule lets the name through to one.
std::string LoadSave_ExistingFileName(const char* name);
std::string LoadSave_ExistingFolderName(const char* name);

// The changes below resolve the name with the write rule and then beneath the
// save area (lib/SaveArea.h): a link planted there never lets them act
// outside it.

// A whole file being replaced. The bytes go to a new file beside the old one
// (same folder, so the same file system), which is synced and then renamed
// over the old one: a full disk or any other failure on the way leaves the
// old file whole and takes the new one away. Every failure is logged once.
class SaveFileReplacement
{
  public:
    // Missing folders made; a name that is refused or whose file cannot be
    // made fails here (logged) and every later call answers false.
    explicit SaveFileReplacement(const char* name);
    // An uncommitted replacement is taken away.
    ~SaveFileReplacement();
    SaveFileReplacement(const SaveFileReplacement&) = delete;
    SaveFileReplacement& operator=(const SaveFileReplacement&) = delete;

    // False once anything has failed.
    bool IsOpen() const { return file_.Get() >= 0; }
    bool Write(const void* bytes, size_t size);
    // The new file takes the old one's place; false (and the old file
    // untouched) when anything failed.
    bool Commit();

  private:
    void Fail(int error);
    void Discard();

    std::string name_;
    SaveAreaFd folder_;
    std::string leaf_;
    std::string temp_; // "" once committed or taken away
    SaveAreaFd file_;
};

// Missing folders made, the whole file replaced (SaveFileReplacement); false,
// logged, with the old file whole, when the name is refused or the file
// cannot be written completely.
bool LoadSave_WriteFile(const char* name, const void* bytes, uint32_t size);
// True when the file could be written now: it opens for writing, or it can
// be made (it is made and taken away again). Missing folders are made. A file
// opened for writing asks this first, so a name that can never be written
// fails at its open rather than losing its bytes at its close.
bool LoadSave_CanWriteFile(const char* name);
// A stream opened with a C mode for writing ("w", "a", with "+" and "b"),
// missing folders made; null when the name is refused or the open fails.
FILE* LoadSave_OpenWriteStream(const char* name, const char* mode);
// True when the file was deleted (a link is deleted, not what it names).
bool LoadSave_DeleteFile(const char* name);
// True when the file was renamed.
bool LoadSave_RenameFile(const char* from, const char* to);
// Makes the folder and every missing one above it; true when it exists afterwards.
bool LoadSave_CreateFolder(const char* name);
// Deletes the folder with everything in it (lib/FileSupport.h, DeleteFolderTree).
bool LoadSave_DeleteFolder(const char* name);
