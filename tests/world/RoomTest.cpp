// The room record: defaults, the ROOM reader field by field, damaged chunks,
// the run-time copy and the layout copy between definitions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Background.h"
#include "core/ChunkData.h"
#include "core/Code.h"
#include "core/GameHeader.h"
#include "tests/world/WorldTestSupport.h"
#include "tools/pack/GameData.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RoomList.h"

namespace
{

// Fixture that packs room descriptions, reads them back through the ROOM reader and compares the
// resulting definitions, or rooms assigned from them, with what was packed.
class RoomTest : public worldtest::WorldTest
{
  protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        g_GameHeader.formatVersion = 15;
        Background_Init();
        Room_Init();
    }
    void TearDown() override
    {
        Room_Free();
        // Starts the background list afresh, so that a background added by one test does not shift
        // the indices in the next. The reader test counts on its first added background being
        // index 0.
        Background_Init();
        WorldTest::TearDown();
    }
    // Packs the rooms and reads the ROOM chunk.
    bool Load(const std::vector<pack::Room>& rooms, size_t keep = 0)
    {
        pack::Game game;
        for (const pack::Room& r : rooms)
            game.rooms.emplace_back(r);
        bytes = pack::PackGame(game);
        auto span = pack::FindChunk(bytes, "ROOM");
        EXPECT_TRUE(span.has_value());
        // A nonzero keep offers only that many leading bytes of the container, as if the rest had
        // been cut off; 0 offers all of it.
        size_t size = keep != 0 ? keep : bytes.size();
        // The chunk's size is cut down as well, so that it ends no later than the shortened
        // container. The subtraction is unsigned, so keep must not be smaller than the chunk's
        // offset.
        auto data =
            ChunkData_Make(bytes.data(), size, span->offset, std::min(span->size, size - span->offset));
        // False covers both a chunk that could not be made and a room list that the reader
        // refused.
        return data && Room_Load(*data);
    }
    std::vector<uint8_t> bytes;
};

TEST_F(RoomTest, NewRoomHasTheDefaults)
{
    CRoom fresh;
    EXPECT_EQ(fresh.width, 640);
    EXPECT_EQ(fresh.height, 480);
    EXPECT_EQ(fresh.speed, 30);
    EXPECT_EQ(fresh.colour, 0xC0C0C0u);
    EXPECT_TRUE(fresh.showColour);
    EXPECT_EQ(fresh.lastTileIndex, -1);
    for (const CView& view : fresh.views)
    {
        EXPECT_EQ(view.wview, 640.0f);
        EXPECT_EQ(view.hport, 480);
        EXPECT_EQ(view.hborder, 32);
        EXPECT_EQ(view.vspeed, -1);
        EXPECT_EQ(view.object, -1);
        EXPECT_EQ(view.surfaceId, -1);
    }
    EXPECT_EQ(fresh.backgrounds[7].background, -1);
    EXPECT_TRUE(fresh.backgrounds[7].htiled);
    fresh.views[2].surfaceId = 4;
    fresh.views[2].xview = 50;
    // Clear puts the view's position back to its default but must leave the surface id, so both
    // are changed first to tell the two apart.
    fresh.Clear();
    EXPECT_EQ(fresh.views[2].surfaceId, 4); // surfaces outlive Clear
    EXPECT_EQ(fresh.views[2].xview, 0.0f);
}

