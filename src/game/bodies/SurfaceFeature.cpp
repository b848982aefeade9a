#include "game/bodies/SurfaceFeature.h"

#include "world/Instance.h"

namespace
{

const GameVar planet = InstanceVar("planet");
const GameVar dirbase = InstanceVar("dirbase");
const GameVar dist = InstanceVar("dist");

const FunctionNameRecord& instance_exists = BuiltIn("instance_exists");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& lengthdir_x = BuiltIn("lengthdir_x");
const FunctionNameRecord& lengthdir_y = BuiltIn("lengthdir_y");

const VariableNameRecord& xVar = BuiltInVar("x");
const VariableNameRecord& yVar = BuiltInVar("y");
const VariableNameRecord& direction = BuiltInVar("direction");
const VariableNameRecord& image_angle = BuiltInVar("image_angle");
const VariableNameRecord& sprite_index = BuiltInVar("sprite_index");
const VariableNameRecord& alarm = BuiltInVar("alarm");

constexpr double kFollowInterval = 2;
constexpr double kPlanetXFollowInterval = 1;

} // namespace

void FollowBody(CInstance* self, CInstance* other, FeatureKind kind)
{
    if (kind == FeatureKind::PlanetX) Run(res::ResourceAnimationX, self, other);
    const ScriptValue& bodyId = Var(self, planet);
    if (Truth(Call(instance_exists, self, other, bodyId)))
    {
        if (kind == FeatureKind::Plant) Run(res::ResourceAnimation, self, other);
        CInstance* body = Instance_FindById(Int(bodyId));
        const double angle = Real(Var(self, dirbase)) + Real(Get(body, direction));
        const double radius = Real(Var(self, dist));
        Set(self, xVar, Real(Get(body, xVar)) + Real(Call(lengthdir_x, self, other, radius, angle)));
        Set(self, yVar, Real(Get(body, yVar)) + Real(Call(lengthdir_y, self, other, radius, angle)));
        Set(self, image_angle, angle);
    }
    Set(self, alarm, kind == FeatureKind::PlanetX ? kPlanetXFollowInterval : kFollowInterval, 0);
}

void PickSprite(CInstance* self, CInstance* other, std::span<const int> sprites)
{
    const int pick = Int(Call(irandom, self, other, static_cast<int>(sprites.size()) - 1));
    Set(self, sprite_index, sprites[pick]);
}
