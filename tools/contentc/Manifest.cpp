/*
 * Turns a folder of JSON files into one checked Manifest of plain values, throwing ManifestError
 * at the first fault it meets. ReadManifest drives it in two passes: ReadKindFile first loads each
 * kind's file, puts its entries in index order and builds the table of their names, and then the
 * per-kind readers fill the records through an EntryReader. The passes cannot be swapped or
 * merged, because objects and rooms refer to other entries by name and those names must already be
 * known. The parsed JSON trees belong to the KindFile locals of ReadManifest, and the readers hold
 * bare pointers into them. What is returned keeps copies of the texts and numbers, so it outlives
 * the trees.
 */
#include "tools/contentc/Manifest.h"

#include <json-c/json.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>

namespace contentc
{
namespace
{

using JsonPtr = std::unique_ptr<json_object, decltype(&json_object_put)>;

// Pairs a word of the manifest with the value it stands for. EntryReader::Choice searches an array
// of these, so a new word needs just a new row in its table.
template <typename E> struct Word
{
    const char* text;
    E value;
};

constexpr Word<MaskKind> kMaskWords[] = {{"precise", MaskKind::Precise},
                                         {"box", MaskKind::Box},
                                         {"disc", MaskKind::Disc},
                                         {"quarter", MaskKind::Quarter},
                                         {"full", MaskKind::Full}};
constexpr Word<ArtKind> kArtWords[] = {{"box", ArtKind::Box},         {"disc", ArtKind::Disc},
                                       {"quarter", ArtKind::Quarter}, {"ring", ArtKind::Ring},
                                       {"glyph", ArtKind::Glyph},     {"bar", ArtKind::Bar}};
constexpr Word<FontFace> kFaceWords[] = {
    {"league-spartan", FontFace::LeagueSpartan}, {"jura", FontFace::Jura}, {"terminus", FontFace::Terminus}};
// These two tables map to bool because the records hold a flag rather than an enum: true means
// music here, and OpenAL in the table below.
constexpr Word<bool> kSoundKindWords[] = {{"effect", false}, {"music", true}};
constexpr Word<bool> kAudioWords[] = {{"openal", true}, {"legacy", false}};

// The names of one kind's entries, by name, for references from other records.
using NameTable = std::map<std::string, int, std::less<>>;

// Reads the fields of one entry; every fault names the file and the entry.
class EntryReader
{
  public:
    // Copies both names but borrows the object, so the JSON tree it sits in must outlive the
    // reader.
    EntryReader(std::string file, std::string entry, json_object* object)
        : file_(std::move(file)), entry_(std::move(entry)), object_(object)
    {
    }

    // Being noreturn, this lets functions such as Choice and EventKind end in a call to it without
    // returning a value, and lets the checks below it assume that their test held.
    [[noreturn]] void Fail(const std::string& message) const
    {
        throw ManifestError(file_ + ": " + entry_ + ": " + message);
    }

    // json-c hands out a JSON null as a null pointer, so for an optional field a null and an
    // absent key look the same to the callers.
    json_object* Field(const char* key, bool required) const
    {
        json_object* value = nullptr;
        if (!json_object_object_get_ex(object_, key, &value) && required)
            Fail(std::string("missing \"") + key + "\"");
        return value;
    }

    // Leaving out the fallback is what makes the field required; Number and Bool follow the same
    // rule. The test is on the JSON type and not on the value, so 12 is accepted and 12.0 is
    // refused.
    int Int(const char* key, std::optional<int> fallback = std::nullopt) const
    {
        json_object* value = Field(key, !fallback);
        if (value == nullptr) return *fallback;
        if (!json_object_is_type(value, json_type_int))
            Fail(std::string("\"") + key + "\" is not a whole number");
        // Read at 64 bits so that a number such as 3000000000 reaches the range check and is
        // refused, where a direct read as int would have altered it unnoticed.
        const int64_t number = json_object_get_int64(value);
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            Fail(std::string("\"") + key + "\" is out of range");
        return static_cast<int>(number);
    }

