/*
 * Reads the extension packages from a game's chunk, makes their functions callable by id and runs
 * their start and end functions. Extension_Load builds the tree of packages, files and functions
 * in g_Extensions; Extension_Prepare must follow, as it defines the constants and fills the
 * dispatch map and largestId that calls by id depend on. A call then goes from a name or function
 * index to an id, and through the dispatch map to the external library. Initialise and Finalise
 * walk the same tree, preferring a script over an extension function of the same name.
 */
#include "services/Extension.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/BuiltInFunction.h"
#include "core/ChunkData.h"
#include "core/Constant.h"
#include "core/Error.h"
#include "core/Script.h"
#include "core/ScriptValue.h"
#include "lib/Random.h"
#include "services/ExternalLibrary.h"
#include "world/Instance.h"

ExtensionContext g_Extensions;

// ---- records ----

int32_t CExtensionFunction::ArgumentKind(int i) const
{
    // Only the first kExtensionStoredArgumentKinds kinds are kept; an index outside them reads as
    // 2, and the setter ignores it.
    return i >= 0 && i < kExtensionStoredArgumentKinds ? argumentKinds[static_cast<size_t>(i)] : 2;
}

void CExtensionFunction::SetArgumentKind(int i, int32_t kind)
{
    if (i >= 0 && i < kExtensionStoredArgumentKinds) argumentKinds[static_cast<size_t>(i)] = kind;
}

namespace
{

// Slots that survive keep their record and its address, and new slots get a fresh one, so no slot
// is null. Going from 2 to 5 keeps two records and makes three; a negative count empties the list.
template <class Record> void Resize(std::vector<std::unique_ptr<Record>>& records, int32_t count)
{
    const auto size = static_cast<size_t>(std::max(count, 0));
    const size_t kept = std::min(size, records.size());
    records.resize(size);
    for (size_t i = kept; i < size; ++i)
        records[i] = std::make_unique<Record>();
}

bool NameIs(const std::optional<std::string>& name, const char* wanted)
{
    // An absent name matches nothing, not even an empty wanted text.
    return name.has_value() && *name == wanted;
}

} // namespace

void CExtensionFile::SetFunctionCount(int32_t count)
{
    Resize(functions, count);
}

CExtensionFunction* CExtensionFile::FindFunction(const char* wanted) const
{
    // The first match in file order wins; a later function of the same name cannot be reached by
    // name.
    for (const auto& function : functions)
        if (NameIs(function->name, wanted)) return function.get();
    return nullptr;
}

// A placeholder: ReadPackage overwrites it, even when the record holds no name.
CExtensionPackage::CExtensionPackage() : name("temp" + std::to_string(Random_IntBelow(999))) {}

void CExtensionPackage::SetFileCount(int32_t count)
{
    Resize(files, count);
}

CExtensionFunction* CExtensionPackage::FindFunction(const char* wanted) const
{
    for (const auto& file : files)
        if (CExtensionFunction* function = file->FindFunction(wanted)) return function;
    return nullptr;
}

// ---- the EXTN reader ----

namespace
{

// Every record, word and text the reader takes draws on one budget of a few
// times the container's size. A chunk written for a game reads each record
// once and a text a few times; offsets that lead many slots to one record,
// or many references to one long text, could otherwise stand for far more
// records and text than the container holds.
constexpr size_t kReadBudgetPerContainerByte = 4;

// Reads the words of one record at a container offset; a read outside the
// container or past the budget clears `ok`, so a record is checked once,
// after its last field.
struct RecordReader
{
    const ChunkData& data;
    size_t at;
    size_t& budget;
    bool ok = true;

