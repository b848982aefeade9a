/*
 * Draws physics state as lines, ellipses and triangles, turning metres into pixels by multiplying
 * with the inverse of the world's scale. There are two paths. CPhysicsWorld::DrawDebug sets flags
 * on the renderer and lets Box2D call back into the CPhysicsDebugRender overrides, which set a
 * colour before they draw. CPhysicsObject::DrawDebug walks the body's own fixture and joint lists
 * instead and sets no colour, so it draws in whatever colour is current.
 */
#include "physics/PhysicsDebugDraw.h"

#include <cmath>

#include "graphics/DrawState.h"
#include "graphics/Primitives2D.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsUnits.h"
#include "physics/PhysicsWorld.h"

namespace
{

constexpr float kAxisLength = 0.4f;    // metres, of each centre-of-mass axis
constexpr float kRevoluteCross = 2.0f; // pixels, half the cross at a revolute anchor
constexpr uint32_t kRed = 255;
constexpr uint32_t kBlue = 16711680;

void SetColour(const b2Color& colour)
{
    GR_SetColour(static_cast<uint32_t>(PhysicsDebug_Colour(colour)));
}

void Line(const b2Vec2& a, const b2Vec2& b, float inverse)
{
    GR_Draw_Line(a.x * inverse, a.y * inverse, b.x * inverse, b.y * inverse);
}

void Circle(const b2Vec2& centre, float radius, float inverse, bool outline)
{
    GR_Draw_Ellipse((centre.x - radius) * inverse, (centre.y - radius) * inverse,
                    (centre.x + radius) * inverse, (centre.y + radius) * inverse, outline);
}

} // namespace

uint32_t PhysicsDebug_LibraryFlags(int32_t flags)
{
    struct Mapping
    {
        int32_t script;
        uint32_t library;
    };
    // The bits cannot be passed straight through, because the two sides number them differently:
    // script value 4 asks for centres of mass, while Box2D's bit 4 is the bounding boxes. Script
    // flags 12 thus become 16 | 4 = 20.
    static constexpr Mapping kMappings[] = {
        {PHY_DEBUG_RENDER_SHAPES, b2Draw::e_shapeBit},         {PHY_DEBUG_RENDER_JOINTS, b2Draw::e_jointBit},
        {PHY_DEBUG_RENDER_COMS, b2Draw::e_centerOfMassBit},    {PHY_DEBUG_RENDER_AABB, b2Draw::e_aabbBit},
        {PHY_DEBUG_RENDER_COLLISION_PAIRS, b2Draw::e_pairBit},
    };
    uint32_t library = 0;
    for (const Mapping& mapping : kMappings)
        if ((flags & mapping.script) != 0) library |= mapping.library;
    return library;
}

int32_t PhysicsDebug_Colour(const b2Color& colour)
{
    // Only the low 8 bits of each rounded product count.
    const auto byte = [](float component)
    { return static_cast<uint8_t>(static_cast<int32_t>(std::nearbyint(component * 256.0f))); };
    return Colour_MakeRGBBytes(byte(colour.r), byte(colour.g), byte(colour.b));
}

