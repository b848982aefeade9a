// A few faint clouds behind a new planet (self), shifted 30 % of the way
// towards the room's centre so that their parallax brings them back near the
// planet whenever the planet is on screen. Phones with small displays get none.

#include "core/WithIterator.h"
#include "game/GameUnit.h"

namespace
{
constexpr double kSmallPhoneHeight = 1024;
// A planet gets kFewestClouds + irandom(kExtraClouds) clouds.
constexpr int kFewestClouds = 2;
constexpr int kExtraClouds = 4;
// The cloud's parallax factor: kLeastParallax + random(kParallaxSpread).
constexpr double kLeastParallax = 0.25;
constexpr double kParallaxSpread = 0.1;
// The room's centre as a fraction of its size, and how far towards it a
// cloud is shifted (a fraction of the way).
constexpr double kRoomCentre = 0.5;
constexpr double kShiftTowardsCentre = 0.3;
// The box, in pixels, around the planet a cloud lands in.
constexpr double kCloudBoxWidth = 300;
constexpr double kCloudBoxHeight = 200;
// Scale (both axes), tilt in degrees either way of level, and alpha.
constexpr double kLeastCloudScale = 2.5;
constexpr double kCloudScaleSpread = 3.5;
constexpr double kCloudTiltSpreadDegrees = 30;
constexpr double kLeastCloudAlpha = 0.05;
constexpr double kCloudAlphaSpread = 0.15;
// The last of the seven cloud sprites the script is handed.
constexpr int kLastCloudSprite = 6;

int CloudCount(CInstance* self, CInstance* other)
{
    const int system = Int(Get(self, builtin::os_type));
    const bool phone = system == kOsAndroid || system == kOsIos;
    if (phone && Real(Call(fn::display_get_height, self, other)) <= kSmallPhoneHeight) return 0;
    return Int(Call(fn::irandom, self, other, kExtraClouds)) + kFewestClouds;
}

double Draw(CInstance* self, CInstance* other, double limit)
{
    return Real(Call(fn::random, self, other, limit));
}

// Self is the new cloud, other the planet.
void PlaceCloud(CInstance* self, CInstance* other, int argc, ScriptValue** sprites)
{
    Var(self, var::dist) = UnitValue(kLeastParallax + Draw(self, other, kParallaxSpread));
    Var(self, var::adjustX) =
        UnitValue((Real(Get(self, builtin::room_width)) * kRoomCentre - Real(Get(other, builtin::x))) *
                  kShiftTowardsCentre);
    Var(self, var::adjustY) =
        UnitValue((Real(Get(self, builtin::room_height)) * kRoomCentre - Real(Get(other, builtin::y))) *
                  kShiftTowardsCentre);
    Var(self, var::xx) = UnitValue(Real(Get(other, builtin::x)) - kCloudBoxWidth / 2 +
                                   Draw(self, other, kCloudBoxWidth) + Real(Var(self, var::adjustX)));
    Var(self, var::yy) = UnitValue(Real(Get(other, builtin::y)) - kCloudBoxHeight / 2 +
                                   Draw(self, other, kCloudBoxHeight) + Real(Var(self, var::adjustY)));
    Set(self, builtin::x, Var(self, var::xx));
    Set(self, builtin::y, Var(self, var::yy));
    Set(self, builtin::image_xscale, kLeastCloudScale + Draw(self, other, kCloudScaleSpread));
    Set(self, builtin::image_yscale, Get(self, builtin::image_xscale));
    Set(self, builtin::image_angle, Draw(self, other, kCloudTiltSpreadDegrees) - kCloudTiltSpreadDegrees / 2);
    Set(self, builtin::image_alpha, kLeastCloudAlpha + Draw(self, other, kCloudAlphaSpread));
    Set(self, builtin::sprite_index,
        Argument(argc, sprites, Int(Call(fn::irandom, self, other, kLastCloudSprite))));
}
} // namespace

ScriptValue* qbl_Script_NebulaSpawn(CInstance* self, CInstance* other, ScriptValue& result, int argc,
                                    ScriptValue** args)
{
    const int clouds = CloudCount(self, other);
    for (int k = 0; k < clouds; ++k)
    {
        const UnitValue cloud = Call(fn::instance_create, self, other, Get(self, builtin::x),
                                     Get(self, builtin::y), res::oNebula);
        WithInstances(self, other, Int(cloud), [&] { PlaceCloud(self, other, argc, args); });
    }
    return &result;
}
