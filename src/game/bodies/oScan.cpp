// The scan readout of the planet the lander approaches: its stocks and its
// ecosystem's title in the lower right of the screen, for as long as the
// lander stays within 350 pixels. A scan whose planet has gone shows nothing
// and ends at its next check.

#include <string>

#include "game/lander/LanderShared.h"

namespace
{
const GameVar planet = InstanceVar("planet");
const GameVar ypos = InstanceVar("ypos");
const GameVar leading1 = InstanceVar("leading1");
const GameVar leading2 = InstanceVar("leading2");
const GameVar leading3 = InstanceVar("leading3");
const GameVar leading4 = InstanceVar("leading4");
const GameVar restring = InstanceVar("restring");
const GameVar rmod = InstanceVar("rmod");
const GameVar resource = InstanceVar("resource");
const GameVar fuel = InstanceVar("fuel");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar hull = InstanceVar("hull");
const GameVar rmult = GlobalVar("rmult");
const FunctionNameRecord& instance_destroy = BuiltIn("instance_destroy");
const FunctionNameRecord& distance_to_object = BuiltIn("distance_to_object");
const FunctionNameRecord& draw_set_halign = BuiltIn("draw_set_halign");
const FunctionNameRecord& draw_set_alpha = BuiltIn("draw_set_alpha");
const FunctionNameRecord& draw_text = BuiltIn("draw_text");
const FunctionNameRecord& roundBuiltIn = BuiltIn("round");
const FunctionNameRecord& stringBuiltIn = BuiltIn("string");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& view_wport = BuiltInVar("view_wport");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");

// The titles of the ecosystems of resource codes 1 to 13.
const char* const kTitles[] = {
    "Boreal Forest",       "Desert Ecosystem",     "Temperate Forest",   "Glacial Ecosystem",
    "Bog Ecosystem",       "Hydrothermal Life",    "Tropical Ecosystem", "Scrubland Ecosystem",
    "Grassland Ecosystem", "Rainforest Ecosystem", "Ocean Ecosystem",    "Fungal Life",
    "Human Remnants!",
};

// One stock line: its label and the planet's stock shown after it, and the
// scan's offset of the line above the block's base line.
struct StockLine
{
    const char* label;
    GameVar stock;
    GameVar leading;
};
const StockLine kStockLines[] = {
    {"Planet Fuel:", fuel, leading1},
    {"Planet Oxygen:", oxygen, leading2},
    // The hull repairs a planet hands out are its ore.
    {"Planet Ore:", hull, leading3},
};

CInstance* ScannedPlanet(CInstance* self)
{
    CInstance* found = Instance_FindById(Int(Var(self, planet)));
    return found != nullptr && !found->marked ? found : nullptr;
}

bool ShowsStocks(double code)
{
    return RealGe(code, 0) || RealEq(code, -2) || RealEq(code, -3);
}

std::string Shown(CInstance* self, const ScriptValue& value)
{
    const UnitValue text = Call(stringBuiltIn, self, self, value);
    return text.GetText() != nullptr ? text.GetText() : "";
}
} // namespace

void qbl_Object_oScan_Create_0(CInstance* self, CInstance*)
{
    Put(self, rmod, lander::OnTouchDevice(self) ? 0.5 : 1);
}

void qbl_Object_oScan_Alarm_0(CInstance* self, CInstance*)
{
    CInstance* scanned = ScannedPlanet(self);
    if (scanned == nullptr) return;
    const double code = Num(scanned, resource);
    for (int kind = 1; kind <= 13; ++kind)
        if (RealEq(code, kind)) Var(self, restring) = UnitValue(kTitles[kind - 1]);
}

void qbl_Object_oScan_Alarm_1(CInstance* self, CInstance* other)
{
    CInstance* scanned = ScannedPlanet(self);
    if (scanned == nullptr)
        Call(instance_destroy, self, other);
    else if (RealGt(Real(Call(distance_to_object, scanned, self, res::oLander)), 350))
        Call(instance_destroy, self, other);
    Set(self, alarm, 10.0, 1);
}

void qbl_Object_oScan_Destroy_0(CInstance* self, CInstance*)
{
    if (CInstance* scanned = ScannedPlanet(self)) Set(scanned, alarm, 20.0, 0);
}

void qbl_Object_oScan_Draw_64(CInstance* self, CInstance* other)
{
    CInstance* scanned = ScannedPlanet(self);
    if (scanned == nullptr) return;
    Run(res::ChooseFontQuestrial, self, other);
    Call(draw_set_halign, self, other, kAlignRight);
    Call(draw_set_alpha, self, other, 0.6);
    const double right = Real(Get(self, view_wport, 0)) - 40 * Real(Global(rmult));
    const double base = Real(Get(self, view_hport, 0)) * Num(self, rmod) - Num(self, ypos);
    const double code = Num(scanned, resource);
    if (ShowsStocks(code))
        for (const StockLine& line : kStockLines)
        {
            const std::string text =
                line.label + Shown(self, Call(roundBuiltIn, self, other, Var(scanned, line.stock)));
            Call(draw_text, self, other, right, base - Num(self, line.leading), text.c_str());
        }
    Call(draw_set_alpha, self, other, 1);
    if (RealGt(code, 0))
        Call(draw_text, self, other, right, base - Num(self, leading4),
             Shown(self, Var(self, restring)).c_str());
}
