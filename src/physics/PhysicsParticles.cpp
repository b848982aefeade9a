// The world's side of the liquid particles: script units turned into the
// system's, the table of group numbers, the pending group definition, the
// particle data written into buffers, and the particles drawn as sprite quads.

#include <algorithm>
#include <cmath>

#include "assets/Sprite.h"
#include "core/ScriptValue.h"
#include "data/Buffer.h"
#include "graphics/TexturePageEntry.h"
#include "physics/PhysicsAssert.h"
#include "physics/PhysicsShapeChecks.h"
#include "physics/PhysicsUnits.h"
#include "physics/PhysicsWorld.h"

namespace
{

// The colour bytes of a script colour (red + green x 256 + blue x 65536) and
// alpha (0 to 1, rounded to a byte of which the low 8 bits count).
LiquidColour ColourBytes(uint32_t colour, double alpha)
{
    // Rounds half away from zero and keeps the low byte, so alpha 0.5 gives 127.5, then 128, and
    // alpha 1.5 gives 383, which wraps to 127.
    const auto alphaByte = static_cast<uint8_t>(static_cast<int64_t>(std::lround(alpha * 255.0)) & 0xFF);
    return {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
            static_cast<uint8_t>((colour >> 16) & 0xFF), alphaByte};
}

// The layout written to buffers: alpha in the top byte, then red, green and blue. This is the
// reverse colour order of a script colour, so opaque red, 255 as a script colour, packs to
// 0xFFFF0000.
uint32_t PackedColour(const LiquidColour& c)
{
    return (uint32_t{c[3]} << 24) | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

// Bits that pick the fields WriteParticleData writes for a particle. They combine by addition: 10
// asks for position and colour, which is two floats and one packed colour per particle.
constexpr uint32_t kDataFlags = 1;
constexpr uint32_t kDataPosition = 2;
constexpr uint32_t kDataVelocity = 4;
constexpr uint32_t kDataColour = 8;
constexpr uint32_t kDataCategory = 16;
constexpr int32_t kMaxPolygonPoints = b2_maxPolygonVertices;

// The library takes polygons of 3 to 8 points with a hull; anything else is
// reported and refused.
bool PolygonTaken(const b2Vec2* points, int32_t count)
{
    // The check comes before b2PolygonShape::Set, which asserts on points it can't use. Callers
    // give up when this answers false, before any particle is touched.
    return Physics_Require(PhysicsShape_PolygonSound(points, count),
                           L"3 <= count && count <= b2_maxPolygonVertices && hull has an area");
}

} // namespace

// ---- particles ----

int32_t CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float xSpeed, float ySpeed,
                                      uint32_t colour, double alpha, int32_t category)
{
    // Positions and velocities both go from pixels to metres by the world's scale: at 0.1 metres
    // per pixel, x = 50 becomes 5. The category travels as the particle's user data, which the
    // category filters below read back.
    LiquidParticleDef def;
    def.flags = flags;
    def.position = b2Vec2(x * scale, y * scale);
    def.velocity = b2Vec2(xSpeed * scale, ySpeed * scale);
    def.colour = ColourBytes(colour, alpha);
    def.userData = category;
    return particles_->CreateParticle(def);
}

void CPhysicsWorld::DestroyParticle(int32_t index)
{
    particles_->DestroyParticle(index);
}

void CPhysicsWorld::DeleteParticlesInCircle(float x, float y, float radius)
{
    // The circle is built around its own origin and the transform carries it to (x, y), so the
    // position is scaled once, in the transform.
    b2CircleShape circle;
    circle.m_radius = radius * scale;
    particles_->DestroyParticlesInShape(circle, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0.0f)));
}

void CPhysicsWorld::DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight)
{
    const float hw = halfWidth * scale;
    const float hh = halfHeight * scale;
    // Corners lie around the origin and the transform places them. A half extent of 0 leaves a
    // hull without area, so the box is refused and reported, unlike in ParticleGroupBox, where 0
    // counts as one pixel.
    const b2Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    if (!PolygonTaken(corners, 4)) return;
    b2PolygonShape box;
    box.Set(corners, 4);
    particles_->DestroyParticlesInShape(box, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0.0f)));
}

