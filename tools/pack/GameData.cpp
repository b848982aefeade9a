// Writers of the chunks whose records the pack descriptions cover.

#include "tools/pack/GameData.h"

#include <stdexcept>

namespace pack
{

namespace
{

// The word position of the room order's count in the header, by format version.
size_t RoomOrderWord(int version)
{
    // The count's place grows with the fixed fields before it: version 13 adds word 30, so the
    // count moves to 31, and from version 14 on word 31 is taken as well and the count stands at
    // 32. WriteHeader must fill its words by the same version limits.
    if (version < 8) return 9;
    if (version <= 9) return 25;
    if (version == 10) return 26;
    if (version == 11) return 28;
    if (version == 12) return 30;
    if (version == 13) return 31;
    return 32;
}

// A header word: a number, or a string reference.
struct HeaderWord
{
    uint32_t value = 0;
    const std::string* text = nullptr;
};

void WriteHeader(ContainerWriter& w, const Game& game)
{
    const Header& h = game.header;
    int version = h.formatVersion;
    // Words are filled by index and written in one go at the end, so a word left unset goes out as
    // 0, such as 11 to 14 from version 8 on.
    std::vector<HeaderWord> words(32);
    // The format version sits in the second byte: debug 1 with version 16 gives 0x1001.
    words[0].value = h.debug | (uint32_t{h.formatVersion} << 8);
    words[1].text = &h.projectName;
    words[2].text = &h.configName;
    words[3].value = h.lastInstanceId;
    words[4].value = h.lastTileId;
    words[5].value = h.gameId;
    for (size_t i = 0; i < 4; ++i)
        words[6 + i].value = h.guid[i];
    words[10].text = &h.gameName;
    if (version > 7)
    {
        words[15].value = h.windowWidth;
        words[16].value = h.windowHeight;
        words[17].value = h.infoFlags;
    }
    if (version > 9) words[25].text = &h.displayName;
    if (version > 10)
    {
        words[26].value = static_cast<uint32_t>(h.word68);
        words[27].value = static_cast<uint32_t>(h.word68 >> 32);
        words[28].value = static_cast<uint32_t>(h.targetFlags);
        words[29].value = static_cast<uint32_t>(h.targetFlags >> 32);
    }
    if (version > 12) words[30].value = h.steamAppId;
    if (version > 13) words[31].value = h.word7C;

    // An order left empty means the rooms in index order without the empty slots: rooms 0 and 2
    // filled and 1 empty give 0, 2.
    std::vector<uint32_t> order = h.roomOrder;
    if (order.empty())
    {
        for (size_t i = 0; i < game.rooms.size(); ++i)
            if (game.rooms[i]) order.push_back(static_cast<uint32_t>(i));
    }
    size_t at = RoomOrderWord(version);
    // The header ends right after the order, so this may shorten the 32 words as well as lengthen
    // them: version 9 with three rooms ends up with 25 + 1 + 3 = 29. The count and order are put
    // in last and replace what was set at their places before, as in version 11, where they start
    // at word 28.
    words.resize(at + 1 + order.size());
    words[at] = HeaderWord{static_cast<uint32_t>(order.size()), nullptr};
    for (size_t i = 0; i < order.size(); ++i)
        words[at + 1 + i] = HeaderWord{order[i], nullptr};

    for (const HeaderWord& word : words)
    {
        if (word.text != nullptr)
            w.String(*word.text);
        else
            w.U32(word.value);
    }
}

void WriteOptions(ContainerWriter& w, const Game& game)
{
    const Options& o = game.options;
    // The two layouts carry mostly the same settings but in different order and width. The packed
    // one opens with a fixed word and a version and holds the switches as bits; the other gives
    // each switch a word of its own and has no place for option24 and option25.
    if (!o.wordLayout)
    {
        w.U32(0x80000000u);
        w.U32(o.flaggedVersion);
        // The index in this list is the bit number, so an entry may not be moved or dropped; the
        // constant false keeps bit 19 clear and the later options in place. With just fullScreen
        // and showCursor set the word is 1 + 16 = 17.
        const bool bits[26] = {o.fullScreen,
                               o.option1,
                               o.newAudio,
                               o.option3,
                               o.showCursor,
                               o.option5,
                               o.option6,
                               o.changeDisplayMode,
                               o.option8,
                               o.altEnterFullScreen,
                               o.options10to14[0],
                               o.options10to14[1],
                               o.options10to14[2],
                               o.options10to14[3],
                               o.options10to14[4],
                               o.freezeWhenInactive,
                               o.option16,
                               o.option17,
                               o.option18,
                               false,
                               o.option20,
                               o.errorsAlwaysAbort,
                               o.unsetVariableValue,
                               o.option23,
                               o.option24,
                               o.option25};
        uint32_t word = 0;
        for (int i = 0; i < 26; ++i)
            word |= bits[i] ? (1u << i) : 0;
        w.U32(word);
        w.U32(0);
        w.I32(o.scale);
        w.U32(o.windowColour);
        w.I32(o.colourDepthCode);
        w.I32(o.resolutionCode);
        w.I32(o.frequencyCode);
        w.I32(o.wordOption9);
        w.I32(o.wordOption10);
        w.U32(0);
        w.U32(0);
        w.OptionalString(o.textOption13);
        w.U32(o.wordOption14);
    }
    else
    {
        w.Bool(o.fullScreen);
        w.Bool(o.option1);
        w.Bool(o.newAudio);
        w.Bool(o.option3);
        w.Bool(o.showCursor);
        w.I32(o.scale);
        w.Bool(o.option5);
        w.Bool(o.option6);
        w.U32(o.windowColour);
        w.Bool(o.changeDisplayMode);
        w.I32(o.colourDepthCode);
        w.I32(o.resolutionCode);
        w.I32(o.frequencyCode);
        w.Bool(o.option8);
        w.I32(o.wordOption9);
        w.Bool(o.altEnterFullScreen);
        for (bool option : o.options10to14)
            w.Bool(option);
        w.I32(o.wordOption10);
        w.Bool(o.freezeWhenInactive);
        w.Bool(o.option16);
        w.U32(0);
        w.U32(0);
        w.OptionalString(o.textOption13);
        w.Bool(o.option17);
        w.U32(o.wordOption14);
        w.Bool(o.option18);
        w.U32(0);
        w.Bool(o.option20);
        w.Bool(o.errorsAlwaysAbort);
        w.Bool(o.unsetVariableValue);
        w.Bool(o.option23);
    }
    w.U32(static_cast<uint32_t>(o.constants.size()));
    for (const auto& [name, value] : o.constants)
    {
        w.String(name);
        w.String(value);
    }
}

template <class T> bool Present(const std::vector<std::optional<T>>& list, size_t i)
{
    return list[i].has_value();
}

void WriteScripts(ContainerWriter& w, const Game& game)
{
    w.ResourceList(
        game.scripts.size(), [&](size_t i) { return Present(game.scripts, i); },
        [&](size_t i)
        {
            w.String(game.scripts[i]->name);
            w.I32(game.scripts[i]->codeIndex);
        });
}

// An action list of one action whose ninth word names the compiled unit.
void WriteActionList(ContainerWriter& w, int32_t codeIndex)
{
    // The list is self-contained: the offset names the word right after it, so count, offset,
    // eight zeros and the code index take 44 bytes. Event entries and timeline moments share it.
    Label action = w.NewLabel();
    w.U32(1);
    w.Offset(action);
    w.Place(action);
    for (int word = 0; word < 8; ++word)
        w.U32(0);
    w.I32(codeIndex);
}

void WriteObject(ContainerWriter& w, const Object& o, int version)
{
    w.String(o.name);
    w.I32(o.sprite);
    w.Bool(o.visible);
    w.Bool(o.solid);
    w.I32(o.depth);
    w.Bool(o.persistent);
    w.I32(o.parent);
    w.I32(o.mask);
    if (version >= 6)
    {
        w.Bool(o.physicsOn);
        w.Bool(o.sensor);
        w.I32(o.shape);
        w.F32(o.density);
        w.F32(o.restitution);
        w.I32(o.group);
        w.F32(o.linearDamping);
        w.F32(o.angularDamping);
        w.I32(static_cast<int32_t>(o.points.size()));
        // These three words stand between the point count and the points, so the count is written
        // before them and the points after.
        if (version >= 9)
        {
            w.F32(o.friction);
            w.Bool(o.awake);
            w.Bool(o.kinematic);
        }
        for (const auto& [x, y] : o.points)
        {
            w.F32(x);
            w.F32(y);
        }
    }
    // Twelve lists follow the table of their offsets, so each offset is written through a label
    // first and the label placed when its list begins. A kind without events still gets a list
    // with count 0, as its label has to be placed for Finish to succeed.
    std::array<Label, 12> kinds;
    w.U32(12);
    for (Label& kind : kinds)
    {
        kind = w.NewLabel();
        w.Offset(kind);
    }
    for (size_t kind = 0; kind < 12; ++kind)
    {
        const auto& events = o.events[kind];
        w.Place(kinds[kind]);
        w.ResourceList(
            events.size(), [](size_t) { return true; },
            [&](size_t e)
            {
                // The event entry is the number followed directly by its action list.
                w.I32(events[e].number);
                WriteActionList(w, events[e].codeIndex);
            });
    }
}

void WriteBackground(ContainerWriter& w, const RoomBackground& b)
{
    w.Bool(b.visible);
    w.Bool(b.foreground);
    w.I32(b.background);
    w.I32(b.x);
    w.I32(b.y);
    w.Bool(b.htiled);
    w.Bool(b.vtiled);
    w.I32(b.hspeed);
    w.I32(b.vspeed);
    w.Bool(b.stretch);
}

void WriteTile(ContainerWriter& w, const RoomTile& t)
{
    for (int32_t value : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id})
        w.I32(value);
    w.F32(t.xscale);
    w.F32(t.yscale);
    w.U32(t.colour);
}

template <class T, class F> void WriteList(ContainerWriter& w, const std::vector<T>& items, F writeItem)
{
    w.ResourceList(
        items.size(), [](size_t) { return true; }, [&](size_t i) { writeItem(items[i]); });
}

void WriteLayer(ContainerWriter& w, const RoomLayer& layer)
{
    w.I32(layer.id);
    w.I32(layer.kind);
    w.I32(layer.depth);
    // What follows the three common words depends on the kind; a kind other than 1, 2 or 3 ends
    // the record here.
    if (layer.kind == 1)
    {
        WriteBackground(w, layer.background);
        w.U32(layer.colour);
    }
    else if (layer.kind == 2)
    {
        w.U32(static_cast<uint32_t>(layer.instanceIds.size()));
        for (int32_t id : layer.instanceIds)
            w.I32(id);
    }
    else if (layer.kind == 3)
    {
        // The tile list follows directly but is still reached through an offset, unlike the
        // instance ids, which stand in the record itself.
        Label tiles = w.NewLabel();
        w.Offset(tiles);
        w.Place(tiles);
        WriteList(w, layer.tiles, [&](const RoomTile& t) { WriteTile(w, t); });
    }
}

void WriteRoom(ContainerWriter& w, const Room& r, int version)
{
    w.String(r.name);
    w.OptionalString(r.caption);
    w.I32(r.width);
    w.I32(r.height);
    w.I32(r.speed);
    w.Bool(r.persistent);
    w.U32(r.colour);
    w.Bool(r.showColour);
    w.I32(r.creationCode);
    // Bit 2 is inverted: it is set when clearDisplayBuffer is off. The room format version takes
    // the upper half, so a room with views, clearDisplayBuffer on and version 2 gives 0x00020001.
    uint32_t flags = (r.viewsEnabled ? 1u : 0u) | (r.clearWindowWithColour ? 2u : 0u) |
                     (r.clearDisplayBuffer ? 0u : 4u) |
                     (uint32_t{static_cast<uint16_t>(r.roomFormatVersion)} << 16);
    w.U32(flags);
    // The lists come after the fixed part of the record, so their offsets go through labels. The
    // layers label may stay unplaced, since Finish looks up only labels that some word refers to.
    Label backgrounds = w.NewLabel(), views = w.NewLabel(), instances = w.NewLabel(), tiles = w.NewLabel(),
          layers = w.NewLabel();
    w.Offset(backgrounds);
    w.Offset(views);
    w.Offset(instances);
    w.Offset(tiles);
    if (version >= 6)
    {
        w.Bool(r.physicsWorld);
        for (uint32_t unread : {0u, 0u, 1024u, 768u})
            w.U32(unread);
        w.F32(r.gravityX);
        w.F32(r.gravityY);
        w.F32(r.pixelsToMetres);
    }
    bool withLayers = r.roomFormatVersion >= 2;
    // The same test decides the offset here and the list below; an offset without its list would
    // make Finish throw.
    if (withLayers) w.Offset(layers);
    w.Place(backgrounds);
    WriteList(w, r.backgrounds, [&](const RoomBackground& b) { WriteBackground(w, b); });
    w.Place(views);
    WriteList(w, r.views,
              [&](const RoomView& v)
              {
                  w.Bool(v.enabled);
                  for (int32_t value : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport,
                                        v.hport, v.hborder, v.vborder, v.hspeed, v.vspeed, v.object})
                      w.I32(value);
              });
    w.Place(instances);
    WriteList(w, r.instances,
              [&](const RoomInstance& i)
              {
                  for (int32_t value : {i.x, i.y, i.object, i.id, i.creationCode})
                      w.I32(value);
                  w.F32(i.xscale);
                  w.F32(i.yscale);
                  w.U32(i.colour);
                  w.F32(i.angle);
              });
    w.Place(tiles);
    WriteList(w, r.tiles, [&](const RoomTile& t) { WriteTile(w, t); });
    if (withLayers)
    {
        w.Place(layers);
        WriteList(w, r.layers, [&](const RoomLayer& l) { WriteLayer(w, l); });
    }
}

