/*
 * Computes attachment geometry and looks up shared skeleton data by name. Attachments hold points
 * in bone space; the ComputeWorldVertices methods pass them through Bone::ToWorld and add the
 * skeleton's position, so bone transforms must be current. UpdateOffset and UpdateUVs fill cached
 * values and must run again when their inputs change.
 */
#include "assets/skeleton/SkeletonData.h"

#include <cmath>

#include "assets/skeleton/Skeleton.h"

namespace skel
{

namespace
{

template <typename Named> int32_t IndexByName(const std::vector<Named>& list, std::string_view name)
{
    // A linear search in which the first of equal names wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return int32_t(i);
    return -1;
}

} // namespace

void RegionAttachment::UpdateOffset()
{
    // The region is centred on its own origin, then scaled, turned and moved. A 20 by 10 region at
    // x 5, unscaled and unturned, spans -5 to 15 across and -5 to 5 up.
    const float left = -width / 2 * scaleX, bottom = -height / 2 * scaleY;
    const float right = -left, top = -bottom;
    const float radians = rotation * kDegreesToRadians;
    const float c = std::cos(radians), s = std::sin(radians);
    // SetUVs uses the same corner order, so the two must change together.
    const float corners[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    for (int i = 0; i < 4; ++i)
    {
        offset[i * 2] = corners[i][0] * c - corners[i][1] * s + x;
        offset[i * 2 + 1] = corners[i][1] * c + corners[i][0] * s + y;
    }
}

void RegionAttachment::ComputeWorldVertices(float skeletonX, float skeletonY, const Bone& bone,
                                            float out[8]) const
{
    for (int i = 0; i < 8; i += 2)
    {
        // Works from the cached offsets; size, scale or rotation changes count only after
        // UpdateOffset.
        bone.ToWorld(offset[i], offset[i + 1], out[i], out[i + 1]);
        out[i] += skeletonX;
        out[i + 1] += skeletonY;
    }
}

void RegionAttachment::SetUVs(float u, float v, float u2, float v2, bool rotate)
{
    // Corners in the order bottom-left, top-left, top-right, bottom-right; a
    // region stored turned on its page reads its corners turned back.
    const float straight[8] = {u, v2, u, v, u2, v, u2, v2};
    // Being turned clockwise puts the region's bottom-left corner at the top left on the page, so
    // that corner reads (u, v).
    const float turned[8] = {u, v, u2, v, u2, v2, u, v2};
    const float* chosen = rotate ? turned : straight;
    for (int i = 0; i < 8; ++i)
        uvs[i] = chosen[i];
}

void BoundingBoxAttachment::ComputeWorldVertices(float skeletonX, float skeletonY, const Bone& bone,
                                                 float* out) const
{
    // `out` needs room for as many floats as `vertices` holds.
    for (size_t i = 0; i + 1 < vertices.size(); i += 2)
    {
        bone.ToWorld(vertices[i], vertices[i + 1], out[i], out[i + 1]);
        out[i] += skeletonX;
        out[i + 1] += skeletonY;
    }
}

void MeshAttachment::UpdateUVs()
{
    uvs.resize(regionUVs.size());
    const float u = region ? region->u : 0, v = region ? region->v : 0;
    // Without a region the coordinates pass through unchanged. With u 0.25 and u2 0.75, a mesh
    // coordinate of 0.5 stays 0.5 and 1 becomes 0.75.
    const float w = region ? region->u2 - u : 1, h = region ? region->v2 - v : 1;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2)
    {
        uvs[i] = u + regionUVs[i] * w;
        uvs[i + 1] = v + regionUVs[i + 1] * h;
    }
}

void MeshAttachment::ComputeWorldVertices(float skeletonX, float skeletonY, const Slot& slot,
                                          float* out) const
{
    for (size_t i = 0; i + 1 < vertices.size(); i += 2)
    {
        slot.bone->ToWorld(vertices[i], vertices[i + 1], out[i], out[i + 1]);
        out[i] += skeletonX;
        out[i + 1] += skeletonY;
    }
}

void SkinnedMeshAttachment::ComputeSkinnedVertices(float skeletonX, float skeletonY, const Skeleton& skeleton,
                                                   float* out) const
{
    // Runs on across vertices, since all influences lie in one list; the counts together must not
    // exceed its length.
    size_t next = 0;
    for (size_t vertex = 0; vertex < influenceCounts.size(); ++vertex)
    {
        // The skeleton's position is added once, outside the weights.
        float wx = skeletonX, wy = skeletonY;
        for (uint32_t k = 0; k < influenceCounts[vertex]; ++k, ++next)
        {
            const Influence& influence = influences[next];
            float bx = 0, by = 0;
            skeleton.bones[size_t(influence.bone)].ToWorld(influence.x, influence.y, bx, by);
            // A bone that puts the point at 10 with weight 0.25 and another at 20 with 0.75 give
            // 17.5. Weights are not normalised, so they should add up to 1.
            wx += bx * influence.weight;
            wy += by * influence.weight;
        }
        out[vertex * 2] = wx;
        out[vertex * 2 + 1] = wy;
    }
}

void Skin::AddAttachment(int32_t slot, std::unique_ptr<Attachment> attachment)
{
    // Copied before the skin takes over the attachment. The same slot and name again replaces the
    // earlier attachment, so no slot may still point to that one.
    std::string key = attachment->name;
    attachments_[{slot, std::move(key)}] = std::move(attachment);
}

Attachment* Skin::GetAttachment(int32_t slot, std::string_view attachmentName) const
{
    const auto found = attachments_.find(std::pair<int32_t, std::string>(slot, attachmentName));
    return found != attachments_.end() ? found->second.get() : nullptr;
}

// The number of floats per frame, which Sample uses as its stride. ApplyTimeline's buffer holds
// four, so a wider kind needs a larger one.
int32_t Timeline::Width(TimelineKind kind)
{
    switch (kind)
    {
    case TIMELINE_ROTATE:
        return 1;
    case TIMELINE_TRANSLATE:
    case TIMELINE_SCALE:
        return 2;
    case TIMELINE_COLOUR:
        return 4;
    // Attachment frames use names instead of values.
    case TIMELINE_ATTACHMENT:
        return 0;
    }
    return 0;
}

int32_t SkeletonData::FindBoneIndex(std::string_view name) const
{
    return IndexByName(bones, name);
}

int32_t SkeletonData::FindSlotIndex(std::string_view name) const
{
    return IndexByName(slots, name);
}

Skin* SkeletonData::FindSkin(std::string_view name) const
{
    for (const auto& skin : skins)
        if (skin->name == name) return skin.get();
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const
{
    const int32_t index = IndexByName(animations, name);
    // Mix tables use this address as a key and tracks keep it, so `animations` must not be
    // reallocated while they are in use.
    return index >= 0 ? &animations[size_t(index)] : nullptr;
}

} // namespace skel