    double Number(const char* key, std::optional<double> fallback = std::nullopt) const
    {
        json_object* value = Field(key, !fallback);
        if (value == nullptr) return *fallback;
        // Whole numbers are welcome here too, so a duration may be written as 2 as well as 2.0.
        if (!json_object_is_type(value, json_type_int) && !json_object_is_type(value, json_type_double))
            Fail(std::string("\"") + key + "\" is not a number");
        const double number = json_object_get_double(value);
        // json-c's default parser accepts NaN and Infinity, which strict JSON does not have.
        // Stopping them here means that the range checks of the callers, which a NaN would slip
        // through, see finite values.
        if (!std::isfinite(number)) Fail(std::string("\"") + key + "\" is not a finite number");
        return number;
    }

    bool Bool(const char* key, std::optional<bool> fallback = std::nullopt) const
    {
        json_object* value = Field(key, !fallback);
        if (value == nullptr) return *fallback;
        if (!json_object_is_type(value, json_type_boolean))
            Fail(std::string("\"") + key + "\" is not true or false");
        return json_object_get_boolean(value) != 0;
    }

    // A JSON null counts as no text, while an empty text is returned as it is; callers that cannot
    // use one must test for it.
    std::optional<std::string> Text(const char* key, bool required) const
    {
        json_object* value = Field(key, required);
        if (value == nullptr || json_object_is_type(value, json_type_null)) return std::nullopt;
        if (!json_object_is_type(value, json_type_string)) Fail(std::string("\"") + key + "\" is not a text");
        return std::string(json_object_get_string(value));
    }

    // The match is exact, case included: "Box" is not "box". An empty `fallback` makes the field
    // required. It has to be written as a typed optional, such as std::optional<MaskKind>(),
    // because E cannot be deduced from a bare std::nullopt.
    template <typename E, size_t N>
    E Choice(const char* key, const Word<E> (&words)[N], std::optional<E> fallback) const
    {
        std::optional<std::string> text = Text(key, !fallback);
        if (!text) return *fallback;
        for (const Word<E>& word : words)
            if (*text == word.text) return word.value;
        Fail(std::string("unknown \"") + key + "\" \"" + *text + "\"");
    }

    // "generator" (a name) and its optional "params" object of texts and
    // numbers; absent gives none.
    std::optional<GeneratorCall> Generator() const
    {
        std::optional<std::string> name = Text("generator", false);
        // Without a generator the function leaves here, so a "params" standing alone is neither
        // checked nor reported.
        if (!name) return std::nullopt;
        if (name->empty()) Fail("\"generator\" is empty");
        GeneratorCall call{*name, {}};
        json_object* params = Field("params", false);
        if (params == nullptr) return call;
        if (!json_object_is_type(params, json_type_object)) Fail("\"params\" is not an object");
        json_object_object_foreach(params, key, value)
        {
            if (json_object_is_type(value, json_type_string))
                call.params.emplace_back(key, json_object_get_string(value));
            else if (json_object_is_type(value, json_type_int) ||
                     json_object_is_type(value, json_type_double))
                call.params.emplace_back(key, json_object_to_json_string_ext(value, JSON_C_TO_STRING_PLAIN));
            else
                Fail(std::string("\"params\" \"") + key + "\" is not a text or a number");
        }
        // The order in which the file lists the parameters must not matter: {"b": 1, "a": 2} and
        // {"a": 2, "b": 1} both end up as a, b.
        std::sort(call.params.begin(), call.params.end());
        return call;
    }

    // A name of another kind's table as its index; null (or absent) gives `none`.
    int Reference(const char* key, const NameTable& names, const char* kind, int none) const
    {
        std::optional<std::string> name = Text(key, false);
        if (!name) return none;
        // The tables are complete before a record is read, so a name may refer to an entry that
        // stands later in its file, or to one of the same kind.
        auto found = names.find(*name);
        if (found == names.end()) Fail(std::string("unknown ") + kind + " \"" + *name + "\"");
        return found->second;
    }

    std::optional<uint32_t> Colour(const char* key) const
    {
        std::optional<std::string> text = Text(key, false);
        if (!text) return std::nullopt;
        // The length is tested first, so the accesses after it stay within the text. The digits
        // must be checked before std::stoul, which would take a sign or leading blanks and stop
        // quietly at the first bad character. The cast to uint8_t keeps std::isxdigit defined for
        // bytes above 127.
        const bool hex =
            text->size() == 7 && (*text)[0] == '#' &&
            std::all_of(text->begin() + 1, text->end(), [](char c) { return std::isxdigit(uint8_t(c)); });
        if (!hex) Fail(std::string("\"") + key + "\" is not #rrggbb");
        // Six hex digits always fit: "#1a2b3c" becomes 0x1A2B3C.
        return static_cast<uint32_t>(std::stoul(text->substr(1), nullptr, 16));
    }