void WriteTimeLine(ContainerWriter& w, const TimeLine& t)
{
    w.String(t.name);
    w.U32(static_cast<uint32_t>(t.moments.size()));
    std::vector<Label> lists;
    // A table of time and offset pairs comes first and the action lists after it, in the same
    // order, so lists[i] belongs to moment i.
    for (const TimeLineMoment& moment : t.moments)
    {
        w.I32(moment.time);
        lists.push_back(w.NewLabel());
        w.Offset(lists.back());
    }
    for (size_t i = 0; i < t.moments.size(); ++i)
    {
        w.Place(lists[i]);
        WriteActionList(w, t.moments[i].codeIndex);
    }
}

void WritePath(ContainerWriter& w, const Path& p)
{
    w.String(p.name);
    w.U32(p.kind);
    w.Bool(p.closed);
    w.U32(p.precision);
    w.U32(static_cast<uint32_t>(p.points.size()));
    for (const PathPoint& point : p.points)
    {
        w.F32(point.x);
        w.F32(point.y);
        w.F32(point.speed);
    }
}

void WriteSprite(ContainerWriter& w, const Sprite& s)
{
    w.String(s.name);
    // The box is written left, right, bottom, top; a swap would still compile, as the six values
    // are plain integers.
    for (int32_t word : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop})
        w.I32(word);
    for (bool flag : {s.transparent, s.smooth, s.preload})
        w.Bool(flag);
    w.I32(s.bboxMode);
    w.Bool(s.precise);
    w.I32(s.xOrigin);
    w.I32(s.yOrigin);
    // 0xFFFFFFFF stands where an ordinary sprite has its frame count. Such a sprite ends after its
    // raw data, whose length is not written, and its frames and masks are left out.
    if (s.specialKind)
    {
        for (uint32_t word : {0xFFFFFFFFu, 0u, *s.specialKind, 0u})
            w.U32(word);
        w.Bytes(s.specialData.data(), s.specialData.size());
        return;
    }
    w.U32(static_cast<uint32_t>(s.frames.size()));
    for (int32_t frame : s.frames)
    {
        // A negative frame keeps its place in the list as a zero offset, so later frames keep
        // their indices.
        if (frame < 0)
            w.U32(0);
        else
            w.Offset(TexturePageEntryLabel(w, static_cast<size_t>(frame)));
    }
    w.U32(static_cast<uint32_t>(s.masks.size()));
    // Rounds up to whole bytes: a width of 10 gives 17 / 8 = 2 bytes a row.
    const size_t rowBytes = (static_cast<size_t>(s.width) + 7) / 8;
    for (const std::vector<uint8_t>& mask : s.masks)
        for (int32_t y = 0; y < s.height; ++y)
        {
            // Masks come in with one byte per pixel and go out with one bit, leftmost pixel in the
            // top bit and unused bits 0. In a row of 10, x = 9 sets 0x40 in byte 1. A mask with
            // fewer than width * height bytes makes at() throw std::out_of_range.
            std::vector<uint8_t> row(rowBytes, 0);
            for (int32_t x = 0; x < s.width; ++x)
                if (mask.at(static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)) !=
                    0)
                    row[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
            w.Bytes(row.data(), row.size());
        }
}

