#pragma once
// The pull of the gravity bodies on the hazards that fall freely (comets,
// junk, mega asteroids, fragments): one kick of
// factor x grav x mass x mass1 / distance^exponent towards each body whose
// origin lies within reach of the hazard's box. The working values a, b, m1,
// m2 and dist are the hazard's own variables.

class CInstance;

struct PullRule
{
    double reach;    // from the hazard's bounding box to the body's origin
    double exponent; // of the centre distance
    double factor;
};

// The kick of one body, at any distance; none from a body at the very centre.
void GravityPull_Body(CInstance* self, CInstance* other, int body, const PullRule& rule);
// The kicks of every gravity body within reach, in instance_find order.
void GravityPull_AllBodies(CInstance* self, CInstance* other, const PullRule& rule);
