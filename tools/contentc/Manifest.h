#pragma once
// The game's content manifest: one JSON file per resource kind, each entry
// with an explicit index and name. The reader checks the whole manifest
// before anything is built from it: indices without gaps, no index or name
// given twice, and every name a record refers to present in its kind's file.
// A fault throws ManifestError whose text names the file and the entry.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace contentc
{

class ManifestError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Collision mask kinds and placeholder art kinds of a sprite.
enum class MaskKind
{
    Precise,
    Box,
    Disc,
    Quarter,
    Full
};
enum class ArtKind
{
    Box,
    Disc,
    Quarter,
    Ring,
    Glyph,
    Bar
};

// A named art or sound generator and its parameters, sorted by key (numbers
// kept as their JSON text), so that equal calls compare and hash equal.
struct GeneratorCall
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;
};

struct SpriteEntry
{
    int index = 0;
    std::string name;
    int width = 1, height = 1, xorigin = 0, yorigin = 0, frames = 1;
    MaskKind mask = MaskKind::Box;
    ArtKind art = ArtKind::Box;
    std::optional<uint32_t> colour;         // 0xRRGGBB
    std::optional<GeneratorCall> generator; // drawn by it instead of the placeholder art
};

struct BackgroundEntry
{
    int index = 0;
    std::string name;
    int width = 1, height = 1;
    ArtKind art = ArtKind::Box;
    std::optional<uint32_t> colour;
    std::optional<GeneratorCall> generator;
};

enum class FontFace
{
    LeagueSpartan,
    Jura,
    Terminus
};

struct FontEntry
{
    int index = 0;
    std::string name;
    FontFace face = FontFace::Jura;
    int size = 12;
    bool bold = false, italic = false;
    int first = 32, last = 127;
};

struct SoundEntry
{
    int index = 0;
    std::string name;
    bool music = false;
    double seconds = 0.25;
    std::optional<double> frequency;
    std::optional<GeneratorCall> generator; // synthesised by it instead of a tone
};

struct ScriptEntry
{
    int index = 0;
    std::string name;
    bool pending = true;
};

// The event kinds in the order the runner numbers them (and the code table
// lists an object's events).
inline constexpr const char* kEventWords[] = {"Create",   "Destroy", "Alarm", "Step", "Collision",
                                              "Keyboard", "Mouse",   "Other", "Draw", "KeyPress"};
inline constexpr int kEventKindCount = 10;

struct EventEntry
{
    int kind = 0; // index into kEventWords
    int number = 0;
    bool pending = true;
    // The routine that runs the event when several objects' events share one
    // (it finds the running object's row in its table); empty: the event has
    // its own unit.
    std::string shared;
};

struct ObjectEntry
{
    int index = 0;
    std::string name;
    int sprite = -1, mask = -1;
    int parent = -100; // the runner's "no parent"
    int depth = 0;
    bool visible = true, solid = false, persistent = false;
    std::vector<EventEntry> events; // sorted by kind, then number
};

struct ViewEntry
{
    bool enabled = false;
    int xview = 0, yview = 0, wview = 640, hview = 480;
    int xport = 0, yport = 0, wport = 640, hport = 480;
    int object = -1;
};

struct RoomBackgroundEntry
{
    int background = -1;
    bool visible = true, foreground = false;
    int x = 0, y = 0;
    bool htiled = false, vtiled = false, stretch = false;
};

struct InstanceEntry
{
    int object = 0;
    int x = 0, y = 0;
    double xscale = 1, yscale = 1, angle = 0;
};

struct RoomEntry
{
    int index = 0;
    std::string name;
    int width = 640, height = 480, speed = 60;
    uint32_t colour = 0;
    bool persistent = false;
    bool creation = false, creationPending = true;
    std::vector<ViewEntry> views;
    std::vector<RoomBackgroundEntry> backgrounds;
    std::vector<InstanceEntry> instances;
};

struct GameEntry
{
    std::string name = "game";
    bool openal = true; // "audio": "openal" (the audio system) or "legacy"
    int windowWidth = 640, windowHeight = 480;
    // The store application the game names: 0 none, so the runner starts no
    // store client; negative, one with no id file written beside the program.
    int storeAppId = 0;
    std::vector<int> roomOrder; // room indices; empty: every room in index order
};

struct Manifest
{
    GameEntry game;
    std::vector<SpriteEntry> sprites;
    std::vector<BackgroundEntry> backgrounds;
    std::vector<FontEntry> fonts;
    std::vector<SoundEntry> sounds;
    std::vector<ScriptEntry> scripts;
    std::vector<ObjectEntry> objects;
    std::vector<RoomEntry> rooms;
};

// How messages name an entry: `sprites.json: entry 3 "sHitBox"`.
std::string EntryLabel(const std::string& file, int index, const std::string& name);

// Reads and checks every file of the manifest folder.
Manifest ReadManifest(const std::filesystem::path& folder);

} // namespace contentc
