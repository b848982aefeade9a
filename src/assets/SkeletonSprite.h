#pragma once
// The skeleton of a kind-2 sprite: its atlas (page textures in the texture
// table) and its shared skeleton data, read either from the scrambled texts
// of a SPRT record or from a ".json" file with its ".atlas" beside it. The
// live state of an instance is CSkeletonInstance; this record also draws
// skeletons through the vertex batch and lists their parts.

#include <cstdint>
#include <memory>
#include <string>

#include "assets/skeleton/Atlas.h"
#include "assets/skeleton/SkeletonData.h"

struct SkeletonRecord;
class CDS_List;
class CInstance;
class CSkeletonInstance;
namespace skel
{
class Skeleton;
class SkeletonBounds;
} // namespace skel

class CSkeletonSprite
{
  public:
    // From a record's texts and page image (which every page of its atlas gets).
    explicit CSkeletonSprite(const SkeletonRecord& record);
    // From "<folder><name>.json" and "<folder><name>.atlas" of a path.
    explicit CSkeletonSprite(const char* path);
    ~CSkeletonSprite();
    CSkeletonSprite(const CSkeletonSprite&) = delete;
    CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

    bool LoadFiles(const std::string& folder, const std::string& name);
    bool IsValid() const { return atlas_ != nullptr && data_ != nullptr; }
    skel::SkeletonData* Data() const { return data_.get(); }
    // Why the last load failed.
    const std::string& Error() const { return error_; }

    void ListAnimations(CDS_List& list) const;
    void ListSkins(CDS_List& list) const;
    void ListSlots(CDS_List& list) const;

    // Drawing (SkeletonDraw.cpp). Names may be null; colours are red + green
    // x 256 + blue x 65536; angles in degrees.
    // own: the drawing instance's skeleton state, which the draw poses when
    // it belongs to this skeleton (else a state made for the draw); may be null.
    void Draw(const char* animation, const char* skin, int32_t frame, float x, float y, float xscale,
              float yscale, float angle, uint32_t colour, float alpha, CSkeletonInstance* own) const;
    void DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                  float yscale, float angle, uint32_t colour, float alpha) const;
    void DrawCollision(const char* animation, int32_t frame, float x, float y, float xscale, float yscale,
                       float angle) const;
    void DrawForInstance(int32_t frame, float x, float y, float xscale, float yscale, float angle,
                         uint32_t colour, float alpha) const;
    static void DrawSlots(const skel::Skeleton& skeleton, uint32_t colour, float alpha);

  private:
    // The pending page image of a record; every page of its atlas gets it.
    struct EmbeddedImage
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        int32_t width = 0, height = 0;
    };
    skel::AtlasHooks Hooks() const;
    void Keep(std::unique_ptr<skel::SkeletonData> data);

    EmbeddedImage pending_;
    // The data holds the atlas too: its attachments point at the atlas's regions.
    std::shared_ptr<skel::Atlas> atlas_;
    std::shared_ptr<skel::SkeletonData> data_;
    std::string error_;
};

// The box and every polygon of the bounds as lines in the draw colour.
void Skeleton_DrawBounds(const skel::SkeletonBounds& bounds);

// The instance whose sprite the room's default drawing is drawing, and its
// own skeleton state, which DrawForInstance poses. The room draw pass
// answers it from start-up; until then there is none, and a skeleton sprite
// draws its own pose.
struct DrawnSkeleton
{
    CInstance* instance = nullptr;
    CSkeletonInstance* state = nullptr;
};
using DrawnSkeletonSource = DrawnSkeleton (*)();
void SkeletonSprite_SetDrawnSkeletonSource(DrawnSkeletonSource source);
// The room speed animations are timed by: the run room's, else 30.
int32_t Skeleton_RoomSpeed();
// Frames of an animation lasting `seconds` at that speed, rounded, held to the int range.
int32_t Skeleton_FramesOf(float seconds);