void WriteSound(ContainerWriter& w, const Sound& s)
{
    w.String(s.name);
    w.I32(s.kind);
    // An empty type or file name is written as 0, no text, and not as a reference to an empty
    // text.
    w.OptionalString(s.type.empty() ? std::nullopt : std::optional(s.type));
    w.OptionalString(s.fileName.empty() ? std::nullopt : std::optional(s.fileName));
    w.U32(s.effects);
    w.F32(s.volume);
    w.F32(s.pan);
    w.I32(s.group);
    w.I32(s.audioIndex);
}

void WriteAudioEntry(ContainerWriter& w, const AudioEntry& entry)
{
    w.U32(static_cast<uint32_t>(entry.size()));
    w.Bytes(entry.data(), entry.size());
}

void WriteTexturePageEntries(ContainerWriter& w, const Game& game)
{
    const auto& entries = game.texturePageEntries;
    w.ResourceList(
        entries.size(), [&](size_t i) { return Present(entries, i); },
        [&](size_t i)
        {
            // Places the label that sprites, fonts and backgrounds refer to by index. An absent
            // entry's label is not placed, so a reference to one makes Finish throw.
            w.Place(TexturePageEntryLabel(w, i));
            const TexturePageEntry& e = *entries[i];
            // Eleven 16-bit values make 22 bytes, so two bytes of padding come before the next
            // record.
            for (uint16_t value : {e.sourceX, e.sourceY, e.sourceWidth, e.sourceHeight, e.targetX, e.targetY,
                                   e.targetWidth, e.targetHeight, e.fullWidth, e.fullHeight, e.page})
                w.U16(value);
        });
}

