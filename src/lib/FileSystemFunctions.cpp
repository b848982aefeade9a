// Files and folders, file search, file-name parts, other programs, the
// environment and the command-line parameters.

#include <cstdio>
#include <string>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "lib/Environment.h"
#include "lib/FileAccess.h"
#include "lib/FileFunctions.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"

namespace
{

// State a file search keeps between built-in calls: the collected names and the index of the next
// one to hand out. There is a single g_Find, so a new file_find_first throws away whatever the
// previous search had left.
struct FindList
{
    std::vector<std::string> names;
    size_t next = 0;
    bool active = false;
};
FindList g_Find;

bool HasText(const char* text)
{
    return text != nullptr && text[0] != '\0';
}

// The separator a folder part ends with: the one it was cut at. Always ending
// with a backslash would turn "/a/b.txt" into "/a\", which is no folder on
// Linux; in the name's own style the answer joins back to a usable path.
char SeparatorOf(const std::string& name)
{
    // One backslash anywhere decides, in step with ExtractFileDir: "a/b\c.txt" is cut at the
    // backslash, not at the slash before it.
    return name.find('\\') != std::string::npos ? '\\' : '/';
}

// The folder part of a name; for a bare name, the folder of the file (save
// area first, else bundle folder), "" when it is in neither.
std::string FolderPart(const char* name)
{
    // A name that carries a folder answers with it at once, and the file need not exist. Only a
    // bare name leads to a look into the two areas.
    std::string folder = ExtractFileDir(name);
    if (!folder.empty()) return folder;
    std::string path;
    if (LoadSave_SaveFileExists(name))
    {
        path = SaveFileName(name);
    }
    else if (LoadSave_BundleFileExists(name))
    {
        path = BundleFileName(name);
    }
    return ExtractFileDir(path.c_str());
}

// Shared by filename_path (with separator) and filename_dir (without): "a/b.txt" gives "a/" for
// the first and "a" for the second. An empty folder gets no separator, because a lone "/" would
// name the root.
void AnswerPath(ScriptValue& result, const char* name, bool withSeparator)
{
    const std::string folder = FolderPart(name);
    if (folder.empty() || !withSeparator)
    {
        result.SetString(folder.c_str());
        return;
    }
    // A bare name contains no separator to copy, so the style is taken from the folder that was
    // found for it.
    const std::string source = ExtractFileDir(name).empty() ? folder : std::string(name);
    result.SetString((folder + SeparatorOf(source)).c_str());
}

} // namespace

void FindList_Clear()
{
    g_Find.names.clear();
    g_Find.next = 0;
}

// FileFind_Collect hands its matches in here. Names keep the order in which they arrive, and a
// file present in both the save area and the bundle folder is listed once, at its first place.
void FindList_Add(const char* name)
{
    if (name == nullptr) return;
    const std::string entry(name);
    if (entry == "." || entry == "..") return;
    for (const std::string& held : g_Find.names)
    {
        if (held == entry) return;
    }
    g_Find.names.push_back(entry);
}

// ---- files and folders ----

void F_FileExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    result.SetReal(LoadSave_SaveFileExists(name) || LoadSave_BundleFileExists(name) ? 1.0 : 0.0);
}

// Only the save area is touched: a file that exists just in the bundle folder is not deleted, and
// result is then left as the caller set it up.
void F_FileDelete(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    if (LoadSave_SaveFileExists(name)) result.SetReal(LoadSave_DeleteFile(name) ? 1.0 : 0.0);
}

void F_FileRename(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* from = ZXGS(args, 0);
    const char* to = ZXGS(args, 1);
    if (!LoadSave_SaveFileExists(from)) return;
    result.SetReal(LoadSave_RenameFile(from, to) ? 1.0 : 0.0);
}