void CPhysicsWorld::DeleteParticlesInPolygon(const b2Vec2* points, int32_t count)
{
    // The caller's points are in room pixels already, so after scaling they need no further
    // placement and the transform is the identity. Points past the eighth are dropped, not
    // refused; fewer than three are refused by the check below.
    std::vector<b2Vec2> scaled;
    for (int32_t i = 0; i < std::min(count, kMaxPolygonPoints); ++i)
        scaled.push_back(scale * points[i]);
    if (!PolygonTaken(scaled.data(), static_cast<int32_t>(scaled.size()))) return;
    b2PolygonShape polygon;
    polygon.Set(scaled.data(), static_cast<int32>(scaled.size()));
    particles_->DestroyParticlesInShape(polygon, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)));
}

void CPhysicsWorld::SetParticleFlags(int32_t index, uint32_t flags)
{
    // An index outside the live particles is ignored, so a stale number from a script changes
    // nothing.
    if (index >= 0 && index < particles_->ParticleCount()) particles_->SetFlags(index, flags);
}

void CPhysicsWorld::SetParticleCategoryFlags(int32_t category, uint32_t flags)
{
    // Category 0 stands for every particle. The flags replace the ones a particle had; they are
    // not added to them.
    for (int32_t i = 0; i < particles_->ParticleCount(); ++i)
        if (category == 0 || particles_->UserData(i) == category) particles_->SetFlags(i, flags);
}

// ---- groups ----

void CPhysicsWorld::ParticleGroupBegin(uint32_t flags, uint32_t groupFlags, float x, float y, float angle,
                                       float xSpeed, float ySpeed, float angularSpeed, uint32_t colour,
                                       double alpha, float strength, int32_t category)
{
    // First step of building a group: Begin, then a shape call, then any polygon points, then End.
    // The pending shape is left alone here, so one chosen earlier stays in force until another
    // shape call replaces it.
    pendingGroup_.flags = flags;
    pendingGroup_.groupFlags = groupFlags;
    pendingGroup_.position = b2Vec2(x * scale, y * scale);
    // Script angles run counter-clockwise in degrees and the library's run the other way in
    // radians, so 90 becomes about -1.571.
    pendingGroup_.angle = -Physics_DegreesToRadians(angle);
    pendingGroup_.linearVelocity = b2Vec2(xSpeed * scale, ySpeed * scale);
    pendingGroup_.angularVelocity = Physics_DegreesToRadians(angularSpeed);
    pendingGroup_.colour = ColourBytes(colour, alpha);
    pendingGroup_.strength = strength;
    pendingGroup_.userData = category;
}

void CPhysicsWorld::ParticleGroupCircle(float radius)
{
    pendingShape_ = PendingShape::Circle;
    // The sign is dropped, so a radius of -20 makes the same circle as 20.
    pendingRadius_ = std::fabs(radius * scale);
}

void CPhysicsWorld::ParticleGroupBox(float halfWidth, float halfHeight)
{
    // A half extent of exactly 0 is one pixel.
    const float hw = (halfWidth == 0.0f ? 1.0f : halfWidth) * scale;
    const float hh = (halfHeight == 0.0f ? 1.0f : halfHeight) * scale;
    // A box is kept as an ordinary four-point polygon, so ParticleGroupEnd handles two kinds of
    // shape only. ParticleGroupAddPoint would append to these corners too, as it just asks for a
    // polygon.
    pendingShape_ = PendingShape::Polygon;
    pendingPoints_ = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
}

void CPhysicsWorld::ParticleGroupPolygon()
{
    pendingShape_ = PendingShape::Polygon;
    // Points left by an earlier box or polygon must go, or they would become part of this one.
    pendingPoints_.clear();
}

void CPhysicsWorld::ParticleGroupAddPoint(float x, float y)
{
    // Points are ignored unless a polygon is pending, and the ninth and later ones are dropped
    // without a report.
    if (pendingShape_ != PendingShape::Polygon || pendingPoints_.size() >= size_t{kMaxPolygonPoints}) return;
    pendingPoints_.emplace_back(x * scale, y * scale);
}

