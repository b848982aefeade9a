#include "runner/GameData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "assets/Background.h"
#include "assets/Font.h"
#include "assets/Sprite.h"
#include "audio/Audio.h"
#include "audio/AudioGroup.h"
#include "audio/AudioSystem.h"
#include "audio/LegacySound.h"
#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Console.h"
#include "core/Constant.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/UserVariable.h"
#include "graphics/AppSurface.h"
#include "graphics/Shader.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TexturePages.h"
#include "lib/FileAccess.h"
#include "lib/IniFile.h"
#include "lib/SaveArea.h"
#include "lib/WorkingDirectory.h"
#include "objmodel/JsRunnerObjects.h"
#include "objmodel/JsStandardLibrary.h"
#include "runner/Dialogs.h"
#include "runner/Options.h"
#include "runner/OptionsIni.h"
#include "runner/ProcessEntry.h"
#include "runner/StartUp.h"
#include "services/Extension.h"
#include "world/GameSave.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/RoomList.h"
#include "world/RoomRequest.h"
#include "world/TimeLine.h"

GameDataContext g_GameData;

namespace
{

std::string TagText(const uint8_t* tag)
{
    return std::string(reinterpret_cast<const char*>(tag), 4);
}

// A tag as the log shows it: a damaged or hostile file may hold any bytes
// there, and control bytes must not reach the log or the terminal raw.
std::string LoggedTag(const std::string& tag)
{
    std::string text;
    for (unsigned char c : tag)
    {
        if (c >= 0x20 && c < 0x7F && c != '\\')
        {
            text += static_cast<char>(c);
        }
        else
        {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

// The length word at offset 4 must match the container's size.
bool LengthMatches(const uint8_t* container, size_t size)
{
    return size >= 8 && ReadU32(container + 4) == size - 8;
}

// The game data must be a whole container: a truncated file, a file of
// another kind or an empty one is damaged, and says so, rather than starting
// a game with nothing in it.
bool ContainerIsWhole(const uint8_t* container, size_t size)
{
    if (container == nullptr || size == 0)
    {
        g_RunnerLog->Output("The game data is empty\n");
        return false;
    }
    if (size < 8)
    {
        g_RunnerLog->Output("The game data holds only %d bytes, too few for a container\n",
                            static_cast<int>(size));
        return false;
    }
    if (!LengthMatches(container, size))
    {
        g_RunnerLog->Output("The game data's length word says %u bytes, but %llu follow it\n",
                            ReadU32(container + 4), static_cast<unsigned long long>(size - 8));
        return false;
    }
    return true;
}

// One chunk header at `at` of the walk; false when the header or the data
// would run past the container.
struct ChunkHeader
{
    std::string tag;
    size_t size = 0;
};
bool ReadChunkHeader(const uint8_t* container, size_t size, size_t at, ChunkHeader& header)
{
    if (size - at < 8) return false;
    header.tag = TagText(container + at);
    header.size = ReadU32(container + at + 4);
    return header.size <= size - at - 8;
}

// A chunk that does not fit the container ends the walk; no reader sees it.
void LogBadChunk(const uint8_t* container, size_t size, size_t at)
{
    std::string tag = size - at >= 4 ? LoggedTag(TagText(container + at)) : std::string("????");
    g_RunnerLog->Output("Chunk %s at %d runs past the end of the game data\n", tag.c_str(),
                        static_cast<int>(at));
}

// The file in one read into a buffer of its size; a file that shrank
// meanwhile gives what it still holds. A game handed over by the last one
// may lie in its save area: such a name is opened beneath the area, so a
// link planted there cannot lead the read out of it.
template <typename Bytes> bool ReadWholeFile(const std::string& name, Bytes& bytes)
{
    const SaveAreaFd file(LoadSave_OpenRead(name.c_str()));
    struct stat info;
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0) return false;
    bytes.resize(size_t(info.st_size));
    size_t got = 0;
    while (got < bytes.size())
    {
        const ssize_t read = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return false;
        if (read == 0) break;
        got += size_t(read);
    }
    bytes.resize(got);
    return true;
}

bool FileExists(const std::string& name)
{
    std::error_code error;
    return std::filesystem::is_regular_file(name, error);
}

// ---- chunk readers of the walk ----

bool ReadOptions(ChunkData& data)
{
    if (Options_Load(data, g_GameHeader.formatVersion)) return true;
    // A flagged layout of another version is refused, but the game loads with
    // the default options; only a chunk that does not fit fails the load.
    ChunkFields in{data};
    bool otherLayout = in.Int(0) < 0 && in.Word(4) != 2;
    return in.ok && otherLayout;
}
// The header again, the id counters and the room order handed to the rooms.
// False for a header that does not fit.
bool GEN8_Load(const ChunkData& header)
{
    if (!GameHeader_Read(header)) return false;
    ChunkFields in{header};
    Room_SetLastInstanceId(in.Int(0x0C));
    Room_SetLastTileId(in.Int(0x10));
    if (!in.ok) return false;
    if (!Room_LoadOrder(header)) return false;
    g_UserVariables.objectModelActive = g_GameHeader.scriptObjectModel;
    if (g_GameHeader.scriptObjectModel) JS_InitStandardLibrary();
    return true;
}
bool ReadHeader(ChunkData& data)
{
    g_GameHeader.runnerVersion = 800;
    return GEN8_Load(data);
}
bool ReadOldHeader(ChunkData& data)
{
    if (!GEN8_Load(data)) return false;
    g_GameHeader.runnerVersion = 700;
    return true;
}
bool ReadScripts(ChunkData& data)
{
    return Script_Load(data);
}
bool ReadPaths(ChunkData& data)
{
    return Path_Load(data);
}
bool ReadTimeLines(ChunkData& data)
{
    return TimeLine_Load(data);
}
bool ReadObjects(ChunkData& data)
{
    return Object_Load(data);
}
bool ReadRooms(ChunkData& data)
{
    return Room_Load(data);
}
bool ReadTexturePageEntries(ChunkData& data)
{
    g_GameData.tpag = data;
    return TexturePageEntries_Load(data);
}
bool ReadSprites(ChunkData& data)
{
    return Sprite_Load(data);
}
bool ReadFonts(ChunkData& data)
{
    return Font_Load(data);
}
bool ReadShaders(ChunkData& data)
{
    return Shader_Load(data);
}
bool ReadBackgrounds(ChunkData& data)
{
    return Background_Load(data);
}
bool ReadCode(ChunkData& data)
{
    return CODE_Load(data);
}
bool ReadFunctions(ChunkData& data)
{
    return FUNC_Load(data);
}
bool ReadTextures(ChunkData& data)
{
    return TexturePages_Load(data);
}
// The audio system reads the sounds, their data and the audio groups when the options
// chunk selects it; otherwise the legacy system reads the first two and no groups.
bool ReadSounds(ChunkData& data)
{
    return g_RunnerOptions.newAudio ? Audio_Load(data) : Sound_Init(data);
}
bool ReadSoundData(ChunkData& data)
{
    return g_RunnerOptions.newAudio ? Audio_WAVs(data, 0, 0) : Wave_Init(data);
}
bool ReadAudioGroups(ChunkData& data)
{
    return !g_RunnerOptions.newAudio || AudioGroup_Load(data);
}
// The extension packages.
bool ReadPackages(ChunkData& data)
{
    return Extension_Load(data);
}
// Chunks read elsewhere (STRG, VARI in the early pass) or holding nothing the runner uses.
bool PassOver(ChunkData&)
{
    return true;
}

struct ChunkReader
{
    const char* tag;
    bool (*read)(ChunkData& data);
};

// Every chunk the walk knows. Each subsystem puts its own reader in its row.
constexpr ChunkReader kChunkReaders[] = {
    {"GEN8", ReadHeader},    {"GEN7", ReadOldHeader},
    {"GENL", ReadOldHeader}, {"OPTN", ReadOptions},
    {"EXTN", ReadPackages}, // extensions
    {"SOND", ReadSounds},    {"AGRP", ReadAudioGroups},
    {"SPRT", ReadSprites},   {"BGND", ReadBackgrounds},
    {"PATH", ReadPaths},     {"SCPT", ReadScripts},
    {"SHDR", ReadShaders},   {"FONT", ReadFonts}, // fonts
    {"TMLN", ReadTimeLines}, {"OBJT", ReadObjects},
    {"ROOM", ReadRooms},     {"TPAG", ReadTexturePageEntries},
    {"CODE", ReadCode},      {"FUNC", ReadFunctions},
    {"TXTR", ReadTextures},  {"AUDO", ReadSoundData},
    {"DAFL", PassOver},      {"STRG", PassOver},
    {"VARI", PassOver},      {"STAT", PassOver},
    {"HELP", PassOver},
};

const ChunkReader* FindReader(const std::string& tag)
{
    for (const ChunkReader& reader : kChunkReaders)
        if (tag == reader.tag) return &reader;
    return nullptr;
}

// Empties every resource list before the walk.
void ClearResourceLists()
{
    Sound_Clear();
    Sprite_Init();
    Background_Init();
    Font_Init();
    Path_Free();
    Script_Clear();
    TimeLine_Init();
    Object_Init();
    Room_Init();
    Options_Default();
    // A game whose EXTN chunk is missing or empty declares no package.
    Extension_Reset();
}

bool ReadCodeOffsets(ChunkData& data)
{
    auto count = data.ChunkU32(0);
    if (!count || !data.InChunk(4, size_t{*count} * 4)) return false;
    g_GameData.codeSeen = true;
    CODE_NoteChunk(data);
    g_GameData.codeOffsets.resize(*count);
    for (uint32_t i = 0; i < *count; ++i)
        g_GameData.codeOffsets[i] = *data.ChunkU32(4 + size_t{i} * 4);
    return true;
}

bool ReadEarlyHeader(ChunkData& data)
{
    if (!GameHeader_Read(data)) return false;
    g_GameHeader.runnerVersion = 800;
    if ((g_GameHeader.infoFlags & kInfoNoNativeExtensions) != 0 || g_ProcessEntry.startedWithReturnTarget)
        g_RunnerOptions.noNativeExtensions = true;
    // The application surface starts at the size the game asks for.
    if (g_GameHeader.formatVersion > 7) AppSurface_SetGameSize(g_GameHeader.width, g_GameHeader.height);
    g_GameData.headerRead = true;
    // The built-ins are registered once a pass, by the first header chunk: a
    // container of many small header chunks would otherwise add the whole
    // table of thousands of records again for each.
    if (Function_Count() > 0) return true;
    g_RunnerLog->Output("InitQBLFunctions\n");
    InitQBLFunctions();
    return true;
}

// The early pass's work on one chunk; false when the chunk does not fit.
bool EarlyChunk(const std::string& tag, ChunkData& data)
{
    if (tag == "STRG")
    {
        g_RunnerLog->Output("ID_STRG\n");
        return STRG_Load(data);
    }
    if (tag == "GEN8" || tag == "GEN7" || tag == "GENL")
    {
        g_RunnerLog->Output("Get Header Information\n");
        return ReadEarlyHeader(data);
    }
    if (tag == "CODE")
    {
        g_RunnerLog->Output("Code_Load()\n");
        return ReadCodeOffsets(data);
    }
    if (tag == "VARI")
    {
        g_RunnerLog->Output("VARI_Load()\n");
        if (!VARI_Load(data)) return false;
        g_GameData.vari = data;
        return true;
    }
    return true;
}

void ReadOptionsIniFile(const std::string& gameFile)
{
    size_t slash = gameFile.find_last_of('/');
    if (slash == std::string::npos) slash = gameFile.find_last_of('\\');
    if (slash == std::string::npos)
    {
        g_GameData.optionsIniName.clear();
        return;
    }
    g_GameData.optionsIniName = gameFile.substr(0, slash) + "/options.ini";
    const char* name = g_GameData.optionsIniName.c_str();
    g_RunnerLog->Output("Checking if INIFile %s Exists\n", name);
    if (!FileExists(g_GameData.optionsIniName))
    {
        g_RunnerLog->Output("!!!!No INI File %s\n", name);
        return;
    }
    g_GameData.optionsIni = std::make_shared<IniFile>(name, true);
    OptionsIni_Apply(*g_GameData.optionsIni);
    LoadSave_Init(g_GameData.optionsIni.get());
}

void ReadDebugContainerFile(const std::string& gameFile)
{
    size_t dot = gameFile.find_last_of('.');
    if (dot == std::string::npos) return;
    g_GameData.debugName = gameFile.substr(0, dot) + ".zxdebug";
    std::vector<uint8_t> bytes;
    if (FileExists(g_GameData.debugName) && ReadWholeFile(g_GameData.debugName, bytes))
        LoadDebugContainer(std::move(bytes));
}

// Without a data path the player picks the game file. Cancelled, a game
// started with a return target only asks to end; any other run ends at once.
bool PickGameFile(std::string* gameFile)
{
    *gameFile = Dialog_OpenGameFile();
    if (!gameFile->empty()) return true;
    if (g_ProcessEntry.startedWithReturnTarget)
        RoomRequest = ROOM_REQUEST_END_GAME;
    else
        Error_ExitProcess(1);
    return false;
}

} // namespace

bool RunnerLoadGame()
{
    RunnerOptions& o = g_RunnerOptions;
    g_RunnerLog->Output("RunnerLoadGame: %s\n", o.dataPath ? o.dataPath->c_str() : "(null)");
    CompiledCodeLink* link = CompiledCode_Load();
    bool stored = link != nullptr && link->container != nullptr;
    std::string gameFile;
    if (stored)
    {
        gameFile = GetExePathUTF8();
    }
    else
    {
        gameFile = o.dataPath.value_or(std::string());
        if (gameFile.empty() && !PickGameFile(&gameFile)) return false;
        g_RunnerLog->Output("RunnerLoadGame() - %s\n", gameFile.c_str());
    }
    g_GameData.gameFileName = gameFile;
    o.dataPath = gameFile;
    if (!gameFile.empty()) Variable_InitWorkingDirectory(gameFile.c_str());
    ReadOptionsIniFile(gameFile);
    ReadDebugContainerFile(gameFile);

    g_RunnerLog->Output("Reading File %s\n", gameFile.c_str());
    g_GameData.base = nullptr;
    g_GameData.size = 0;
    // An empty file is read, and then refused as damaged game data.
    bool read = false;
    if (stored)
    {
        g_GameData.base = link->container;
        g_GameData.size = link->containerSize;
        read = true;
    }
    else if (!gameFile.empty() && FileExists(gameFile) && ReadWholeFile(gameFile, g_GameData.fileBytes))
    {
        g_GameData.base = g_GameData.fileBytes.data();
        g_GameData.size = g_GameData.fileBytes.size();
        read = true;
        g_RunnerLog->Output("Loaded File %s(%d)\n", gameFile.c_str(), static_cast<int>(g_GameData.size));
    }
    else
    {
        g_RunnerLog->Output("FAILED to load File %s\n", gameFile.c_str());
    }
    if (!read)
    {
        if (g_ProcessEntry.startedWithReturnTarget)
        {
            RoomRequest = ROOM_REQUEST_END_GAME;
            return false;
        }
        std::string text = "Unable to find game!!: " + gameFile;
        ShowMessageBox(text.c_str());
        Error_ExitProcess(1);
        return false;
    }
    if (g_GameData.size >= 4 &&
        (std::memcmp(g_GameData.base, "FORM", 4) == 0 || std::memcmp(g_GameData.base, "MROF", 4) == 0))
        g_RunnerLog->Output("IFF wad found\n");
    if (g_GameData.returnTarget.empty()) g_GameData.returnTarget = gameFile;
    return true;
}

bool Code_Load(uint8_t* container, size_t size)
{
    g_GameData.headerRead = false;
    if (!ContainerIsWhole(container, size)) return false;
    for (size_t at = 8; at < size;)
    {
        ChunkHeader header;
        if (!ReadChunkHeader(container, size, at, header))
        {
            LogBadChunk(container, size, at);
            return false;
        }
        if (header.size != 0)
        {
            auto data = ChunkData_Make(container, size, at + 8, header.size);
            if (!EarlyChunk(header.tag, *data))
            {
                g_RunnerLog->Output("Failed to read chunk %s\n", LoggedTag(header.tag).c_str());
                return false;
            }
        }
        at += 8 + header.size;
    }
    // Without a header there is no game: no window size, no room order, no
    // first room. Starting anyway would run an empty game for ever.
    if (!g_GameData.headerRead)
    {
        g_RunnerLog->Output("The game data holds no game header (GEN8)\n");
        return false;
    }
    return true;
}

bool LoadGameData()
{
    g_RunnerLog->Output("LoadGameData()\n");
    return LoadChunks(g_GameData.base, g_GameData.size);
}

bool LoadChunks(uint8_t* container, size_t size)
{
    g_RunnerLog->Output("initialise everything!\n");
    ClearResourceLists();
    CompiledCodeLink* link = g_CompiledCodeLink;
    if (link != nullptr) CompiledCode_ApplySlotCounts(link);
    Variable_CreateGlobalObject();

    bool result = ContainerIsWhole(container, size);
    if (result)
    {
        for (size_t at = 8; at < size;)
        {
            ChunkHeader header;
            if (!ReadChunkHeader(container, size, at, header))
            {
                LogBadChunk(container, size, at);
                result = false;
                break;
            }
            const std::string logged = LoggedTag(header.tag);
            g_RunnerLog->Output("Process Chunk: %s   %d\n", logged.c_str(), static_cast<int>(header.size));
            const ChunkReader* reader = FindReader(header.tag);
            if (reader == nullptr)
            {
                g_RunnerLog->Output("unknown Chunk %s:%d\n", logged.c_str(),
                                    static_cast<int>(ReadU32(container + at)));
                result = false;
            }
            else if (header.size != 0)
            {
                auto data = ChunkData_Make(container, size, at + 8, header.size);
                if (!reader->read(*data))
                {
                    g_RunnerLog->Output("Failed to read chunk %s\n", logged.c_str());
                    result = false;
                }
            }
            at += 8 + header.size;
        }
    }
    // Sprites name their frames' page entries before the TPAG chunk comes.
    if (result && !Sprite_ResolvePageEntries())
    {
        g_RunnerLog->Output("Failed to read chunk SPRT\n");
        result = false;
    }
    if (result && !Font_ResolvePageEntries())
    {
        g_RunnerLog->Output("Failed to read chunk FONT\n");
        result = false;
    }
    if (result && !Background_ResolvePageEntries())
    {
        g_RunnerLog->Output("Failed to read chunk BGND\n");
        result = false;
    }
    // Object-model scripts find every resource by name once all are read.
    if (g_UserVariables.objectModelActive) JS_CreateResourceObject();
    if (link != nullptr) CompiledCode_LinkStep(link);
    return result;
}

bool TexturePages_Load(const ChunkData& data)
{
    return TXTR_Load(data, &g_GameData.textureIds);
}

bool LoadDebugContainer(std::vector<uint8_t> bytes)
{
    GameDataContext& g = g_GameData;
    g.debugBytes = std::move(bytes);
    g.debugInfo = g.debugScripts = g.debugInstances = nullptr;
    g.debugInstanceCount = 0;
    uint8_t* base = g.debugBytes.data();
    size_t size = g.debugBytes.size();
    if (!LengthMatches(base, size)) return true;
    for (size_t at = 8; at < size;)
    {
        ChunkHeader header;
        if (!ReadChunkHeader(base, size, at, header)) break;
        g_RunnerLog->Output("Process Chunk: %s   %d\n", LoggedTag(header.tag).c_str(),
                            static_cast<int>(header.size));
        const uint8_t* data = base + at + 8;
        // Each table follows its first word.
        if (header.size >= 4)
        {
            if (header.tag == "DBGI")
                g.debugInfo = data + 4;
            else if (header.tag == "SCPT")
                g.debugScripts = data + 4;
            else if (header.tag == "INST")
            {
                g.debugInstances = data + 4;
                g.debugInstanceCount = ReadU32(data);
            }
        }
        at += 8 + header.size;
    }
    return true;
}

const char* DebugContainer_InstanceName(uint32_t ordinal)
{
    GameDataContext& g = g_GameData;
    if (g.debugInstances == nullptr || ordinal >= g.debugInstanceCount) return nullptr;
    const ChunkData debug{g.debugBytes.data(), g.debugBytes.size(), 0, 0};
    // Each entry leads to a record whose first word is the name's reference.
    const size_t table = static_cast<size_t>(g.debugInstances - g.debugBytes.data());
    const std::optional<uint32_t> record = debug.U32At(table + size_t{ordinal} * 4);
    if (!record) return nullptr;
    const std::optional<uint32_t> name = debug.U32At(*record);
    return name ? debug.StringAt(*name) : nullptr;
}

namespace
{

struct PrepareStep
{
    const char* logLine;
    bool (*run)();
    const char* failure;
};

bool PrepareConstants()
{
    std::vector<OptionConstant> constants;
    for (const auto& [name, value] : g_RunnerOptions.constants)
        constants.push_back({name.c_str(), value.c_str()});
    return Code_Constant_Prepare(constants.data(), static_cast<int>(constants.size()));
}

bool PrepareSounds()
{
    SoundSystem_Init();
    if (!Sound_Prepare()) return false;
    Audio_PrepareSounds();
    return true;
}

constexpr PrepareStep kPrepareSteps[] = {
    {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
    {"Code_Constant_Prepare() \n", PrepareConstants, "Failed to define the constants."},
    {"Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts."},
    {"TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines."},
    {"Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects."},
    {"Room_Prepare() \n", Room_Prepare, "Failed to compile the actions in the objects."},
    {"Sound_Prepare() \n", PrepareSounds, "Failed to prepare the sounds."},
};

} // namespace

bool PrepareGame()
{
    for (const PrepareStep& step : kPrepareSteps)
    {
        g_RunnerLog->Output("%s", step.logLine);
        if (!step.run())
        {
            ShowMessageBox(step.failure);
            return false;
        }
    }
    g_RunnerLog->Output("InitGraphics() \n");
    g_RunnerLog->Output("Finished PrepareGame() \n");
    return true;
}

void RunnerFreeGame()
{
    GameDataContext& g = g_GameData;
    std::string returnTarget = g.returnTarget;
    g = GameDataContext{};
    g.returnTarget = returnTarget;
    Sprite_Init();     // game sprites point at the page entries
    Sound_DeleteAll(); // and legacy sounds into the container
    Background_Init(); // game backgrounds point at the page entries too
    TexturePageEntries_Free();
    Path_Free();
    CompiledCode_Free();
    GameSave_ResetQueue(); // a load queued by the game ends with it
}