    // The array under `key`, or an empty span of entries when absent.
    std::vector<json_object*> Array(const char* key, bool required) const
    {
        json_object* value = Field(key, required);
        std::vector<json_object*> items;
        if (value == nullptr) return items;
        if (!json_object_is_type(value, json_type_array)) Fail(std::string("\"") + key + "\" is not a list");
        for (size_t i = 0; i < json_object_array_length(value); ++i)
        {
            // The pointers collected here are borrowed from the tree and take no reference of
            // their own.
            json_object* item = json_object_array_get_idx(value, i);
            if (!json_object_is_type(item, json_type_object))
                Fail(std::string("item ") + std::to_string(i) + " of \"" + key + "\" is not an object");
            items.push_back(item);
        }
        return items;
    }

    // Reads an object inside this entry and lengthens the label, so that a fault in an event reads
    // like `objects.json: entry 3 "door" event: ...`.
    EntryReader Nested(json_object* object, const std::string& what) const
    {
        return EntryReader(file_, entry_ + " " + what, object);
    }

    // Passes no fallback to Int, so the field is required, and zero is refused along with negative
    // values.
    int Positive(const char* key) const
    {
        const int value = Int(key);
        if (value < 1) Fail(std::string("\"") + key + "\" must be at least 1");
        return value;
    }

  private:
    std::string file_;
    std::string entry_;
    // Not owned; it points into the tree held by a KindFile, or by the local root in ReadGame.
    json_object* object_;
};

// One kind's file: its entries in index order, each checked for its index
// and name, with the table of names.
struct KindFile
{
    std::string file;
    // Owns the tree that `entries` points into. Moving a KindFile hands over the pointer and
    // leaves the tree where it is, so the entries stay valid. The initialiser is needed because a
    // unique_ptr whose deleter is a function pointer has no default constructor.
    JsonPtr root{nullptr, json_object_put};
    std::vector<json_object*> entries; // by index
    NameTable names;