void WriteTextures(ContainerWriter& w, const Game& game)
{
    const auto& textures = game.textures;
    // Elements of absent textures stay 0, which is also a valid label number, so the second loop
    // must skip them.
    std::vector<Label> images(textures.size());
    w.ResourceList(
        textures.size(), [&](size_t i) { return Present(textures, i); },
        [&](size_t i)
        {
            images[i] = w.NewLabel();
            w.U32(textures[i]->flags);
            w.Offset(images[i]);
        });
    for (size_t i = 0; i < textures.size(); ++i)
    {
        if (!textures[i]) continue;
        w.Align();
        w.Place(images[i]);
        w.Bytes(textures[i]->image.data(), textures[i]->image.size());
    }
    w.Align();
}

// From format version 15 on, bytecode stands apart from the code records, and the variable and
// function chunks carry extra counts and fields. The three writers must agree on this one test.
bool Modern(const Game& game)
{
    return game.header.formatVersion >= 15;
}

// Labels of the bytecode start of every code entry; shared by the VARI and FUNC writers.
Label BytecodeLabel(ContainerWriter& w, int32_t entry)
{
    return w.NamedLabel("CODE/bytecode/" + std::to_string(entry));
}

// A place is an entry's bytecode start plus a byte offset: bytecode placed at 1000 with offset 8
// gives 1008. A negative entry writes 0, and an entry that is absent makes Finish throw, as its
// label is never placed.
void WriteCodePlace(ContainerWriter& w, const CodePlace& place)
{
    if (place.entry < 0)
        w.U32(0);
    else
        w.Offset(BytecodeLabel(w, place.entry), place.offset);
}

