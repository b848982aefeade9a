#pragma once
// Extension packages: named groups of files declared by the game data's EXTN
// chunk, each file carrying functions that scripts call by name like
// built-ins, and optionally an initialisation and a finalisation function
// run at every game start and end. Functions of native-library files are
// defined through the native call layer (services/ExternalLibrary.h).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct ChunkData;
struct ScriptValue;
class CExtensionPackage;

// The file kinds whose functions are defined.
constexpr int32_t kExtensionFileNative = 1;
constexpr int32_t kExtensionFileSecondKind = 4;
// Ids above this would give a function index past the 32-bit range.
constexpr int64_t kExtensionMaxId = INT32_MAX - 500000;
constexpr int kExtensionStoredArgumentKinds = 16;

struct CExtensionFunction
{
    std::optional<std::string> name;
    std::optional<std::string> externalName;
    int32_t callKind = 0;
    int32_t id = 0;
    int32_t argumentCount = -1;
    std::array<int32_t, kExtensionStoredArgumentKinds> argumentKinds{2, 2, 2, 2, 2, 2, 2, 2,
                                                                     2, 2, 2, 2, 2, 2, 2, 2};
    int32_t resultKind = 2;
    std::optional<std::string> extraText;
    CExtensionPackage* owner = nullptr;

    // Kinds from the seventeenth on read as real and are not stored.
    int32_t ArgumentKind(int i) const;
    void SetArgumentKind(int i, int32_t kind);
};

struct CExtensionConstant
{
    std::optional<std::string> name;
    std::optional<std::string> value;
};

struct CExtensionFile
{
    std::optional<std::string> fileName;
    int32_t kind = 0;
    std::optional<std::string> initialisationFunction;
    std::optional<std::string> finalisationFunction;
    std::vector<std::unique_ptr<CExtensionFunction>> functions;
    std::vector<std::unique_ptr<CExtensionConstant>> constants;

    // A negative count counts as 0; new slots get fresh records.
    void SetFunctionCount(int32_t count);
    // The first function of that name, or null.
    CExtensionFunction* FindFunction(const char* name) const;
};

class CExtensionPackage
{
  public:
    CExtensionPackage(); // named "temp%d", a random number below 999

    void SetFileCount(int32_t count);
    // The first function of that name in file order, or null.
    CExtensionFunction* FindFunction(const char* name) const;

    std::optional<std::string> textA;
    std::optional<std::string> name;
    std::optional<std::string> textB;
    std::vector<std::unique_ptr<CExtensionFile>> files;
};

// How a call of an id is carried out.
struct ExtensionDispatch
{
    int32_t libraryNumber = -1; // the native call layer's index
    int32_t kind = 0;           // 0 native call, 2 a function of a kind-4 file
};

// Process-wide state; tests reset it with Extension_Reset.
struct ExtensionContext
{
    std::vector<std::unique_ptr<CExtensionPackage>> packages; // null: empty or dropped slot
    int32_t largestId = 0;
    // By id. Ids are sparse and may be large, so only the ids a function
    // claims have an entry; every other id up to largestId dispatches as
    // kind 0 with no library.
    std::unordered_map<int32_t, ExtensionDispatch> dispatch;
};
extern ExtensionContext g_Extensions;

// Builds the package list from the EXTN chunk; false when a count, offset or
// text reference lies outside the container or an id is out of range. An
// empty chunk declares no package.
bool Extension_Load(const ChunkData& data);
// Drops the maker's own packages, defines their constants and their native
// functions. Always true.
bool Extension_Prepare();
// The id of the extension function called `name` across all packages, -1 when none.
int Extension_FindFunction(const char* name);
// Calls the extension function with that id; false when the id lies outside
// 0 to the largest id or its dispatch kind is neither 0 nor 2.
bool Extension_CallFunction(int id, int argc, ScriptValue* args, ScriptValue& result);
// Calls the extension function with function index `functionIndex` (500000 + id);
// false when no extension function has that index.
bool Extension_CallByFunctionIndex(int functionIndex, int argc, ScriptValue* args, ScriptValue& result);
// Run every file's initialisation or finalisation function; false after a
// fatal report (a function that is neither a script nor a function of its
// package).
bool Extension_Initialise();
bool Extension_Finalise();
// Forgets every package (a new pass; tests).
void Extension_Reset();
