// The title menu's anchors: the five flight markers on a rising diagonal
// from A at the lower left to Z at the upper right, and the home planet low
// on the right, all around the layout's centre and scaled with the layout.

#include <array>

#include "game/GameUnit.h"

namespace
{
struct Anchor
{
    GameVar x, y;
    double dx, dy; // from the centre, before scaling
};
const std::array<Anchor, 6> kAnchors{{
    {var::aX, var::aY, -519, 922.5},
    {var::bX, var::bY, -415.5, 360},
    {var::cX, var::cY, -147, -37.5},
    {var::xX, var::xY, 226.5, -273},
    {var::zX, var::zY, 606, -382.5},
    {var::pX, var::pY, 735, 850.5},
}};

} // namespace

ScriptValue* qbl_Script_menuPositions(CInstance* self, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    const double centreX = Real(Var(self, var::posX)), centreY = Real(Var(self, var::posY)),
                 scale = Real(Var(self, var::dMult));
    for (const Anchor& anchor : kAnchors)
    {
        Var(self, anchor.x) = ScriptValue::Real(centreX + anchor.dx * scale);
        Var(self, anchor.y) = ScriptValue::Real(centreY + anchor.dy * scale);
    }
    return &result;
}
