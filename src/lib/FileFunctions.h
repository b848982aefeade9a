// The "File.." family of built-ins: numbered text and binary files, the
// legacy file, files and folders, file search, file-name parts, programs,
// environment and parameters, plus the ini, JSON and zip built-ins that the
// family registers.
#pragma once

#include <cstdint>
#include <string>

struct ScriptValue;
class CInstance;

// A built-in routine of this family, every parameter possibly unused.
#define FILE_BUILTIN(name)                                                                          \
    void name([[maybe_unused]] ScriptValue& result, [[maybe_unused]] CInstance* self,              \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc,                      \
              [[maybe_unused]] ScriptValue* args)

// At program end: every open file is closed, so what scripts wrote reaches
// the disk (binary and text files, and the legacy file).
void File_Shutdown();
// Closes every file without any report and empties the tables (tests).
void File_ResetTables();

// The path under which file_bin_open and zip_unzip open an existing file: the
// save area when the file is there or in neither place, else the bundle folder.
std::string File_OpenName(const char* name);

// The find list of file_find_first/next: names appended once each, never "." or "..".
void FindList_Clear();
void FindList_Add(const char* name);

// Numbered binary files.
FILE_BUILTIN(F_FileBinOpen);
FILE_BUILTIN(F_FileBinRewrite);
FILE_BUILTIN(F_FileBinClose);
FILE_BUILTIN(F_FileBinPosition);
FILE_BUILTIN(F_FileBinSize);
FILE_BUILTIN(F_FileBinSeek);
FILE_BUILTIN(F_FileBinReadByte);
FILE_BUILTIN(F_FileBinWriteByte);
// Numbered text files.
FILE_BUILTIN(F_FileTextOpenFromString);
FILE_BUILTIN(F_FileTextOpenRead);
FILE_BUILTIN(F_FileTextOpenWrite);
FILE_BUILTIN(F_FileTextOpenAppend);
FILE_BUILTIN(F_FileTextClose);
FILE_BUILTIN(F_FileTextReadString);
FILE_BUILTIN(F_FileTextReadReal);
FILE_BUILTIN(F_FileTextReadln);
FILE_BUILTIN(F_FileTextEof);
FILE_BUILTIN(F_FileTextEoln);
FILE_BUILTIN(F_FileTextWriteString);
FILE_BUILTIN(F_FileTextWriteReal);
FILE_BUILTIN(F_FileTextWriteln);
// The legacy file.
FILE_BUILTIN(F_FileOpenRead);
FILE_BUILTIN(F_FileOpenWrite);
FILE_BUILTIN(F_FileOpenAppend);
FILE_BUILTIN(F_FileClose);
FILE_BUILTIN(F_FileReadString);
FILE_BUILTIN(F_FileReadReal);
FILE_BUILTIN(F_FileReadln);
FILE_BUILTIN(F_FileEof);
FILE_BUILTIN(F_FileWriteString);
FILE_BUILTIN(F_FileWriteReal);
FILE_BUILTIN(F_FileWriteln);
// Files, folders and search.
FILE_BUILTIN(F_FileExists);
FILE_BUILTIN(F_FileDelete);
FILE_BUILTIN(F_FileRename);
FILE_BUILTIN(F_FileCopy);
FILE_BUILTIN(F_DirectoryExists);
FILE_BUILTIN(F_DirectoryCreate);
FILE_BUILTIN(F_DirectoryDestroy);
FILE_BUILTIN(F_FileFindFirst);
FILE_BUILTIN(F_FileFindNext);
FILE_BUILTIN(F_FileFindClose);
FILE_BUILTIN(F_FileAttributes);
// File names.
FILE_BUILTIN(F_FilenameName);
FILE_BUILTIN(F_FilenamePath);
FILE_BUILTIN(F_FilenameDir);
FILE_BUILTIN(F_FilenameDrive);
FILE_BUILTIN(F_FilenameExt);
FILE_BUILTIN(F_FilenameChangeExt);
// Programs, environment and parameters.
FILE_BUILTIN(F_ExecuteProgram);
FILE_BUILTIN(F_ExecuteShell);
FILE_BUILTIN(F_ParameterCount);
FILE_BUILTIN(F_ParameterString);
FILE_BUILTIN(F_EnvironmentGetVariable);