// Answers 0 for success and -1 for failure, unlike the 1 and 0 of file_delete and file_rename. The
// source may come from either area, the save area first; the destination is always a save-area
// name.
void F_FileCopy(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* from = ZXGS(args, 0);
    const char* to = ZXGS(args, 1);
    const std::string source = LoadSave_SaveFileExists(from) ? SaveFileName(from) : BundleFileName(from);
    const std::string target = SaveFileName(to);

    FILE* in = LoadSave_OpenReadStream(source.c_str());
    uint8_t* whole = nullptr;
    uint32_t wholeSize = 0;
    // The second way in when no stream can be opened: the bundle reader loads the file as one
    // block. Past the check below, exactly one of in and whole holds the source.
    if (in == nullptr) whole = LoadSave_ReadBundleFile(from, &wholeSize);
    if (in == nullptr && whole == nullptr)
    {
        g_RunnerLog->Output("Unable to open source file %s\n", from != nullptr ? from : "");
        result.SetReal(-1.0);
        return;
    }
    // The copy replaces the destination whole or not at all.
    SaveFileReplacement out(target.empty() ? nullptr : target.c_str());
    if (!out.IsOpen())
    {
        g_RunnerLog->Output("Unable to open destination file %s\n", target.c_str());
        if (in != nullptr) std::fclose(in);
        MemoryManager::Free(whole);
        result.SetReal(-1.0);
        return;
    }
    bool copied = true;
    if (in != nullptr)
    {
        char block[4096];
        size_t n = 0;
        while ((n = std::fread(block, 1, sizeof block, in)) > 0)
            copied = copied && out.Write(block, n);
        // fread returns 0 at the end of the file and on a read error alike; ferror tells them
        // apart, so a half-read source is not committed.
        copied = copied && !std::ferror(in);
        std::fclose(in);
    }
    else
    {
        copied = out.Write(whole, wholeSize);
        MemoryManager::Free(whole);
    }
    copied = copied && out.Commit();
    result.SetReal(copied ? 0.0 : -1.0);
}

void F_DirectoryExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    const bool found =
        DirectoryExists(SaveFileName(name).c_str()) || DirectoryExists(BundleFileName(name).c_str());
    result.SetReal(found ? 1.0 : 0.0);
}

void F_DirectoryCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(LoadSave_CreateFolder(ZXGS(args, 0)) ? 1.0 : 0.0);
}

void F_DirectoryDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    LoadSave_DeleteFolder(ZXGS(args, 0));
}

void F_FileAttributes(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    // A plain file carries bit 32 and a folder bit 16, so 0 from the save area means the bundle
    // folder has to be asked. A read-only plain file answers 33 (32 + 1).
    int bits = FileAttributes_Get(SaveFileName(name).c_str());
    if (bits == 0) bits = FileAttributes_Get(BundleFileName(name).c_str());
    result.SetReal(bits);
}

// ---- file search ----

void F_FileFindFirst(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* mask = ZXGS(args, 0);
    const double request = ZXGR(args, 1);
    // FindList_Add appends, so the names of the last search must go before collecting starts.
    FindList_Clear();
    g_Find.active = true;
    FileFind_Collect(SaveFileName(mask).c_str(), BundleFileName(mask).c_str(), request);
    if (g_Find.names.empty())
    {
        result.SetString("");
        return;
    }
    result.SetString(g_Find.names[0].c_str());
    // Name 0 has just been answered. With three matches, the next two file_find_next calls give
    // names 1 and 2, and later ones give "".
    g_Find.next = 1;
}

void F_FileFindNext(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (!g_Find.active || g_Find.next >= g_Find.names.size())
    {
        result.SetString("");
        return;
    }
    result.SetString(g_Find.names[g_Find.next++].c_str());
}

void F_FileFindClose(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    FindList_Clear();
    g_Find.active = false;
}

// ---- file names ----

void F_FilenameName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(ExtractFileName(ZXGS(args, 0)).c_str());
}

void F_FilenamePath(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    if (!HasText(name))
    {
        Error_Report("null string passed to filename_path", true);
        return;
    }
    AnswerPath(result, name, true);
}

void F_FilenameDir(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    if (!HasText(name))
    {
        Error_Report("null string passed to filename_dir", true);
        return;
    }
    AnswerPath(result, name, false);
}

void F_FilenameDrive(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(ExtractFileDrive(ZXGS(args, 0)).c_str());
}

void F_FilenameExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(ExtractFileExt(ZXGS(args, 0)).c_str());
}

