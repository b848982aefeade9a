/*
 * Keeps the numbered fixture definitions and builds their Box2D shapes. Circles, boxes and edges
 * are complete as soon as they are set, while polygons and chains start empty, gather points
 * through AddPoint and become usable shapes in FinishShape, which has to run before a binding. The
 * setters all go through ReplaceShape, which keeps the kind, shape, points and capacity in step.
 * The table owns the fixtures, so a pointer from PhysicsFixture_Create or PhysicsFixture_Find
 * lasts until that fixture is deleted or the table is reset.
 */
#include "physics/PhysicsFixture.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/Error.h"
#include "physics/PhysicsAssert.h"
#include "physics/PhysicsShapeChecks.h"

namespace
{

// The counter is raised before use, so the first id is 1 and 0 can stand for no fixture.
struct FixtureTable
{
    std::map<uint32_t, std::unique_ptr<CPhysicsFixture>> fixtures;
    uint32_t lastId = 0;
};
FixtureTable s_table;

constexpr int kChainStartCapacity = 8;

} // namespace

CPhysicsFixture::CPhysicsFixture(uint32_t fixtureId) : id(fixtureId) {}

void CPhysicsFixture::ReplaceShape(PhysicsShapeKind kind, std::unique_ptr<b2Shape> shape, int pointCapacity)
{
    // The kind must be settled before the move empties shape; a null shape forces None whatever
    // kind was passed.
    kind_ = shape != nullptr ? kind : PhysicsShapeKind::None;
    shape_ = std::move(shape);
    points_.clear();
    pointCapacity_ = shape_ != nullptr ? pointCapacity : 0;
    points_.reserve(static_cast<size_t>(pointCapacity_));
    // The definition may still point at the shape just destroyed, so it is cleared until a binding
    // fills it again.
    definition.shape = nullptr;
}

void CPhysicsFixture::SetCircleShape(float radius)
{
    if (!Physics_Require(PhysicsShape_RadiusSound(radius), L"radius > 0"))
    {
        // A refused radius also drops the earlier shape, so the fixture is left with none.
        ReplaceShape(PhysicsShapeKind::None, nullptr, 0);
        return;
    }
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_radius = radius;
    ReplaceShape(PhysicsShapeKind::Circle, std::move(circle), 0);
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight)
{
    if (!Physics_Require(PhysicsShape_RadiusSound(halfWidth) && PhysicsShape_RadiusSound(halfHeight),
                         L"halfWidth > 0 && halfHeight > 0"))
    {
        ReplaceShape(PhysicsShapeKind::None, nullptr, 0);
        return;
    }
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(halfWidth, halfHeight);
    ReplaceShape(PhysicsShapeKind::Box, std::move(box), 0);
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2)
{
    const b2Vec2 a(x1, y1);
    const b2Vec2 b(x2, y2);
    if (!Physics_Require(a.IsValid() && b.IsValid(), L"v1.IsValid() && v2.IsValid()"))
    {
        ReplaceShape(PhysicsShapeKind::None, nullptr, 0);
        return;
    }
    auto edge = std::make_unique<b2EdgeShape>();
    edge->SetTwoSided(a, b);
    ReplaceShape(PhysicsShapeKind::Edge, std::move(edge), 2);
    // The points come after ReplaceShape, which would clear them.
    points_ = {a, b};
}

void CPhysicsFixture::SetPolygonShape()
{
    ReplaceShape(PhysicsShapeKind::Polygon, std::make_unique<b2PolygonShape>(), kPhysicsPolygonMaxPoints);
}

void CPhysicsFixture::SetChainShape(bool loop)
{
    ReplaceShape(PhysicsShapeKind::Chain, std::make_unique<b2ChainShape>(), kChainStartCapacity);
    chainLoop = loop;
}

