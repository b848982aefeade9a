#pragma once
// The live skeleton of one instance that shows a skeleton sprite: its pose,
// animation tracks and mixes, skin, bounding polygons and the attachments
// made at run time from sprite frames. Poses follow the instance's frame
// number, so animation advances with the room speed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/skeleton/AnimationState.h"
#include "assets/skeleton/Bounds.h"
#include "assets/skeleton/Skeleton.h"

class CInstance;
class CSprite;
struct SpriteRect;

class CSkeletonInstance
{
  public:
    explicit CSkeletonInstance(skel::SkeletonData& data);
    ~CSkeletonInstance();
    CSkeletonInstance(const CSkeletonInstance&) = delete;
    CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

    // Poses for a frame; an instance given gets its Animation Update event.
    void Pose(int32_t frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance);
    bool GetBoundingBox(SpriteRect& box, int32_t frame, float x, float y, float xscale, float yscale,
                        float angle);

    // Collision tests; each poses first.
    struct Placement
    {
        int32_t frame;
        float x, y, xscale, yscale, angle;
    };
    bool CollidePoint(const Placement& at, float px, float py);
    bool CollideLine(const Placement& at, float x1, float y1, float x2, float y2);
    bool CollideRectangle(const Placement& at, float x1, float y1, float x2, float y2);
    bool CollideEllipse(const Placement& at, const SpriteRect& rect);
    bool CollideSkeleton(const Placement& at, CSkeletonInstance& other, const Placement& otherAt);
    bool CollideSprite(const Placement& at, const CSprite* sprite, const SpriteRect& box,
                       const Placement& spriteAt);

    // Animation control.
    void SetAnimation(const char* name);
    void SetAnimationExt(const char* name, int32_t track);
    void ClearTrack(int32_t track);
    void SetMix(const char* from, const char* to, float seconds);
    void SetSkin(const char* name);
    void SetAttachment(const char* slot, const char* attachment);
    std::string GetAnimationName(int32_t track) const;
    std::string GetSkinName() const;
    std::string GetAttachmentName(const char* slot);
    float GetAnimationDuration(const char* name) const;
    int32_t DurationInFrames() const;

    // Bones against a ds_map; false for a missing bone or map.
    bool GetBoneData(const char* bone, int32_t map);
    bool SetBoneData(const char* bone, int32_t map);
    bool GetBoneState(const char* bone, int32_t map);
    bool SetBoneState(const char* bone, int32_t map);

    void CreateAttachmentFromSprite(const char* name, int32_t sprite, int32_t frame, float x, float y,
                                    float xscale, float yscale, float rotation);
    void CreateAttachment(const char* name, const char* pageName, int32_t texture, int32_t width,
                          int32_t height, float umin, float vmin, float umax, float vmax, float x, float y,
                          float xscale, float yscale, float rotation);
    void CopyFrom(const CSkeletonInstance& other);

    skel::Skeleton& Skeleton() { return *skeleton_; }
    const skel::SkeletonBounds& Bounds() const { return bounds_; }
    const skel::Animation* CurrentAnimation() const { return current_; }
    skel::SkeletonData& Data() const { return *data_; }
    // Back to the data's first animation on track 0, frame count restarted.
    void RestartFirstAnimation();

    bool drawBounds = false;

  private:
    void Setup(skel::SkeletonData& data);
    void Release();
    void SetCurrent(const skel::Animation* animation);
    void PoseAt(const Placement& at) { Pose(at.frame, at.x, at.y, at.xscale, at.yscale, at.angle, nullptr); }

    // Keeps the data (and its atlas) alive while this skeleton lives; first so it goes last.
    std::shared_ptr<skel::SkeletonData> held_;
    int32_t lastFrame_ = 0;
    float baseScaleX_ = 1, baseScaleY_ = 1;
    struct MadeAttachment
    {
        std::unique_ptr<skel::RegionAttachment> attachment;
        std::unique_ptr<skel::Atlas> atlas;
    };
    std::vector<MadeAttachment> made_;
    std::unique_ptr<skel::Skeleton> skeleton_;
    skel::SkeletonBounds bounds_;
    const skel::Animation* current_ = nullptr;
    std::unique_ptr<skel::AnimationStateData> mixes_;
    std::unique_ptr<skel::AnimationState> state_;
    skel::SkeletonData* data_ = nullptr;
};

// Performs the instance's animation-update event after its pose is set;
// events belong to the world, which installs the hook at start-up.
using SkeletonInstanceHook = void (*)(CInstance* instance);
void SkeletonInstance_SetAnimationUpdateHook(SkeletonInstanceHook hook);
