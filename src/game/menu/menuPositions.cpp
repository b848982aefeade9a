// The title menu's anchors: the five flight markers on a rising diagonal
// from A at the lower left to Z at the upper right, and the home planet low
// on the right, all around the layout's centre and scaled with the layout.

#include <array>

#include "game/GameUnit.h"

namespace
{

const GameVar posX = InstanceVar("posX");
const GameVar posY = InstanceVar("posY");
const GameVar dMult = InstanceVar("dMult");

struct Anchor
{
    GameVar x, y;
    double dx, dy; // from the centre, before scaling
};
const std::array<Anchor, 6> kAnchors{{
    {InstanceVar("aX"), InstanceVar("aY"), -519, 922.5},
    {InstanceVar("bX"), InstanceVar("bY"), -415.5, 360},
    {InstanceVar("cX"), InstanceVar("cY"), -147, -37.5},
    {InstanceVar("xX"), InstanceVar("xY"), 226.5, -273},
    {InstanceVar("zX"), InstanceVar("zY"), 606, -382.5},
    {InstanceVar("pX"), InstanceVar("pY"), 735, 850.5},
}};

} // namespace

ScriptValue* qbl_Script_menuPositions(CInstance* self, CInstance*, ScriptValue& result, int, ScriptValue**)
{
    const double centreX = Real(Var(self, posX)), centreY = Real(Var(self, posY)),
                 scale = Real(Var(self, dMult));
    for (const Anchor& anchor : kAnchors)
    {
        Var(self, anchor.x) = ScriptValue::Real(centreX + anchor.dx * scale);
        Var(self, anchor.y) = ScriptValue::Real(centreY + anchor.dy * scale);
    }
    return &result;
}