TEST_F(RoomTest, ReaderTakesEveryFieldOfTheRecord)
{
    Background_Data(Background_AddEmpty())->width = 100; // height 0: that scale stays 1
    pack::Room r;
    r.name = "Flight";
    r.caption = "Above";
    r.width = 800;
    r.height = 600;
    r.speed = 60;
    r.persistent = true;
    r.colour = 0x123456;
    r.creationCode = 2;
    r.physicsWorld = true;
    r.gravityX = 9.8f;
    r.gravityY = -0.5f;
    r.pixelsToMetres = 0.1f;
    r.backgrounds.resize(9);
    r.backgrounds[0] = {.visible = true, .background = 0, .x = 3, .hspeed = 2, .stretch = true};
    r.backgrounds[7].x = 5;
    r.backgrounds[8].x = 9; // a ninth entry is ignored
    // The empty first entry pushes the filled one to index 1, which shows that views keep their
    // places and are not gathered at the front.
    r.views = {{}, {.enabled = true, .xview = 10, .wview = 320, .xport = 5, .hborder = 7, .object = 100003}};
    // The first record refers to object 0 and can become an instance; the second has object -1 and
    // serves to check the code entry, and later that no instance is made from it.
    r.instances = {{.x = 4, .y = 5, .object = 0, .id = 100001, .creationCode = -1, .colour = 0x80FF0000},
                   {.object = -1, .id = 100002, .creationCode = 3}};
    r.tiles = {{.x = 1, .depth = 1000, .id = 10000005, .colour = 0x40000080}};
    ASSERT_TRUE(Load({r}));

    CRoom* room0 = Room_Data(0);
    ASSERT_NE(room0, nullptr);
    EXPECT_EQ(room0->name, "Flight");
    EXPECT_EQ(room0->caption, "Above");
    EXPECT_EQ(room0->width, 800);
    EXPECT_EQ(room0->speed, 60);
    EXPECT_TRUE(room0->persistent);
    EXPECT_EQ(room0->colour, 0x123456u);
    ASSERT_NE(room0->creationCode, nullptr);
    EXPECT_EQ(room0->creationCode->index, 2);
    EXPECT_EQ(room0->creationCodeText, std::string());
    EXPECT_TRUE(room0->physicsWorldOn);
    // The fractional gravity loses its fraction towards zero: 9.8 becomes 9 and -0.5 becomes 0.
    // The metre scale below keeps its fraction.
    EXPECT_EQ(room0->gravityX, 9);
    EXPECT_EQ(room0->gravityY, 0);
    EXPECT_FLOAT_EQ(room0->pixelsToMetres, 0.1f);
    EXPECT_TRUE(room0->backgrounds[0].visible);
    EXPECT_EQ(room0->backgrounds[0].x, 3.0f);
    EXPECT_EQ(room0->backgrounds[0].hspeed, 2.0f);
    // Stretching divides the room's size by the background's: 800 / 100 gives 8. The background's
    // height is 0, so the vertical scale stays at 1 and nothing is divided by zero.
    EXPECT_EQ(room0->backgrounds[0].xscale, 8.0f);
    EXPECT_EQ(room0->backgrounds[0].yscale, 1.0f);
    EXPECT_EQ(room0->backgrounds[7].x, 5.0f);
    EXPECT_TRUE(room0->views[1].enabled);
    EXPECT_EQ(room0->views[1].xview, 10.0f);
    EXPECT_EQ(room0->views[1].wview, 320.0f);
    EXPECT_EQ(room0->views[1].xport, 5);
    EXPECT_EQ(room0->views[1].hborder, 7);
    EXPECT_EQ(room0->views[1].object, 100003);

    // Each placed instance has its own code-list entry; -1 gives one without code.
    ASSERT_EQ(room0->DefinitionInstances().size(), 2u);
    const RoomInstanceRecord& placed = room0->DefinitionInstances()[0];
    EXPECT_EQ(Code_GetByIndex(placed.codeIndex), nullptr);
    ASSERT_NE(Code_GetByIndex(room0->DefinitionInstances()[1].codeIndex), nullptr);
    EXPECT_EQ(Code_GetByIndex(room0->DefinitionInstances()[1].codeIndex)->index, 3);
    ASSERT_EQ(room0->DefinitionTiles().size(), 1u);

    room0->ScrollBackgrounds();
    room0->ScrollBackgrounds();
    // The background starts at 3 and moves by its speed of 2 in each of the two calls: 3 + 2 + 2 =
    // 7.
    EXPECT_EQ(room0->backgrounds[0].x, 7.0f); // no wrapping

    // The object has to exist before the room is assigned, since the placed instance is created
    // from it.
    MakeObject(0);
    CRoom copy;
    copy.Assign(room0, true);
    // Only one of the two placed records turns into an instance; the one with object -1 leaves no
    // id behind.
    EXPECT_EQ(copy.createdIds, std::vector<int32_t>{100001});
    ASSERT_EQ(copy.active.count, 1);
    CInstance* instance = copy.active.head;
    EXPECT_EQ(instance->x, 4.0f);
    // The packed colour 0x80FF0000 is split: the low 24 bits, 0xFF0000, become the blend, and the
    // top byte, 0x80 or 128, becomes the alpha as 128 / 255.
    EXPECT_EQ(instance->image_blend, 0xFF0000);
    EXPECT_NEAR(instance->image_alpha, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(Instance_FindById(100001), instance);
    ASSERT_EQ(copy.tiles.size(), 1u);
    EXPECT_EQ(copy.tiles[0].id, 10000005); // stored ids are kept
    EXPECT_EQ(copy.tiles[0].depth, 1000.0f);
    // Tiles split their colour the same way: 0x40000080 gives blend 0x80 and alpha 64 / 255.
    EXPECT_EQ(copy.tiles[0].blend, 0x80);
    EXPECT_NEAR(copy.tiles[0].alpha, 64.0f / 255.0f, 1e-6);
    EXPECT_EQ(copy.creationCode, room0->creationCode); // shared, not copied
    // The assigned room points at the same record as its definition, so a change made through one
    // is seen by the other. AssignDefinition differs here and gives the target its own record.
    EXPECT_EQ(copy.record, room0->record);
}

TEST_F(RoomTest, FlagsWord)
{
    struct Case
    {
        // The rows are picked so that any two of the three flags differ in at least one row. A
        // reader that swapped two bits would therefore fail.
        bool views, clearWindow, clearDisplay;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    for (const Case& c : cases)
    {
        pack::Room r;
        r.viewsEnabled = c.views;
        r.clearWindowWithColour = c.clearWindow;
        r.clearDisplayBuffer = c.clearDisplay;
        ASSERT_TRUE(Load({r}));
        EXPECT_EQ(Room_Data(0)->viewsEnabled, c.views);
        EXPECT_EQ(Room_Data(0)->clearWindowWithColour, c.clearWindow);
        EXPECT_EQ(Room_Data(0)->clearDisplayBuffer, c.clearDisplay);
    }
}

TEST_F(RoomTest, LayersOfRoomFormatTwo)
{
    pack::Room r;
    r.roomFormatVersion = 2;
    // One layer of each of three kinds. The packed depths 0, 1 and -1 are expected back as 100,
    // 200 and 0, which is 100 * depth + 100.
    r.layers = {{.id = 7,
                 .kind = 1,
                 .depth = 0,
                 .background = {.visible = true, .background = 3},
                 .colour = 0x7F00FF00},
                {.id = 8, .kind = 2, .depth = 1, .instanceIds = {100001, 100002}},
                {.id = 9, .kind = 3, .depth = -1, .tiles = {{.id = 10000001}}}};
    ASSERT_TRUE(Load({r}));
    const std::vector<RoomLayerRecord>& layers = Room_Data(0)->layers;
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].depth, 100);
    ASSERT_EQ(layers[0].elements.size(), 1u);
    EXPECT_EQ(layers[0].elements[0].background.background, 3);
    // The layer's colour ends up on its background element: 0x7F00FF00 gives blend 0x00FF00 and
    // alpha 127 / 255.
    EXPECT_EQ(layers[0].elements[0].background.blend, 0x00FF00u);
    EXPECT_NEAR(layers[0].elements[0].background.alpha, 127.0f / 255.0f, 1e-6);
    EXPECT_EQ(layers[1].depth, 200);
    // An instance layer has one element for each instance id, in the packed order, whereas the
    // tile layer below puts its tiles inside a single element.
    ASSERT_EQ(layers[1].elements.size(), 2u);
    EXPECT_EQ(layers[1].elements[1].instanceId, 100002);
    EXPECT_EQ(layers[2].depth, 0);
    ASSERT_EQ(layers[2].elements.size(), 1u);
    EXPECT_EQ(layers[2].elements[0].tiles[0].id, 10000001);
    // The answer is the layer's id, 8, and not its index, 1. An instance that no layer lists gives
    // -1.
    EXPECT_EQ(Room_Data(0)->FindLayerOfInstance(100002), 8);
    EXPECT_EQ(Room_Data(0)->FindLayerOfInstance(100003), -1);

    // A layer entry offset of 0 is no entry: the other layers still load.
    auto span = pack::FindChunk(bytes, "ROOM");
    // The second word of the chunk's data is the offset of the first room's record, counted from
    // the start of the container.
    uint32_t record = pack::GetU32At(bytes, span->offset + 4);
    // Word 22 of the record holds the offset of the layer list.
    uint32_t layerList = pack::GetU32At(bytes, record + 22 * 4);
    // The list opens with its count, so the word after it is the offset of the first layer entry.
    // Zeroing it drops layer 7 while the count still says 3.
    pack::PutU32At(bytes, layerList + 4, 0);
    auto data = ChunkData_Make(bytes.data(), bytes.size(), span->offset, span->size);
    ASSERT_TRUE(Room_Load(*data));
    ASSERT_EQ(Room_Data(0)->layers.size(), 2u);
    // The remaining layers close up, so layer 8 moves from index 1 to index 0 and no empty place
    // is left.
    EXPECT_EQ(Room_Data(0)->layers[0].id, 8);
}

