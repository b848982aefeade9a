#pragma once
// A live skeleton: bones in a local pose with their world transforms, slots
// with their colour and current attachment, a skin, a position, flips and a
// colour. Made from shared SkeletonData, which it never changes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "assets/skeleton/SkeletonData.h"

namespace skel
{

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// The runner draws with y growing downwards; skeletons are authored with y up.
// Process-wide, like the drawing it serves.
void Bone_SetYDown(bool yDown);

struct Bone
{
    BoneData* data = nullptr; // shared: edits reach every skeleton of the data
    Bone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform relative to the skeleton's position.
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    float worldX = 0, worldY = 0, worldRotation = 0, worldScaleX = 1, worldScaleY = 1;
    void SetToSetupPose();
    void UpdateWorldTransform(bool flipX, bool flipY);
    // A bone-space point in skeleton space.
    void ToWorld(float localX, float localY, float& outX, float& outY) const
    {
        outX = localX * m00 + localY * m01 + worldX;
        outY = localX * m10 + localY * m11 + worldY;
    }
};

struct Slot
{
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    const Attachment* attachment = nullptr;
    void SetAttachment(const Attachment* newAttachment) { attachment = newAttachment; }
};

class Skeleton
{
  public:
    explicit Skeleton(SkeletonData& skeletonData);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    void UpdateWorldTransform();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // False, changing nothing, when no skin has the name. Slots that show an
    // attachment of the old skin take the new skin's attachment of that name.
    bool SetSkinByName(std::string_view name);
    void SetSkin(const Skin* newSkin);
    // The named attachment for a slot: the current skin first, then the default skin.
    const Attachment* GetAttachment(int32_t slot, std::string_view name) const;
    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);
    int32_t FindSlotIndex(std::string_view name) const;
    Bone& RootBone() { return bones.front(); }

    SkeletonData& data;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<Slot*> drawOrder;
    const Skin* skin = nullptr;
    float x = 0, y = 0;
    bool flipX = false, flipY = false;
    float r = 1, g = 1, b = 1, a = 1;
};

} // namespace skel
