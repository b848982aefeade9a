// Debug drawing of physics state with the runner's own primitives, in room
// pixels: the library's drawing of a whole world through the world's
// renderer, and an instance's drawing of its own fixtures and joints.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

class CPhysicsWorld;

// The script's flags of physics_world_draw_debug.
enum PhysicsDebugFlag : int32_t
{
    PHY_DEBUG_RENDER_SHAPES = 1,
    PHY_DEBUG_RENDER_JOINTS = 2,
    PHY_DEBUG_RENDER_COMS = 4,
    PHY_DEBUG_RENDER_AABB = 8,
    PHY_DEBUG_RENDER_OBB = 16,
    PHY_DEBUG_RENDER_CORE_SHAPES = 32,
    PHY_DEBUG_RENDER_COLLISION_PAIRS = 64,
};

// The library's draw flags the script's flags select (obb and core shapes
// select none).
uint32_t PhysicsDebug_LibraryFlags(int32_t flags);
// A library colour as a script colour: each component times 256, rounded,
// its low 8 bits kept (so 1.0 gives 0).
int32_t PhysicsDebug_Colour(const b2Color& colour);

class CPhysicsDebugRender : public b2Draw
{
  public:
    explicit CPhysicsDebugRender(CPhysicsWorld* world) : world_(world) {}

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis,
                         const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& transform) override;
    // A small filled square of `size` pixels round the point.
    void DrawPoint(const b2Vec2& point, float size, const b2Color& colour) override;

  private:
    float Inverse() const;

    CPhysicsWorld* world_;
};