void WriteCode(ContainerWriter& w, const Game& game)
{
    const auto& entries = game.code.entries;
    bool modern = Modern(game);
    w.ResourceList(
        entries.size(), [&](size_t i) { return Present(entries, i); },
        [&](size_t i)
        {
            const CodeEntry& e = *entries[i];
            Label bytecode = BytecodeLabel(w, static_cast<int32_t>(i));
            w.String(e.name);
            w.U32(static_cast<uint32_t>(e.bytecode.size()));
            if (modern)
            {
                w.U16(e.localsCount);
                w.U16(e.argumentCount);
                // Counted from this word itself: with the word at 100 and the bytecode at 400 it
                // holds 300.
                w.RelativeOffset(bytecode);
                w.U32(0);
            }
            else
            {
                // The older layout keeps the bytecode in the record, right after its length, so
                // the label is placed at once.
                w.Place(bytecode);
                w.Bytes(e.bytecode.data(), e.bytecode.size());
            }
        });
    if (!modern) return;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (!entries[i]) continue;
        w.Align();
        w.Place(BytecodeLabel(w, static_cast<int32_t>(i)));
        w.Bytes(entries[i]->bytecode.data(), entries[i]->bytecode.size());
    }
    w.Align();
}

void WriteVariables(ContainerWriter& w, const Game& game)
{
    const Code& code = game.code;
    bool modern = Modern(game);
    // The number of records is not written in either layout. A record is 20 bytes here with the
    // two extra fields, 12 without them.
    if (modern)
    {
        w.U32(code.globalCount);
        w.U32(code.instanceCount);
        w.U32(code.localCount);
    }
    for (const VariableRecord& v : code.variables)
    {
        w.String(v.name);
        if (modern)
        {
            w.I32(v.instanceType);
            w.I32(v.variableKind);
        }
        w.I32(v.occurrences);
        WriteCodePlace(w, v.first);
    }
}

