#pragma once
// An arena for the alien defences: the lander fixture's flight room and
// controller, the controller paused so that view 0 stays where a test puts
// it, and alien planets, bases and guns set up as the placement scripts set
// them (the planet's id, the angle on the rim, the rim distance, the scale).

#include <cmath>
#include <numbers>

#include "tests/game/lander/LanderFixture.h"
#include "tests/game/support/ScriptSpy.h"

namespace alientest
{

class AlienDefenceFixture : public landertest::LanderFixture
{
  protected:
    void SetUp() override
    {
        LanderFixture::SetUp();
        SetVar(controller, "paused", 1);
        SetVar(controller, "uivisible", 0);
        ViewAround(kStartX, kStartY);
    }

    // View 0, 1920 by 1080, centred on a point.
    void ViewAround(double x, double y)
    {
        SetView("view_xview", x - kViewWidth / 2);
        SetView("view_yview", y - kViewHeight / 2);
        SetView("view_wview", kViewWidth);
        SetView("view_hview", kViewHeight);
    }
    void SetView(const char* name, double value) { Set(controller, BuiltInVar(name), value, 0); }

    // A planet that pulls nothing, of a radius, turning by rot each step.
    CInstance* AlienPlanet(double x, double y, double radius, double rot = 0)
    {
        CInstance* planet = PlacePlanet(x, y, radius, 0);
        SetVar(planet, "planetsprite", 256);
        SetVar(planet, "planetscale", radius / 256);
        SetVar(planet, "rot", rot);
        return planet;
    }

    // A base on the planet's rim at an angle, as the base scripts stand it.
    CInstance* BaseOn(int object, CInstance* planet, double angle)
    {
        CInstance* base = Place(object, planet->x, planet->y);
        const double dist = GetVar(planet, "planetscale") * GetVar(planet, "planetsprite");
        SetVar(base, "dirbase", angle);
        SetVar(base, "dist", dist);
        SetVar(base, "planet", planet->id);
        base->SetDirection(static_cast<float>(angle));
        base->image_angle = static_cast<float>(angle);
        base->SetPosition(static_cast<float>(planet->x + dist * std::cos(Radians(angle))),
                          static_cast<float>(planet->y - dist * std::sin(Radians(angle))));
        base->image_xscale = base->image_yscale = 0.45f;
        base->bboxDirty = true;
        return base;
    }

    // A turret on a base, as SpawnBaseGun stands it.
    CInstance* GunOn(int object, CInstance* base)
    {
        CInstance* gun = Place(object, base->x, base->y);
        SetVar(gun, "dirbase", GetVar(base, "dirbase"));
        SetVar(gun, "dist", GetVar(base, "dist"));
        SetVar(gun, "base", base->id);
        gun->SetDirection(base->direction);
        gun->image_xscale = gun->image_yscale = 0.45f;
        gun->bboxDirty = true;
        return gun;
    }

    // The lander at a point, at rest.
    CInstance* LanderAt(double x, double y)
    {
        CInstance* lander = PlaceLander();
        MoveTo(lander, x, y);
        lander->SetSpeed(0);
        return lander;
    }
    static void MoveTo(CInstance* instance, double x, double y)
    {
        instance->SetPosition(static_cast<float>(x), static_cast<float>(y));
        instance->bboxDirty = true;
    }

    // The sounds handed to a spied script, in call order.
    static std::vector<int> Sounds(const gametest::ScriptSpy& spy, const char* script)
    {
        std::vector<int> sounds;
        for (const gametest::ScriptCall& call : spy.Calls())
            if (call.script == script && !call.args.empty())
                sounds.push_back(static_cast<int>(call.args[0].Real()));
        return sounds;
    }

    static bool Exists(int id) { return CallBuiltIn("instance_exists", {id}).Real() > 0.5; }
    static double Radians(double degrees) { return degrees * std::numbers::pi / 180; }
    // The signed difference a - b in [-180, 180).
    static double AngleBetween(double a, double b) { return std::remainder(a - b, 360.0); }

    static constexpr double kViewWidth = 1920;
    static constexpr double kViewHeight = 1080;
};

} // namespace alientest
