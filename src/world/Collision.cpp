// Shape tests of one instance and the instance-against-instance test.
#include "world/Collision.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/SkeletonInstance.h"
#include "assets/Sprite.h"
#include "core/ProfilerSection.h"

namespace
{

// Rounds half to even; a coordinate beyond the int range is held at its end,
// so a shape reaching far past the room still covers what lies inside it.
int RoundEven(float value)
{
    // NaN fails both limit tests below and would reach the cast, which is undefined for it, so it
    // is answered here.
    if (std::isnan(value)) return 0;
    const float rounded = std::nearbyint(value);
    // Both limits are exact floats, while INT_MAX is not. The largest float under 2147483648 is
    // 2147483520, so whatever reaches the cast fits an int.
    if (rounded <= -2147483648.0f) return INT_MIN;
    if (rounded >= 2147483648.0f) return INT_MAX;
    return static_cast<int>(rounded);
}

// The collision sprite, when the instance's precise flag and the caller
// both ask for per-pixel tests and the sprite is precise.
const CSprite* PreciseSprite(const CInstance* instance, bool precise)
{
    if (!precise) return nullptr;
    const CSprite* sprite = Sprite_Data(Instance_CollisionSprite(instance));
    return sprite != nullptr && sprite->precise ? sprite : nullptr;
}

// The frame is the whole part of image_index; a value no frame index can
// hold wraps from 0.
int32_t FrameOf(float imageIndex)
{
    const float whole = std::trunc(imageIndex);
    // NaN fails both comparisons and gives 0 as well. In range, 2.9 gives 2 and -0.5 gives 0.
    return whole > -2147483648.0f && whole < 2147483648.0f ? static_cast<int32_t>(whole) : 0;
}

// How the sprite tests see an instance: its frame, box, rounded position,
// scales and angle.
SpritePlacement PlacementOf(const CInstance* instance)
{
    // The box is copied as it stands, so Instance_RefreshBox must have run before.
    return SpritePlacement{
        FrameOf(instance->image_index),
        {instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom},
        RoundEven(instance->x),
        RoundEven(instance->y),
        instance->image_xscale,
        instance->image_yscale,
        instance->image_angle};
}

// How the skeleton tests see an instance: the whole frame and the unrounded position.
CSkeletonInstance::Placement SkeletonPlacementOf(const CInstance* instance)
{
    return {FrameOf(instance->image_index), instance->x,          instance->y, instance->image_xscale,
            instance->image_yscale,         instance->image_angle};
}

// The skeleton state when the instance has one and per-pixel tests are wanted.
CSkeletonInstance* PreciseSkeleton(const CInstance* instance, bool precise)
{
    // Instance_RefreshBox sets the instance's precise flag once the skeleton yields a box, so the
    // refresh has to come before this question.
    return precise && instance->precise ? instance->skeleton : nullptr;
}

// Takes the corners in any order: (10.5, 3) and (2.5, 7) become left 2, top 3, right 10, bottom 7.
SpriteRect RoundedRect(float x1, float y1, float x2, float y2)
{
    return {RoundEven(std::min(x1, x2)), RoundEven(std::min(y1, y2)), RoundEven(std::max(x1, x2)),
            RoundEven(std::max(y1, y2))};
}

// The box's last column and row are inclusive, so it reaches up to right + 1 and bottom + 1. With
// columns 0 to 15, a rectangle starting at 15.5 overlaps and one starting at 16 does not; one
// ending exactly at 0 still does.
bool BoxOverlapsRect(const CInstance* inst, float x1, float y1, float x2, float y2)
{
    return std::min(x1, x2) < inst->bbox_right + 1 && std::max(x1, x2) >= inst->bbox_left &&
           std::min(y1, y2) < inst->bbox_bottom + 1 && std::max(y1, y2) >= inst->bbox_top;
}

// Boxes sharing a single column or row overlap: a right edge of 15 meets a left edge of 15, but
// not one of 16.
bool BoxesOverlap(const CInstance* a, const CInstance* b)
{
    return b->bbox_left < a->bbox_right + 1 && b->bbox_right + 1 > a->bbox_left &&
           b->bbox_top < a->bbox_bottom + 1 && b->bbox_bottom + 1 > a->bbox_top;
}

} // namespace

// An instance with a skeleton gets its box anew on each call, whatever bboxDirty says. When the
// skeleton yields none, the ordinary dirty-flag path below decides.
void Instance_RefreshBox(CInstance* instance)
{
    if (instance->skeleton != nullptr)
    {
        SpriteRect box;
        const CSkeletonInstance::Placement at = SkeletonPlacementOf(instance);
        if (instance->skeleton->GetBoundingBox(box, at.frame, at.x, at.y, at.xscale, at.yscale, at.angle))
        {
            instance->bbox_left = box.left;
            instance->bbox_top = box.top;
            instance->bbox_right = box.right;
            instance->bbox_bottom = box.bottom;
            instance->bboxDirty = false;
            // Without this flag the shape tests would stop at the box and PreciseSkeleton would
            // answer null.
            instance->precise = true;
            return;
        }
    }
    if (instance->bboxDirty) instance->Compute_BoundingBox();
}

