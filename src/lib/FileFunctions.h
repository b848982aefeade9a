// The "File.." family's own built-ins: numbered text and binary files, the
// legacy file, files and folders, file search, file-name parts, programs,
// environment and parameters. The ini, http, JSON and zip rows of the family
// stand beside their own routines.
#pragma once

#include <cstdint>
#include <string>

struct ScriptValue;
class CInstance;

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
void F_FileBinOpen(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileBinRewrite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileBinClose(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileBinPosition(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileBinSize(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileBinSeek(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileBinReadByte(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileBinWriteByte(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Numbered text files.
void F_FileTextOpenFromString(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_FileTextOpenRead(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileTextOpenWrite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileTextOpenAppend(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_FileTextClose(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileTextReadString(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_FileTextReadReal(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileTextReadln(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileTextEof(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileTextEoln(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileTextWriteString(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_FileTextWriteReal(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileTextWriteln(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The legacy file.
void F_FileOpenRead(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileOpenWrite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileOpenAppend(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileClose(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileReadString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileReadReal(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileReadln(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileEof(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileWriteString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileWriteReal(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileWriteln(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Files, folders and search.
void F_FileExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileDelete(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileRename(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileCopy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DirectoryExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DirectoryCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DirectoryDestroy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileFindFirst(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileFindNext(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileFindClose(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FileAttributes(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// File names.
void F_FilenameName(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FilenamePath(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FilenameDir(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FilenameDrive(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FilenameExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FilenameChangeExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Programs, environment and parameters.
void F_ExecuteProgram(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ExecuteShell(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ParameterCount(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ParameterString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_EnvironmentGetVariable(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);

// Registers the file rows of the "File.." family (after emptying both file
// tables) and its file system, program and parameter rows.
void InitFunctions_File();
void InitFunctions_FileSystem();
