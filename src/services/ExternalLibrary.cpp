#include "services/ExternalLibrary.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>

#include "core/Console.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/Thread.h"
#include "data/AsyncEvents.h"
#include "data/DsFunctions.h"
#include "data/DsMap.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"

ExternalFunctionTable g_ExternalFunctions;

namespace
{

constexpr size_t kLibraryPathCapacity = 1024;

// ---- the runner functions a library receives ----

// The maps and their handle table belong to the main thread; a library that
// calls from another thread is refused rather than racing the game.
bool OnMainThreadOrLog(const char* what)
{
    if (Thread_OnMainThread()) return true;
    g_RunnerLog->Output("%s refused: called from a thread other than the game's\n", what);
    return false;
}

void CallbackPostMapEvent(int32_t map, int32_t subType)
{
    Async_PostMapEvent(map, subType);
}

int32_t CallbackCreateMap(int32_t count, ...)
{
    if (!OnMainThreadOrLog("DsMap_CreateFromPairs")) return -1;
    va_list pairs;
    va_start(pairs, count);
    const int32_t map = DsMap_CreateFromPairList(count, pairs);
    va_end(pairs);
    return map;
}

uint8_t CallbackPutReal(int32_t map, const char* key, double value)
{
    if (key == nullptr || !OnMainThreadOrLog("DsMap_PutReal")) return 0;
    return DsMap_PutReal(map, key, value) ? 1 : 0;
}

uint8_t CallbackPutString(int32_t map, const char* key, const char* value)
{
    if (key == nullptr || !OnMainThreadOrLog("DsMap_PutString")) return 0;
    return DsMap_PutString(map, key, value) ? 1 : 0;
}

using RegisterCallbacksEntry = void (*)(void*, void*, void*, void*);

void HandOverCallbacks(void* entry)
{
    reinterpret_cast<RegisterCallbacksEntry>(entry)(
        reinterpret_cast<void*>(CallbackPostMapEvent), reinterpret_cast<void*>(CallbackCreateMap),
        reinterpret_cast<void*>(CallbackPutReal), reinterpret_cast<void*>(CallbackPutString));
}

// ---- where a library is looked up ----

bool LeavesItsFolder(const char* name)
{
    const std::filesystem::path path(name);
    if (path.is_absolute()) return true;
    for (const auto& part : path)
        if (part == "..") return true;
    return false;
}

// A place the file built-ins write to: the save area, or a folder or file
// they were allowed to write.
bool ScriptsWriteThere(const std::string& path)
{
    std::error_code error;
    const std::string saveArea = std::filesystem::weakly_canonical(GetSavePrefix(), error).string();
    return FileName_IsInside(path, GetSavePrefix(), nullptr) ||
           (!error && FileName_IsInside(path, saveArea, nullptr)) ||
           FileNameList_Matches(g_WriteAllowedNames, path.c_str());
}

// A library of the game itself: a file in the game's own folder. Loading a
// library runs its code, so by default nothing a script could have written
// (the save area) or named anywhere else is accepted; the save area may lie
// inside the game's folder, or a link there may lead into it, so the file
// the name leads to is asked as well.
std::string GameLibraryPath(const char* name)
{
    if (LeavesItsFolder(name)) return "";
    const std::string path = BundleFileName(name);
    if (path.empty() || !FileName_IsInside(path, GetBundleFolder(), nullptr)) return "";
    if (!LoadSave_FileExists(path.c_str())) return "";
    std::error_code error;
    const std::string file = std::filesystem::canonical(path, error).string();
    if (error || ScriptsWriteThere(path) || ScriptsWriteThere(file)) return "";
    return path;
}

// The save area, then the game's folder, then the name as given.
std::string AnyLibraryPath(const char* name)
{
    const std::string path = LoadSave_ExistingFileName(name);
    return path.empty() ? std::string(name) : path;
}

std::string ResolveLibrary(const char* name)
{
    std::string path = g_RunnerOptions.anyLibraryPath ? AnyLibraryPath(name) : GameLibraryPath(name);
    if (path.empty()) g_RunnerLog->Output("Library \"%s\" refused: not a file of the game's folder\n", name);
    if (path.size() >= kLibraryPathCapacity) return "";
    return path;
}

// The module of the most recent definition from this path; null when none
// is loaded.
LibraryHandle LoadedModule(const std::string& path)
{
    LibraryHandle module = nullptr;
    for (const auto& function : g_ExternalFunctions.functions)
        if (function->libraryPath == path) module = function->module;
    return module;
}

LibraryHandle LoadLibraryOnce(const std::string& path)
{
    if (LibraryHandle module = LoadedModule(path)) return module;
    int errorCode = 0;
    std::string reason;
    LibraryHandle module = Platform_LoadLibrary(path.c_str(), &errorCode, &reason);
    if (module == nullptr)
        g_RunnerLog->Output("LoadLibraryA failed with error code %d\n%s\n", errorCode, reason.c_str());
    return module;
}

bool SignatureAccepted(int32_t argumentCount, const int32_t* stringFlags)
{
    if (argumentCount < 0 || argumentCount > kExternalMaxArguments) return false;
    if (argumentCount <= kExternalMaxMixedArguments) return true;
    for (int32_t i = 0; i < argumentCount; ++i)
        if (stringFlags[i] != 0) return false;
    return true;
}

// The entry under its plain name, else under "_%s@%d" with 8 bytes per real
// and 4 per text argument.
void FindEntry(ExternalFunction& function)
{
    function.entry = Platform_FindEntry(function.module, function.functionName.c_str());
    if (function.entry != nullptr) return;
    int32_t bytes = 0;
    for (int32_t i = 0; i < function.argumentCount; ++i)
        bytes += function.stringFlags[static_cast<size_t>(i)] != 0 ? 4 : 8;
    const std::string decorated = "_" + function.functionName + "@" + std::to_string(bytes);
    function.entry = Platform_FindEntry(function.module, decorated.c_str());
    function.decorated = 1;
}

ExternalCallSite SiteOf(const ExternalFunction& function)
{
    const bool textResult = function.resultString != 0;
    if (function.argumentCount > kExternalMaxMixedArguments)
        return ExternalShape_RealsSite(function.argumentCount, textResult);
    return ExternalShape_MixedSite(
        ExternalShape_Number(function.argumentCount, function.stringFlags.data(), textResult));
}

} // namespace

