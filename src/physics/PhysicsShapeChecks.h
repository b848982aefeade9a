// What the library would assert on, checked before it is called: the library
// stops the process on a failed assertion, so input that would fail one is
// refused here instead (and reported through Physics_Require).
#pragma once

#include <box2d/box2d.h>

// A radius or half extent: finite and above 0.
bool PhysicsShape_RadiusSound(float radius);
// 3 to 8 finite points whose hull, after the library welds points closer
// than half its linear slop, keeps 3 corners and an area.
bool PhysicsShape_PolygonSound(const b2Vec2* points, int count);
// At least 2 finite points (3 for a loop), each further than the linear slop
// from the one before it (and, for a loop, the last from the first).
bool PhysicsShape_ChainSound(const b2Vec2* points, int count, bool loop);
// Mass data the library takes: a rotational inertia, when one is given,
// above what the centre's offset alone accounts for.
bool PhysicsShape_MassDataSound(const b2MassData& data);