    void Spend(size_t bytes)
    {
        // The budget stops at 0 instead of wrapping around: with 10 bytes left, spending 12 clears
        // `ok` and leaves 0, so any further read fails too.
        if (bytes > budget) ok = false;
        budget -= std::min(bytes, budget);
    }
    uint32_t Word()
    {
        const std::optional<uint32_t> word = data.U32At(at);
        // The position moves on and 0 is returned even after a failed read, so callers can read a
        // run of fields without testing each one.
        at += 4;
        Spend(4);
        if (!word) ok = false;
        return word.value_or(0);
    }
    // A string offset: 0 is no text.
    std::optional<std::string> Text()
    {
        const uint32_t offset = Word();
        if (offset == 0) return std::nullopt;
        const char* text = data.StringAt(offset);
        if (text == nullptr)
        {
            ok = false;
            return std::nullopt;
        }
        const size_t length = std::strlen(text);
        Spend(length + 1);
        // `ok` is tested before the string is built, so a text the budget cannot cover is never
        // copied.
        return ok ? std::optional<std::string>(std::in_place, text, length) : std::nullopt;
    }
    // A count of words that follow; false when they cannot all lie in the
    // container or be paid for.
    bool CountFits(uint32_t count) const
    {
        // The count is widened before it is multiplied. With a 64-bit size_t, 0x40000001 words are
        // seen as over 4 GB; in 32-bit arithmetic they would wrap to 4 bytes and pass.
        return data.InContainer(at, size_t{count} * 4) && size_t{count} * 4 <= budget;
    }
};

bool ReadFunction(const ChunkData& data, uint32_t offset, size_t& budget, CExtensionFunction& function)
{
    // A function slot must lead to a record, so offset 0 fails the whole load, unlike the package
    // and file offsets, where 0 is skipped.
    if (offset == 0) return false;
    RecordReader record{data, offset, budget};
    function.name = record.Text();
    const uint32_t id = record.Word();
    function.id = static_cast<int32_t>(id);
    function.callKind = static_cast<int32_t>(record.Word());
    function.resultKind = static_cast<int32_t>(record.Word());
    function.externalName = record.Text();
    const uint32_t argumentCount = record.Word();
    function.argumentCount = static_cast<int32_t>(argumentCount);
    // This has to come before the loop, which trusts the argument count. The id is tested as the
    // unsigned word, so one with its top bit set is refused and not taken for a negative id.
    if (!record.ok || id > kExtensionMaxId || argumentCount > INT32_MAX || !record.CountFits(argumentCount))
        return false;
    // Every kind word is read and paid for, though SetArgumentKind drops those past the stored
    // slots.
    for (uint32_t i = 0; i < argumentCount; ++i)
        function.SetArgumentKind(static_cast<int>(i), static_cast<int32_t>(record.Word()));
    return record.ok;
}

bool ReadFile(const ChunkData& data, uint32_t offset, size_t& budget, CExtensionFile& file)
{
    RecordReader record{data, offset, budget};
    file.fileName = record.Text();
    file.finalisationFunction = record.Text();
    file.initialisationFunction = record.Text();
    file.kind = static_cast<int32_t>(record.Word());
    const uint32_t count = record.Word();
    if (!record.ok || count > INT32_MAX || !record.CountFits(count)) return false;
    // Records are allocated only after the count has passed CountFits, so a count the container
    // could not hold never reaches the allocation.
    file.SetFunctionCount(static_cast<int32_t>(count));
    // The offsets come from this file's reader while each function is read by a reader of its own,
    // so the two positions do not disturb each other; only the budget is shared.
    for (auto& function : file.functions)
        if (!ReadFunction(data, record.Word(), budget, *function)) return false;
    return record.ok;
}

bool ReadPackage(const ChunkData& data, uint32_t offset, size_t& budget, CExtensionPackage& package)
{
    RecordReader record{data, offset, budget};
    package.name = record.Text();
    package.textA = record.Text();
    package.textB = record.Text();
    const uint32_t count = record.Word();
    if (!record.ok || count > INT32_MAX || !record.CountFits(count)) return false;
    package.SetFileCount(static_cast<int32_t>(count));
    for (auto& file : package.files)
    {
        const uint32_t fileOffset = record.Word();
        // A zero offset leaves the default file record in its slot, so later files keep their
        // positions.
        if (fileOffset != 0 && !ReadFile(data, fileOffset, budget, *file)) return false;
    }
    return record.ok;
}

} // namespace