int32_t ExternalDefine(const char* library, const char* functionName, int32_t, int32_t argumentCount,
                       const int32_t* stringFlags, bool stringResult)
{
    if (library == nullptr || functionName == nullptr) return -1;
    if (argumentCount > 0 && stringFlags == nullptr) return -1;
    if (!SignatureAccepted(argumentCount, stringFlags)) return -1;
    const std::string path = ResolveLibrary(library);
    if (path.empty()) return -1;
    LibraryHandle module = LoadLibraryOnce(path);
    if (module == nullptr) return -1;

    auto function = std::make_unique<ExternalFunction>();
    function->libraryPath = path;
    function->module = module;
    function->functionName = functionName;
    function->argumentCount = argumentCount;
    for (int32_t i = 0; i < argumentCount; ++i)
        function->stringFlags[static_cast<size_t>(i)] = stringFlags[i];
    function->resultString = stringResult ? 1 : 0;
    FindEntry(*function);
    if (function->entry == nullptr) return -1;
    function->site = SiteOf(*function);

    void* entry = function->entry;
    const auto index = static_cast<int32_t>(g_ExternalFunctions.functions.size());
    g_ExternalFunctions.functions.push_back(std::move(function));
    if (std::strstr(functionName, "RegisterCallbacks") != nullptr) HandOverCallbacks(entry);
    return index;
}

void ExternalCall(int32_t index, int32_t argumentCount, const ScriptValue* args, ScriptValue& result)
{
    result.SetReal(0.0);
    const auto& functions = g_ExternalFunctions.functions;
    if (index < 0 || static_cast<size_t>(index) >= functions.size()) return;
    const ExternalFunction& function = *functions[static_cast<size_t>(index)];
    if (argumentCount != function.argumentCount || function.module == nullptr) return;
    if (g_RunnerOptions.extensionsOff) return;

    // An argument is passed by its flag: a text flag passes a string's text or
    // a pointer's address (null for anything else), a real flag the payload's
    // bits as a double. A text stays the value's own for the call.
    // Only the first argumentCount entries are filled: a site reads no more.
    double reals[kExternalMaxArguments];
    const char* texts[kExternalMaxArguments];
    for (int32_t i = 0; i < argumentCount; ++i)
    {
        const ScriptValue& arg = args[i];
        std::memcpy(&reals[i], &arg.v64, sizeof(double));
        const ValueKind kind = arg.Kind();
        texts[i] = kind == VALUE_KIND_POINTER                        ? static_cast<const char*>(arg.ptr)
                   : kind == VALUE_KIND_STRING && arg.str != nullptr ? arg.str->text
                                                                     : nullptr;
    }
    function.site(function.entry, reals, texts, result);
}

void ExternalFree(const char* libraryPath)
{
    if (libraryPath == nullptr) return;
    LibraryHandle released = nullptr;
    for (const auto& function : g_ExternalFunctions.functions)
    {
        if (function->module == nullptr || function->libraryPath != libraryPath) continue;
        if (released == nullptr) released = function->module;
        function->module = nullptr;
    }
    Platform_FreeLibrary(released);
}

void ExternalFunctions_Clear()
{
    for (const auto& function : g_ExternalFunctions.functions)
        if (function->module != nullptr) ExternalFree(function->libraryPath.c_str());
    g_ExternalFunctions.functions.clear();
}