// Index 0 is a valid mask; only a negative one falls back to the sprite. A mask index that names
// no sprite still wins, and Instance_HasCollisionData is then false.
int Instance_CollisionSprite(const CInstance* instance)
{
    return instance->mask_index >= 0 ? instance->mask_index : instance->sprite_index;
}

bool Instance_HasCollisionData(const CInstance* instance)
{
    const CSprite* sprite = Sprite_Data(Instance_CollisionSprite(instance));
    return sprite != nullptr && sprite->frameCount > 0;
}

// Looks at both indices separately and does not ask for frames, so it can be true where
// Instance_HasCollisionData is false.
bool Instance_HasSpriteOrMask(const CInstance* instance)
{
    return Sprite_Exists(instance->sprite_index) || Sprite_Exists(instance->mask_index);
}

bool PointInEllipse(const int rect[4], int px, int py)
{
    int cx = (rect[0] + rect[2]) / 2;
    int rx = (rect[2] - rect[0]) / 2;
    int cy = (rect[1] + rect[3]) / 2;
    int ry = (rect[3] - rect[1]) / 2;
    // An extent below 2 makes the radius 0; the division then gives infinity or NaN, and the final
    // comparison is false.
    double dx = double(px - cx) / rx;
    double dy = double(py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool CInstance::Collision_Point(float px, float py, bool precise)
{
    Instance_RefreshBox(this);
    // Written as a negated range test, so a NaN coordinate counts as outside.
    if (!(bbox_left <= px && px < bbox_right + 1 && bbox_top <= py && py < bbox_bottom + 1)) return false;
    if (marked || !Instance_HasCollisionData(this)) return false;
    if (CSkeletonInstance* state = PreciseSkeleton(this, precise))
        return state->CollidePoint(SkeletonPlacementOf(this), px, py);
    const CSprite* sprite = PreciseSprite(this, precise);
    // Without a precise sprite the box hit already found is the answer. The mask is asked in whole
    // pixels, while the skeleton above gets the unrounded point.
    return sprite == nullptr || sprite->CollisionPoint(PlacementOf(this), RoundEven(px), RoundEven(py));
}

bool CInstance::Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise)
{
    Instance_RefreshBox(this);
    if (!BoxOverlapsRect(this, x1, y1, x2, y2) || marked) return false;
    // When either side does not ask for precision the box alone decides, before collision data is
    // looked at; Collision_Point requires that data even for a box hit.
    if (!precise || !this->precise) return true;
    if (!Instance_HasCollisionData(this)) return false;
    if (CSkeletonInstance* state = PreciseSkeleton(this, precise))
        return state->CollideRectangle(SkeletonPlacementOf(this), x1, y1, x2, y2);
    const CSprite* sprite = PreciseSprite(this, precise);
    return sprite == nullptr || sprite->CollisionRectangle(PlacementOf(this), RoundedRect(x1, y1, x2, y2));
}

bool CInstance::Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise)
{
    Instance_RefreshBox(this);
    if (!BoxOverlapsRect(this, x1, y1, x2, y2) || marked) return false;
    // An ellipse that rounds to no width or height would have a zero radius, so it is tested as a
    // rectangle.
    if (RoundEven(x1) == RoundEven(x2) || RoundEven(y1) == RoundEven(y2))
        return Collision_Rectangle(x1, y1, x2, y2, precise);
    const SpriteRect ellipse = RoundedRect(x1, y1, x2, y2);
    const int rect[4] = {ellipse.left, ellipse.top, ellipse.right, ellipse.bottom};
    float cx = (x1 + x2) / 2;
    float cy = (y1 + y2) / 2;
    // The bounding rectangles already overlap, so a centre within the box's columns or rows means
    // an axis of the ellipse crosses the box. Otherwise a corner must lie inside: an ellipse over
    // 0 to 20 both ways misses a box starting at (18, 18), where the sum is 1.28.
    bool meets = (cx >= bbox_left && cx <= bbox_right) || (cy >= bbox_top && cy <= bbox_bottom) ||
                 PointInEllipse(rect, bbox_left, bbox_top) || PointInEllipse(rect, bbox_left, bbox_bottom) ||
                 PointInEllipse(rect, bbox_right, bbox_top) || PointInEllipse(rect, bbox_right, bbox_bottom);
    if (!meets) return false;
    if (!precise || !this->precise) return true;
    if (CSkeletonInstance* state = PreciseSkeleton(this, precise))
    {
        CSkeletonInstance::Placement at = SkeletonPlacementOf(this);
        // The ellipse was rounded to whole pixels, so the skeleton's position is rounded with it.
        at.x = float(RoundEven(x));
        at.y = float(RoundEven(y));
        return state->CollideEllipse(at, ellipse);
    }
    if (!Instance_HasCollisionData(this)) return false;
    const CSprite* sprite = PreciseSprite(this, precise);
    return sprite == nullptr || sprite->CollisionEllipse(PlacementOf(this), ellipse);
}