int32_t CPhysicsWorld::ParticleGroupEnd()
{
    // Turns the pending definition and shape into a group and answers its number in
    // particleGroups_, or -1 when the shape is missing or refused. The pending data is not
    // cleared, so it remains available to a later call.
    LiquidParticleGroup* group = nullptr;
    if (pendingShape_ == PendingShape::Circle)
    {
        b2CircleShape circle;
        circle.m_radius = pendingRadius_;
        group = particles_->CreateParticleGroup(pendingGroup_, circle);
    }
    else if (pendingShape_ == PendingShape::Polygon)
    {
        const auto count = static_cast<int32_t>(pendingPoints_.size());
        // Leaving here, before the table is touched, means a refused polygon uses up no group
        // number.
        if (!PolygonTaken(pendingPoints_.data(), count)) return -1;
        b2PolygonShape polygon;
        polygon.Set(pendingPoints_.data(), count);
        group = particles_->CreateParticleGroup(pendingGroup_, polygon);
    }
    else
    {
        Physics_Require(false, L"groupDef.shape");
        return -1;
    }
    // The lowest empty slot is reused first, so a number freed by a join or a delete can later
    // name a different group.
    const auto free = std::find(particleGroups_.begin(), particleGroups_.end(), nullptr);
    if (free != particleGroups_.end())
    {
        *free = group;
        return static_cast<int32_t>(free - particleGroups_.begin());
    }
    const auto capacity = static_cast<int32_t>(particleGroups_.size());
    // Grows by about half, and by one at the least: capacity 0 becomes 1, then 3, 6 and 10. The
    // new group takes the first added slot, whose index is the old capacity; the rest stay null
    // for later groups.
    particleGroups_.resize(static_cast<size_t>(std::max((3 * capacity + 3) / 2, capacity + 1)), nullptr);
    particleGroups_[static_cast<size_t>(capacity)] = group;
    return capacity;
}

LiquidParticleGroup* CPhysicsWorld::ParticleGroup(int32_t group) const
{
    // Numbers out of range and emptied slots both answer null, so callers need a single test.
    if (group < 0 || group >= static_cast<int32_t>(particleGroups_.size())) return nullptr;
    return particleGroups_[static_cast<size_t>(group)];
}

void CPhysicsWorld::JoinParticleGroups(int32_t to, int32_t from)
{
    LiquidParticleGroup* target = ParticleGroup(to);
    LiquidParticleGroup* source = ParticleGroup(from);
    // Joining a group to itself is refused; going on would also empty the slot of the group that
    // is meant to remain.
    if (target == nullptr || source == nullptr || target == source) return;
    particles_->JoinParticleGroups(target, source);
    // The source's particles now belong to the target, so its number must stop leading to the old
    // group pointer and becomes free for reuse.
    particleGroups_[static_cast<size_t>(from)] = nullptr;
}

void CPhysicsWorld::DeleteParticleGroup(int32_t group)
{
    LiquidParticleGroup* doomed = ParticleGroup(group);
    if (doomed == nullptr) return;
    particles_->DestroyParticlesInGroup(doomed);
    // Clearing the slot keeps later calls from reaching the group through this number and lets
    // ParticleGroupEnd hand the number out again.
    particleGroups_[static_cast<size_t>(group)] = nullptr;
}

// ---- data into buffers ----

void CPhysicsWorld::WriteParticleData(IBuffer& buffer, uint32_t dataFlags, int32_t first, int32_t end) const
{
    const int32_t count = particles_->ParticleCount();
    // The range is half open: first = 2 and end = 5 cover particles 2, 3 and 4. A first equal to
    // the count is refused, so a system without particles writes nothing.
    if (first < 0 || first >= count || end < first || end > count) return;
    const int32_t start = buffer.GetPosition();
    const float inverse = Physics_InverseScale(scale);
    const auto write = [&buffer](int type, double value) { buffer.Write(type, ScriptValue::Real(value)); };
    for (int32_t i = first; i < end; ++i)
    {
        // The order within a record is fixed whatever order the bits were given in: flags,
        // position, velocity, colour, category. A reader has to follow it, as no field is
        // labelled.
        if ((dataFlags & kDataFlags) != 0) write(eBuffer_U32, particles_->Flags(i));
        if ((dataFlags & kDataPosition) != 0)
        {
            write(eBuffer_F32, particles_->Position(i).x * inverse);
            write(eBuffer_F32, particles_->Position(i).y * inverse);
        }
        if ((dataFlags & kDataVelocity) != 0)
        {
            write(eBuffer_F32, particles_->Velocity(i).x * inverse);
            write(eBuffer_F32, particles_->Velocity(i).y * inverse);
        }
        if ((dataFlags & kDataColour) != 0) write(eBuffer_U32, PackedColour(particles_->Colour(i)));
        if ((dataFlags & kDataCategory) != 0) write(eBuffer_S32, particles_->UserData(i));
    }
    // Puts the position back where writing began, so the caller can read the records at once; a
    // further write there would overwrite them.
    buffer.Seek(0, start);
}

