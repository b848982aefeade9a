// Collision masks and the precise tests. Masks hold one byte per pixel so a
// test reads them without bit arithmetic; every test walks only the region
// where the boxes meet and stops at the first solid pixel.

#include <algorithm>
#include <cmath>

#include "assets/Sprite.h"
#include "core/ProfilerSection.h"
#include "graphics/Bitmap.h"

namespace
{

constexpr float kPi = 3.1415927f;
// In degrees. Unscaled and CollisionPoint treat an angle nearer zero than this as no turn at all;
// PreciseCollision compares with exactly 0 instead.
constexpr float kUnturned = 0.0001f;

// Takes 64-bit offsets so that they are range-checked before they are narrowed; a true answer is
// what makes PairMapping's casts to int32_t lossless.
bool InFrame(const CSprite& sprite, int64_t px, int64_t py)
{
    return px >= 0 && px < sprite.width && py >= 0 && py < sprite.height;
}

// A room coordinate less the position plus the origin: the fast mapping, in
// a width that no origin of the game data overflows.
int64_t Offset(int32_t room, int32_t position, int32_t origin)
{
    // Widening the first operand makes the whole sum 64-bit. Room 105, position 100 and origin 8
    // give frame column 13.
    return int64_t{room} - position + origin;
}

// A frame bitmap of the sprite's frame size, whose pixels a mask can read.
bool FitsFrame(const CSprite& sprite, const CBitmap32* bitmap)
{
    // Equal sizes let CreateMasks and BuildFrameMask use one index for both the mask and the
    // pixels; a smaller bitmap would be read past its end.
    return bitmap != nullptr && bitmap->IsValid() && bitmap->GetWidth() == sprite.width &&
           bitmap->GetHeight() == sprite.height;
}

SpriteRect Intersect(SpriteRect a, SpriteRect b)
{
    // Boxes that do not meet come out inverted, which is what IsEmpty looks for. Edges are
    // inclusive: 0..9 and 9..20 share column 9, while 0..9 and 10..20 give left 10, right 9.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(SpriteRect r)
{
    return r.left > r.right || r.top > r.bottom;
}

// Room pixels into frame pixels of one placed sprite: the fast form moves by
// the origin only; the general form turns back by the angle, divides by the
// scales and rounds towards minus infinity.
class FrameMapping
{
  public:
    // Keeps references only, so the sprite and the placement must outlive the mapping. Pass fast
    // only for a placement that Unscaled accepts, as that path ignores the angle and the scales.
    FrameMapping(const CSprite& sprite, const SpritePlacement& at, bool fast)
        : sprite_(sprite), at_(at), fast_(fast)
    {
        // The angle is negated because the mapping undoes the sprite's turn. At 90 degrees a room
        // offset of (0, -5) lands about 5 pixels right of the origin in the frame. The sine and
        // cosine are taken once here, not per pixel.
        const float theta = -at.angle * kPi / 180.0f;
        sin_ = std::sin(theta);
        cos_ = std::cos(theta);
    }

    // The mask byte under room pixel (X, Y); 0 outside the frame.
    uint8_t At(const uint8_t* mask, int32_t X, int32_t Y) const
    {
        if (fast_) return Pixel(mask, Offset(X, at_.x, sprite_.xOrigin), Offset(Y, at_.y, sprite_.yOrigin));
        return AtGeneral(mask, float(int64_t{X} - at_.x), float(int64_t{Y} - at_.y));
    }
    // The general form for an offset from the position that need not be whole.
    uint8_t AtGeneral(const uint8_t* mask, float dx, float dy) const
    {
        // Rounding down sends -0.5 to -1, outside the frame; truncation would count it as column
        // 0. A negative scale mirrors the frame around its origin.
        const float px = std::floor((dx * cos_ + dy * sin_) / at_.xscale + float(sprite_.xOrigin));
        const float py = std::floor((dy * cos_ - dx * sin_) / at_.yscale + float(sprite_.yOrigin));
        // Written as a negated range test so that a NaN, such as 0/0 from a zero scale, also
        // counts as outside. It must come before the casts below, which are undefined for NaN or
        // out-of-range values.
        if (!(px >= 0 && px < float(sprite_.width) && py >= 0 && py < float(sprite_.height))) return 0;
        return mask[size_t(py) * size_t(sprite_.width) + size_t(px)];
    }

  private:
    uint8_t Pixel(const uint8_t* mask, int64_t px, int64_t py) const
    {
        const bool inside = px >= 0 && px < sprite_.width && py >= 0 && py < sprite_.height;
        return inside ? mask[size_t(py) * size_t(sprite_.width) + size_t(px)] : 0;
    }

    const CSprite& sprite_;
    const SpritePlacement& at_;
    bool fast_;
    float sin_ = 0, cos_ = 1;
};

bool Unscaled(const SpritePlacement& at)
{
    // The scales must be exactly 1, since the fast path does not divide by them; only the angle
    // has a tolerance.
    return at.xscale == 1.0f && at.yscale == 1.0f && std::fabs(at.angle) < kUnturned;
}

// The mask of a frame: frame f uses mask f mod M, made non-negative.
const uint8_t* MaskOf(const CSprite& sprite, int32_t frame)
{
    // The mask list must not be empty, or the remainder below divides by zero. The shape tests
    // make sure of that by calling ShapeTestStart first.
    const auto count = int32_t(sprite.masks.size());
    // The remainder keeps the sign of the frame: with 4 masks, frame -1 gives -1 and is moved to
    // 3, and frame 6 gives 2. A single mask serves every frame, as the result is then 0.
    int32_t chosen = frame % count;
    if (chosen < 0) chosen += count;
    return sprite.masks[size_t(chosen)].Solid(sprite.width, sprite.height);
}

// The common start of the shape tests: no masks lets the boxes decide, no
// frames never hits.
enum class Start
{
    Hit,
    Miss,
    Test
};
Start ShapeTestStart(const CSprite& sprite)
{
    // Checked before the frame count, so a sprite with neither masks nor frames counts as a hit.
    if (!sprite.masksBuilt || sprite.masks.empty()) return Start::Hit;
    if (sprite.frameCount < 1) return Start::Miss;
    return Start::Test;
}

// Room pixel into a sprite for PreciseCollision: the reciprocals of the
// scales, truncation towards zero.
class PairMapping
{
  public:
    // The unturned flag speaks for both sprites of the pair: if either is turned, both go through
    // the rotation formula.
    PairMapping(const CSprite& sprite, const SpritePlacement& at, bool unturned)
        : sprite_(sprite), at_(at), unturned_(unturned)
    {
        // A zero scale gives an infinite reciprocal in IEEE arithmetic; the mapped coordinate then
        // becomes infinite or NaN, and Map rejects it.
        xreciprocal_ = 1.0f / at.xscale;
        yreciprocal_ = 1.0f / at.yscale;
        const float theta = -at.angle * kPi / 180.0f;
        sin_ = std::sin(theta);
        cos_ = std::cos(theta);
    }
    bool Whole() const { return xreciprocal_ == 1.0f && yreciprocal_ == 1.0f && unturned_; }
    // Set after construction because the choice needs both mappings: PreciseCollision takes the
    // integer path only when neither sprite is scaled or turned.
    void UseFast(bool fast) { fast_ = fast; }

    // Whether room pixel (X, Y) lands inside the frame, and where.
    bool Map(int32_t X, int32_t Y, int32_t& px, int32_t& py) const
    {
        const auto dx = float(int64_t{X} - at_.x), dy = float(int64_t{Y} - at_.y);
        if (fast_)
        {
            const int64_t fx = Offset(X, at_.x, sprite_.xOrigin), fy = Offset(Y, at_.y, sprite_.yOrigin);
            if (!InFrame(sprite_, fx, fy)) return false;
            px = int32_t(fx), py = int32_t(fy);
            return true;
        }
        float fx, fy;
        if (unturned_)
            fx = dx * xreciprocal_ + float(sprite_.xOrigin), fy = dy * yreciprocal_ + float(sprite_.yOrigin);
        else
            fx = (dx * cos_ + dy * sin_) * xreciprocal_ + float(sprite_.xOrigin),
            fy = (dy * cos_ - dx * sin_) * yreciprocal_ + float(sprite_.yOrigin);
        // Truncation, unlike FrameMapping's rounding down, sends values between -1 and 0 to 0, so
        // they pass the range test and land on the first column or row.
        fx = std::trunc(fx), fy = std::trunc(fy);
        if (!(fx >= 0 && fx < float(sprite_.width) && fy >= 0 && fy < float(sprite_.height))) return false;
        px = int32_t(fx), py = int32_t(fy);
        return true;
    }

  private:
    const CSprite& sprite_;
    const SpritePlacement& at_;
    bool unturned_;
    bool fast_ = false;
    float xreciprocal_ = 1, yreciprocal_ = 1, sin_ = 0, cos_ = 1;
};

// Without masks the frame comes back unchanged and is no valid mask index; PreciseCollision uses
// the result only when the sprite has masks.
int32_t WrapToMasks(const CSprite& sprite, int32_t frame)
{
    const auto count = int32_t(sprite.masks.size());
    if (count <= 0) return frame;
    const int32_t wrapped = frame % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

} // namespace

// Until masks are built again, the shape tests answer true for this sprite and PreciseCollision
// treats its whole frame as solid.
void CSprite::FreeMasks()
{
    masks.clear();
    masksBuilt = false;
}

void CSprite::CreateMasks()
{
    // The old masks go before the conditions are checked, so a sprite that fails one of them ends
    // without masks instead of keeping outdated ones.
    FreeMasks();
    if (!precise || !transparent || kind != SPRITE_KIND_BITMAP || frameCount < 1 || HasGamePageEntries())
        return;
    masks.resize(size_t(frameCount));
    for (int32_t f = 0; f < frameCount; ++f)
    {
        CollisionMask& mask = masks[size_t(f)];
        // Starts all empty, so a frame whose bitmap is missing or of another size has a mask that
        // never hits.
        mask.bytes.assign(size_t(width) * size_t(height), 0);
        const CBitmap32* bitmap = size_t(f) < frameBitmaps.size() ? frameBitmaps[size_t(f)].get() : nullptr;
        if (!FitsFrame(*this, bitmap)) continue;
        const uint32_t* pixels = bitmap->GetData()->pixels;
        // A pixel is solid when its top byte, the alpha, is not zero: 0x01000000 is solid,
        // 0x00FFFFFF is empty.
        for (size_t i = 0; i < mask.bytes.size(); ++i)
            mask.bytes[i] = pixels[i] >= 0x1000000u ? 1 : 0;
    }
    masksBuilt = true;
}

void CSprite::SetPrecise(bool on)
{
    // An unchanged value returns before CreateMasks, so masks made by SetCollisionMask survive it.
    // A real change replaces or drops them.
    if (on == precise) return;
    precise = on;
    if (kind == SPRITE_KIND_BITMAP) CreateMasks();
}

// The order matters: the masks are sized first, then the bounding box is set, because
// BuildFrameMask reads the box for its shapes.
void CSprite::SetCollisionMask(bool separate, int32_t bboxModeArg, SpriteRect boxArg, int32_t maskKind,
                               uint32_t tolerance)
{
    if (kind != SPRITE_KIND_BITMAP) return;
    FreeMasks();
    // A sprite drawn from the game's pages leaves here with its masks freed and its box as it was.
    if (HasGamePageEntries()) return;
    masks.resize(size_t(std::max(frameCount, 0)));
    for (CollisionMask& mask : masks)
        mask.bytes.assign(size_t(width) * size_t(height), 0);
    // Modes 0 and 1 both take the full frame here, and a mode other than 0, 1 or 2 leaves the box
    // alone.
    if (bboxModeArg == 0 || bboxModeArg == 1)
    {
        bboxLeft = 0, bboxTop = 0, bboxRight = width - 1, bboxBottom = height - 1;
    }
    else if (bboxModeArg == 2)
    {
        // Both edges are held inside the frame: in a 32-pixel-wide sprite a right edge of 40
        // becomes 31. std::clamp needs a width and height of at least 1.
        bboxLeft = std::clamp(boxArg.left, 0, width - 1);
        bboxRight = std::clamp(boxArg.right, 0, width - 1);
        bboxTop = std::clamp(boxArg.top, 0, height - 1);
        bboxBottom = std::clamp(boxArg.bottom, 0, height - 1);
    }
    for (size_t f = 0; f < masks.size(); ++f)
    {
        const CBitmap32* bitmap = f < frameBitmaps.size() ? frameBitmaps[f].get() : nullptr;
        // Frame 0 must be built first, because later frames merge its mask into their own. Frame 2
        // then holds the solid pixels of frames 0 and 2, not those of frame 1.
        const CollisionMask* combine = !separate && f > 0 ? &masks[0] : nullptr;
        BuildFrameMask(combine, masks[f], bitmap, maskKind, tolerance);
    }
    masksBuilt = true;
}

void CSprite::BuildFrameMask(const CollisionMask* combine, CollisionMask& destination,
                             const CBitmap32* bitmap, int32_t maskKind, uint32_t tolerance) const
{
    std::vector<uint8_t>& out = destination.bytes;
    out.assign(size_t(width) * size_t(height), 0);
    if (maskKind == 0)
    {
        if (FitsFrame(*this, bitmap))
        {
            const uint32_t* pixels = bitmap->GetData()->pixels;
            // The alpha is compared while still in the top byte, so the tolerance is on that
            // scale: with 0x7F000000, an alpha of 0x80 is the first solid one.
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = (pixels[i] & 0xFF000000u) > tolerance ? 1 : 0;
        }
    }
    else
    {
        // Only the loop limits are cut to the frame, which keeps the index below in range. Centre
        // and radii come from the uncut box, so a box reaching outside the frame gives the visible
        // part of the larger shape.
        const int32_t l = std::max(bboxLeft, 0), t = std::max(bboxTop, 0);
        const int32_t r = std::min(bboxRight, width - 1), b = std::min(bboxBottom, height - 1);
        // A manual box is not clamped, so its centre is found in a wider type.
        const int64_t cx = (int64_t{bboxLeft} + bboxRight) / 2, cy = (int64_t{bboxTop} + bboxBottom) / 2;
        // The extra half makes the radius reach the outer edge of the end pixels and keeps it
        // above zero for a one-pixel box. Box 0..8 has centre 4 and radius 4.5, so column 0 lies
        // at -0.89, inside.
        const double rx = double(cx - bboxLeft) + 0.5, ry = double(cy - bboxTop) + 0.5;
        for (int32_t Y = t; Y <= b; ++Y)
            for (int32_t X = l; X <= r; ++X)
            {
                const double ex = double(X - cx) / rx, ey = double(Y - cy) / ry;
                // Kind 1 fills the box, 2 an ellipse and 3 a diamond; other nonzero kinds leave
                // the pixels empty. An inverted box has no pixels to visit.
                bool solid = false;
                if (maskKind == 1)
                    solid = true;
                else if (maskKind == 2)
                    solid = rx > 0 && ry > 0 && ex * ex + ey * ey < 1;
                else if (maskKind == 3)
                    solid = rx > 0 && ry > 0 && std::fabs(ex) + std::fabs(ey) < 1;
                out[size_t(Y) * size_t(width) + size_t(X)] = solid ? 1 : 0;
            }
    }
    if (combine != nullptr)
        for (size_t i = 0; i < out.size() && i < combine->bytes.size(); ++i)
            out[i] |= combine->bytes[i];
}

void CSprite::SetMasksFromRuns(const uint8_t* const* runs, const int32_t* runCounts, int32_t count)
{
    // Null arguments leave the present masks in place, whereas a sprite that is not precise, or a
    // count below 1, loses them.
    if (runs == nullptr || runCounts == nullptr) return;
    FreeMasks();
    if (!precise || count <= 0) return;
    masks.resize(size_t(count));
    const size_t pixels = size_t(width) * size_t(height);
    for (int32_t k = 0; k < count; ++k)
    {
        std::vector<uint8_t>& out = masks[size_t(k)].bytes;
        out.assign(pixels, 0);
        size_t at = 0;
        // Runs continue across row ends, as the mask is filled as one line of pixels. If they end
        // early, the remaining pixels stay empty; bytes left over once the mask is full are
        // ignored.
        for (int32_t i = 0; i < runCounts[k] && at < pixels; ++i)
        {
            const uint8_t run = runs[k][i];
            // The byte 0x83 gives 3 + 1 = 4 solid pixels, 0x03 gives 4 empty ones. The limit stops
            // the last run at the end of the mask.
            const size_t length = std::min<size_t>((run & 127) + 1, pixels - at);
            std::fill_n(out.begin() + ptrdiff_t(at), length, uint8_t(run >> 7));
            at += length;
        }
    }
    masksBuilt = true;
}

// Does not look at the placement's box: a point outside the frame is rejected by the mapping
// itself.
bool CSprite::CollisionPoint(const SpritePlacement& at, int32_t px, int32_t py) const
{
    const Start start = ShapeTestStart(*this);
    if (start != Start::Test) return start == Start::Hit;
    const uint8_t* mask = MaskOf(*this, at.frame);
    // Skips the rotation but still divides by the scales. Point 105, position 100, scale 2 and
    // origin 4 give 2.5 + 4 = 6.5, so column 6.
    if (std::fabs(at.angle) < kUnturned)
    {
        const float fx = std::floor(float(int64_t{px} - at.x) / at.xscale + float(xOrigin));
        const float fy = std::floor(float(int64_t{py} - at.y) / at.yscale + float(yOrigin));
        if (!(fx >= 0 && fx < float(width) && fy >= 0 && fy < float(height))) return false;
        return mask[size_t(fy) * size_t(width) + size_t(fx)] != 0;
    }
    return FrameMapping(*this, at, false).At(mask, px, py) != 0;
}

bool CSprite::CollisionRectangle(const SpritePlacement& at, SpriteRect rect) const
{
    const Start start = ShapeTestStart(*this);
    if (start != Start::Test) return start == Start::Hit;
    const SpriteRect region = Intersect(at.box, rect);
    // Leaving before MaskOf also spares a packed mask from being unpacked for boxes that do not
    // meet.
    if (IsEmpty(region)) return false;
    const uint8_t* mask = MaskOf(*this, at.frame);
    const FrameMapping mapping(*this, at, Unscaled(at));
    for (int32_t Y = region.top; Y <= region.bottom; ++Y)
        for (int32_t X = region.left; X <= region.right; ++X)
            if (mapping.At(mask, X, Y) == 1) return true;
    return false;
}

bool CSprite::CollisionEllipse(const SpritePlacement& at, SpriteRect ellipse) const
{
    const Start start = ShapeTestStart(*this);
    if (start != Start::Test) return start == Start::Hit;
    const SpriteRect region = Intersect(at.box, ellipse);
    if (IsEmpty(region)) return false;
    // Sums and spans of edges anywhere in the int range are taken in a wider type.
    const float cx = float((int64_t{ellipse.left} + ellipse.right) / 2),
                cy = float((int64_t{ellipse.top} + ellipse.bottom) / 2);
    // Half the span in whole pixels: an ellipse from 0 to 10 has centre 5 and radius 5, so column
    // 10 lies at exactly 1 and still counts.
    const float rx = float((int64_t{ellipse.right} - ellipse.left) / 2),
                ry = float((int64_t{ellipse.bottom} - ellipse.top) / 2);
    const uint8_t* mask = MaskOf(*this, at.frame);
    const FrameMapping mapping(*this, at, Unscaled(at));
    for (int32_t Y = region.top; Y <= region.bottom; ++Y)
        for (int32_t X = region.left; X <= region.right; ++X)
        {
            const float ex = (float(X) - cx) / rx, ey = (float(Y) - cy) / ry;
            // A zero radius gives 0/0 on the centre line, which is kept.
            if (ex * ex + ey * ey > 1.0f) continue;
            if (mapping.At(mask, X, Y) == 1) return true;
        }
    return false;
}

bool CSprite::CollisionLine(const SpritePlacement& at, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    // A level or upright line is a rectangle one pixel thick, and a single point is one too. This
    // also guarantees that both spans below are nonzero, so neither slope divides by zero.
    if (x1 == x2 || y1 == y2)
        return CollisionRectangle(at,
                                  {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    const Start start = ShapeTestStart(*this);
    if (start != Start::Test) return start == Start::Hit;
    const uint8_t* mask = MaskOf(*this, at.frame);
    // The fast form is off because one coordinate of each sample is fractional.
    const FrameMapping mapping(*this, at, false);
    // End points may lie anywhere in the int range: their differences are wider.
    const auto span = [](int32_t from, int32_t to) { return int64_t{to} - from; };
    // Steps along the longer axis, so the other coordinate moves by at most one pixel per step and
    // the samples leave no gaps. Equal spans go to the X loop.
    if (std::abs(span(x1, x2)) < std::abs(span(y1, y2)))
    {
        // Both coordinates are swapped together so the end points stay paired; the loop needs y1
        // to be the smaller.
        if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
        const float k = float(span(x1, x2)) / float(span(y1, y2));
        // Only the stepped axis is limited to the box; AtGeneral rejects samples whose other
        // coordinate leaves the frame. For a line from (0, 0) to (4, 10), k is 0.4 and row 5
        // samples x = 2.
        for (int32_t Y = std::max(at.box.top, y1); Y <= std::min(at.box.bottom, y2); ++Y)
        {
            const float xf = float(span(y1, Y)) * k + float(x1);
            if (mapping.AtGeneral(mask, xf - float(at.x), float(span(at.y, Y))) == 1) return true;
        }
        return false;
    }
    if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);
    const float k = float(span(y1, y2)) / float(span(x1, x2));
    for (int32_t X = std::max(at.box.left, x1); X <= std::min(at.box.right, x2); ++X)
    {
        const float yf = float(span(x1, X)) * k + float(y1);
        if (mapping.AtGeneral(mask, float(span(at.x, X)), yf - float(at.y)) == 1) return true;
    }
    return false;
}

bool PreciseCollision(const CSprite* a, const SpritePlacement& placeA, const CSprite* b,
                      const SpritePlacement& placeB)
{
    const ProfilerSection section(PROFILE_PRECISE_COLLISION);
    if (a->frameCount < 1 || b->frameCount < 1) return false;
    const SpriteRect region = Intersect(placeA.box, placeB.box);
    if (IsEmpty(region)) return false;
    // Exactly 0 is required here, so even a tiny angle sends both sprites through the rotation.
    const bool bothUnturned = placeA.angle == 0.0f && placeB.angle == 0.0f;
    PairMapping mapA(*a, placeA, bothUnturned), mapB(*b, placeB, bothUnturned);
    const bool fast = bothUnturned && mapA.Whole() && mapB.Whole();
    mapA.UseFast(fast);
    mapB.UseFast(fast);
    // A sprite without masks still takes part: any room pixel that maps inside its frame counts as
    // solid.
    const bool masksA = a->masksBuilt && !a->masks.empty(), masksB = b->masksBuilt && !b->masks.empty();
    const uint8_t* maskA =
        masksA ? a->masks[size_t(WrapToMasks(*a, placeA.frame))].Solid(a->width, a->height) : nullptr;
    const uint8_t* maskB =
        masksB ? b->masks[size_t(WrapToMasks(*b, placeB.frame))].Solid(b->width, b->height) : nullptr;
    for (int32_t Y = region.top; Y <= region.bottom; ++Y)
        for (int32_t X = region.left; X <= region.right; ++X)
        {
            int32_t ax, ay, bx, by;
            // A is mapped and tested first, so the work for B is done only where A is solid. A hit
            // needs the same room pixel to be solid in both.
            if (!mapA.Map(X, Y, ax, ay)) continue;
            if (masksA && maskA[size_t(ay) * size_t(a->width) + size_t(ax)] == 0) continue;
            if (!mapB.Map(X, Y, bx, by)) continue;
            if (!masksB || maskB[size_t(by) * size_t(b->width) + size_t(bx)] != 0) return true;
        }
    return false;
}