bool CPhysicsFixture::AddPoint(float x, float y)
{
    switch (kind_)
    {
    case PhysicsShapeKind::Polygon:
        if (static_cast<int>(points_.size()) >= kPhysicsPolygonMaxPoints) return false;
        // The point is stored before the check, so a false answer from IsConvexClockwise does not
        // take it back.
        points_.emplace_back(x, y);
        return IsConvexClockwise();
    case PhysicsShapeKind::Chain:
        if (static_cast<int>(points_.size()) == pointCapacity_)
        {
            // Grows by half: 8, 12, 18, 27 and so on.
            pointCapacity_ = pointCapacity_ * 3 / 2;
            points_.reserve(static_cast<size_t>(pointCapacity_));
        }
        points_.emplace_back(x, y);
        return true;
    default:
        return false;
    }
}

// Tests each edge a-b against every other point c. The cross product is positive when c lies on
// the inner side of a clockwise outline with y pointing down: a (0,0), b (1,0), c (1,1) gives 1.
// Zero fails too, so points in line, such as c (2,0), or repeated points are refused. Fewer than
// three points always pass.
bool CPhysicsFixture::IsConvexClockwise() const
{
    const size_t n = points_.size();
    if (n < 3) return true;
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        const b2Vec2 a = points_[i];
        const b2Vec2 b = points_[j];
        for (size_t k = 0; k < n; ++k)
        {
            if (k == i || k == j) continue;
            const b2Vec2 c = points_[k];
            const float side = (c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y);
            if (side <= 0.0f)
            {
                char text[128];
                std::snprintf(text, sizeof text,
                              "ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise",
                              static_cast<int>(id));
                Error_Report(text, false);
                return false;
            }
        }
    }
    return true;
}

bool CPhysicsFixture::FinishShape(const char* objectName)
{
    const int count = static_cast<int>(points_.size());
    if (kind_ == PhysicsShapeKind::Polygon)
    {
        if (count <= 2)
        {
            char text[512];
            std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", objectName);
            Error_Report(text, true);
            return false;
        }
        if (!Physics_Require(PhysicsShape_PolygonSound(points_.data(), count),
                             L"polygon points not degenerate"))
            return false;
        // AddPoint has kept the count within Box2D's limit for polygon vertices.
        static_cast<b2PolygonShape*>(shape_.get())->Set(points_.data(), count);
    }
    else if (kind_ == PhysicsShapeKind::Chain)
    {
        if (!Physics_Require(PhysicsShape_ChainSound(points_.data(), count, chainLoop),
                             L"chain points apart, at least 2 (3 in a loop)"))
            return false;
        auto* chain = static_cast<b2ChainShape*>(shape_.get());
        // Box2D expects an empty chain here, and one finished for an earlier binding still holds
        // its vertices.
        chain->Clear();
        if (chainLoop)
        {
            chain->CreateLoop(points_.data(), count);
        }
        else
        {
            // The ghost vertices carry each end's last edge on, so the ends
            // collide as a plain continuation of the chain.
            const b2Vec2 before = 2.0f * points_[0] - points_[1];
            // For the points (0,0), (1,0), (2,1), before is (-1,0) and after is (3,2). Both read
            // two points, so the check above must come first.
            const b2Vec2 after = 2.0f * points_[size_t(count) - 1] - points_[size_t(count) - 2];
            chain->CreateChain(points_.data(), count, before, after);
        }
    }
    // Other kinds need no finishing. A fixture with no shape also gets true, with Shape() still
    // null.
    return true;
}

CPhysicsFixture* PhysicsFixture_Create()
{
    const uint32_t id = ++s_table.lastId;
    auto fixture = std::make_unique<CPhysicsFixture>(id);
    CPhysicsFixture* made = fixture.get();
    s_table.fixtures[id] = std::move(fixture);
    return made;
}

CPhysicsFixture* PhysicsFixture_Find(uint32_t id)
{
    const auto found = s_table.fixtures.find(id);
    return found != s_table.fixtures.end() ? found->second.get() : nullptr;
}

bool PhysicsFixture_Delete(uint32_t id)
{
    // Destroys the definition and its shape; the id is not handed out again.
    return s_table.fixtures.erase(id) != 0;
}

void PhysicsFixture_Reset()
{
    s_table = FixtureTable{};
}
