/*
 * Keeps features on the rim of a turning body and picks their sprites. FollowBody reads the
 * feature's own `planet`, `dirbase` and `dist`, so these must be set before its first alarm. It
 * then re-arms Alarm 0 itself.
 */
#include "game/bodies/SurfaceFeature.h"

#include "world/Instance.h"

namespace
{
constexpr double kFollowInterval = 2;
constexpr double kPlanetXFollowInterval = 1;

} // namespace

void FollowBody(CInstance* self, CInstance* other, FeatureKind kind)
{
    // Runs even when the body is gone, unlike the plants' script below.
    if (kind == FeatureKind::PlanetX) Run(res::ResourceAnimationX, self, other);
    const ScriptValue& bodyId = Var(self, var::planet);
    if (Truth(Call(fn::instance_exists, self, other, bodyId)))
    {
        if (kind == FeatureKind::Plant) Run(res::ResourceAnimation, self, other);
        CInstance* body = Instance_FindById(Int(bodyId));
        const double angle = Real(Var(self, var::dirbase)) + Real(Get(body, builtin::direction));
        const double radius = Real(Var(self, var::dist));
        Set(self, builtin::x,
            Real(Get(body, builtin::x)) + Real(Call(fn::lengthdir_x, self, other, radius, angle)));
        Set(self, builtin::y,
            Real(Get(body, builtin::y)) + Real(Call(fn::lengthdir_y, self, other, radius, angle)));
        Set(self, builtin::image_angle, angle);
    }
    Set(self, builtin::alarm, kind == FeatureKind::PlanetX ? kPlanetXFollowInterval : kFollowInterval, 0);
}

void PickSprite(CInstance* self, CInstance* other, std::span<const int> sprites)
{
    // irandom includes its upper bound, hence the 1 taken off: five sprites give 0 to 4. The span
    // must not be empty.
    const int pick = Int(Call(fn::irandom, self, other, static_cast<int>(sprites.size()) - 1));
    Set(self, builtin::sprite_index, sprites[pick]);
}
