#pragma once
// C++ descriptions of a game's records, and the writer that packs them into
// a game-data container. Every field has the value a fresh record of the
// runner has, so a description names only what differs.
//
// Resource lists are vectors of std::optional: an empty entry is an empty
// slot (offset 0), and the resource index stays taken.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/pack/ContainerWriter.h"

namespace pack
{

// GEN8: the container header.
struct Header
{
    std::string tag = "GEN8"; // "GEN7" and "GENL" are read as GEN8 by an older runner version
    uint8_t debug = 0;
    uint8_t formatVersion = 15;
    std::string projectName = "project";
    std::string configName = "Default";
    uint32_t lastInstanceId = 100000;
    uint32_t lastTileId = 10000000;
    uint32_t gameId = 0;
    std::array<uint32_t, 4> guid{};
    std::string gameName = "game";
    uint32_t windowWidth = 640; // format version above 7
    uint32_t windowHeight = 480;
    uint32_t infoFlags = 0;
    std::string displayName = "Game"; // format version above 9
    uint64_t word68 = 0;              // format version above 10
    uint64_t targetFlags = ~uint64_t(0);
    uint32_t steamAppId = 0;
    uint32_t word7C = 0;
    std::vector<uint32_t> roomOrder{}; // empty: every room of the game in index order
};

// OPTN: the game options (flagged layout unless `wordLayout`).
struct Options
{
    bool wordLayout = false;
    uint32_t flaggedVersion = 2; // any other version is refused by the runner
    bool fullScreen = false;
    bool option1 = false;
    bool newAudio = false;
    bool option3 = false;
    bool showCursor = true;
    int32_t scale = 100;
    bool option5 = false;
    bool option6 = false;
    uint32_t windowColour = 0xFFFFFF;
    bool changeDisplayMode = false;
    int32_t colourDepthCode = 0;
    int32_t resolutionCode = 0;
    int32_t frequencyCode = 0;
    bool option8 = false;
    int32_t wordOption9 = 0;
    bool altEnterFullScreen = true;
    std::array<bool, 5> options10to14{true, true, true, true, true};
    int32_t wordOption10 = 0;
    bool freezeWhenInactive = false;
    bool option16 = true;
    bool option17 = false;
    bool option18 = true;
    std::optional<std::string> textOption13{};
    uint32_t wordOption14 = 255;
    bool option20 = false;
    bool errorsAlwaysAbort = false;
    bool unsetVariableValue = false;
    bool option23 = false;
    bool option24 = false; // flagged layout only
    bool option25 = false;
    std::vector<std::pair<std::string, std::string>> constants{};
};

// SCPT
struct Script
{
    std::string name{};
    int32_t codeIndex = -1;
};

// OBJT: an event of one kind and number, run by the compiled unit of `codeIndex`.
struct ObjectEvent
{
    int32_t number = 0;
    int32_t codeIndex = -1;
};

struct Object
{
    std::string name{};
    int32_t sprite = -1;
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -100;
    int32_t mask = -1;
    // Format version 6 and up.
    bool physicsOn = false;
    bool sensor = false;
    int32_t shape = 0;
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t group = 0;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    std::vector<std::pair<float, float>> points{};
    // Format version 9 and up.
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::array<std::vector<ObjectEvent>, 12> events{}; // by event kind
};

// ROOM
struct RoomBackground
{
    bool visible = false;
    bool foreground = false;
    int32_t background = -1;
    int32_t x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
};

struct RoomView
{
    bool enabled = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t object = -1;
};

struct RoomInstance
{
    int32_t x = 0, y = 0;
    int32_t object = 0;
    int32_t id = 0;
    int32_t creationCode = -1;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF; // low 24 bits blend, top byte alpha
    float angle = 0;
};

struct RoomTile
{
    int32_t x = 0, y = 0;
    int32_t background = 0;
    int32_t left = 0, top = 0, width = 16, height = 16;
    int32_t depth = 0;
    int32_t id = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
};

struct RoomLayer
{
    int32_t id = 0;
    int32_t kind = 2;            // 1 background, 2 instances, 3 tiles
    int32_t depth = 0;           // stored d; the layer's depth is (d + 1) x 100
    RoomBackground background{}; // kind 1
    uint32_t colour = 0xFFFFFFFF;
    std::vector<int32_t> instanceIds{}; // kind 2
    std::vector<RoomTile> tiles{};      // kind 3
};

struct Room
{
    std::string name{};
    std::optional<std::string> caption{};
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    int32_t creationCode = -1;
    bool viewsEnabled = false;
    bool clearWindowWithColour = false;
    bool clearDisplayBuffer = true;
    int16_t roomFormatVersion = 0; // layers are written from 2 on
    // Format version 6 and up.
    bool physicsWorld = false;
    float gravityX = 0, gravityY = 0, pixelsToMetres = 0;
    std::vector<RoomBackground> backgrounds{};
    std::vector<RoomView> views{};
    std::vector<RoomInstance> instances{};
    std::vector<RoomTile> tiles{};
    std::vector<RoomLayer> layers{};
};

// TMLN: a moment run at `time` by the compiled unit of `codeIndex`.
struct TimeLineMoment
{
    int32_t time = 0;
    int32_t codeIndex = -1;
};

struct TimeLine
{
    std::string name{};
    std::vector<TimeLineMoment> moments{};
};

// PATH
struct PathPoint
{
    float x = 0, y = 0, speed = 100;
};

struct Path
{
    std::string name{};
    uint32_t kind = 0;
    bool closed = true;
    uint32_t precision = 4;
    std::vector<PathPoint> points{};
};

// SOND: one sound. Texts are written as string references; an empty type
// or file name is written as no text.
struct Sound
{
    std::string name{};
    int32_t kind = 101;
    std::string type = ".wav";
    std::string fileName{};
    uint32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    int32_t group = 0; // the preload word of the legacy reading
    int32_t audioIndex = -1;
};

// AUDO: the bytes of one sound's audio (a WAV or Ogg image).
using AudioEntry = std::vector<uint8_t>;

// AGRP: the name of one audio group; group i is entry i.
using AudioGroupName = std::string;

// SPRT: one sprite. A bitmap sprite names its frames' texture-page entries
// by index (-1 writes 0, a frame without an entry); its masks are given one
// byte per pixel (non-zero solid) and packed into rows of whole bytes. A
// special sprite (`specialKind` set) writes its kind and then `specialData`
// from word 18 on.
struct Sprite
{
    std::string name{};
    int32_t width = 1, height = 1;
    int32_t bboxLeft = 0, bboxRight = 0, bboxBottom = 0, bboxTop = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxMode = 0;
    bool precise = false;
    int32_t xOrigin = 0, yOrigin = 0;
    std::vector<int32_t> frames{};
    std::vector<std::vector<uint8_t>> masks{};
    std::optional<uint32_t> specialKind{};
    std::vector<uint8_t> specialData{};
};

// TPAG: one texture-page entry; writers of sprites, backgrounds and fonts
// refer to entry i through the writer's label TexturePageEntryLabel(i).
struct TexturePageEntry
{
    uint16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    uint16_t targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
    uint16_t fullWidth = 0, fullHeight = 0;
    uint16_t page = 0;
};

// TXTR: one texture page and its image file (PNG in a shipped game).
struct Texture
{
    uint32_t flags = 0;
    std::vector<uint8_t> image{};
};

// CODE: bytecode of one code index (the bytecode configuration; compiled
// games store an empty chunk).
struct CodeEntry
{
    std::string name{};
    std::vector<uint8_t> bytecode{};
    uint16_t localsCount = 0;
    uint16_t argumentCount = 0;
};

// A place inside the bytecode of a code entry (VARI and FUNC occurrence chains).
struct CodePlace
{
    int32_t entry = -1; // -1: no place, stored as 0
    uint32_t offset = 0;
};

struct VariableRecord
{
    std::string name{};
    int32_t instanceType = -1; // format version 15 and up
    int32_t variableKind = 0;
    int32_t occurrences = 0;
    CodePlace first{};
};

struct FunctionRecord
{
    std::string name{};
    int32_t occurrences = 0;
    CodePlace first{};
};

struct LocalNames
{
    std::string codeName{};
    std::vector<std::string> names{};
};

struct Code
{
    std::vector<std::optional<CodeEntry>> entries{};
    uint32_t globalCount = 0, instanceCount = 0, localCount = 0; // VARI header (15 and up)
    std::vector<VariableRecord> variables{};
    std::vector<FunctionRecord> functions{};
    std::vector<LocalNames> locals; // FUNC tail (15 and up)
    bool Empty() const { return entries.empty() && variables.empty() && functions.empty(); }
};

// A writer of one chunk's data (between BeginChunk and EndChunk).
using ChunkBodyWriter = std::function<void(ContainerWriter&)>;

// The chunk order of a shipped game.
const std::vector<std::string>& StoredChunkOrder();

struct Game
{
    Header header{};
    Options options{};
    std::vector<std::optional<Script>> scripts{};
    std::vector<std::optional<Object>> objects{};
    std::vector<std::optional<Room>> rooms{};
    std::vector<std::optional<TimeLine>> timelines{};
    std::vector<std::optional<Path>> paths{};
    std::vector<std::optional<Sprite>> sprites{};
    std::vector<std::optional<Sound>> sounds{};
    std::vector<std::optional<AudioEntry>> audio{};
    std::vector<std::optional<AudioGroupName>> audioGroups{};
    std::vector<std::optional<TexturePageEntry>> texturePageEntries{};
    std::vector<std::optional<Texture>> textures{};
    Code code{};
    // Chunks written in this order; a tag with neither a built-in writer nor
    // a custom one is written empty (size 0).
    std::vector<std::string> chunkOrder = StoredChunkOrder();
    // A custom writer replaces the built-in one of its tag; this is where the
    // writers of the other chunks (sprites, fonts, ...) come in.
    std::map<std::string, ChunkBodyWriter> customChunks{};
};

// Label of texture-page entry i (placed by the TPAG writer).
Label TexturePageEntryLabel(ContainerWriter& writer, size_t index);

// Writes the chunk data of one built-in tag; false for a tag without one.
bool WriteBuiltInChunk(ContainerWriter& writer, const Game& game, const std::string& tag);

// The whole container of a game.
std::vector<uint8_t> PackGame(const Game& game);

// An audio group's own file: a form holding one AUDO chunk whose entry
// offsets count from the file's first byte.
std::vector<uint8_t> PackAudioGroupFile(const std::vector<std::optional<AudioEntry>>& audio);

} // namespace pack
