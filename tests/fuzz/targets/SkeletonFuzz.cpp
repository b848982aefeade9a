// Skeleton texts: the atlas reader, the JSON reader over a fixed atlas, and a
// whole kind-2 payload with its scrambled texts.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "assets/SkeletonSprite.h"
#include "assets/Sprite.h"
#include "assets/skeleton/SkeletonJson.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/assets/SkeletonFixtures.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

std::string_view TextOf(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

bool ReadAtlas(const uint8_t* data, size_t size)
{
    std::string error;
    return skel::Atlas::Create(TextOf(data, size), "", {}, error) != nullptr;
}

bool ReadJson(const uint8_t* data, size_t size)
{
    std::string error;
    const auto atlas = skel::Atlas::Create(skeletontest::kAtlas, "", {}, error);
    return skel::SkeletonJson_Read(TextOf(data, size), *atlas, error) != nullptr;
}

// The input starts with the byte lengths of the JSON and of the atlas (u32
// little-endian each), held to what follows; the rest is the page image.
bool ReadPayload(const uint8_t* data, size_t size)
{
    if (size < 8) return false;
    const auto word = [&](size_t at)
    { return size_t(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | data[at + 3] << 24); };
    const size_t rest = size - 8, jsonLength = std::min(word(0), rest);
    const size_t atlasLength = std::min(word(4), rest - jsonLength);
    const uint8_t* start = data + 8;
    const SkeletonRecord record{{start, jsonLength},
                                {start + jsonLength, atlasLength},
                                {start + jsonLength + atlasLength, rest - jsonLength - atlasLength},
                                4,
                                4};
    return fuzz::Quietly([&] { return CSkeletonSprite(record).IsValid(); });
}

std::vector<Bytes> JsonStart()
{
    return {Bytes(skeletontest::kJson, skeletontest::kJson + std::strlen(skeletontest::kJson))};
}

std::vector<Bytes> AtlasStart()
{
    return {Bytes(skeletontest::kAtlas, skeletontest::kAtlas + std::strlen(skeletontest::kAtlas))};
}

Bytes Payload(const skeletontest::StoredSkeleton& stored)
{
    Bytes bytes;
    for (const size_t length : {stored.json.size(), stored.atlas.size()})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(length >> shift));
    for (const auto* part : {&stored.json, &stored.atlas, &stored.image})
        bytes.insert(bytes.end(), part->begin(), part->end());
    return bytes;
}

// The stored skeleton, and the same with a page image whose one chunk
// declares nearly 2 GB.
std::vector<Bytes> PayloadStart()
{
    skeletontest::StoredSkeleton damaged;
    damaged.image = fixtures::PngWithHugeChunk("zTXt");
    return {Payload(skeletontest::StoredSkeleton{}), Payload(damaged)};
}

const fuzz::Registration kTargets{
    {"skeleton_atlas", ReadAtlas, AtlasStart},
    {"skeleton_json", ReadJson, JsonStart},
    {"skeleton_payload", ReadPayload, PayloadStart},
};

} // namespace
