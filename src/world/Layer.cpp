/*
 * Holds one process-wide list of run layers in ascending depth and records on each instance which
 * layer it is on. Layer_BuildFromRoom turns the room's records into layers, claiming the instances
 * they list, then sweeps the instance hash for those still without a place. An instance's onLayer
 * and layerId have to match the element that names it, so adding and removing change both sides.
 * Building only adds to the list, so Layer_FreeAll has to empty it before another room is built.
 */
#include "world/Layer.h"

#include "world/Instance.h"

namespace
{

// Inserting a layer can move the others in memory, so a pointer from LayerWithId holds only until
// the next InsertByDepth.
std::vector<CLayer>& RunLayers()
{
    static std::vector<CLayer> layers;
    return layers;
}

CLayer* LayerWithId(int32_t id)
{
    for (CLayer& layer : RunLayers())
        if (layer.id == id) return &layer;
    return nullptr;
}

// Removes the instance's element from the layer; false when it holds none.
bool RemoveInstanceElement(CLayer& layer, const CInstance* instance)
{
    auto& elements = layer.elements;
    for (auto it = elements.begin(); it != elements.end(); ++it)
        if (it->kind == LAYER_INSTANCES && it->instance == instance)
        {
            elements.erase(it);
            return true;
        }
    return false;
}

void AppendInstance(CLayer& layer, CInstance* instance)
{
    RunLayerElement element;
    element.kind = LAYER_INSTANCES;
    element.instanceId = instance->id;
    element.instance = instance;
    layer.elements.push_back(std::move(element));
    instance->layerId = layer.id;
    instance->onLayer = true;
}

// An instance listed by a layer moves there from wherever it was.
void PlaceListedInstance(CLayer& building, int32_t id)
{
    // The layer under construction is not in the list yet, so it is searched on its own first.
    // That also covers an id listed twice in one record: the earlier element goes and the later
    // one stays.
    CInstance* instance = Instance_FindById(id);
    if (instance == nullptr) return;
    if (instance->onLayer && !RemoveInstanceElement(building, instance))
        for (CLayer& layer : RunLayers())
            if (RemoveInstanceElement(layer, instance)) break;
    AppendInstance(building, instance);
}

CLayer BuildLayer(const RoomLayerRecord& record)
{
    CLayer layer;
    layer.id = record.id;
    layer.depth = record.depth;
    for (const RoomLayerElement& stored : record.elements)
    {
        if (stored.kind == LAYER_INSTANCES)
        {
            PlaceListedInstance(layer, stored.instanceId);
            continue;
        }
        RunLayerElement element;
        element.kind = stored.kind;
        // The element points into the room's record and copies nothing, so the record has to
        // outlive the layer.
        if (stored.kind == LAYER_BACKGROUND) element.background = &stored.background;
        if (stored.kind == LAYER_TILES)
            for (const RoomTileRecord& tile : stored.tiles)
                element.tiles.push_back(Tile_FromRecord(tile));
        layer.elements.push_back(std::move(element));
    }
    return layer;
}

// Before the first layer of greater depth: equal depths keep their order.
void InsertByDepth(CLayer layer)
{
    // With depths 0 and 100 present, a new 50 lands between them and a new 100 after both.
    auto& layers = RunLayers();
    auto at = layers.begin();
    while (at != layers.end() && at->depth <= layer.depth)
        ++at;
    layers.insert(at, std::move(layer));
}

} // namespace

void Layer_BuildFromRoom(CRoom* room)
{
    if (room == nullptr) return;
    for (const RoomLayerRecord& record : room->layers)
        if (!record.elements.empty()) InsertByDepth(BuildLayer(record));
    HashIterator<CInstance> walk;
    for (CInstance* instance = HashIterator_First(&g_InstanceHash, &walk); instance != nullptr;
         instance = HashIterator_Step(&walk))
        Layer_AddInstance(instance);
}

void Layer_AddInstance(CInstance* instance)
{
    if (instance == nullptr || instance->onLayer) return;
    auto& layers = RunLayers();
    if (instance->layerId == -1 && !layers.empty()) instance->layerId = layers.front().id;
    if (CLayer* layer = LayerWithId(instance->layerId)) AppendInstance(*layer, instance);
}

void Layer_RemoveInstance(CInstance* instance)
{
    if (instance == nullptr || !instance->onLayer) return;
    CLayer* layer = LayerWithId(instance->layerId);
    // A layer id that no longer resolves still clears the flag, so the instance can be added
    // again.
    if (layer == nullptr || RemoveInstanceElement(*layer, instance)) instance->onLayer = false;
}

void Layer_FreeAll()
{
    // Looked up by id, not through the stored pointer, so an element whose instance is gone is
    // skipped.
    for (CLayer& layer : RunLayers())
        for (const RunLayerElement& element : layer.elements)
            if (element.kind == LAYER_INSTANCES)
                if (CInstance* instance = Instance_FindById(element.instanceId)) instance->onLayer = false;
    RunLayers().clear();
}

const std::vector<CLayer>& Layer_RunLayers()
{
    return RunLayers();
}