void WriteFunctions(ContainerWriter& w, const Game& game)
{
    const Code& code = game.code;
    bool modern = Modern(game);
    if (modern) w.U32(static_cast<uint32_t>(code.functions.size()));
    for (const FunctionRecord& f : code.functions)
    {
        w.String(f.name);
        w.I32(f.occurrences);
        WriteCodePlace(w, f.first);
    }
    if (!modern) return;
    w.U32(static_cast<uint32_t>(code.locals.size()));
    for (const LocalNames& locals : code.locals)
    {
        w.U32(static_cast<uint32_t>(locals.names.size()));
        w.String(locals.codeName);
        for (size_t k = 0; k < locals.names.size(); ++k)
        {
            w.U32(static_cast<uint32_t>(k));
            w.String(locals.names[k]);
        }
    }
}

template <class T, class F>
void WriteResources(ContainerWriter& w, const std::vector<std::optional<T>>& list, F writeRecord)
{
    w.ResourceList(
        list.size(), [&](size_t i) { return Present(list, i); }, [&](size_t i) { writeRecord(*list[i]); });
}

} // namespace

const std::vector<std::string>& StoredChunkOrder()
{
    // STRG stands after the chunks whose built-in writers use texts, since a new text after it
    // throws; TXTR and AUDO use none.
    static const std::vector<std::string> order = {
        "GEN8", "OPTN", "EXTN", "SOND", "AGRP", "SPRT", "BGND", "PATH", "SCPT", "SHDR", "FONT",
        "TMLN", "OBJT", "ROOM", "DAFL", "TPAG", "CODE", "VARI", "FUNC", "STRG", "TXTR", "AUDO"};
    return order;
}

