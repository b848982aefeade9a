// The units the physics binding speaks: scripts and instances work in room
// pixels and degrees (counter-clockwise, y down), the library in metres and
// radians running the other way. One world's scale is its metres per pixel.
#pragma once

#include <cmath>

// Single-precision pi widened, so that every angle conversion rounds alike.
constexpr double kPhysicsPi = 3.1415927410125732;

// Pixels per metre: the reciprocal taken once per use, rounded to float.
inline float Physics_InverseScale(float scale)
{
    return 1.0f / scale;
}

inline float Physics_DegreesToRadians(double degrees)
{
    return static_cast<float>(degrees * kPhysicsPi / 180.0);
}

inline float Physics_RadiansToDegrees(double radians)
{
    return static_cast<float>(radians * 180.0 / kPhysicsPi);
}

// A body's angle from an instance's image_angle, and back.
inline float Physics_BodyAngle(double imageAngle)
{
    return static_cast<float>(-imageAngle * kPhysicsPi / 180.0);
}
inline float Physics_ImageAngle(double bodyAngle)
{
    return static_cast<float>(-bodyAngle * 180.0 / kPhysicsPi);
}

// An instance's pixel offset from its body origin turned by the body angle;
// an offset of exactly (0, 0) stays put without touching the angle.
struct PhysicsOffset
{
    float x = 0.0f;
    float y = 0.0f;
};
inline PhysicsOffset Physics_RotateOffset(float offsetX, float offsetY, float angle)
{
    if (offsetX == 0.0f && offsetY == 0.0f) return {};
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {offsetX * c - offsetY * s, offsetY * c + offsetX * s};
}