void F_FilenameChangeExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    const char* extension = ZXGS(args, 1);
    const std::string base = name != nullptr ? name : "";
    const std::string ext = extension != nullptr ? extension : "";
    // The first dot in the whole name counts, not the last: "pack.tar.gz" with ".zip" becomes
    // "pack.zip". The new extension is joined as given, so here it has to bring its own dot.
    const size_t dot = base.find('.');
    if (dot != std::string::npos)
    {
        result.SetString((base.substr(0, dot) + ext).c_str());
    }
    else if (ext.empty() || ext[0] == '.')
    {
        result.SetString((base + ext).c_str());
    }
    else
    {
        // Only a name without a dot gets one added: "save" with "bin" becomes "save.bin".
        result.SetString((base + "." + ext).c_str());
    }
}

// ---- programs, environment, parameters ----

void F_ExecuteProgram(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* program = ZXGS(args, 0);
    const char* arguments = ZXGS(args, 1);
    const bool wait = ZXGB(args, 2);
    const bool started = ExecuteProgram(program, arguments, GetCurrentFolder().c_str(), wait);
    if (!started) g_RunnerLog->Output("Cannot execute %s\n", program != nullptr ? program : "");
    // 0 says only that the program started; its own exit code is not reported, with wait or
    // without.
    result.SetReal(started ? 0.0 : -1.0);
}

void F_ExecuteShell(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* file = ZXGS(args, 0);
    const char* arguments = ZXGS(args, 1);
    // Nothing is started for a null or empty name. Past this check file is not null, so the log
    // line below can print it directly.
    if (!HasText(file))
    {
        result.SetReal(0.0);
        return;
    }
    const bool started = ExecuteShell(file, arguments, GetCurrentFolder().c_str());
    if (!started) g_RunnerLog->Output("Cannot execute %s\n", file);
    result.SetReal(started ? 0.0 : -1.0);
}

void F_ParameterCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(static_cast<double>(g_ArgumentList.arguments.size()));
}

void F_ParameterString(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t n = ZXGI32(args, 0);
    const std::vector<std::string>& tokens = g_ArgumentList.arguments;
    // Valid indexes run from 0 to parameter_count - 1; anything else, negative numbers included,
    // answers "". The sign is tested before the cast, which would turn -1 into a huge index.
    result.SetString(n >= 0 && static_cast<size_t>(n) < tokens.size() ? tokens[static_cast<size_t>(n)].c_str()
                                                                      : "");
}

void F_EnvironmentGetVariable(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    char* value = GetEnvironmentVariableUTF8(ZXGS(args, 0));
    result.SetString(value != nullptr ? value : "");
    // The buffer belongs to this function, so it is released here, and only after the result has
    // been set from it.
    MemoryManager::Free(value);
}

// The file system, program and parameter rows of the "File.." family, in the
// family's fixed order: compiled game code calls built-ins by index.
const FunctionTableEntry kFileSystemFunctions[] = {
    {"file_exists", F_FileExists, 1, 0},
    {"file_delete", F_FileDelete, 1, 0},
    {"file_rename", F_FileRename, 2, 0},
    {"file_copy", F_FileCopy, 2, 0},
    {"directory_exists", F_DirectoryExists, 1, 0},
    {"directory_create", F_DirectoryCreate, 1, 0},
    {"directory_destroy", F_DirectoryDestroy, 1, 0},
    {"file_find_first", F_FileFindFirst, 2, 0},
    {"file_find_next", F_FileFindNext, 0, 0},
    {"file_find_close", F_FileFindClose, 0, 0},
    {"file_attributes", F_FileAttributes, 2, 0},
    {"filename_name", F_FilenameName, 1, 0},
    {"filename_path", F_FilenamePath, 1, 0},
    {"filename_dir", F_FilenameDir, 1, 0},
    {"filename_drive", F_FilenameDrive, 1, 0},
    {"filename_ext", F_FilenameExt, 1, 0},
    {"filename_change_ext", F_FilenameChangeExt, 2, 0},
    {"execute_program", F_ExecuteProgram, 3, 0},
    {"execute_shell", F_ExecuteShell, 2, 0},
    {"parameter_count", F_ParameterCount, 0, 0},
    {"parameter_string", F_ParameterString, 1, 0},
    {"environment_get_variable", F_EnvironmentGetVariable, 1, 0},
};

// Adding a row anywhere but at the end of the table would shift the index of the rows after it.
void InitFunctions_FileSystem()
{
    Function_AddTable(kFileSystemFunctions);
}
