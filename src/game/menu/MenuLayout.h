#pragma once
// What the title menu's controller and its keys share: the scale of the
// layout for a screen width, and the pieces of each flight (marker, label,
// ring, selector) with where they stand relative to the flight's anchor.

#include <array>

#include "game/GameUnit.h"

namespace menu
{
// The title's row: pixels from the top of the screen, times the layout scale.
constexpr double kTitleRow = 64;

// One flight's pieces: the objects, the controller's anchor variables the
// marker and ring stand on, and how far (before scaling) the label and the
// selector hang below the marker.
struct FlightPieces
{
    int marker, label, ring, selector;
    GameVar anchorX, anchorY;
    double labelDrop, selectorDrop;
};

// Flights A, B, C, X and Z, in that order.
const std::array<FlightPieces, 5>& Flights();

// The layout's scale for a screen width: wider screens get larger pieces.
double LayoutScale(double screenWidth);

// The layout's centre from the caller's screen size, then its scale (when
// asked) and its anchors (menuPositions).
void CentreLayout(CInstance* self, CInstance* other, bool rescale);

// Places every piece of every flight at the anchors: the markers and rings
// on them, the labels and selectors below the markers as they now stand.
// Creating makes the pieces and gives each the layout's scale; moving keeps
// their scale and rearms the markers so their cleared marks come back.
void CreateFlightPieces(CInstance*& self, CInstance*& other);
void MoveFlightPieces(CInstance*& self, CInstance*& other);

// The quit and full-screen hints in the bottom corners.
void CreateHints(CInstance*& self, CInstance*& other);
void MoveHints(CInstance*& self, CInstance*& other);

// The title at the top centre.
void MoveTitle(CInstance*& self, CInstance*& other);

// The presenter banner at the bottom centre, `lift` (before scaling) above
// the screen's bottom edge.
void CreateBanner(CInstance* self, CInstance* other, double lift);

// An instance's scale set as the layout sets it: x, then y the same.
void ScaleBy(int instance, double scale);

} // namespace menu