// ---- drawing ----

void CPhysicsWorld::DrawParticles(uint32_t typeFlags, int32_t category, const CSprite& sprite,
                                  int32_t subImage, const ParticleDrawStyle* style) const
{
    // A sprite without frames has nothing to draw; any sub-image wraps into
    // the frames it has.
    if (sprite.frameCount <= 0 || sprite.pageEntries.empty()) return;
    const int32_t frame = sprite.WrapFrame(subImage);
    // The second modulo keeps the index within pageEntries even when the list is shorter than the
    // frame count.
    const TexturePageEntry* entry =
        sprite.pageEntries[static_cast<size_t>(frame) % sprite.pageEntries.size()];
    if (entry == nullptr) return;
    // A target size of 0 is drawn as one pixel, so the quad keeps some extent.
    const float width = entry->targetWidth == 0 ? 1.0f : float(entry->targetWidth);
    const float height = entry->targetHeight == 0 ? 1.0f : float(entry->targetHeight);
    const float xscale = style != nullptr ? style->xscale : 1.0f;
    const float yscale = style != nullptr ? style->yscale : 1.0f;
    // Edges are measured from the sprite's origin, so scaling and turning pivot on it and the
    // origin lands on the particle. With targetX 2, xOrigin 16, width 12 and xscale 2, left is -28
    // and right is -4.
    const float left = (float(entry->targetX) - float(sprite.xOrigin)) * xscale;
    const float top = (float(entry->targetY) - float(sprite.yOrigin)) * yscale;
    const float right = left + width * xscale;
    const float bottom = top + height * yscale;
    // Turns under a thousandth of a radian count as none, and cosine 1 and sine 0 then leave the
    // corners unturned.
    const bool turned = style != nullptr && std::fabs(style->radians) >= 0.001f;
    const float c = turned ? std::cos(style->radians) : 1.0f;
    const float s = turned ? std::sin(style->radians) : 0.0f;
    const float inverse = Physics_InverseScale(scale);
    for (int32_t i = 0; i < particles_->ParticleCount(); ++i)
    {
        const uint32_t flags = particles_->Flags(i);
        // A particle without flags passes any type filter; others need one bit in common. With
        // typeFlags 4, flags 0 and 6 are drawn and flags 2 are skipped.
        if (flags != 0 && (flags & typeFlags) == 0) continue;
        if (category != 0 && particles_->UserData(i) != category) continue;
        const float px = particles_->Position(i).x * inverse;
        const float py = particles_->Position(i).y * inverse;
        // Turns a corner about the particle with y pointing down, so positive radians go
        // counter-clockwise on screen: a quarter turn takes (10, 0) to 10 pixels above the
        // particle.
        const auto corner = [&](float cx, float cy)
        { return b2Vec2(px + cx * c + cy * s, py - cx * s + cy * c); };
        const b2Vec2 tl = corner(left, top), tr = corner(right, top), br = corner(right, bottom),
                     bl = corner(left, bottom);
        const LiquidColour& own = particles_->Colour(i);
        // A style overrides the colour and alpha of every particle. Without one, the particle's
        // bytes are put back into a script colour, red lowest, and its alpha byte is divided back
        // to 0 to 1.
        const uint32_t colour = style != nullptr ? style->colour : own[0] | (own[1] << 8) | (own[2] << 16);
        const float alpha = style != nullptr ? style->alpha : static_cast<float>(own[3]) / 255.0f;
        sprite.DrawPos(frame, tl.x, tl.y, tr.x, tr.y, br.x, br.y, bl.x, bl.y, colour, alpha);
    }
}