bool Extension_Load(const ChunkData& data)
{
    // Old packages go first, and a failed read resets again, so a false return leaves no packages
    // behind. An empty chunk is a success without packages.
    Extension_Reset();
    if (data.chunkSize == 0) return true;
    const std::optional<uint32_t> count = data.ChunkU32(0);
    // The words behind the count are checked together here, which is what lets the loop
    // dereference ChunkU32 without a test.
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return false;
    g_Extensions.packages.resize(*count);
    // One budget serves all packages: a container of 1000 bytes allows 4000 bytes of reads in
    // total.
    size_t budget = data.containerSize * kReadBudgetPerContainerByte;
    for (uint32_t i = 0; i < *count; ++i)
    {
        const uint32_t offset = *data.ChunkU32(4 + size_t{i} * 4);
        // The slot stays null, so every walk over the packages has to test for that.
        if (offset == 0) continue;
        auto package = std::make_unique<CExtensionPackage>();
        if (!ReadPackage(data, offset, budget, *package))
        {
            Extension_Reset();
            return false;
        }
        g_Extensions.packages[i] = std::move(package);
    }
    return true;
}

// ---- preparation ----

namespace
{

// The maker's own packages are not part of the game.
constexpr const char* kMakerPackage = "VeskGames";
constexpr int32_t kCallKindCdecl = 12;

void DefineConstants(const CExtensionPackage& package)
{
    for (const auto& file : package.files)
        for (const auto& constant : file->constants)
            Code_Constant_Define(constant->name ? constant->name->c_str() : "",
                                 constant->value ? constant->value->c_str() : "");
}

const char* TextOrNull(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

// The flag is 1 only for argument kind 1, so kinds 1, 2, 1 give 1, 0, 1. Likewise only call kind
// 12 passes 0 for the convention, and only result kind 1 sets the last argument.
int32_t DefineNative(const CExtensionFile& file, const CExtensionFunction& function)
{
    std::array<int32_t, kExtensionStoredArgumentKinds> flags{};
    for (int i = 0; i < kExtensionStoredArgumentKinds; ++i)
        flags[static_cast<size_t>(i)] = function.ArgumentKind(i) == 1 ? 1 : 0;
    return ExternalDefine(TextOrNull(file.fileName), TextOrNull(function.externalName),
                          function.callKind == kCallKindCdecl ? 0 : 1, function.argumentCount, flags.data(),
                          function.resultKind == 1);
}

void PrepareFunctions(CExtensionPackage& package)
{
    for (const auto& file : package.files)
    {
        for (const auto& function : file->functions)
        {
            // A plain back pointer, valid only as long as the package stays in g_Extensions.
            function->owner = &package;
            if (file->kind == kExtensionFileNative)
            {
                // The map is keyed by id alone, across all packages: if two functions share an id,
                // the one prepared last takes the calls.
                g_Extensions.dispatch[function->id] = {DefineNative(*file, *function), 0};
            }
            else if (file->kind == kExtensionFileSecondKind)
            {
                // This kind has no library to call; Extension_CallFunction recognises the 2 and
                // reports the call as handled.
                function->extraText.reset();
                g_Extensions.dispatch[function->id] = {-1, 2};
            }
        }
    }
}

} // namespace

bool Extension_Prepare()
{
    for (auto& package : g_Extensions.packages)
    {
        if (package == nullptr) continue;
        // The slot is emptied but not erased, so the others keep their index. It happens before
        // the ids are gathered, so the dropped functions get neither a dispatch entry nor a say in
        // largestId.
        if (NameIs(package->name, kMakerPackage))
            package.reset();
        else
            DefineConstants(*package);
    }
    g_Extensions.largestId = 0;
    for (const auto& package : g_Extensions.packages)
        if (package != nullptr)
            for (const auto& file : package->files)
                for (const auto& function : file->functions)
                    g_Extensions.largestId = std::max(g_Extensions.largestId, function->id);
    g_Extensions.dispatch.clear();
    for (const auto& package : g_Extensions.packages)
        if (package != nullptr) PrepareFunctions(*package);
    return true;
}

// ---- lookup and calls ----

int Extension_FindFunction(const char* name)
{
    if (name == nullptr) return -1;
    // This searches the records and not the dispatch map, so a name can be found before
    // Extension_Prepare has made its id callable.
    for (const auto& package : g_Extensions.packages)
        if (package != nullptr)
            if (const CExtensionFunction* function = package->FindFunction(name)) return function->id;
    return -1;
}

bool Extension_CallFunction(int id, int argc, ScriptValue* args, ScriptValue& result)
{
    // largestId is only an upper bound. With ids 3 and 7, id 5 passes this test and falls back to
    // the default dispatch below; find is used so that such a lookup adds no entry to the map.
    if (id < 0 || id > g_Extensions.largestId) return false;
    const auto found = g_Extensions.dispatch.find(id);
    const ExtensionDispatch dispatch =
        found != g_Extensions.dispatch.end() ? found->second : ExtensionDispatch{};
    if (dispatch.kind == 0)
    {
        ExternalCall(dispatch.libraryNumber, argc, args, result);
        return true;
    }
    // For kind 2 nothing runs and `result` stays as the caller left it, yet the call counts as
    // handled; any other kind is refused.
    return dispatch.kind == 2;
}

bool Extension_CallByFunctionIndex(int functionIndex, int argc, ScriptValue* args, ScriptValue& result)
{
    // Subtracting in 64 bits keeps a very low index from overflowing. The base plus 5 gives id 5,
    // and an index below the base turns negative and is refused.
    const int64_t id = int64_t{functionIndex} - kFunctionIndexExtensionBase;
    if (id < 0 || id > INT32_MAX) return false;
    return Extension_CallFunction(static_cast<int>(id), argc, args, result);
}

// ---- game start and end ----

namespace
{

using FunctionNameOf = const std::optional<std::string>& (*)(const CExtensionFile& file);

// One file's function: a script of that name, else a function of the same
// package. False after the fatal report of a failed script or a missing name.
bool RunFileFunction(const CExtensionPackage& package, const std::string& name, const char* missingFormat,
                     ScriptValue& result)
{
    // Serves as both self and other for the script, and is freed on every way out.
    const auto temporary = std::make_unique<CInstance>(0.0f, 0.0f, 0, 0, false);
    const int script = Script_Find(name.c_str());
    if (script >= 0)
    {
        if (Script_Execute(script, temporary.get(), temporary.get(), 0, &result, nullptr)) return true;
        ShowError(Error_LastText(), true);
        return false;
    }
    const CExtensionFunction* function = package.FindFunction(name.c_str());
    if (function == nullptr)
    {
        char message[1024];
        // The format must hold exactly one %s, for the name; a message longer than 1023 characters
        // is cut.
        std::snprintf(message, sizeof message, missingFormat, name.c_str());
        ShowError(message, true);
        return false;
    }
    // The answer is not looked at: once the function is found, the step counts as done.
    Extension_CallFunction(function->id, 0, nullptr, result);
    return true;
}

bool RunFileFunctions(FunctionNameOf nameOf, const char* missingFormat)
{
    // One value takes the result of every function in turn. The loops are left by break and not by
    // return, so that it is freed after a failure as well.
    ScriptValue result;
    result.SetReal(0.0);
    bool completed = true;
    for (const auto& package : g_Extensions.packages)
    {
        if (package == nullptr) continue;
        for (const auto& file : package->files)
        {
            const std::optional<std::string>& name = nameOf(*file);
            if (!name || name->empty()) continue;
            completed = RunFileFunction(*package, *name, missingFormat, result);
            if (!completed) break;
        }
        // The inner break leaves only the file loop; this one keeps the remaining packages from
        // running after a failure.
        if (!completed) break;
    }
    result.Free();
    return completed;
}

} // namespace

// Needs Extension_Prepare first, since a function that is not a script is called through the
// dispatch map.
bool Extension_Initialise()
{
    return RunFileFunctions([](const CExtensionFile& file) -> const std::optional<std::string>&
                            { return file.initialisationFunction; },
                            "Could not locate initialization function %s");
}

// Runs in the same package and file order as the initialisation, not in reverse.
bool Extension_Finalise()
{
    return RunFileFunctions([](const CExtensionFile& file) -> const std::optional<std::string>&
                            { return file.finalisationFunction; },
                            "Could not locate finalization function %s");
}

// Destroys every record, so function pointers from the lookups and owner pointers must not be kept
// across this call or a new load.
void Extension_Reset()
{
    g_Extensions.packages.clear();
    g_Extensions.largestId = 0;
    g_Extensions.dispatch.clear();
}