    // Relies on ReadKindFile having checked that the name is a text that is not empty; it is read
    // here without a further test.
    EntryReader Entry(size_t index) const
    {
        json_object* name = nullptr;
        json_object_object_get_ex(entries[index], "name", &name);
        return EntryReader(file,
                           "entry " + std::to_string(index) + " \"" + json_object_get_string(name) + "\"",
                           entries[index]);
    }
};

// `path` is what gets opened, `file` the short name shown in messages. The result drops its
// reference to the tree when it goes out of scope.
JsonPtr ParseFile(const std::filesystem::path& path, const std::string& file)
{
    json_object* root = json_object_from_file(path.c_str());
    if (root == nullptr)
        throw ManifestError(file + ": cannot be read as JSON (" + json_util_get_last_err() + ")");
    return JsonPtr(root, json_object_put);
}

// Expects an object whose key is the kind itself, so sprites.json holds {"sprites": [...]}. The
// items may stand in any order in the file, since their "index" decides the slot they take. An
// empty list is accepted and gives a kind without entries.
KindFile ReadKindFile(const std::filesystem::path& folder, const char* kind)
{
    KindFile kindFile;
    kindFile.file = std::string(kind) + ".json";
    kindFile.root = ParseFile(folder / kindFile.file, kindFile.file);
    EntryReader top(kindFile.file, "top level", kindFile.root.get());
    if (!json_object_is_type(kindFile.root.get(), json_type_object)) top.Fail("is not an object");
    std::vector<json_object*> items = top.Array(kind, true);
    std::vector<json_object*> byIndex(items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i)
    {
        EntryReader entry(kindFile.file, "item " + std::to_string(i), items[i]);
        const std::optional<std::string> text = entry.Text("name", true);
        if (!text || text->empty()) entry.Fail("\"name\" is empty");
        const std::string name = *text;
        // A second reader, now that the name is known, so that the faults below show it beside the
        // item's position.
        EntryReader named(kindFile.file, "item " + std::to_string(i) + " \"" + name + "\"", items[i]);
        const int index = named.Int("index");
        // This check and the next together rule out gaps: with n items, n different indices within
        // 0 to n-1 must fill every slot, so no null pointer remains in byIndex. Three items with
        // indices 0, 1 and 3 fail here, since 3 is not below 3.
        if (index < 0 || static_cast<size_t>(index) >= items.size())
            named.Fail("index " + std::to_string(index) + " leaves a gap (" + std::to_string(items.size()) +
                       " entries take indices 0 to " + std::to_string(items.size() - 1) + ")");
        if (byIndex[static_cast<size_t>(index)] != nullptr)
            named.Fail("index " + std::to_string(index) + " given twice");
        // emplace leaves the table alone and answers false when the name is already there.
        if (!kindFile.names.emplace(name, index).second) named.Fail("name given twice");
        byIndex[static_cast<size_t>(index)] = items[i];
    }
    kindFile.entries = std::move(byIndex);
    return kindFile;
}

// Like the other readers of a kind, this leaves `index` and `name` alone; ReadEntries sets them
// afterwards. The origin has no range check, so it may lie outside the frame.
SpriteEntry ReadSprite(const EntryReader& r)
{
    SpriteEntry s;
    s.width = r.Positive("width");
    s.height = r.Positive("height");
    s.xorigin = r.Int("xorigin");
    s.yorigin = r.Int("yorigin");
    s.frames = r.Positive("frames");
    s.mask = r.Choice("mask", kMaskWords, std::optional<MaskKind>());
    s.art = r.Choice("art", kArtWords, std::optional(ArtKind::Box));
    s.colour = r.Colour("colour");
    s.generator = r.Generator();
    return s;
}

BackgroundEntry ReadBackground(const EntryReader& r)
{
    BackgroundEntry b;
    b.width = r.Positive("width");
    b.height = r.Positive("height");
    b.art = r.Choice("art", kArtWords, std::optional(ArtKind::Box));
    b.colour = r.Colour("colour");
    b.generator = r.Generator();
    return b;
}

FontEntry ReadFont(const EntryReader& r)
{
    FontEntry f;
    f.face = r.Choice("face", kFaceWords, std::optional<FontFace>());
    f.size = r.Positive("size");
    f.bold = r.Bool("bold", false);
    f.italic = r.Bool("italic", false);
    f.first = r.Int("first", 32);
    f.last = r.Int("last", 127);
    // Both ends are inclusive, so the defaults 32 to 127 cover 96 characters, and a font of one
    // character has first equal to last.
    if (f.first < 0 || f.last > 255 || f.first > f.last)
        r.Fail("\"first\" and \"last\" must be 0 <= first <= last <= 255");
    return f;
}

SoundEntry ReadSound(const EntryReader& r)
{
    SoundEntry s;
    s.music = r.Choice("kind", kSoundKindWords, std::optional<bool>());
    s.seconds = r.Number("seconds");
    if (s.seconds <= 0 || s.seconds > 3600) r.Fail("\"seconds\" must be above 0 and at most 3600");
    // Asks for the field first because Number without a fallback would fail on an absent one. With
    // no frequency the optional stays empty, which differs from any number that could be given.
    if (r.Field("frequency", false) != nullptr)
    {
        s.frequency = r.Number("frequency");
        if (*s.frequency <= 0 || *s.frequency > 20000)
            r.Fail("\"frequency\" must be above 0 and at most 20000");
    }
    s.generator = r.Generator();
    return s;
}

// Declared ahead because ReadObject checks the names of shared routines with it, while its
// definition stands further down beside the reserved words.
bool IsCodeName(const std::string& name);

// The answer is the word's position in kEventWords, so "Step" gives 3; reordering that array
// changes the numbers stored for events.
int EventKind(const EntryReader& r)
{
    const std::string word = *r.Text("event", true);
    for (int kind = 0; kind < kEventKindCount; ++kind)
        if (word == kEventWords[kind]) return kind;
    r.Fail("unknown event \"" + word + "\"");
}

// Takes the whole of `objects`, not just its names, because a collision event is checked against
// the number of entries. "mask" names a sprite, just as "sprite" does.
ObjectEntry ReadObject(const EntryReader& r, const KindFile& sprites, const KindFile& objects)
{
    ObjectEntry o;
    o.sprite = r.Reference("sprite", sprites.names, "sprite", -1);
    o.mask = r.Reference("mask", sprites.names, "sprite", -1);
    o.parent = r.Reference("parent", objects.names, "object", -100);
    o.depth = r.Int("depth", 0);
    o.visible = r.Bool("visible", true);
    o.solid = r.Bool("solid", false);
    o.persistent = r.Bool("persistent", false);
    for (json_object* item : r.Array("events", false))
    {
        EntryReader e = r.Nested(item, "event");
        const std::string shared = e.Text("shared", false).value_or("");
        // "pending" has a default that depends on "shared": true for an event with its own unit,
        // false for one run by a shared routine. Setting it to true beside a shared routine is
        // refused below.
        EventEntry event{EventKind(e), e.Int("number", 0), e.Bool("pending", shared.empty()), shared};
        if (event.number < 0) e.Fail("\"number\" must not be negative");
        if (!event.shared.empty() && !IsCodeName(event.shared))
            e.Fail("\"shared\" routine \"" + event.shared + "\" cannot be used in code");
        if (!event.shared.empty() && event.pending) e.Fail("a \"shared\" routine is never pending");
        // Kind 4 is "Collision" in kEventWords, where the number is the index of the other object.
        // As indices have no gaps, comparing with the count is enough: with 12 objects, 11 passes
        // and 12 fails. Negative numbers were refused above, so the cast is sound.
        if (event.kind == 4 && static_cast<size_t>(event.number) >= objects.entries.size())
            e.Fail("collision with unknown object index " + std::to_string(event.number));
        for (const EventEntry& other : o.events)
            if (other.kind == event.kind && other.number == event.number)
                e.Fail(std::string(kEventWords[event.kind]) + " " + std::to_string(event.number) +
                       " given twice");
        o.events.push_back(event);
    }
    // Alarm 2 (kind 2) comes before Step 0 (kind 3), and Alarm 0 before both. No two events share
    // a kind and number by now, so the order is fully determined although std::sort is not stable.
    std::sort(o.events.begin(), o.events.end(),
              [](const EventEntry& a, const EventEntry& b)
              { return std::pair(a.kind, a.number) < std::pair(b.kind, b.number); });
    return o;
}

// A parent chain that comes back to an object would make the runner's event
// inheritance walk for ever.
void CheckParentChains(const std::vector<ObjectEntry>& objects, const KindFile& file)
{
    for (size_t start = 0; start < objects.size(); ++start)
    {
        size_t steps = 0;
        // A chain without a loop visits each object at most once, so more steps than there are
        // objects proves one. With two objects that are each other's parent, the third step
        // exceeds 2 and fails. "No parent" is negative and ends the walk. A chain that runs into a
        // loop further up is caught as well, and is reported for the object it started from.
        for (int at = objects[start].parent; at >= 0; at = objects[static_cast<size_t>(at)].parent)
            if (++steps > objects.size()) file.Entry(start).Fail("its parent chain comes back to itself");
    }
}

RoomEntry ReadRoom(const EntryReader& r, const KindFile& objects, const KindFile& backgrounds)
{
    RoomEntry room;
    room.width = r.Positive("width");
    room.height = r.Positive("height");
    room.speed = r.Positive("speed");
    // Unlike the colour of a sprite or background, this is a plain number: 65280 stands for
    // 0x00FF00. The check keeps it within 24 bits, so the cast to unsigned cannot change it.
    const int colour = r.Int("colour", 0);
    if (colour < 0 || colour > 0xFFFFFF) r.Fail("\"colour\" must be 0 to 16777215");
    room.colour = static_cast<uint32_t>(colour);
    room.persistent = r.Bool("persistent", false);
    room.creation = r.Bool("creation", false);
    room.creationPending = r.Bool("creationPending", true);
    for (json_object* item : r.Array("views", false))
    {
        // One view is pushed per item, so the size so far is the item's position, counted from 0;
        // the backgrounds and instances below are labelled the same way.
        EntryReader v = r.Nested(item, "view " + std::to_string(room.views.size()));
        ViewEntry view;
        view.enabled = v.Bool("enabled", false);
        view.xview = v.Int("xview", 0);
        view.yview = v.Int("yview", 0);
        view.wview = v.Int("wview", 640);
        view.hview = v.Int("hview", 480);
        view.xport = v.Int("xport", 0);
        view.yport = v.Int("yport", 0);
        view.wport = v.Int("wport", 640);
        view.hport = v.Int("hport", 480);
        view.object = v.Reference("object", objects.names, "object", -1);
        room.views.push_back(view);
    }
    if (room.views.size() > 8) r.Fail("more than 8 views");
    for (json_object* item : r.Array("backgrounds", false))
    {
        EntryReader b = r.Nested(item, "background " + std::to_string(room.backgrounds.size()));
        RoomBackgroundEntry background;
        background.background = b.Reference("background", backgrounds.names, "background", -1);
        background.visible = b.Bool("visible", true);
        background.foreground = b.Bool("foreground", false);
        background.x = b.Int("x", 0);
        background.y = b.Int("y", 0);
        background.htiled = b.Bool("htiled", false);
        background.vtiled = b.Bool("vtiled", false);
        background.stretch = b.Bool("stretch", false);
        room.backgrounds.push_back(background);
    }
    if (room.backgrounds.size() > 8) r.Fail("more than 8 backgrounds");
    for (json_object* item : r.Array("instances", false))
    {
        EntryReader i = r.Nested(item, "instance " + std::to_string(room.instances.size()));
        InstanceEntry instance;
        instance.object = i.Reference("object", objects.names, "object", -1);
        // Reference treats an absent name as "none", which suits the other records, but an
        // instance without an object means nothing, so the -1 is turned into a fault here.
        if (instance.object < 0) i.Fail("missing \"object\"");
        instance.x = i.Int("x");
        instance.y = i.Int("y");
        instance.xscale = i.Number("xscale", 1.0);
        instance.yscale = i.Number("yscale", 1.0);
        instance.angle = i.Number("angle", 0.0);
        room.instances.push_back(instance);
    }
    return room;
}

GameEntry ReadGame(const std::filesystem::path& folder, const KindFile& rooms)
{
    const std::string file = "game.json";
    // This tree lives until the function returns; the GameEntry takes copies and indices from it
    // and no pointers.
    JsonPtr root = ParseFile(folder / file, file);
    EntryReader r(file, "game", root.get());
    if (!json_object_is_type(root.get(), json_type_object)) r.Fail("is not an object");
    GameEntry game;
    game.name = r.Text("name", false).value_or("game");
    game.openal = r.Choice("audio", kAudioWords, std::optional(true));
    game.storeAppId = r.Int("storeAppId", 0);
    // The window may be left out as a whole, which keeps the default size, but once it is given
    // both width and height are required.
    if (json_object* window = r.Field("window", false))
    {
        EntryReader w = r.Nested(window, "window");
        game.windowWidth = w.Positive("width");
        game.windowHeight = w.Positive("height");
    }
    json_object* order = r.Field("roomOrder", false);
    if (order != nullptr)
    {
        if (!json_object_is_type(order, json_type_array)) r.Fail("\"roomOrder\" is not a list");
        for (size_t i = 0; i < json_object_array_length(order); ++i)
        {
            json_object* name = json_object_array_get_idx(order, i);
            const char* text =
                json_object_is_type(name, json_type_string) ? json_object_get_string(name) : "";
            auto found = rooms.names.find(text);
            if (found == rooms.names.end())
                r.Fail("\"roomOrder\" names unknown room \"" + std::string(text) + "\"");
            // The names are stored as room indices in the order listed. A room may be listed twice
            // or left out; neither is checked.
            game.roomOrder.push_back(found->second);
        }
    }
    return game;
}

// Does the part common to all kinds: `read` fills the fields of its kind, then the index and name
// are set here. Element i of the result has index i, so an index stored in another record can be
// used directly as a subscript, as CheckParentChains does.
template <typename T, typename Read> std::vector<T> ReadEntries(const KindFile& kindFile, Read read)
{
    std::vector<T> entries;
    for (size_t i = 0; i < kindFile.entries.size(); ++i)
    {
        EntryReader r = kindFile.Entry(i);
        T entry = read(r);
        entry.index = static_cast<int>(i);
        entry.name = json_object_get_string(json_object_object_get(kindFile.entries[i], "name"));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Words of C++ that a resource name cannot be: the game's code names every
// resource by its own name.
const std::set<std::string> kReservedWords = {
    "alignas", "alignof",   "and",    "asm",      "auto",      "bool",     "break",    "case",
    "catch",   "char",      "class",  "const",    "constexpr", "continue", "default",  "delete",
    "do",      "double",    "else",   "enum",     "explicit",  "export",   "extern",   "false",
    "float",   "for",       "friend", "goto",     "if",        "inline",   "int",      "long",
    "mutable", "namespace", "new",    "noexcept", "not",       "nullptr",  "operator", "or",
    "private", "protected", "public", "register", "return",    "short",    "signed",   "sizeof",
    "static",  "struct",    "switch", "template", "this",      "throw",    "true",     "try",
    "typedef", "typename",  "union",  "unsigned", "using",     "virtual",  "void",     "volatile",
    "while",   "xor"};

// Accepts letters, digits and underscores with no digit in front, unless the result is a reserved
// word: "door2" passes, "2door" and "class" do not. The test for an empty name must come first,
// since name[0] is read right after it.
bool IsCodeName(const std::string& name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return kReservedWords.count(name) == 0;
}

// Every resource name is a name in code as well, so it must be one and be
// unique over all kinds.
void CheckNamesForCode(std::initializer_list<const KindFile*> kinds)
{
    std::map<std::string, std::string> fileOfName;
    for (const KindFile* kind : kinds)
        for (const auto& [name, index] : kind->names)
        {
            if (!IsCodeName(name))
                throw ManifestError(EntryLabel(kind->file, index, name) +
                                    ": the name cannot be used in code");
            // Remembers the file that first gave each name. ReadKindFile has already refused
            // repeats within a kind, so a clash here lies between two kinds: a sprite and an
            // object both named "door" fail at the object, with sprites.json named as the other
            // place.
            const auto [at, added] = fileOfName.emplace(name, kind->file);
            if (!added)
                throw ManifestError(EntryLabel(kind->file, index, name) + ": name also given in " +
                                    at->second);
        }
}

} // namespace

// Has the same form as the label built in KindFile::Entry, so messages look alike wherever a fault
// is found; keep the two in step.
std::string EntryLabel(const std::string& file, int index, const std::string& name)
{
    return file + ": entry " + std::to_string(index) + " \"" + name + "\"";
}

Manifest ReadManifest(const std::filesystem::path& folder)
{
    // All seven files are loaded before a record is read, and these locals must stay alive until
    // the records are complete, since the readers point into their trees.
    const KindFile sprites = ReadKindFile(folder, "sprites");
    const KindFile backgrounds = ReadKindFile(folder, "backgrounds");
    const KindFile fonts = ReadKindFile(folder, "fonts");
    const KindFile sounds = ReadKindFile(folder, "sounds");
    const KindFile scripts = ReadKindFile(folder, "scripts");
    const KindFile objects = ReadKindFile(folder, "objects");
    const KindFile rooms = ReadKindFile(folder, "rooms");
    CheckNamesForCode({&sprites, &backgrounds, &fonts, &sounds, &scripts, &objects, &rooms});

    Manifest m;
    m.sprites = ReadEntries<SpriteEntry>(sprites, ReadSprite);
    m.backgrounds = ReadEntries<BackgroundEntry>(backgrounds, ReadBackground);
    m.fonts = ReadEntries<FontEntry>(fonts, ReadFont);
    m.sounds = ReadEntries<SoundEntry>(sounds, ReadSound);
    m.scripts = ReadEntries<ScriptEntry>(scripts,
                                         [](const EntryReader& r)
                                         {
                                             ScriptEntry script;
                                             script.pending = r.Bool("pending", true);
                                             return script;
                                         });
    m.objects = ReadEntries<ObjectEntry>(objects, [&](const EntryReader& r)
                                         { return ReadObject(r, sprites, objects); });
    // Has to wait until all objects are read, because a chain can pass through any of them. Each
    // parent is by now either negative or a valid index, which the walk depends on.
    CheckParentChains(m.objects, objects);
    m.rooms = ReadEntries<RoomEntry>(rooms,
                                     [&](const EntryReader& r) { return ReadRoom(r, objects, backgrounds); });
    m.game = ReadGame(folder, rooms);
    // ReadKindFile accepts an empty list, so the need for at least one room is checked separately
    // here.
    if (m.rooms.empty()) throw ManifestError("rooms.json: the game needs at least one room");
    return m;
}

} // namespace contentc
