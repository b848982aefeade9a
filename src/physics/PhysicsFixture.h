// A fixture definition: a numbered description of one collision shape and
// its materials that scripts fill in and then bind to instances. Binding
// copies it into the library, so later changes reach only later bindings.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

// The shapes a fixture can hold; a box is a polygon made whole at once.
enum class PhysicsShapeKind
{
    None,
    Circle,
    Box,
    Edge,
    Polygon,
    Chain
};

constexpr int kPhysicsPolygonMaxPoints = b2_maxPolygonVertices;

class CPhysicsFixture
{
  public:
    explicit CPhysicsFixture(uint32_t id);
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    // Shapes, all in metres; each replaces the shape and points before it.
    void SetCircleShape(float radius);
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetPolygonShape();
    void SetChainShape(bool loop);
    // Appends a polygon or chain point; false when refused (see the rules in
    // the source). A polygon answers whether its points still run convex and
    // clockwise on the screen.
    bool AddPoint(float x, float y);
    bool IsConvexClockwise() const;
    // Makes a polygon or chain shape from its points before a binding; false
    // when the shape cannot be used (reported), naming the instance's object.
    bool FinishShape(const char* objectName);

    PhysicsShapeKind Kind() const { return kind_; }
    const b2Shape* Shape() const { return shape_.get(); }
    const std::vector<b2Vec2>& Points() const { return points_; }
    int PointCapacity() const { return pointCapacity_; }

    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool awake = true;
    bool kinematic = false;
    bool chainLoop = false;
    uint32_t id;
    // The shape pointer is filled at binding; everything else is the script's.
    b2FixtureDef definition;

  private:
    void ReplaceShape(PhysicsShapeKind kind, std::unique_ptr<b2Shape> shape, int pointCapacity);

    PhysicsShapeKind kind_ = PhysicsShapeKind::None;
    std::unique_ptr<b2Shape> shape_;
    std::vector<b2Vec2> points_;
    int pointCapacity_ = 0; // 0: the shape keeps no points
};

// The fixture table: ids from one counter for the whole run, never reused.
CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_Find(uint32_t id);
// False when there was no such fixture.
bool PhysicsFixture_Delete(uint32_t id);
// Every fixture gone and the counter back to 0 (end of run, tests).
void PhysicsFixture_Reset();
