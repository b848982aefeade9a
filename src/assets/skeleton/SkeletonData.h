#pragma once
// The shared, read-only description of a skeleton: bones and slots in their
// setup pose, skins of attachments and animations. One per skeleton sprite;
// every live skeleton made from it points here.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/skeleton/Atlas.h"

namespace skel
{

class Skeleton;
struct Bone;
struct Slot;

struct BoneData
{
    std::string name{};
    int32_t parent = -1; // index of an earlier bone, -1 for a root
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData
{
    std::string name{};
    int32_t bone = 0;
    float r = 1, g = 1, b = 1, a = 1;
    std::string attachmentName{}; // the setup attachment, "" for none
};

enum AttachmentType : int32_t
{
    ATTACHMENT_REGION = 0,
    ATTACHMENT_BOUNDING_BOX = 1,
    ATTACHMENT_MESH = 2,
    ATTACHMENT_SKINNED_MESH = 3,
};

struct Attachment
{
    Attachment(std::string attachmentName, AttachmentType attachmentType)
        : name(std::move(attachmentName)), type(attachmentType)
    {
    }
    virtual ~Attachment() = default;
    std::string name{};
    AttachmentType type;
};

// A textured rectangle placed on its bone.
struct RegionAttachment : Attachment
{
    explicit RegionAttachment(std::string attachmentName)
        : Attachment(std::move(attachmentName), ATTACHMENT_REGION)
    {
    }
    // The corners' offsets from the bone, from x, y, scales, rotation and size.
    void UpdateOffset();
    // Four room corners p0..p3 (bottom-left, top-left, top-right, bottom-right
    // of the unrotated rectangle) as x, y pairs.
    void ComputeWorldVertices(float skeletonX, float skeletonY, const Bone& bone, float out[8]) const;
    // The corners' texture coordinates from the region, in the corners' order.
    void SetUVs(float u, float v, float u2, float v2, bool rotate);

    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, width = 0, height = 0;
    const AtlasRegion* region = nullptr; // the renderer object
    float uvs[8] = {};
    float offset[8] = {};
};

// Bone-space polygon used for collisions, never drawn.
struct BoundingBoxAttachment : Attachment
{
    explicit BoundingBoxAttachment(std::string attachmentName)
        : Attachment(std::move(attachmentName), ATTACHMENT_BOUNDING_BOX)
    {
    }
    void ComputeWorldVertices(float skeletonX, float skeletonY, const Bone& bone, float* out) const;
    std::vector<float> vertices{}; // x, y pairs
};

// Triangles over vertices in the slot's bone space.
struct MeshAttachment : Attachment
{
    explicit MeshAttachment(std::string attachmentName, AttachmentType meshType = ATTACHMENT_MESH)
        : Attachment(std::move(attachmentName), meshType)
    {
    }
    // Region-relative texture coordinates mapped onto the page.
    void UpdateUVs();
    void ComputeWorldVertices(float skeletonX, float skeletonY, const Slot& slot, float* out) const;
    std::vector<float> vertices{};     // x, y pairs
    std::vector<float> regionUVs{};    // 0..1 within the region, one pair per vertex
    std::vector<float> uvs{};          // on the page
    std::vector<uint16_t> triangles{}; // three vertex indices each
    const AtlasRegion* region = nullptr;
};

// A mesh whose vertices are weighted sums over several bones.
struct SkinnedMeshAttachment : MeshAttachment
{
    explicit SkinnedMeshAttachment(std::string attachmentName)
        : MeshAttachment(std::move(attachmentName), ATTACHMENT_SKINNED_MESH)
    {
    }
    // The world vertices into out (two floats per texture-coordinate pair).
    void ComputeSkinnedVertices(float skeletonX, float skeletonY, const Skeleton& skeleton, float* out) const;
    // Per vertex: its influences as (bone index, x, y, weight).
    struct Influence
    {
        int32_t bone;
        float x, y, weight;
    };
    std::vector<uint32_t> influenceCounts{};
    std::vector<Influence> influences{};
};

class Skin
{
  public:
    explicit Skin(std::string skinName) : name(std::move(skinName)) {}
    void AddAttachment(int32_t slot, std::unique_ptr<Attachment> attachment);
    Attachment* GetAttachment(int32_t slot, std::string_view attachmentName) const;
    // Every attachment of the slot, in no particular order.
    template <typename Visit> void ForEach(Visit visit) const
    {
        for (const auto& [key, attachment] : attachments_)
            visit(key.first, *attachment);
    }
    std::string name{};

  private:
    std::map<std::pair<int32_t, std::string>, std::unique_ptr<Attachment>, std::less<>> attachments_;
};

enum TimelineKind : int32_t
{
    TIMELINE_ROTATE,
    TIMELINE_TRANSLATE,
    TIMELINE_SCALE,
    TIMELINE_ATTACHMENT,
    TIMELINE_COLOUR,
};

// Key frames of one property of one bone or slot, interpolated linearly.
// `values` holds `Width(kind)` floats per frame.
struct Timeline
{
    TimelineKind kind = TIMELINE_ROTATE;
    int32_t target = 0; // bone or slot index
    std::vector<float> times{};
    std::vector<float> values{};
    std::vector<std::string> names{}; // attachment frames; "" clears the slot
    static int32_t Width(TimelineKind kind);
};

struct Animation
{
    std::string name{};
    float duration = 0; // seconds
    std::vector<Timeline> timelines{};
    // Poses the skeleton at `time`, mixed over the current pose by alpha.
    void Apply(Skeleton& skeleton, float time, bool loop, float alpha) const;
};

// Shared by the sprite and every live skeleton made from it, so a skeleton
// outlives the sprite being deleted or replaced under it.
struct SkeletonData : std::enable_shared_from_this<SkeletonData>
{
    std::vector<BoneData> bones{};
    std::vector<SlotData> slots{};
    std::vector<std::unique_ptr<Skin>> skins{};
    Skin* defaultSkin = nullptr;
    std::vector<Animation> animations{};

    int32_t FindBoneIndex(std::string_view name) const;
    int32_t FindSlotIndex(std::string_view name) const;
    Skin* FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
};

} // namespace skel
