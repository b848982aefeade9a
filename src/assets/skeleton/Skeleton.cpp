/*
 * Builds a live skeleton over shared data and turns its local bone pose into world transforms. The
 * constructor links bones and slots and sets the bone pose, but slots show nothing until
 * SetSlotsToSetupPose or an attachment is set. After any change to bones or flips,
 * UpdateWorldTransform must run before ToWorld gives current positions.
 */
#include "assets/skeleton/Skeleton.h"

#include <cmath>

namespace skel
{

namespace
{

// Read at each bone update, so a change shows only after the next UpdateWorldTransform.
bool g_YDown = false;

} // namespace

void Bone_SetYDown(bool yDown)
{
    g_YDown = yDown;
}

void Bone::SetToSetupPose()
{
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

// Uses the parent's finished transform, so the parent must be updated first.
void Bone::UpdateWorldTransform(bool flipX, bool flipY)
{
    if (parent != nullptr)
    {
        // The parent's matrix already holds the flips, so only a root's own position is mirrored
        // below.
        parent->ToWorld(x, y, worldX, worldY);
        worldScaleX = parent->worldScaleX * scaleX;
        worldScaleY = parent->worldScaleY * scaleY;
        worldRotation = parent->worldRotation + rotation;
    }
    else
    {
        worldX = flipX ? -x : x;
        // The two settings cancel out: flipY with y down leaves y as it is.
        worldY = flipY != g_YDown ? -y : y;
        worldScaleX = scaleX;
        worldScaleY = scaleY;
        worldRotation = rotation;
    }
    // Rotation and scale are kept unflipped and the matrix is rebuilt from them, so every bone
    // applies the flips here itself. At 90 degrees and scaleX 2, the bone's x axis becomes (0, 2)
    // before flipping.
    const float radians = worldRotation * kDegreesToRadians;
    const float c = std::cos(radians), s = std::sin(radians);
    m00 = c * worldScaleX;
    m10 = s * worldScaleX;
    m01 = -s * worldScaleY;
    m11 = c * worldScaleY;
    if (flipX)
    {
        m00 = -m00;
        m01 = -m01;
    }
    if (flipY != g_YDown)
    {
        m10 = -m10;
        m11 = -m11;
    }
}

Skeleton::Skeleton(SkeletonData& skeletonData) : data(skeletonData)
{
    // Sized before any address is taken: parent and slot pointers lead into this vector, and
    // resizing it later would leave them dangling.
    bones.resize(data.bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
    {
        bones[i].data = &data.bones[i];
        // Parents come before their children, which the reader checks.
        if (data.bones[i].parent >= 0) bones[i].parent = &bones[size_t(data.bones[i].parent)];
    }
    slots.resize(data.slots.size());
    drawOrder.reserve(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
    {
        slots[i].data = &data.slots[i];
        slots[i].bone = &bones[size_t(data.slots[i].bone)];
        drawOrder.push_back(&slots[i]);
    }
    SetBonesToSetupPose();
}

void Skeleton::UpdateWorldTransform()
{
    for (Bone& bone : bones)
        bone.UpdateWorldTransform(flipX, flipY);
}

void Skeleton::SetBonesToSetupPose()
{
    for (Bone& bone : bones)
        bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose()
{
    for (size_t i = 0; i < slots.size(); ++i)
    {
        Slot& slot = slots[i];
        // Undoes any change of draw order as well.
        drawOrder[i] = &slot;
        slot.r = slot.data->r;
        slot.g = slot.data->g;
        slot.b = slot.data->b;
        slot.a = slot.data->a;
        // Looked up through the current skin, so a skin has to be set before this call to affect
        // it.
        slot.attachment = slot.data->attachmentName.empty()
                              ? nullptr
                              : GetAttachment(int32_t(i), slot.data->attachmentName);
    }
}

bool Skeleton::SetSkinByName(std::string_view name)
{
    const Skin* found = data.FindSkin(name);
    if (found == nullptr) return false;
    SetSkin(found);
    return true;
}

void Skeleton::SetSkin(const Skin* newSkin)
{
    // With no old skin, or when the skin is cleared, slots keep what they show.
    if (newSkin != nullptr && skin != nullptr)
    {
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const Attachment* shown = slots[i].attachment;
            // Only attachments that came from the old skin are swapped; one found in the default
            // skin stays.
            if (shown == nullptr || skin->GetAttachment(int32_t(i), shown->name) != shown) continue;
            const Attachment* replacement = newSkin->GetAttachment(int32_t(i), shown->name);
            // A name the new skin lacks leaves the old attachment showing.
            if (replacement != nullptr) slots[i].attachment = replacement;
        }
    }
    skin = newSkin;
}

const Attachment* Skeleton::GetAttachment(int32_t slot, std::string_view name) const
{
    if (skin != nullptr)
        if (const Attachment* found = skin->GetAttachment(slot, name)) return found;
    return data.defaultSkin != nullptr ? data.defaultSkin->GetAttachment(slot, name) : nullptr;
}

Bone* Skeleton::FindBone(std::string_view name)
{
    const int32_t index = data.FindBoneIndex(name);
    // Points into `bones`, so it lives no longer than the skeleton.
    return index >= 0 ? &bones[size_t(index)] : nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name)
{
    const int32_t index = FindSlotIndex(name);
    return index >= 0 ? &slots[size_t(index)] : nullptr;
}

int32_t Skeleton::FindSlotIndex(std::string_view name) const
{
    return data.FindSlotIndex(name);
}

} // namespace skel
