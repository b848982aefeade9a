/*
 * Simulates a liquid as round particles that push each other apart and stop at the fixtures of a
 * Box2D world. A particle is an index into parallel arrays, and a group records the first index
 * and the count of its own particles. Destroying marks a particle; Step drops the marked ones,
 * then changes velocities by gravity, damping and repulsion, and last moves the particles along
 * their paths. Removing and joining reorder the arrays through Regroup, so an index held across
 * either may name another particle.
 */
#include "physics/LiquidParticles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace
{

// How hard two overlapping particles push apart: the share of the overlap
// closed per step.
constexpr float kRepulsion = 0.25f;
// How far outside a surface a particle stops, in radii.
constexpr float kSurfaceGap = 0.01f;

// The cell of a point on a grid of `cell`-sized squares, packed into one key.
uint64_t CellKey(int32_t cx, int32_t cy)
{
    // The casts through uint32_t keep a negative cx from spreading its sign over the cy half. Cell
    // (-1, 2) packs to 0x00000002FFFFFFFF.
    return (static_cast<uint64_t>(static_cast<uint32_t>(cy)) << 32) | static_cast<uint32_t>(cx);
}

int32_t CellOf(float coordinate, float cell)
{
    // Coordinates that are not numbers all go to the far corner.
    const float c = std::isnan(coordinate) ? 1.0e9f : std::floor(coordinate / cell);
    // Converting a float outside the int32_t range is undefined, so the clamp comes first. Its
    // limits also leave room for the cx + 1 and cy + 1 that Repel forms.
    return static_cast<int32_t>(std::clamp(c, -1.0e9f, 1.0e9f));
}

// Particle indices are int32_t.
constexpr int64_t kMaxIndexCount = INT32_MAX;

// The grid lines from the multiple of `stride` at or below `low` up to, not
// including, `high`; none when either end is not a finite number.
struct GridSpan
{
    float first = 0.0f;
    // Stays a double because a huge box can give more lines than an integer holds;
    // CreateParticleGroup checks it before converting.
    double count = 0.0;
};

GridSpan GridSpanOf(float low, float high, float stride)
{
    // Starting at a multiple of the stride puts separately made groups on the same grid. Low 0.3,
    // high 1 and stride 0.25 give first 0.25 and count 3: 0.25, 0.5 and 0.75.
    const double first = std::floor(double(low) / stride) * stride;
    const double count = std::ceil((double(high) - first) / stride);
    // A stride of 0 ends here too, since the division and product give infinity or NaN.
    if (!std::isfinite(first) || !std::isfinite(count) || count <= 0.0) return {};
    return {float(first), count};
}

// Bounds that pass over a particle whose coordinates are not numbers, so it
// cannot shrink the box the others need.
b2Vec2 LowerOf(const b2Vec2& a, const b2Vec2& b)
{
    // fmin answers the other operand when one is NaN.
    return b2Vec2(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
}

b2Vec2 UpperOf(const b2Vec2& a, const b2Vec2& b)
{
    return b2Vec2(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
}

// The nearest surface a particle's path crosses, among the non-sensor
// fixtures whose boxes meet the path.
class PathQuery : public b2QueryCallback
{
  public:
    explicit PathQuery(std::vector<b2Fixture*>& found) : found_(found) {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        // Sensors report contact but block nothing, so particles pass through them.
        if (!fixture->IsSensor()) found_.push_back(fixture);
        // Answering false would end the query at this fixture.
        return true;
    }

  private:
    std::vector<b2Fixture*>& found_;
};

} // namespace

// ---- groups ----

float LiquidParticleGroup::Mass() const
{
    return system_.ParticleMass() * static_cast<float>(count_);
}

b2Vec2 LiquidParticleGroup::Centre() const
{
    b2Vec2 sum(0.0f, 0.0f);
    for (int32_t i = first_; i < first_ + count_; ++i)
        sum += system_.Position(i);
    // All particles weigh the same, so the plain mean is the centre of mass. An empty group gives
    // the zero vector instead of dividing by 0.
    return count_ > 0 ? (1.0f / static_cast<float>(count_)) * sum : sum;
}

b2Vec2 LiquidParticleGroup::LinearVelocity() const
{
    b2Vec2 sum(0.0f, 0.0f);
    for (int32_t i = first_; i < first_ + count_; ++i)
        sum += system_.Velocity(i);
    return count_ > 0 ? (1.0f / static_cast<float>(count_)) * sum : sum;
}

float LiquidParticleGroup::Inertia() const
{
    const b2Vec2 centre = Centre();
    float sum = 0.0f;
    for (int32_t i = first_; i < first_ + count_; ++i)
        sum += (system_.Position(i) - centre).LengthSquared();
    // Particles count as points without a spin of their own, so a group of one has inertia 0.
    return system_.ParticleMass() * sum;
}

float LiquidParticleGroup::AngularVelocity() const
{
    const float inertia = Inertia();
    // Covers empty groups, single particles and particles all on one spot, where the division
    // below would have no meaning.
    if (inertia <= 0.0f) return 0.0f;
    const b2Vec2 centre = Centre();
    const b2Vec2 velocity = LinearVelocity();
    float sum = 0.0f;
    for (int32_t i = first_; i < first_ + count_; ++i)
        sum += b2Cross(system_.Position(i) - centre, system_.Velocity(i) - velocity);
    // Angular momentum about the centre divided by inertia; the mass cancels out. Particles at (1,
    // 0) and (-1, 0) moving at (0, 2) and (0, -2) give 4 / 2 = 2 radians per second.
    return system_.ParticleMass() * sum / inertia;
}

// ---- particles ----

float LiquidParticleSystem::ParticleMass() const
{
    const float stride = ParticleStride();
    // A particle stands for one square of the fill grid, so the mass of a filled shape comes close
    // to density times area.
    return density_ * stride * stride;
}

// Every per-particle array gets one entry here, which keeps an index meaning the same particle in
// all of them. A new array must be added here and to the Permute calls of RemoveDestroyed and
// Regroup.
void LiquidParticleSystem::Append(const LiquidParticleDef& def, LiquidParticleGroup* group)
{
    flags_.push_back(def.flags);
    positions_.push_back(def.position);
    velocities_.push_back(def.velocity);
    colours_.push_back(def.colour);
    userData_.push_back(def.userData);
    groupOf_.push_back(group);
    destroyed_.push_back(0);
}

int32_t LiquidParticleSystem::CreateParticle(const LiquidParticleDef& def)
{
    // A maxCount_ of 0 or less means no limit.
    if (maxCount_ > 0 && ParticleCount() >= maxCount_) return -1;
    // The particle lands behind the existing group runs and so breaks none of them; the next
    // Regroup moves it to the front.
    Append(def, nullptr);
    return ParticleCount() - 1;
}

void LiquidParticleSystem::DestroyParticle(int32_t index)
{
    if (index < 0 || index >= ParticleCount()) return;
    // Nothing moves yet, so other indices stay valid and callers can destroy while looping over
    // particles.
    destroyed_[static_cast<size_t>(index)] = 1;
    anyDestroyed_ = true;
}

int32_t LiquidParticleSystem::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& transform)
{
    int32_t marked = 0;
    for (int32_t i = 0; i < ParticleCount(); ++i)
    {
        // Particles already marked are passed over, so the result counts those newly marked by
        // this call.
        if (destroyed_[static_cast<size_t>(i)] != 0 || !shape.TestPoint(transform, Position(i))) continue;
        DestroyParticle(i);
        ++marked;
    }
    return marked;
}

LiquidParticleGroup* LiquidParticleSystem::CreateParticleGroup(const LiquidParticleGroupDef& def,
                                                               const b2Shape& shape)
{
    auto group = std::unique_ptr<LiquidParticleGroup>(new LiquidParticleGroup(*this));
    group->first_ = ParticleCount();
    group->groupFlags_ = def.groupFlags;
    group->position_ = def.position;
    group->angle_ = def.angle;
    group->strength_ = def.strength;
    group->userData_ = def.userData;
    const b2Transform transform(def.position, b2Rot(def.angle));
    b2AABB box;
    shape.ComputeAABB(&box, transform, 0);
    const float stride = ParticleStride();
    LiquidParticleDef particle;
    particle.flags = def.flags;
    particle.colour = def.colour;
    particle.userData = def.userData;
    const GridSpan columns = GridSpanOf(box.lowerBound.x, box.upperBound.x, stride);
    const GridSpan rows = GridSpanOf(box.lowerBound.y, box.upperBound.y, stride);
    // Without a maximum, the room is what the int32_t index range still has left.
    const int64_t room = maxCount_ > 0 ? maxCount_ - ParticleCount() : kMaxIndexCount - ParticleCount();
    // A grid with more points than particle indices exist is refused whole:
    // walking it would never end.
    const bool fillable = columns.count * rows.count <= double(kMaxIndexCount);
    // Checked again before each grid point. When the room runs out, the group keeps the particles
    // made so far and is still returned.
    const auto full = [&] { return ParticleCount() - group->first_ >= room; };
    for (int64_t row = 0; fillable && row < int64_t(rows.count) && !full(); ++row)
    {
        for (int64_t column = 0; column < int64_t(columns.count) && !full(); ++column)
        {
            const b2Vec2 point(columns.first + float(column) * stride, rows.first + float(row) * stride);
            if (!shape.TestPoint(transform, point)) continue;
            particle.position = point;
            // Moves the group like a rigid body: the turn adds a velocity at right angles to the
            // offset. Angular velocity 2 at offset (1, 0) adds (0, 2).
            particle.velocity = def.linearVelocity + b2Cross(def.angularVelocity, point - def.position);
            Append(particle, group.get());
        }
    }
    group->count_ = ParticleCount() - group->first_;
    // Moving the unique_ptr leaves the group at the same address, so the pointers stored in
    // groupOf_ stay good.
    groups_.push_back(std::move(group));
    return groups_.back().get();
}

void LiquidParticleSystem::JoinParticleGroups(LiquidParticleGroup* to, LiquidParticleGroup* from)
{
    if (to == nullptr || from == nullptr || to == from) return;
    // Must come before the erase: Regroup looks up every group pointer with at(), which throws for
    // a group no longer in the list. After the call `from` is deleted.
    std::replace(groupOf_.begin(), groupOf_.end(), from, to);
    std::erase_if(groups_, [from](const std::unique_ptr<LiquidParticleGroup>& g) { return g.get() == from; });
    Regroup();
}

void LiquidParticleSystem::DestroyParticlesInGroup(LiquidParticleGroup* group)
{
    if (group == nullptr) return;
    // A group's particles are one contiguous run.
    for (int32_t i = group->first_; i < group->first_ + group->count_; ++i)
    {
        // The group is deleted below while its particles wait, marked, for the next removal.
        // Clearing the pointer keeps them from referring to a dead group when Regroup runs.
        groupOf_[static_cast<size_t>(i)] = nullptr;
        DestroyParticle(i);
    }
    std::erase_if(groups_,
                  [group](const std::unique_ptr<LiquidParticleGroup>& g) { return g.get() == group; });
}

// ---- keeping the arrays in order ----

namespace
{

// `order` lists the old index for each new place and may be shorter than `values`, so this serves
// both removal and sorting. Values {a, b, c} with order {2, 0} become {c, a}.
template <typename T> void Permute(std::vector<T>& values, const std::vector<size_t>& order)
{
    std::vector<T> sorted;
    sorted.reserve(order.size());
    for (size_t from : order)
        sorted.push_back(values[from]);
    values = std::move(sorted);
}

} // namespace

void LiquidParticleSystem::RemoveDestroyed()
{
    if (!anyDestroyed_) return;
    std::vector<size_t> kept;
    kept.reserve(destroyed_.size());
    for (size_t i = 0; i < destroyed_.size(); ++i)
        if (destroyed_[i] == 0) kept.push_back(i);
    Permute(flags_, kept);
    Permute(positions_, kept);
    Permute(velocities_, kept);
    Permute(colours_, kept);
    Permute(userData_, kept);
    Permute(groupOf_, kept);
    // What is left was unmarked, so the flags start again at 0 in the new size.
    destroyed_.assign(kept.size(), 0);
    anyDestroyed_ = false;
    // The removal shifted the particles, so each group's first_ and count_ must be found anew.
    Regroup();
}

void LiquidParticleSystem::Regroup()
{
    // Ungrouped particles first in their own order, then each group's in the
    // order the groups were made.
    std::unordered_map<const LiquidParticleGroup*, size_t> rankOf;
    // Ranks start at 1 because 0 stands for ungrouped. With groups A and B, owners {B, none, A, B}
    // rank {2, 0, 1, 2} and sort to the order {1, 2, 0, 3}.
    for (size_t g = 0; g < groups_.size(); ++g)
        rankOf.emplace(groups_[g].get(), g + 1);
    std::vector<size_t> rank(groupOf_.size(), 0);
    for (size_t i = 0; i < groupOf_.size(); ++i)
        if (groupOf_[i] != nullptr) rank[i] = rankOf.at(groupOf_[i]);
    std::vector<size_t> order(groupOf_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The sort must be stable to keep the particles of one group in their earlier order.
    std::stable_sort(order.begin(), order.end(), [&rank](size_t a, size_t b) { return rank[a] < rank[b]; });
    Permute(flags_, order);
    Permute(positions_, order);
    Permute(velocities_, order);
    Permute(colours_, order);
    Permute(userData_, order);
    Permute(groupOf_, order);
    Permute(destroyed_, order);
    // Each group's run, walked once; a group without particles sits at the
    // end.
    for (const auto& group : groups_)
    {
        group->first_ = ParticleCount();
        group->count_ = 0;
    }
    // Walking backwards makes the lowest index the last one written: a run of 5 to 7 sets first_
    // to 7, 6 and then 5. This relies on the sort having made the runs contiguous.
    for (int32_t i = ParticleCount() - 1; i >= 0; --i)
    {
        LiquidParticleGroup* group = groupOf_[static_cast<size_t>(i)];
        if (group == nullptr) continue;
        group->first_ = i;
        ++group->count_;
    }
}

// ---- the step ----

void LiquidParticleSystem::Step(float dt)
{
    // Runs even when dt is 0, and before the forces, so destroyed particles push nobody.
    RemoveDestroyed();
    // Repel divides by dt and Move reads positions_[0], so both need this check.
    if (dt <= 0.0f || flags_.empty()) return;
    ApplyForces(dt);
    Repel(dt);
    Move(dt);
}

void LiquidParticleSystem::ApplyForces(float dt)
{
    const b2Vec2 gravity = dt * gravityScale_ * world_->GetGravity();
    // Without the lower bound, strong damping over a long step would turn velocities around:
    // damping 2 with dt 1 gives -1, which is cut to 0.
    const float keep = std::max(0.0f, 1.0f - damping_ * dt);
    for (b2Vec2& velocity : velocities_)
        velocity = keep * (velocity + gravity);
}

void LiquidParticleSystem::Repel(float dt)
{
    // Cells are one diameter wide, so particles close enough to touch are in the same cell or in
    // adjoining ones.
    const float diameter = 2.0f * radius_;
    const size_t n = positions_.size();
    std::vector<std::pair<uint64_t, uint32_t>> cells(n);
    for (size_t i = 0; i < n; ++i)
        cells[i] = {CellKey(CellOf(positions_[i].x, diameter), CellOf(positions_[i].y, diameter)),
                    static_cast<uint32_t>(i)};
    // Sorting puts the particles of a cell next to each other, where runOf can find them by binary
    // search. The index breaks ties.
    std::sort(cells.begin(), cells.end());
    const float push = kRepulsion * diameter / dt;
    const auto repelPair = [&](uint32_t a, uint32_t b)
    {
        const b2Vec2 d = positions_[b] - positions_[a];
        const float distanceSquared = d.LengthSquared();
        // Written as a negation so that a NaN distance also returns and leaves both velocities
        // alone.
        if (!(distanceSquared < diameter * diameter)) return;
        const float distance = std::sqrt(distanceSquared);
        // Particles on the same spot part along x.
        const b2Vec2 normal = distance > 1e-6f ? (1.0f / distance) * d : b2Vec2(1.0f, 0.0f);
        const float weight = 1.0f - distance / diameter;
        // Each particle takes half. At diameter 2 and distance 1 the weight is 0.5 and each gains
        // 0.125 / dt, so together they close 0.25 in a step, a quarter of the overlap of 1.
        const b2Vec2 impulse = (0.5f * push * weight) * normal;
        velocities_[a] -= impulse;
        velocities_[b] += impulse;
    };
    const auto runOf = [&cells](uint64_t key)
    {
        // The comparison looks at the key alone, so the range covers the whole cell and the index
        // 0 is just a filler.
        return std::equal_range(cells.begin(), cells.end(), std::pair<uint64_t, uint32_t>{key, 0},
                                [](const auto& x, const auto& y) { return x.first < y.first; });
    };
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t a = cells[i].second;
        const auto cx = static_cast<int32_t>(static_cast<uint32_t>(cells[i].first));
        const auto cy = static_cast<int32_t>(static_cast<uint32_t>(cells[i].first >> 32));
        // Later particles of the same cell, then the cell to the right and
        // the three below: each pair is met once.
        for (size_t j = i + 1; j < n && cells[j].first == cells[i].first; ++j)
            repelPair(a, cells[j].second);
        // The other four neighbours are left out because they reach this cell from their own turn;
        // listing them would push each pair twice.
        const int32_t neighbours[4][2] = {{cx + 1, cy}, {cx - 1, cy + 1}, {cx, cy + 1}, {cx + 1, cy + 1}};
        for (const auto& cell : neighbours)
        {
            const auto [begin, end] = runOf(CellKey(cell[0], cell[1]));
            for (auto it = begin; it != end; ++it)
                repelPair(a, it->second);
        }
    }
}

void LiquidParticleSystem::Move(float dt)
{
    b2AABB reach;
    // The box grows from the first particle to hold the start and end of every path, so one world
    // query serves them all.
    reach.lowerBound = reach.upperBound = positions_[0];
    for (size_t i = 0; i < positions_.size(); ++i)
    {
        const b2Vec2 to = positions_[i] + dt * velocities_[i];
        reach.lowerBound = LowerOf(reach.lowerBound, LowerOf(positions_[i], to));
        reach.upperBound = UpperOf(reach.upperBound, UpperOf(positions_[i], to));
    }
    std::vector<b2Fixture*> fixtures;
    PathQuery query(fixtures);
    world_->QueryAABB(&query, reach);
    const float gap = kSurfaceGap * radius_;
    for (size_t i = 0; i < positions_.size(); ++i)
    {
        b2Vec2& position = positions_[i];
        b2Vec2& velocity = velocities_[i];
        const b2Vec2 to = position + dt * velocity;
        // A maximum fraction of 1 ends the ray at `to`, so surfaces beyond this step's path do not
        // count.
        b2RayCastInput ray{position, to, 1.0f};
        b2RayCastOutput nearest{};
        bool hit = false;
        for (b2Fixture* fixture : fixtures)
        {
            b2RayCastOutput output;
            // A chain shape has one child per edge, and a ray cast tests a single child.
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
            {
                if (!fixture->RayCast(&output, ray, child)) continue;
                // The smallest fraction is the surface met first; taking a later one would carry
                // the particle through a nearer wall.
                if (!hit || output.fraction < nearest.fraction) nearest = output;
                hit = true;
            }
        }
        if (!hit)
        {
            position = to;
            continue;
        }
        // Stops at the hit point and steps back along the normal, so the next ray starts outside
        // the surface. From y = 1 towards y = -1 with a floor at 0, the fraction is 0.5 and y ends
        // at the gap.
        position = position + nearest.fraction * (to - position) + gap * nearest.normal;
        const float into = b2Dot(velocity, nearest.normal);
        // Takes away just the part heading into the surface, so the particle slides on along it.
        // Velocity (3, -4) on a floor with normal (0, 1) becomes (3, 0).
        if (into < 0.0f) velocity -= into * nearest.normal;
    }
}