float CPhysicsDebugRender::Inverse() const
{
    // Computed anew on each call, so a scale changed between two draws is picked up.
    return Physics_InverseScale(world_->scale);
}

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour)
{
    SetColour(colour);
    // The modulo closes the outline: with 4 vertices, the last pass joins vertex 3 to vertex 0.
    for (int32 i = 0; i < count; ++i)
        Line(vertices[i], vertices[(i + 1) % count], Inverse());
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour)
{
    SetColour(colour);
    const float inverse = Inverse();
    // A triangle fan round vertex 0, which fills the shape correctly because Box2D's polygons are
    // convex. Four vertices give the triangles 0-1-2 and 0-2-3; fewer than three give none.
    for (int32 i = 1; i + 1 < count; ++i)
        GR_Draw_Triangle(vertices[0].x * inverse, vertices[0].y * inverse, vertices[i].x * inverse,
                         vertices[i].y * inverse, vertices[i + 1].x * inverse, vertices[i + 1].y * inverse,
                         false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour)
{
    SetColour(colour);
    Circle(centre, radius, Inverse(), true);
}

// The axis is ignored, so a filled circle does not show its body's rotation.
void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&,
                                          const b2Color& colour)
{
    SetColour(colour);
    Circle(centre, radius, Inverse(), false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour)
{
    SetColour(colour);
    Line(p1, p2, Inverse());
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& transform)
{
    const b2Vec2 origin = transform.p;
    GR_SetColour(kRed);
    Line(origin, origin + kAxisLength * transform.q.GetXAxis(), Inverse());
    GR_SetColour(kBlue);
    Line(origin, origin + kAxisLength * transform.q.GetYAxis(), Inverse());
}

// Only the centre is scaled; the size is already in pixels, so the square looks the same at any
// world scale. The two triangles share the diagonal from the top left to the bottom right.
void CPhysicsDebugRender::DrawPoint(const b2Vec2& point, float size, const b2Color& colour)
{
    SetColour(colour);
    const float x = point.x * Inverse();
    const float y = point.y * Inverse();
    const float half = size / 2.0f;
    GR_Draw_Triangle(x - half, y - half, x + half, y - half, x + half, y + half, false);
    GR_Draw_Triangle(x + half, y + half, x - half, y + half, x - half, y - half, false);
}

void CPhysicsWorld::DrawDebug(int flags)
{
    // The flags are on just for this call and cleared afterwards, so the renderer stays idle
    // between requests.
    debugRender_->SetFlags(PhysicsDebug_LibraryFlags(flags));
    world_->DebugDraw();
    debugRender_->SetFlags(0);
}

namespace
{

// Draws outlines of circles and polygons; other shape types, such as edges and chains, draw
// nothing.
void DrawFixture(const b2Fixture& fixture, const b2Body& body, float inverse)
{
    const b2Vec2 p = body.GetPosition();
    const float c = std::cos(body.GetAngle());
    const float s = std::sin(body.GetAngle());
    switch (fixture.GetType())
    {
    case b2Shape::e_circle:
    {
        // The runner's circles sit on the body origin.
        Circle(p, fixture.GetShape()->m_radius, inverse, true);
        return;
    }
    case b2Shape::e_polygon:
    {
        const auto* polygon = static_cast<const b2PolygonShape*>(fixture.GetShape());
        // Rotates a vertex by the body's angle, then moves it to the body's position. At 90
        // degrees, the local point (1, 0) lands at (p.x, p.y + 1).
        const auto place = [&](const b2Vec2& v)
        { return b2Vec2(v.x * c - v.y * s + p.x, v.x * s + v.y * c + p.y); };
        for (int32 i = 0; i < polygon->m_count; ++i)
            Line(place(polygon->m_vertices[i]), place(polygon->m_vertices[(i + 1) % polygon->m_count]),
                 inverse);
        return;
    }
    default:
        return;
    }
}

// Draws a joint as seen from one of its bodies, which matters for the pulley: each body draws its
// own side.
void DrawJoint(b2Joint& joint, const b2Body& body, float inverse)
{
    const b2Vec2 a = joint.GetAnchorA();
    switch (joint.GetType())
    {
    case e_revoluteJoint:
    {
        const float x = a.x * inverse;
        const float y = a.y * inverse;
        // The arms are added after scaling, so the cross stays 4 pixels wide at any scale.
        GR_Draw_Line(x - kRevoluteCross, y - kRevoluteCross, x + kRevoluteCross, y + kRevoluteCross);
        GR_Draw_Line(x - kRevoluteCross, y + kRevoluteCross, x + kRevoluteCross, y - kRevoluteCross);
        return;
    }
    case e_prismaticJoint:
        Line(a, body.GetPosition(), inverse);
        return;
    case e_distanceJoint:
    {
        // A rope is a distance joint to the library, but draws nothing.
        const PhysicsJointRecord* record = PhysicsJoint_FindByJoint(&joint);
        // A distance joint without a record is still drawn; only one recorded as a rope is left
        // out.
        if (record == nullptr || record->kind != PhysicsJointKind::Rope) Line(a, joint.GetAnchorB(), inverse);
        return;
    }
    case e_pulleyJoint:
    {
        const auto& pulley = static_cast<const b2PulleyJoint&>(joint);
        if (joint.GetBodyA() == &body)
            Line(a, pulley.GetGroundAnchorA(), inverse);
        else
            Line(joint.GetAnchorB(), pulley.GetGroundAnchorB(), inverse);
        Line(pulley.GetGroundAnchorA(), pulley.GetGroundAnchorB(), inverse);
        return;
    }
    default:
        return;
    }
}

} // namespace

void CPhysicsObject::DrawDebug(float inverse) const
{
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        DrawFixture(*fixture, *body, inverse);
    // A joint is in the lists of both its bodies, so it is drawn again when the other instance
    // draws itself too.
    for (const b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next)
        DrawJoint(*edge->joint, *body, inverse);
}
