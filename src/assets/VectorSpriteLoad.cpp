// A vector sprite from the vector format: the data is read by the bounded
// reader, its gradient and bitmap textures are made at once, and the sprite's
// size, masks, box, origin, frames and radius come from the timeline.

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/Sprite.h"
#include "assets/VectorSprite.h"
#include "core/Console.h"

namespace
{

// Truncated toward zero, saturated to the i32 range, 0 for a NaN.
int32_t Truncate(float value)
{
    if (!(value == value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

bool CreateVectorTextures(VectorSpriteData& data)
{
    for (VectorItem& item : data.items)
    {
        if (item.type == kVectorItemBitmap &&
            !VectorBitmap_CreateTexture(item, data.jpegTables, data.jpegTablesSize))
            return false;
        for (VectorSubShape& sub : item.subShapes)
            for (VectorFillStyle& style : sub.fillStyles)
                if (style.type == kVectorFillGradient) VectorGradient_CreateTexture(style.gradient);
    }
    return true;
}

} // namespace

bool CSprite::LoadVectorData(const uint8_t* data, size_t size, int32_t x, int32_t y)
{
    FreeVectorData();
    std::string error;
    // A game-data sprite's record gave its size; a file has no record.
    const VectorMaskLimit limit = fromGameData ? VectorMaskLimit{width, height} : VectorMaskLimit{};
    std::unique_ptr<VectorSpriteData> read = VectorSprite_Read(data, size, error, limit);
    if (read != nullptr && !CreateVectorTextures(*read))
    {
        error = "a bitmap whose size does not fit its data, or a palette index beyond its palette";
        VectorSprite_FreeTextures(*read);
        read.reset();
    }
    if (read == nullptr)
    {
        g_RunnerLog->Output("Vector sprite %s not loaded: %s\n", name != nullptr ? name : "", error.c_str());
        return false;
    }
    vector = std::move(read);
    kind = SPRITE_KIND_VECTOR;
    const VectorSpriteData& v = *vector;

    if (!v.masks.empty())
    {
        width = v.maskWidth;
        height = v.maskHeight;
        if (!fromGameData) precise = true;
        std::vector<const uint8_t*> runs;
        std::vector<int32_t> counts;
        for (const VectorMaskRuns& mask : v.masks)
        {
            runs.push_back(mask.runs);
            counts.push_back(mask.count);
        }
        SetMasksFromRuns(runs.data(), counts.data(), int32_t(runs.size()));
    }
    else
    {
        width = Truncate(v.right);
        height = Truncate(v.bottom);
        if (!fromGameData) precise = false;
    }
    if (!fromGameData)
    {
        bboxMode = 0;
        preload = true;
    }
    if (!fromGameData || precise)
    {
        bboxLeft = Truncate(v.left);
        bboxRight = Truncate(v.right);
        bboxTop = Truncate(v.top);
        bboxBottom = Truncate(v.bottom);
        xOrigin = x;
        yOrigin = y;
    }
    frameCount = int32_t(v.frames.size());
    transparent = true;

    // The farthest corner of the box, truncated.
    float farthest = 0;
    for (const int32_t cx : {bboxLeft, bboxRight})
        for (const int32_t cy : {bboxTop, bboxBottom})
        {
            const auto dx = float(int64_t{cx} - xOrigin), dy = float(int64_t{cy} - yOrigin);
            farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy));
        }
    radius = Truncate(farthest);
    return true;
}

bool CSprite::LoadVectorCopy(const uint8_t* data, size_t size, int32_t x, int32_t y)
{
    if (data == nullptr) return LoadVectorData(nullptr, 0, x, y);
    std::vector<uint8_t> bytes(data, data + size);
    // The reader points into the copy, whose block moves with it.
    if (!LoadVectorData(bytes.data(), bytes.size(), x, y)) return false;
    vector->ownedBytes = std::move(bytes);
    return true;
}

void CSprite::FreeVectorData()
{
    if (vector == nullptr) return;
    VectorSprite_FreeTextures(*vector);
    vector.reset();
}