Label TexturePageEntryLabel(ContainerWriter& writer, size_t index)
{
    return writer.NamedLabel("TPAG/" + std::to_string(index));
}

// Returns false for a tag without a built-in writer. A known tag returns true even when it writes
// nothing, as with an empty sprite list, which leaves the chunk without so much as a count.
bool WriteBuiltInChunk(ContainerWriter& w, const Game& game, const std::string& tag)
{
    int version = game.header.formatVersion;
    if (tag == "GEN8")
        WriteHeader(w, game);
    else if (tag == "OPTN")
        WriteOptions(w, game);
    else if (tag == "SCPT")
        WriteScripts(w, game);
    else if (tag == "OBJT")
        WriteResources(w, game.objects, [&](const Object& o) { WriteObject(w, o, version); });
    else if (tag == "ROOM")
        WriteResources(w, game.rooms, [&](const Room& r) { WriteRoom(w, r, version); });
    else if (tag == "TMLN")
        WriteResources(w, game.timelines, [&](const TimeLine& t) { WriteTimeLine(w, t); });
    else if (tag == "PATH")
        WriteResources(w, game.paths, [&](const Path& p) { WritePath(w, p); });
    else if (tag == "SPRT")
    {
        if (!game.sprites.empty())
            WriteResources(w, game.sprites, [&](const Sprite& s) { WriteSprite(w, s); });
    }
    else if (tag == "SOND")
    {
        // A game without sounds keeps both sound chunks empty.
        if (!game.sounds.empty()) WriteResources(w, game.sounds, [&](const Sound& s) { WriteSound(w, s); });
    }
    else if (tag == "AUDO")
    {
        if (!game.audio.empty())
            WriteResources(w, game.audio, [&](const AudioEntry& e) { WriteAudioEntry(w, e); });
    }
    else if (tag == "AGRP")
    {
        if (!game.audioGroups.empty())
            WriteResources(w, game.audioGroups, [&](const AudioGroupName& name) { w.String(name); });
    }
    else if (tag == "TPAG")
        WriteTexturePageEntries(w, game);
    else if (tag == "TXTR")
        WriteTextures(w, game);
    else if (tag == "CODE")
    {
        if (!game.code.Empty()) WriteCode(w, game);
    }
    else if (tag == "VARI")
    {
        if (!game.code.Empty()) WriteVariables(w, game);
    }
    else if (tag == "FUNC")
    {
        if (!game.code.Empty()) WriteFunctions(w, game);
    }
    else
        return false;
    return true;
}

// Makes a container holding a single AUDO chunk. No text is used, so Finish adds no string table.
std::vector<uint8_t> PackAudioGroupFile(const std::vector<std::optional<AudioEntry>>& audio)
{
    ContainerWriter w;
    w.BeginChunk("AUDO");
    WriteResources(w, audio, [&](const AudioEntry& e) { WriteAudioEntry(w, e); });
    w.EndChunk();
    return w.Finish();
}

// Writes the chunks in the order the game gives, each from its custom writer if there is one and
// otherwise from the built-in one, then lets Finish patch the references between them.
std::vector<uint8_t> PackGame(const Game& game)
{
    ContainerWriter w;
    for (const std::string& tag : game.chunkOrder)
    {
        // The header's tag may name an older header kind.
        std::string written = tag == "GEN8" ? game.header.tag : tag;
        // StringTableChunk opens and closes its own chunk, and chunks may not nest, so it must run
        // before BeginChunk. If the order has no STRG, Finish lays the table out at the end.
        if (tag == "STRG" && !game.customChunks.count(tag))
        {
            w.StringTableChunk();
            continue;
        }
        w.BeginChunk(written);
        // Looked up by the listed tag, not the written one, so a custom header writer is
        // registered under GEN8. A tag with neither writer leaves an empty chunk, as the false
        // from WriteBuiltInChunk is not looked at.
        auto custom = game.customChunks.find(tag);
        if (custom != game.customChunks.end())
            custom->second(w);
        else
            WriteBuiltInChunk(w, game, tag);
        w.EndChunk();
    }
    return w.Finish();
}

} // namespace pack
