// Run layers built from a room's layer records: depth order with equal
// depths in record order, instances listed by layers and those without a
// layer, and everything handed back at room end.

#include "world/Layer.h"

#include <gtest/gtest.h>

#include "tests/world/WorldTestSupport.h"

namespace
{

class LayerTest : public worldtest::WorldTest
{
  protected:
    void TearDown() override
    {
        Layer_FreeAll();
        WorldTest::TearDown();
    }

    RoomLayerRecord& AddLayer(int32_t id, int32_t depth, int32_t kind)
    {
        room->layers.push_back(RoomLayerRecord{id, kind, depth, {}});
        return room->layers.back();
    }
    static void List(RoomLayerRecord& layer, int32_t instanceId)
    {
        RoomLayerElement element;
        element.kind = LAYER_INSTANCES;
        element.instanceId = instanceId;
        layer.elements.push_back(element);
    }
    static std::vector<int32_t> Ids()
    {
        std::vector<int32_t> ids;
        for (const CLayer& layer : Layer_RunLayers())
            ids.push_back(layer.id);
        return ids;
    }
    static size_t InstancesOn(const CLayer& layer)
    {
        size_t count = 0;
        for (const RunLayerElement& element : layer.elements)
            count += element.kind == LAYER_INSTANCES ? 1 : 0;
        return count;
    }
};

TEST_F(LayerTest, RoomsWithLayerRecordsBuildRunLayersInDepthOrder)
{
    MakeObject(0);
    CInstance* listedTwice = Create(0);
    CInstance* unlisted = Create(0);
    List(AddLayer(1, 200, LAYER_INSTANCES), listedTwice->id);
    AddLayer(2, 50, LAYER_INSTANCES); // no elements: no run layer
    List(AddLayer(3, 100, LAYER_INSTANCES), listedTwice->id);
    RoomLayerRecord& tiles = AddLayer(4, 100, LAYER_TILES);
    tiles.elements.push_back(
        RoomLayerElement{LAYER_TILES, {}, -1, {RoomTileRecord{.id = 7, .colour = 0x80FFFFFF}}});

    Layer_BuildFromRoom(room);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{3, 4, 1}));
    // Listed by two layers: the later one keeps it; not listed: the first layer.
    EXPECT_EQ(listedTwice->layerId, 3);
    EXPECT_EQ(unlisted->layerId, 3);
    EXPECT_EQ(InstancesOn(Layer_RunLayers()[0]), 2u);
    EXPECT_EQ(InstancesOn(Layer_RunLayers()[2]), 0u);
    const CTile& tile = Layer_RunLayers()[1].elements[0].tiles[0];
    EXPECT_EQ(tile.id, 7);
    EXPECT_NEAR(tile.alpha, 128 / 255.0, 1e-6);

    // One made later without a layer joins the first; one removed leaves.
    CInstance* later = Create(0);
    EXPECT_EQ(later->layerId, 3);
    EXPECT_TRUE(later->onLayer);
    Layer_RemoveInstance(later);
    EXPECT_FALSE(later->onLayer);
    EXPECT_EQ(InstancesOn(Layer_RunLayers()[0]), 2u);

    Layer_FreeAll();
    EXPECT_TRUE(Layer_RunLayers().empty());
    EXPECT_FALSE(listedTwice->onLayer);
    EXPECT_FALSE(unlisted->onLayer);
}

TEST_F(LayerTest, WithoutLayersAnInstanceStaysOffAnyLayer)
{
    MakeObject(0);
    Layer_BuildFromRoom(room);
    CInstance* instance = Create(0);
    instance->layerId = 5;
    instance->onLayer = false;
    Layer_AddInstance(instance);
    EXPECT_FALSE(instance->onLayer);
    EXPECT_EQ(instance->layerId, 5);
}

} // namespace
