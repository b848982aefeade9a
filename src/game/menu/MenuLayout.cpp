/*
 * Works out where the title menu's pieces stand for a given screen size, then creates them there
 * or moves those that exist. The layout state lives in variables of the calling instance:
 * CentreLayout writes the centre and, on request, the scale dMult, which has to be set before the
 * create and move functions read it. Flight markers are placed from their anchor variables, and
 * labels and selectors are then hung below the markers, so markers come first in both paths.
 * Creating applies the scale to a piece, while moving changes its position only.
 */
#include "game/menu/MenuLayout.h"

#include "core/WithIterator.h"
#include "game/control/GameCompare.h"

namespace menu
{
namespace
{
// Screens from each width on get the scale beside it; narrower ones 0.25.
struct ScaleBand
{
    double fromWidth, scale;
};
// Widths must stay in ascending order, because LayoutScale lets the last band that fits win.
constexpr std::array<ScaleBand, 4> kScaleBands{{{1100, 0.3}, {1366, 0.325}, {1660, 0.35}, {2200, 0.6}}};
constexpr double kNarrowScale = 0.25;

constexpr double kHintInset = 30;
// The layout's centre as a share of the screen height.
constexpr double kLayoutCentreRow = 0.4;

double Number(CInstance* self, GameVar variable)
{
    return Real(Var(self, variable));
}

int Create(CInstance* self, CInstance* other, double atX, double atY, int object)
{
    return Int(Call(fn::instance_create, self, other, atX, atY, object));
}

// The coordinates come by value because self stands for the visited instance inside the block, so
// reading the menu's variables there would go to the wrong instance.
void MoveTo(CInstance*& self, CInstance*& other, int object, double toX, double toY)
{
    WithInstances(self, other, object,
                  [&]
                  {
                      Set(self, builtin::x, toX);
                      Set(self, builtin::y, toY);
                  });
}

// Where a piece hanging `drop` below a flight's marker stands, read from
// the marker as it stands now.
void BelowMarker(const FlightPieces& flight, double scale, double drop, double* atX, double* atY)
{
    *atX = Real(GetOf(flight.marker, builtin::x));
    *atY = Real(GetOf(flight.marker, builtin::y)) + drop * scale;
}

} // namespace

const std::array<FlightPieces, 5>& Flights()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const std::array<FlightPieces, 5> flights{{
        {res::oFlightA2, res::oFlightA, res::oFlightRingADesktop, res::oSelectADesktop, var::aX, var::aY, 246,
         345},
        {res::oFlightB2, res::oFlightB, res::oFlightRingBDesktop, res::oSelectBDesktop, var::bX, var::bY, 224,
         315},
        {res::oFlightC2, res::oFlightC, res::oFlightRingCDesktop, res::oSelectCDesktop, var::cX, var::cY, 190,
         276},
        {res::oFlightX2, res::oFlightX, res::oFlightRingXDesktop, res::oSelectXDesktop, var::xX, var::xY, 172,
         246},
        {res::oFlightZ2, res::oFlightZ, res::oFlightRingZDesktop, res::oSelectZDesktop, var::zX, var::zY, 172,
         246},
    }};
    return flights;
}

double LayoutScale(double screenWidth)
{
    double scale = kNarrowScale;
    // A width of 1920 passes 1100, 1366 and 1660 but not 2200, so it ends at 0.35; 1000 passes
    // none and keeps 0.25.
    for (const ScaleBand& band : kScaleBands)
        if (AtLeast(screenWidth, band.fromWidth)) scale = band.scale;
    return scale;
}

void CentreLayout(CInstance* self, CInstance* other, bool rescale)
{
    Var(self, var::posX) = ScriptValue::Real(Number(self, var::screen_width) * 0.5);
    Var(self, var::posY) = ScriptValue::Real(Number(self, var::screen_height) * kLayoutCentreRow);
    // Without rescale the earlier dMult stays in force. Either way the centre and scale are
    // settled before menuPositions runs.
    if (rescale) Var(self, var::dMult) = ScriptValue::Real(LayoutScale(Number(self, var::screen_width)));
    Run(res::menuPositions, self, other);
}

void ScaleBy(int instance, double scale)
{
    SetOf(instance, builtin::image_xscale, ScriptValue::Real(scale));
    SetOf(instance, builtin::image_yscale, GetOf(instance, builtin::image_xscale));
}