TEST_F(RoomTest, DamagedChunksAnswerFalse)
{
    pack::Room r;
    r.name = "Damaged";
    r.backgrounds.resize(2);
    r.views.resize(2);
    r.instances = {{.object = 0, .id = 100001}};
    r.tiles = {{.id = 10000001}};
    ASSERT_TRUE(Load({r}));
    size_t full = bytes.size();
    // Packing the same room again gives the same layout, so this offset and the full size stay
    // usable while Load rebuilds the bytes in every pass of the loop.
    auto span = pack::FindChunk(bytes, "ROOM");
    // Every cut inside the room's record and lists; the string table sits at the end.
    for (size_t keep = span->offset + 8; keep < full; keep += 4)
    {
        SCOPED_TRACE(keep);
        // Either answer is allowed, because a cut may fall behind everything the room needs. What
        // is ruled out is success with a wrong name, and the trace tells at which length it
        // happened.
        bool loaded = Load({r}, keep);
        if (loaded)
        {
            EXPECT_EQ(Room_Data(0)->name, "Damaged");
        }
    }
    // A record offset past the container.
    ASSERT_TRUE(Load({r}));
    // The bytes were just rebuilt whole. Now the first record's offset is set 64 bytes beyond the
    // end of the container, which the reader must refuse.
    pack::PutU32At(bytes, span->offset + 4, static_cast<uint32_t>(full + 64));
    auto data = ChunkData_Make(bytes.data(), bytes.size(), span->offset, span->size);
    EXPECT_FALSE(Room_Load(*data));
}

