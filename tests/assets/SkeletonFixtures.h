#pragma once
// A small skeleton for the tests: a root with a 20-unit square bounding box
// and a region, an arm bone with a one-triangle-twice mesh and a skinned
// triangle, the 2 s "walk" turning the arm 120 degrees and the 1 s "idle".

#include <memory>
#include <string>
#include <vector>

#include "assets/SkeletonSprite.h"
#include "assets/Sprite.h"
#include "assets/skeleton/Scramble.h"
#include "tests/assets/ImageFixtures.h"

namespace skeletontest
{

inline const char* kAtlas = "page.png\nsize: 4,4\nbody\n  xy: 0, 0\n  size: 4, 4\n";

inline const char* kJson = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 5, "x": 1, "y": 2}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "hit", "bone": "root", "attachment": "hit"},
            {"name": "cape", "bone": "arm", "attachment": "cape"},
            {"name": "flesh", "bone": "arm", "attachment": "flesh"},
            {"name": "empty", "bone": "arm"}],
  "skins": {"default": {
    "body": {"body": {"width": 4, "height": 4}},
    "hit": {"hit": {"type": "boundingbox", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}},
    "cape": {"cape": {"type": "mesh", "path": "body", "uvs": [0, 0, 1, 0, 0, 1],
                      "triangles": [0, 1, 2, 2, 1, 0], "vertices": [0, 0, 4, 0, 0, 4]}},
    "flesh": {"flesh": {"type": "skinnedmesh", "path": "body", "uvs": [0, 0, 1, 0, 0, 1],
                        "triangles": [0, 1, 2],
                        "vertices": [1, 0, 0, 0, 1, 2, 0, 4, 0, 0.5, 1, 4, 0, 0.5, 1, 1, 0, 4, 1]}}},
    "red": {"body": {"body": {"width": 8, "height": 8}}}},
  "animations": {
    "walk": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 120}]}}},
    "idle": {"slots": {"body": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ff0000ff"}]}}}}
})";

inline std::vector<uint8_t> PageImage()
{
    return fixtures::EncodePng(4, 4, 6 /* RGBA */, 8, fixtures::Bytes(4 * 4 * 4, 0xFF));
}

// Holds the stored (scrambled) texts that a record points into.
struct StoredSkeleton
{
    StoredSkeleton(const std::string& jsonText = kJson, const std::string& atlasText = kAtlas)
        : json(jsonText.begin(), jsonText.end()), atlas(atlasText.begin(), atlasText.end()),
          image(PageImage())
    {
        skel::Text_Scramble(json.data(), json.size());
        skel::Text_Scramble(atlas.data(), atlas.size());
    }
    SkeletonRecord Record() const { return SkeletonRecord{json, atlas, image, 4, 4}; }
    std::vector<uint8_t> json, atlas, image;
};

// A kind-2 sprite of the list holding the skeleton; answers its index.
inline int32_t AddSkeletonSprite(const std::string& json = kJson)
{
    const StoredSkeleton stored(json);
    auto* sprite = new CSprite();
    sprite->kind = SPRITE_KIND_SKELETON;
    sprite->frameCount = kSkeletonFrameCount;
    sprite->skeletonSprite = std::make_unique<CSkeletonSprite>(stored.Record());
    return Sprite_Add(sprite);
}

} // namespace skeletontest
