/*
 * Keeps the running state of one skeleton on top of skeleton data that other instances may share.
 * Setup builds the skeleton, the mix table and the animation state; the setters then change
 * tracks, skin, attachments and bones. Pose is the centre: it steps the animation by the
 * difference from the last frame, places the root bone, and renews the world transform and the
 * bounds. Drawing reads the posed skeleton, and the collision tests call PoseAt before they read
 * the bounds. CopyFrom rebuilds an instance from another one through the same setters and ends
 * with a pose.
 */
#include "assets/SkeletonInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/SkeletonSprite.h"
#include "assets/Sprite.h"
#include "core/Console.h"
#include "data/DsHandles.h"
#include "data/DsMap.h"
#include "graphics/Texture.h"

namespace
{

// One hook for all instances; Pose tests it for null before calling.
SkeletonInstanceHook s_animationUpdateHook = nullptr;

bool NoName(const char* name)
{
    return name == nullptr || name[0] == '\0';
}

// The data's first animation, null without one.
const skel::Animation* FirstAnimation(const skel::SkeletonData& data)
{
    return data.animations.empty() ? nullptr : data.FindAnimation(data.animations.front().name);
}

// A named number of a map, when present.
bool MapNumber(CDS_Map& map, const char* key, float& field)
{
    ScriptValue name = ScriptValue::String(key);
    // The key's ScriptValue is needed for the lookup alone and is freed before any return, so
    // neither path leaks it.
    const CDS_MapPair* pair = map.Find(name);
    name.Free();
    // A missing key leaves the field as it was, so a script can pass a map holding just the values
    // it wants to change.
    if (pair == nullptr) return false;
    field = float(Value_ToNumber(pair->value));
    return true;
}

// The bone fields scripts read and write, by key.
struct BoneField
{
    // Each row ties one script key to two members: the setup value in the shared bone data and the
    // current value in this skeleton's own bone.
    const char* key;
    float skel::BoneData::*data;
    float skel::Bone::*local;
};
// Adding a row extends all four bone getters and setters at once. The key "length" is not here
// because the bone state methods do not offer it; the bone data methods handle it themselves.
constexpr BoneField kBoneFields[] = {
    {"x", &skel::BoneData::x, &skel::Bone::x},
    {"y", &skel::BoneData::y, &skel::Bone::y},
    {"angle", &skel::BoneData::rotation, &skel::Bone::rotation},
    {"xscale", &skel::BoneData::scaleX, &skel::Bone::scaleX},
    {"yscale", &skel::BoneData::scaleY, &skel::Bone::scaleY},
};

// A room coordinate as a whole number, held to the int range.
int32_t WholeCoordinate(float value)
{
    // The limits are the largest floats that fit an int32_t; the next float up is 2147483648,
    // whose cast would be undefined. The cast cuts towards zero, so 3.7 gives 3 and -3.7 gives -3.
    return int32_t(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

} // namespace

void SkeletonInstance_SetAnimationUpdateHook(SkeletonInstanceHook hook)
{
    s_animationUpdateHook = hook;
}

CSkeletonInstance::CSkeletonInstance(skel::SkeletonData& data)
{
    Setup(data);
}

CSkeletonInstance::~CSkeletonInstance() = default;

// Users go before what they use: the animation state refers to the mixes, and slots may point at
// attachments in made_. The data pointer, the base scales and drawBounds stay. Afterwards there is
// no skeleton, so Setup must run before anything poses or draws.
void CSkeletonInstance::Release()
{
    state_.reset();
    mixes_.reset();
    skeleton_.reset();
    made_.clear();
    bounds_ = {};
    current_ = nullptr;
    lastFrame_ = 0;
}

// The lock gives null when no shared_ptr owns the data; the caller must then keep the data alive
// for as long as this instance uses it.
void CSkeletonInstance::Setup(skel::SkeletonData& data)
{
    // Held before the old state goes, which may have been the data's last holder.
    std::shared_ptr<skel::SkeletonData> held = data.weak_from_this().lock();
    Release();
    held_ = std::move(held);
    data_ = &data;
    skeleton_ = std::make_unique<skel::Skeleton>(data);
    // Read before any pose, because Pose overwrites the root's scale with the product of this base
    // and the caller's scale.
    baseScaleX_ = skeleton_->RootBone().scaleX;
    baseScaleY_ = skeleton_->RootBone().scaleY;
    mixes_ = std::make_unique<skel::AnimationStateData>(data);
    // The state works on the mix table by reference, so the table has to exist first and outlive
    // it.
    state_ = std::make_unique<skel::AnimationState>(*mixes_);
    state_->rendererObject = this;
    // Track changes need no answer from the runner.
    state_->listener = [](skel::AnimationState&, int32_t) {};
    // Data without animations leaves current_ null; Pose then only places the skeleton.
    if (const skel::Animation* first = FirstAnimation(data))
    {
        SetCurrent(first);
        state_->SetAnimation(0, first, true);
    }
    // The skin goes on first, because the reset to the setup pose looks up the slots' attachments
    // through it.
    if (data.defaultSkin != nullptr) skeleton_->SetSkinByName(data.defaultSkin->name);
    skeleton_->SetSlotsToSetupPose();
}

// Called for track 0 only. Resetting the last frame makes the next Pose measure its step from the
// start of the new animation.
void CSkeletonInstance::SetCurrent(const skel::Animation* animation)
{
    current_ = animation;
    lastFrame_ = 0;
}

void CSkeletonInstance::RestartFirstAnimation()
{
    if (const skel::Animation* first = FirstAnimation(*data_))
    {
        SetCurrent(first);
        state_->SetAnimation(0, first, true);
    }
}

void CSkeletonInstance::Pose(int32_t frame, float x, float y, float xscale, float yscale, float angle,
                             CInstance* instance)
{
    skel::Bone& root = skeleton_->RootBone();
    const float scaleX = xscale * baseScaleX_, scaleY = yscale * baseScaleY_;
    const bool unchanged = frame == lastFrame_ && skeleton_->x == x && skeleton_->y == y &&
                           root.scaleX == std::fabs(scaleX) && root.scaleY == std::fabs(scaleY) &&
                           root.rotation == angle;
    // With an instance the work goes on even for an unchanged pose, because the hook may alter
    // bones and the world transform must then follow.
    if (unchanged && instance == nullptr) return;
    if (!unchanged)
    {
        if (current_ != nullptr)
        {
            const int64_t n = Skeleton_FramesOf(current_->duration);
            // A current animation with no frames would make the modulo below divide by zero.
            if (n > 0)
            {
                // Both frames are folded into the animation's length, and a smaller target counts
                // as the next loop. With n = 60, going from frame 50 to 70 gives a = 10 and b =
                // 50, so a becomes 70 and the step is 20 frames, a third of the duration. Going
                // from 10 back to 5 therefore runs 55 frames forward.
                int64_t a = frame % n;
                const int64_t b = lastFrame_ % n;
                if (a < b) a += n;
                state_->Update(float(a - b) / float(n) * current_->duration);
                state_->Apply(*skeleton_);
            }
        }
        lastFrame_ = frame;
        // Set after Apply, so the caller's placement wins over anything the animation wrote to the
        // root bone.
        skeleton_->x = x;
        skeleton_->y = y;
        // A negative scale is split into a flip and a positive root scale; CopyFrom joins the two
        // again.
        skeleton_->flipX = scaleX < 0;
        skeleton_->flipY = scaleY < 0;
        root.scaleX = std::fabs(scaleX);
        root.scaleY = std::fabs(scaleY);
        root.rotation = angle;
    }
    // The hook runs after the animation has been applied and before the world transform, so bone
    // values it sets survive the animation and reach both the drawing and the bounds.
    if (instance != nullptr && s_animationUpdateHook != nullptr) s_animationUpdateHook(instance);
    skeleton_->UpdateWorldTransform();
    // The polygons come from the bones' world values, so this must follow the transform.
    bounds_.Update(*skeleton_, true);
}

// Without polygons it returns false and leaves box untouched.
bool CSkeletonInstance::GetBoundingBox(SpriteRect& box, int32_t frame, float x, float y, float xscale,
                                       float yscale, float angle)
{
    if (bounds_.polygons.empty()) return false;
    Pose(frame, x, y, xscale, yscale, angle, nullptr);
    // Adding a half before the cut rounds values from zero up to the nearest whole number: 10.6
    // becomes 11.1, then 11.
    box.left = WholeCoordinate(bounds_.minX + 0.5f);
    box.top = WholeCoordinate(bounds_.minY + 0.5f);
    box.right = WholeCoordinate(bounds_.maxX + 0.5f);
    box.bottom = WholeCoordinate(bounds_.maxY + 0.5f);
    return true;
}

bool CSkeletonInstance::CollidePoint(const Placement& at, float px, float py)
{
    PoseAt(at);
    // The bounds answer with an index, so 0 is a hit and only a negative result means none.
    return bounds_.ContainsPoint(px, py) >= 0;
}

bool CSkeletonInstance::CollideLine(const Placement& at, float x1, float y1, float x2, float y2)
{
    PoseAt(at);
    return bounds_.IntersectsSegment(x1, y1, x2, y2) >= 0;
}

bool CSkeletonInstance::CollideRectangle(const Placement& at, float x1, float y1, float x2, float y2)
{
    PoseAt(at);
    // The diagonal is tried first, then the four sides in turn; the first segment that meets a
    // polygon settles it.
    const float lines[5][4] = {
        {x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& line : lines)
        if (bounds_.IntersectsSegment(line[0], line[1], line[2], line[3]) >= 0) return true;
    return false;
}

// Runs each edge of the other's polygons against this skeleton's bounds. Both skeletons are posed
// by the test, which is why the other one is not const.
bool CSkeletonInstance::CollideSkeleton(const Placement& at, CSkeletonInstance& other,
                                        const Placement& otherAt)
{
    PoseAt(at);
    other.PoseAt(otherAt);
    for (const auto& polygon : other.bounds_.polygons)
    {
        const size_t count = polygon.size() / 2;
        for (size_t k = 0; k < count; ++k)
        {
            // The last point pairs with the first, so the closing edge is tested too.
            const size_t next = (k + 1) % count;
            if (bounds_.IntersectsSegment(polygon[k * 2], polygon[k * 2 + 1], polygon[next * 2],
                                          polygon[next * 2 + 1]) >= 0)
                return true;
        }
    }
    return false;
}

// Walks the whole-numbered points where the skeleton's bounds and the sprite's box overlap, maps
// each back to a sprite pixel, and asks the polygons only about points on a solid pixel. Without a
// precise mask, any pixel inside the sprite's size counts as solid.
bool CSkeletonInstance::CollideSprite(const Placement& at, const CSprite* sprite, const SpriteRect& box,
                                      const Placement& spriteAt)
{
    PoseAt(at);
    if (sprite == nullptr || sprite->frameCount <= 0) return false;
    const CollisionMask* mask = nullptr;
    if (sprite->precise && !sprite->masks.empty())
    {
        const auto count = int32_t(sprite->masks.size());
        // The double modulo brings negative frames into range: with 4 masks, frame -1 gives -1,
        // then 3, the last mask.
        mask = &sprite->masks[size_t(((spriteAt.frame % count) + count) % count)];
        mask->Solid(sprite->width, sprite->height);
    }
    // When the two do not overlap, left exceeds right or top exceeds bottom, and the loops below
    // do not run.
    const int32_t left = WholeCoordinate(std::max(bounds_.minX, float(box.left)));
    const int32_t top = WholeCoordinate(std::max(bounds_.minY, float(box.top)));
    const int32_t right = WholeCoordinate(std::min(bounds_.maxX, float(box.right)));
    const int32_t bottom = WholeCoordinate(std::min(bounds_.maxY, float(box.bottom)));
    // The negated angle undoes the sprite's rotation. At 90 degrees s is -1 and c is 0, so a point
    // 10 above the sprite's position (dy = -10) lands 10 pixels to the right of its origin.
    const float radians = -spriteAt.angle * skel::kDegreesToRadians;
    const float s = std::sin(radians), c = std::cos(radians);
    for (int64_t i = left; i <= right; ++i)
        for (int64_t j = top; j <= bottom; ++j)
        {
            const float dx = float(i) - spriteAt.x, dy = float(j) - spriteAt.y;
            const float u = std::trunc((c * dx + s * dy) / spriteAt.xscale + float(sprite->xOrigin));
            const float v = std::trunc((c * dy - s * dx) / spriteAt.yscale + float(sprite->yOrigin));
            // Also false for NaN, which a zero scale gives.
            if (!(u >= 0 && u < float(sprite->width) && v >= 0 && v < float(sprite->height))) continue;
            // Mask bytes are stored row by row: at width 16, u = 3 and v = 2 read byte 35. A mask
            // without exactly one byte a pixel is passed over, since the index could run past its
            // end.
            if (mask != nullptr && mask->bytes.size() == size_t(sprite->width) * size_t(sprite->height) &&
                mask->bytes[size_t(v) * size_t(sprite->width) + size_t(u)] == 0)
                continue;
            // The polygon test comes last, after the cheaper pixel checks have thrown points out.
            if (bounds_.ContainsPoint(float(i), float(j)) >= 0) return true;
        }
    return false;
}

bool CSkeletonInstance::CollideEllipse(const Placement& at, const SpriteRect& rect)
{
    PoseAt(at);
    const int32_t left = WholeCoordinate(std::max(bounds_.minX, float(rect.left)));
    const int32_t top = WholeCoordinate(std::max(bounds_.minY, float(rect.top)));
    const int32_t right = WholeCoordinate(std::min(bounds_.maxX, float(rect.right)));
    const int32_t bottom = WholeCoordinate(std::min(bounds_.maxY, float(rect.bottom)));
    // Centre and radii are whole numbers: a rectangle from 0 to 11 gives centre 5 and radius 5.
    const int32_t cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const int32_t rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
    const float w = bounds_.maxX - bounds_.minX, h = bounds_.maxY - bounds_.minY;
    // The distance from the top left of the bounds to the skeleton's origin, used below to turn a
    // point into a position within the bounds.
    const float ox = skeleton_->x - bounds_.minX, oy = skeleton_->y - bounds_.minY;
    const bool plain = at.xscale == 1 && at.yscale == 1 && std::fabs(at.angle) < 0.0001f;
    const float radians = -at.angle * skel::kDegreesToRadians;
    const float s = std::sin(radians), c = std::cos(radians);
    // A zero radius leaves a line or a point: only the points on it count.
    const auto inside = [&](int64_t i, int64_t j)
    {
        // With a zero radius the 2.0 stands for "outside": its square is 4, which already exceeds
        // 1, and the division by zero is avoided.
        const double dx = rx != 0 ? double(i - cx) / rx : (i == cx ? 0.0 : 2.0);
        const double dy = ry != 0 ? double(j - cy) / ry : (j == cy ? 0.0 : 2.0);
        return dx * dx + dy * dy <= 1.0;
    };
    for (int64_t i = left; i <= right; ++i)
        for (int64_t j = top; j <= bottom; ++j)
        {
            if (!inside(i, j)) continue;
            float u, v;
            // Without scale or rotation a subtraction is enough to find the position within the
            // bounds.
            if (plain)
            {
                u = float(i - WholeCoordinate(at.x - ox - 0.5f));
                v = float(j - WholeCoordinate(at.y - oy - 0.5f));
            }
            else
            {
                const float dx = float(i) - at.x, dy = float(j) - at.y;
                // Undoes rotation and scale around the placement, then shifts by the origin's
                // offset so that 0 is the edge of the bounds.
                u = std::floor((s * dy + c * dx) / at.xscale + ox);
                v = std::floor((c * dy - s * dx) / at.yscale + oy);
            }
            if (u >= 0 && u < w && v >= 0 && v < h && bounds_.ContainsPoint(float(i), float(j)) >= 0)
                return true;
        }
    return false;
}

void CSkeletonInstance::SetAnimation(const char* name)
{
    const skel::Animation* animation = NoName(name) ? FirstAnimation(*data_) : data_->FindAnimation(name);
    // An unknown name changes nothing: the running animation goes on.
    if (animation == nullptr) return;
    SetCurrent(animation);
    state_->SetAnimation(0, animation, true);
}

void CSkeletonInstance::SetAnimationExt(const char* name, int32_t track)
{
    // No track has a negative number; the state would take it for track 0.
    if (track < 0) return;
    // Only track 0 falls back to the first animation; on higher tracks an empty name is looked up
    // as it stands.
    const skel::Animation* animation = NoName(name) && track == 0
                                           ? FirstAnimation(*data_)
                                           : data_->FindAnimation(name != nullptr ? name : "");
    if (animation == nullptr) return;
    state_->SetAnimation(track, animation, true);
    // current_ follows track 0 alone, since its duration sets the frame count that Pose and
    // DurationInFrames work with.
    if (track == 0) SetCurrent(animation);
}

void CSkeletonInstance::ClearTrack(int32_t track)
{
    // Clearing track 0 leaves current_ in place, so Pose goes on stepping the other tracks by that
    // animation's length.
    if (track >= 0 && track < state_->TrackCount()) state_->ClearTrack(track);
}

void CSkeletonInstance::SetMix(const char* from, const char* to, float seconds)
{
    mixes_->SetMixByName(from != nullptr ? from : "", to != nullptr ? to : "", seconds);
}

void CSkeletonInstance::SetSkin(const char* name)
{
    if (!NoName(name))
        skeleton_->SetSkinByName(name);
    else if (data_->defaultSkin != nullptr)
        skeleton_->SetSkinByName(data_->defaultSkin->name);
    // Runs whichever skin was asked for, so attachments set by hand are replaced by those of the
    // setup pose. Call SetAttachment after SetSkin, not before.
    skeleton_->SetSlotsToSetupPose();
}

void CSkeletonInstance::SetAttachment(const char* slotName, const char* attachment)
{
    skel::Slot* slot = skeleton_->FindSlot(slotName != nullptr ? slotName : "");
    if (slot == nullptr) return;
    // Null empties the slot, while a name that is found nowhere leaves the slot as it is.
    if (attachment == nullptr)
    {
        slot->SetAttachment(nullptr);
        return;
    }
    const int32_t index = skeleton_->FindSlotIndex(slotName);
    // Searches all skins of the data, not just the one worn, and then the attachments made at run
    // time. A skin's attachment therefore hides a made one of the same name.
    for (const auto& skin : data_->skins)
        if (const skel::Attachment* found = skin->GetAttachment(index, attachment))
        {
            slot->SetAttachment(found);
            return;
        }
    for (const MadeAttachment& made : made_)
        if (made.attachment->name == attachment)
        {
            // The slot gets a plain pointer; made_ keeps ownership, so its entries must stay for
            // as long as a slot can show them.
            slot->SetAttachment(made.attachment.get());
            return;
        }
}

std::string CSkeletonInstance::GetAnimationName(int32_t track) const
{
    const skel::TrackEntry* entry = state_->Track(track);
    // A track with nothing on it gives empty text, which ChooseAnimation treats as different from
    // any real name.
    return entry != nullptr && entry->animation != nullptr ? entry->animation->name : std::string();
}

std::string CSkeletonInstance::GetSkinName() const
{
    return skeleton_->skin != nullptr ? skeleton_->skin->name : std::string();
}

std::string CSkeletonInstance::GetAttachmentName(const char* slotName)
{
    const skel::Slot* slot = skeleton_->FindSlot(slotName != nullptr ? slotName : "");
    return slot != nullptr && slot->attachment != nullptr ? slot->attachment->name : std::string();
}

float CSkeletonInstance::GetAnimationDuration(const char* name) const
{
    const skel::Animation* animation = data_->FindAnimation(name != nullptr ? name : "");
    if (animation != nullptr) return animation->duration;
    g_RunnerLog->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
    return 0;
}

int32_t CSkeletonInstance::DurationInFrames() const
{
    return Skeleton_FramesOf(current_ != nullptr ? current_->duration : 0.0f);
}

// Reads the setup values from the shared bone data; GetBoneState reads this skeleton's current
// ones. Returns false when either the bone or the map is missing.
bool CSkeletonInstance::GetBoneData(const char* boneName, int32_t mapIndex)
{
    skel::Bone* bone = skeleton_->FindBone(boneName != nullptr ? boneName : "");
    CDS_Map* map = DsMap_Get(mapIndex);
    if (bone == nullptr || map == nullptr) return false;
    map->AddEntry("length", bone->data->length, nullptr);
    for (const BoneField& field : kBoneFields)
        map->AddEntry(field.key, bone->data->*field.data, nullptr);
    // The third argument carries the text, and the number is just a filler here. A root bone has
    // no parent, so its map gets no such key from this call.
    if (bone->parent != nullptr) map->AddEntry("parent", 0, bone->parent->data->name.c_str());
    return true;
}

bool CSkeletonInstance::SetBoneData(const char* boneName, int32_t mapIndex)
{
    skel::Bone* bone = skeleton_->FindBone(boneName != nullptr ? boneName : "");
    CDS_Map* map = DsMap_Get(mapIndex);
    if (bone == nullptr || map == nullptr) return false;
    // Bone data is shared: every instance of the sprite sees the change.
    MapNumber(*map, "length", bone->data->length);
    for (const BoneField& field : kBoneFields)
        MapNumber(*map, field.key, bone->data->*field.data);
    return true;
}

bool CSkeletonInstance::GetBoneState(const char* boneName, int32_t mapIndex)
{
    skel::Bone* bone = skeleton_->FindBone(boneName != nullptr ? boneName : "");
    CDS_Map* map = DsMap_Get(mapIndex);
    if (bone == nullptr || map == nullptr) return false;
    for (const BoneField& field : kBoneFields)
        map->AddEntry(field.key, bone->*field.local, nullptr);
    // These date from the last world transform, so a value written by SetBoneState shows here only
    // after the next one.
    const std::pair<const char*, float> world[] = {{"worldX", bone->worldX},
                                                   {"worldY", bone->worldY},
                                                   {"worldAngle", bone->worldRotation},
                                                   {"worldScaleX", bone->worldScaleX},
                                                   {"worldScaleY", bone->worldScaleY}};
    for (const auto& [key, value] : world)
        map->AddEntry(key, value, nullptr);
    if (bone->parent != nullptr) map->AddEntry("parent", 0, bone->parent->data->name.c_str());
    return true;
}

bool CSkeletonInstance::SetBoneState(const char* boneName, int32_t mapIndex)
{
    skel::Bone* bone = skeleton_->FindBone(boneName != nullptr ? boneName : "");
    CDS_Map* map = DsMap_Get(mapIndex);
    if (bone == nullptr || map == nullptr) return false;
    // Only the local values are taken; world keys and the parent in the map are ignored. An
    // animation that moves the bone can overwrite them at the next Apply, so the update hook in
    // Pose is the moment when they last into the world transform.
    for (const BoneField& field : kBoneFields)
        MapNumber(*map, field.key, bone->*field.local);
    return true;
}

void CSkeletonInstance::CreateAttachmentFromSprite(const char* name, int32_t spriteIndex, int32_t frame,
                                                   float x, float y, float xscale, float yscale,
                                                   float rotation)
{
    const CSprite* sprite = Sprite_Data(spriteIndex);
    if (sprite == nullptr) return;
    if (sprite->pageEntries.empty() || sprite->frameCount <= 0)
    {
        g_RunnerLog->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                            sprite->name != nullptr ? sprite->name : "");
        return;
    }
    const TexturePageEntry* entry = sprite->pageEntries[size_t(sprite->WrapFrame(frame))];
    const TextureEntry* texture = entry != nullptr ? GR_Texture_Entry(entry->texture) : nullptr;
    if (texture == nullptr) return;
    // Turns the frame's pixel rectangle on its texture page into texture coordinates. With a
    // uScale of 1/1024, a sourceX of 256 gives 0.25, and a sourceWidth of 128 puts umax at 0.375.
    const float umin = float(entry->sourceX) * texture->uScale,
                vmin = float(entry->sourceY) * texture->vScale;
    const float umax = float(entry->sourceX + entry->sourceWidth) * texture->uScale;
    const float vmax = float(entry->sourceY + entry->sourceHeight) * texture->vScale;
    CreateAttachment(name, sprite->name != nullptr ? sprite->name : "", entry->texture, sprite->width,
                     sprite->height, umin, vmin, umax, vmax, x, y, xscale, yscale, rotation);
}

// Builds a region attachment with a one-region atlas of its own, so that drawing finds its texture
// the same way as for loaded ones. It is only stored here; SetAttachment puts it on a slot by
// name, and the earliest made one wins if names repeat.
void CSkeletonInstance::CreateAttachment(const char* name, const char* pageName, int32_t texture,
                                         int32_t width, int32_t height, float umin, float vmin, float umax,
                                         float vmax, float x, float y, float xscale, float yscale,
                                         float rotation)
{
    const TextureEntry* entry = GR_Texture_Entry(texture);
    skel::AtlasPage page{.name = pageName, .texture = texture};
    if (entry != nullptr)
    {
        page.width = entry->width;
        page.height = entry->height;
    }
    skel::AtlasRegion region{.name = name, .width = width, .height = height};
    region.u = umin;
    region.v = vmin;
    region.u2 = umax;
    region.v2 = vmax;
    MadeAttachment made{std::make_unique<skel::RegionAttachment>(name),
                        skel::Atlas::CreateSingle(std::move(page), std::move(region))};
    skel::RegionAttachment& attachment = *made.attachment;
    // Points into the atlas held by the same entry. Both are reached through pointers, so moving
    // the entry into made_ leaves this address valid.
    attachment.region = &made.atlas->regions.front();
    attachment.width = float(width);
    attachment.height = float(height);
    attachment.x = x;
    attachment.y = y;
    attachment.scaleX = xscale;
    attachment.scaleY = yscale;
    attachment.rotation = rotation;
    attachment.SetUVs(umin, vmin, umax, vmax, false);
    // Works out the corner offsets from size, position, scale and rotation, so it has to follow
    // those assignments.
    attachment.UpdateOffset();
    made_.push_back(std::move(made));
}

void CSkeletonInstance::CopyFrom(const CSkeletonInstance& other)
{
    // Setup drops this instance's state before anything is copied, so other must be a different
    // object.
    Setup(*other.data_);
    for (int32_t track = 0; track < other.state_->TrackCount(); ++track)
    {
        const skel::TrackEntry* entry = other.state_->Track(track);
        if (entry == nullptr || entry->animation == nullptr) continue;
        // Each track starts again from its beginning, looped; the Pose at the end brings them
        // forward to the other's frame.
        state_->SetAnimation(track, entry->animation, true);
        if (track == 0) SetCurrent(entry->animation);
    }
    if (other.skeleton_->skin != nullptr) skeleton_->SetSkinByName(other.skeleton_->skin->name);
    skeleton_->SetSlotsToSetupPose();
    made_.clear();
    for (const MadeAttachment& made : other.made_)
    {
        const skel::RegionAttachment& source = *made.attachment;
        const skel::AtlasRegion& region = *source.region;
        // Attachments are built anew rather than shared, so the copy never points into the other
        // instance, which may go first.
        CreateAttachment(source.name.c_str(), region.page->name.c_str(), region.page->texture, region.width,
                         region.height, region.u, region.v, region.u2, region.v2, source.x, source.y,
                         source.scaleX, source.scaleY, source.rotation);
    }
    // Comes after the slot reset, which would undo it, and after the made attachments, which
    // SetAttachment has to find by name.
    for (size_t i = 0; i < other.skeleton_->slots.size(); ++i)
    {
        const skel::Slot& slot = other.skeleton_->slots[i];
        if (slot.attachment != nullptr) SetAttachment(slot.data->name.c_str(), slot.attachment->name.c_str());
    }
    for (const auto& [pair, seconds] : other.mixes_->Mixes())
        mixes_->SetMix(pair.first, pair.second, seconds);
    drawBounds = other.drawBounds;
    const skel::Bone& root = other.skeleton_->RootBone();
    // A changed x makes Pose see a difference and do its full work, even if the frame and all else
    // match.
    skeleton_->x = -other.skeleton_->x;
    // Pose with the other's frame and placement. Its root scales carry the
    // base scale and lost their sign to the flips; both are given back.
    const float scaleX =
        (other.skeleton_->flipX ? -root.scaleX : root.scaleX) / (baseScaleX_ != 0 ? baseScaleX_ : 1);
    // With a base of 2 and a scale of -1.5 the other's root holds 3 and a flip: -3 / 2 gives back
    // -1.5, which Pose multiplies again. A base of 0 is replaced by 1 to avoid dividing by zero.
    const float scaleY =
        (other.skeleton_->flipY ? -root.scaleY : root.scaleY) / (baseScaleY_ != 0 ? baseScaleY_ : 1);
    Pose(other.lastFrame_, other.skeleton_->x, other.skeleton_->y, scaleX, scaleY, root.rotation, nullptr);
    // A pose at the origin looks unchanged even with x negated; the world
    // transform and bounds are made either way.
    skeleton_->UpdateWorldTransform();
    bounds_.Update(*skeleton_, true);
}