void CreateFlightPieces(CInstance*& self, CInstance*& other)
{
    const double scale = Number(self, var::dMult);
    // The scale is set straight after creation, ahead of the marker's alarm one step later, which
    // uses the scaled sprite size to place the cleared mark.
    for (const FlightPieces& flight : Flights())
        ScaleBy(
            Create(self, other, Number(self, flight.anchorX), Number(self, flight.anchorY), flight.marker),
            scale);
    double atX = 0, atY = 0;
    for (const FlightPieces& flight : Flights())
    {
        // Needs the marker to exist already. With a marker at y 400, a drop of 246 at scale 0.35
        // adds 86.1, giving 486.1.
        BelowMarker(flight, scale, flight.labelDrop, &atX, &atY);
        ScaleBy(Create(self, other, atX, atY, flight.label), scale);
    }
    for (const FlightPieces& flight : Flights())
        ScaleBy(Create(self, other, Number(self, flight.anchorX), Number(self, flight.anchorY), flight.ring),
                scale);
    for (const FlightPieces& flight : Flights())
    {
        BelowMarker(flight, scale, flight.selectorDrop, &atX, &atY);
        ScaleBy(Create(self, other, atX, atY, flight.selector), scale);
    }
}

void MoveFlightPieces(CInstance*& self, CInstance*& other)
{
    const double scale = Number(self, var::dMult);
    for (const FlightPieces& flight : Flights())
    {
        // Read before the block below, while self is still the menu that holds the anchors.
        const double toX = Number(self, flight.anchorX), toY = Number(self, flight.anchorY);
        WithInstances(self, other, flight.marker,
                      [&]
                      {
                          Set(self, builtin::x, toX);
                          Set(self, builtin::y, toY);
                          // Fires the marker's alarm again a step later, so a cleared flight gets
                          // its mark at the new position.
                          Set(self, builtin::alarm, 1, 0);
                      });
    }
    double atX = 0, atY = 0;
    for (const FlightPieces& flight : Flights())
    {
        BelowMarker(flight, scale, flight.labelDrop, &atX, &atY);
        MoveTo(self, other, flight.label, atX, atY);
    }
    for (const FlightPieces& flight : Flights())
        MoveTo(self, other, flight.ring, Number(self, flight.anchorX), Number(self, flight.anchorY));
    for (const FlightPieces& flight : Flights())
    {
        BelowMarker(flight, scale, flight.selectorDrop, &atX, &atY);
        MoveTo(self, other, flight.selector, atX, atY);
    }
}

namespace
{
struct HintPlace
{
    int object;
    double x, y;
};
std::array<HintPlace, 2> HintPlaces(CInstance* self)
{
    // The inset shrinks with the layout: at scale 0.35 it is 10.5, so on a 1920 by 1080 screen the
    // hints stand at x 10.5 and 1909.5, both at y 1069.5.
    const double scale = Number(self, var::dMult), inset = kHintInset * scale;
    const double bottom = Number(self, var::screen_height) - inset;
    return {{{res::oQuitDesktop, inset, bottom},
             {res::oFullscreenDesktop, Number(self, var::screen_width) - inset, bottom}}};
}
} // namespace

void CreateHints(CInstance*& self, CInstance*& other)
{
    for (const HintPlace& hint : HintPlaces(self))
        ScaleBy(Create(self, other, hint.x, hint.y, hint.object), Number(self, var::dMult));
}

void MoveHints(CInstance*& self, CInstance*& other)
{
    for (const HintPlace& hint : HintPlaces(self))
        MoveTo(self, other, hint.object, hint.x, hint.y);
}

void MoveTitle(CInstance*& self, CInstance*& other)
{
    // The height depends on the scale alone, so a taller screen of the same width leaves the title
    // where it is.
    MoveTo(self, other, res::oTitle, Number(self, var::screen_width) * 0.5,
           kTitleRow * Number(self, var::dMult));
}

void CreateBanner(CInstance* self, CInstance* other, double lift)
{
    const double scale = Number(self, var::dMult);
    Var(self, var::tX) = ScriptValue::Real(Number(self, var::screen_width) * 0.5);
    // The lift is in unscaled units: 100 at scale 0.35 puts the banner 35 pixels above the bottom
    // edge. The position is also kept in tX and tY on the calling instance.
    Var(self, var::tY) = ScriptValue::Real(Number(self, var::screen_height) - lift * scale);
    ScaleBy(Create(self, other, Number(self, var::tX), Number(self, var::tY), res::oPresented), scale);
}

} // namespace menu