bool CInstance::Collision_Line(float x1, float y1, float x2, float y2, bool precise)
{
    Instance_RefreshBox(this);
    if (!BoxOverlapsRect(this, x1, y1, x2, y2) || marked) return false;
    // Both ends swap together, which keeps the slope. The clipping below relies on x1 being the
    // left end.
    if (x1 > x2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Clip to the box's columns; a vertical line needs no clipping.
    if (x1 < bbox_left)
    {
        // y1 is worked out before x1 moves, since the formula needs the old x1. The box test
        // ensures x2 is at least bbox_left, so the divisor is positive. For (0, 0) to (20, 10) and
        // a left edge of 10, the start becomes (10, 5).
        y1 = (bbox_left - x1) * (y2 - y1) / (x2 - x1) + y1;
        x1 = float(bbox_left);
    }
    if (x2 > bbox_right + 1)
    {
        // Continuing that line with a right edge of 15, the end becomes (16, 8).
        y2 = (bbox_right + 1 - x2) * (y2 - y1) / (x2 - x1) + y2;
        x2 = float(bbox_right + 1);
    }
    // Only now are the heights those within the box's columns. With a top of 9 the line above
    // misses, at 5 and 8, though its unclipped extent down to 10 overlapped.
    if ((y1 < bbox_top && y2 < bbox_top) || (y1 >= bbox_bottom + 1 && y2 >= bbox_bottom + 1)) return false;
    if (!precise || !this->precise) return true;
    if (!Instance_HasCollisionData(this)) return false;
    if (CSkeletonInstance* state = PreciseSkeleton(this, precise))
        return state->CollideLine(SkeletonPlacementOf(this), x1, y1, x2, y2);
    const CSprite* sprite = PreciseSprite(this, precise);
    return sprite == nullptr || sprite->CollisionLine(PlacementOf(this), RoundEven(x1), RoundEven(y1),
                                                      RoundEven(x2), RoundEven(y2));
}

bool CInstance::Collision_Instance(CInstance* other, bool precise)
{
    const ProfilerSection section(PROFILE_COLLISION_INSTANCE);
    if (other == nullptr || other == this || marked || other->marked) return false;
    // Whichever side has a skeleton becomes the one tested from, this instance first when both
    // have one.
    if (skeleton != nullptr) return Collision_Skeleton(other, precise);
    if (other->skeleton != nullptr) return other->Collision_Skeleton(this, precise);
    Instance_RefreshBox(this);
    Instance_RefreshBox(other);
    if (!BoxesOverlap(this, other)) return false;
    if (!Instance_HasCollisionData(this) || !Instance_HasCollisionData(other)) return false;
    if (!precise) return true;
    // One precise sprite is enough to go on to the pixel test; with none the boxes decide.
    if (PreciseSprite(this, true) == nullptr && PreciseSprite(other, true) == nullptr) return true;
    return PreciseCollision(Sprite_Data(Instance_CollisionSprite(this)), PlacementOf(this),
                            Sprite_Data(Instance_CollisionSprite(other)), PlacementOf(other));
}

// The skeleton is used without a null check, so call this only on an instance that has one, as
// Collision_Instance does.
bool CInstance::Collision_Skeleton(CInstance* other, bool precise)
{
    Instance_RefreshBox(this);
    Instance_RefreshBox(other);
    if (!BoxesOverlap(this, other) || !Instance_HasCollisionData(other)) return false;
    if (!precise) return true;
    // This side's precision is read from sprite_index, not from the mask; the other side's comes
    // from its collision sprite.
    const CSprite* own = Sprite_Data(sprite_index);
    const CSprite* theirs = Sprite_Data(Instance_CollisionSprite(other));
    if ((own == nullptr || !own->precise) && (theirs == nullptr || !theirs->precise)) return true;
    const CSkeletonInstance::Placement at = SkeletonPlacementOf(this);
    if (other->skeleton != nullptr)
        return skeleton->CollideSkeleton(at, *other->skeleton, SkeletonPlacementOf(other));
    const SpritePlacement place = PlacementOf(other);
    // Built from the rounded placement, so the skeleton meets the sprite at its whole-pixel
    // position.
    const CSkeletonInstance::Placement spriteAt{place.frame,  float(place.x), float(place.y),
                                                place.xscale, place.yscale,   place.angle};
    return skeleton->CollideSprite(at, theirs, place.box, spriteAt);
}