TEST_F(RoomTest, AssignDefinitionCopiesPlacedInstancesWithoutCreatingThem)
{
    // With object 0 in place the instance could be created, so finding none after AssignDefinition
    // shows that the copy itself holds back.
    MakeObject(0);
    pack::Room source;
    source.name = "Source";
    source.instances = {{.x = 8, .object = 0, .id = 100050}};
    source.tiles = {{.id = 10000009}};
    pack::Room target;
    target.name = "Target";
    ASSERT_TRUE(Load({source, target}));
    CInstance* running = Create(0); // another room is running

    // The copy goes from one definition to another while a third room is running. It must neither
    // make instances nor touch the running room's list.
    Room_Data(1)->AssignDefinition(Room_Data(0));
    CRoom* definition = Room_Data(1);
    EXPECT_EQ(definition->active.count, 0);
    EXPECT_EQ(Instance_FindById(100050), nullptr);
    EXPECT_EQ(room->active.head, running);
    ASSERT_EQ(definition->DefinitionInstances().size(), 1u);
    // The target gets a record of its own, so that later changes to one definition do not show in
    // the other.
    EXPECT_NE(definition->record, Room_Data(0)->record);
    // The layout is copied but the name is not, so the target can still be found under its own
    // name.
    EXPECT_EQ(definition->name, "Target");

    CRoom entered;
    // Only entering the changed room turns the copied placement into a live instance, with the id
    // and position it had in the source.
    entered.Assign(definition, true);
    ASSERT_EQ(entered.active.count, 1);
    EXPECT_EQ(entered.active.head->id, 100050);
    EXPECT_EQ(entered.active.head->x, 8.0f);
    ASSERT_EQ(entered.tiles.size(), 1u);
    EXPECT_EQ(entered.tiles[0].id, 10000009);
}

} // namespace
