/*
 * Turns a checked manifest into the container's description and the list of code units. Scripts,
 * objects and rooms come first, each appending its units to one shared list, and a unit's position
 * there is the code index stored in the resource. Then the art is made: generated frames are drawn
 * in one batch, placeholders one by one, and sprites, backgrounds and fonts all hand their images
 * to one page builder. The pages are built only after the last image is in, and the sounds are
 * added at the end.
 */
#include "tools/contentc/GameBuild.h"

#include "tools/contentc/Art.h"
#include "tools/contentc/Fonts.h"
#include "tools/contentc/GeneratedArt.h"
#include "tools/contentc/Pages.h"
#include "tools/contentc/Sounds.h"
#include "tools/pack/Backgrounds.h"
#include "tools/pack/FontWriter.h"

namespace contentc
{
namespace
{

// A room always carries eight background and eight view records.
constexpr size_t kRoomSlots = 8;

// `drawn` holds the generator's frames, or is empty for placeholder art.
pack::Sprite BuildSprite(const SpriteEntry& entry, std::vector<Image> drawn, PageBuilder& pages)
{
    // An entry without a colour gets one derived from its name.
    const uint32_t colour = entry.colour.value_or(DefaultColour(entry.name));
    // These three mask kinds need per-pixel masks in the container; the others are described by
    // their bounding box alone.
    const bool precise =
        entry.mask == MaskKind::Precise || entry.mask == MaskKind::Disc || entry.mask == MaskKind::Quarter;
    pack::Sprite sprite{.name = entry.name, .width = entry.width, .height = entry.height};
    sprite.precise = precise;
    sprite.bboxMode = entry.mask == MaskKind::Full ? 1 : 0;
    sprite.xOrigin = entry.xorigin;
    sprite.yOrigin = entry.yorigin;
    std::vector<std::vector<uint8_t>> solid;
    const std::string owner = EntryLabel("sprites.json", entry.index, entry.name);
    for (int frame = 0; frame < entry.frames; ++frame)
    {
        // Generated art must bring at least entry.frames images, as each frame is moved out by its
        // number.
        Image image = drawn.empty() ? DrawArt(entry.art, entry.width, entry.height, entry.xorigin,
                                              entry.yorigin, colour, frame, entry.frames)
                                    : std::move(drawn[size_t(frame)]);
        // The mask is taken from the full-size frame, with the origin in the same coordinates,
        // before the page builder receives it for trimming.
        solid.push_back(CollisionMask(entry.mask, image, entry.xorigin, entry.yorigin));
        sprite.frames.push_back(pages.AddTrimmed(image, owner));
    }
    // The edges are inclusive: a full mask on a 32 by 16 sprite gives 0, 0, 31, 15. Otherwise one
    // box is worked out from the masks of all the frames together.
    const Box box = entry.mask == MaskKind::Full ? Box{0, 0, entry.width - 1, entry.height - 1}
                                                 : BoundingBox(solid, entry.width, entry.height);
    sprite.bboxLeft = box.left;
    sprite.bboxTop = box.top;
    sprite.bboxRight = box.right;
    sprite.bboxBottom = box.bottom;
    // Moving the masks empties the local list, so this has to come after the bounding box.
    if (precise) sprite.masks = std::move(solid);
    return sprite;
}

// Events are filed under their kind, in manifest order within it. Each one takes its own code
// unit, even when it shares a routine with others.
pack::Object BuildObject(const ObjectEntry& entry, std::vector<CodeUnit>& units)
{
    pack::Object object{.name = entry.name,
                        .sprite = entry.sprite,
                        .visible = entry.visible,
                        .solid = entry.solid,
                        .depth = entry.depth,
                        .persistent = entry.persistent,
                        .parent = entry.parent,
                        .mask = entry.mask};
    for (const EventEntry& event : entry.events)
    {
        // The size before the push is the index the new unit will get: with 40 units in the list,
        // the event stores 40 and its unit lands at 40. Swapping the two statements would point
        // each event one unit too far.
        object.events[size_t(event.kind)].push_back(pack::ObjectEvent{event.number, int32_t(units.size())});
        units.push_back(CodeUnit{"qbl_Object_" + entry.name + "_" + kEventWords[event.kind] + "_" +
                                     std::to_string(event.number),
                                 false, event.pending, event.shared});
    }
    return object;
}

// nextInstanceId and units are the caller's running state, carried from room to room, so rooms
// have to be built in manifest order for stable ids and code indices.
pack::Room BuildRoom(const RoomEntry& entry, int& nextInstanceId, std::vector<CodeUnit>& units)
{
    pack::Room room{.name = entry.name,
                    .width = entry.width,
                    .height = entry.height,
                    .speed = entry.speed,
                    .persistent = entry.persistent,
                    .colour = entry.colour};
    // A room without creation code adds no unit and keeps the default creationCode.
    if (entry.creation)
    {
        room.creationCode = int32_t(units.size());
        units.push_back(CodeUnit{"qbl_Room_" + entry.name + "_Create", false, entry.creationPending, {}});
    }
    for (const ViewEntry& v : entry.views)
    {
        // One enabled view is enough to turn views on for the whole room.
        room.viewsEnabled = room.viewsEnabled || v.enabled;
        room.views.push_back(pack::RoomView{.enabled = v.enabled,
                                            .xview = v.xview,
                                            .yview = v.yview,
                                            .wview = v.wview,
                                            .hview = v.hview,
                                            .xport = v.xport,
                                            .yport = v.yport,
                                            .wport = v.wport,
                                            .hport = v.hport,
                                            .object = v.object});
    }
    // Missing views are filled up with default records; a ninth view would be cut off. The
    // backgrounds below are treated the same way.
    room.views.resize(kRoomSlots);
    for (const RoomBackgroundEntry& b : entry.backgrounds)
        room.backgrounds.push_back(pack::RoomBackground{.visible = b.visible,
                                                        .foreground = b.foreground,
                                                        .background = b.background,
                                                        .x = b.x,
                                                        .y = b.y,
                                                        .htiled = b.htiled,
                                                        .vtiled = b.vtiled,
                                                        .stretch = b.stretch});
    room.backgrounds.resize(kRoomSlots);
    // Ids are handed out in list order. If the first room holds three instances they get 100001 to
    // 100003, and the next room starts at 100004.
    for (const InstanceEntry& i : entry.instances)
        room.instances.push_back(pack::RoomInstance{.x = i.x,
                                                    .y = i.y,
                                                    .object = i.object,
                                                    .id = nextInstanceId++,
                                                    .xscale = float(i.xscale),
                                                    .yscale = float(i.yscale),
                                                    .angle = float(i.angle)});
    return room;
}

// The frames of every sprite and background that names a generator, drawn
// together so that every family shares the cores and the cache; entries
// without one get no frames.
void DrawAllGenerated(const Manifest& m, const std::filesystem::path& cacheFolder,
                      std::vector<std::vector<Image>>& spriteArt,
                      std::vector<std::vector<Image>>& backgroundArt)
{
    std::vector<ArtRequest> requests;
    std::vector<std::vector<Image>*> targets;
    // Both lists get their full size before addresses are taken below; growing them later would
    // leave the pointers in targets dangling. Entries without a generator stay empty, which the
    // callers read as "draw a placeholder".
    spriteArt.resize(m.sprites.size());
    backgroundArt.resize(m.backgrounds.size());
    for (size_t i = 0; i < m.sprites.size(); ++i)
    {
        if (!m.sprites[i].generator) continue;
        // requests and targets grow in step, so that the same position in both belongs to the same
        // entry.
        requests.push_back(SpriteRequest(m.sprites[i]));
        targets.push_back(&spriteArt[i]);
    }
    for (size_t i = 0; i < m.backgrounds.size(); ++i)
    {
        if (!m.backgrounds[i].generator) continue;
        requests.push_back(BackgroundRequest(m.backgrounds[i]));
        targets.push_back(&backgroundArt[i]);
    }
    std::vector<std::vector<Image>> drawn = DrawGenerated(requests, cacheFolder / "art");
    // Result i goes back to the entry that made request i, so this relies on the results coming in
    // request order.
    for (size_t i = 0; i < drawn.size(); ++i)
        *targets[i] = std::move(drawn[i]);
}

} // namespace

// The order of the steps is part of the result: code indices follow from scripts, then objects,
// then rooms, and moving a loop renumbers the units behind it.
BuiltGame BuildGame(const Manifest& m, const std::filesystem::path& cacheFolder)
{
    BuiltGame built;
    pack::Game& game = built.game;
    game.header.gameName = m.game.name;
    game.header.displayName = m.game.name;
    game.header.projectName = m.game.name;
    game.header.windowWidth = uint32_t(m.game.windowWidth);
    game.header.windowHeight = uint32_t(m.game.windowHeight);
    game.header.steamAppId = uint32_t(m.game.storeAppId);
    for (int room : m.game.roomOrder)
        game.header.roomOrder.push_back(uint32_t(room));
    game.options.newAudio = m.game.openal;

    for (const ScriptEntry& script : m.scripts)
    {
        // As in BuildObject, the index is read before the unit is pushed.
        game.scripts.emplace_back(pack::Script{script.name, int32_t(built.units.size())});
        built.units.push_back(CodeUnit{"qbl_Script_" + script.name, true, script.pending, {}});
    }
    for (const ObjectEntry& object : m.objects)
        game.objects.emplace_back(BuildObject(object, built.units));
    int nextInstanceId = kFirstInstanceId;
    for (const RoomEntry& room : m.rooms)
        game.rooms.emplace_back(BuildRoom(room, nextInstanceId, built.units));
    // After the loop the counter is one past the last id given out: three instances in all leave
    // 100004 here.
    game.header.lastInstanceId = uint32_t(nextInstanceId);

    std::vector<std::vector<Image>> spriteArt, backgroundArt;
    DrawAllGenerated(m, cacheFolder, spriteArt, backgroundArt);
    // Shared by sprites, backgrounds and fonts, which therefore can end up on common pages.
    PageBuilder pages;
    for (size_t i = 0; i < m.sprites.size(); ++i)
        game.sprites.emplace_back(BuildSprite(m.sprites[i], std::move(spriteArt[i]), pages));
    std::vector<std::optional<pack::Background>> backgrounds;
    for (size_t i = 0; i < m.backgrounds.size(); ++i)
    {
        const BackgroundEntry& entry = m.backgrounds[i];
        const std::string owner = EntryLabel("backgrounds.json", entry.index, entry.name);
        // A placeholder is drawn as frame 0 of 1 around the middle of the image, since a
        // background entry has no origin of its own here; from generated art only the first frame
        // is used.
        Image image = backgroundArt[i].empty()
                          ? DrawArt(entry.art, entry.width, entry.height, entry.width / 2, entry.height / 2,
                                    entry.colour.value_or(DefaultColour(entry.name)), 0, 1)
                          : std::move(backgroundArt[i][0]);
        backgrounds.emplace_back(
            pack::Background{.name = entry.name, .pageEntry = pages.Add(std::move(image), owner)});
    }
    std::vector<std::optional<pack::Font>> fonts;
    for (const FontEntry& entry : m.fonts)
    {
        // The rasteriser leaves pageEntry unset; it is filled in below, once the page builder has
        // taken the image, and only then is the font moved into the list.
        RasterisedFont font = RasteriseFont(entry);
        const std::string owner = EntryLabel("fonts.json", entry.index, entry.name);
        font.font.pageEntry = pages.Add(std::move(font.image), owner);
        fonts.emplace_back(std::move(font.font));
    }
    // Has to follow the last Add or AddTrimmed, so that the art of all three kinds is on the
    // pages.
    pages.Build(game);
    game.customChunks["BGND"] = pack::Backgrounds(std::move(backgrounds));
    game.customChunks["FONT"] = pack::FontChunkWriter(std::move(fonts));
    BuildSounds(m.sounds, m.game.openal, game, cacheFolder / "sounds");
    return built;
}

} // namespace contentc
