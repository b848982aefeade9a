// The scan readout of the planet the lander approaches: its stocks and its
// ecosystem's title in the lower right of the screen, for as long as the
// lander stays within 350 pixels. A scan whose planet has gone shows nothing
// and ends at its next check.

#include <string>

#include "game/lander/LanderShared.h"

namespace
{
constexpr double kScanReach = 350; // px from the lander
constexpr double kReachCheckSteps = 10;
constexpr double kPlanetRescanSteps = 20;       // until the planet may open a new scan
constexpr double kTouchScreenHeightShare = 0.5; // of the port the readout stands on
constexpr double kFullScreenHeightShare = 1;
constexpr double kReadoutAlpha = 0.6;
constexpr double kReadoutRightMargin = 40; // px, times the display's scale
constexpr int kEcosystemKinds = 13;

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
    {"Planet Fuel:", var::fuel, var::leading1},
    {"Planet Oxygen:", var::oxygen, var::leading2},
    // The hull repairs a planet hands out are its ore.
    {"Planet Ore:", var::hull, var::leading3},
};

CInstance* ScannedPlanet(CInstance* self)
{
    CInstance* found = Instance_FindById(Int(Var(self, var::planet)));
    return found != nullptr && !found->marked ? found : nullptr;
}

bool ShowsStocks(double code)
{
    return RealGe(code, 0) || RealEq(code, -2) || RealEq(code, -3);
}

std::string Shown(CInstance* self, const ScriptValue& value)
{
    const UnitValue text = Call(fn::string, self, self, value);
    return text.GetText() != nullptr ? text.GetText() : "";
}
} // namespace

void qbl_Object_oScan_Create_0(CInstance* self, CInstance*)
{
    Put(self, var::rmod, lander::OnTouchDevice(self) ? kTouchScreenHeightShare : kFullScreenHeightShare);
}

void qbl_Object_oScan_Alarm_0(CInstance* self, CInstance*)
{
    CInstance* scanned = ScannedPlanet(self);
    if (scanned == nullptr) return;
    const double code = Num(scanned, var::resource);
    for (int kind = 1; kind <= kEcosystemKinds; ++kind)
        if (RealEq(code, kind)) Var(self, var::restring) = UnitValue(kTitles[kind - 1]);
}

void qbl_Object_oScan_Alarm_1(CInstance* self, CInstance* other)
{
    CInstance* scanned = ScannedPlanet(self);
    if (scanned == nullptr)
        Call(fn::instance_destroy, self, other);
    else if (RealGt(Real(Call(fn::distance_to_object, scanned, self, res::oLander)), kScanReach))
        Call(fn::instance_destroy, self, other);
    Set(self, builtin::alarm, kReachCheckSteps, 1);
}

void qbl_Object_oScan_Destroy_0(CInstance* self, CInstance*)
{
    if (CInstance* scanned = ScannedPlanet(self)) Set(scanned, builtin::alarm, kPlanetRescanSteps, 0);
}

void qbl_Object_oScan_Draw_64(CInstance* self, CInstance* other)
{
    CInstance* scanned = ScannedPlanet(self);
    if (scanned == nullptr) return;
    Run(res::ChooseFontQuestrial, self, other);
    Call(fn::draw_set_halign, self, other, kAlignRight);
    Call(fn::draw_set_alpha, self, other, kReadoutAlpha);
    const double right =
        Real(Get(self, builtin::view_wport, 0)) - kReadoutRightMargin * Real(Global(global::rmult));
    const double base = Real(Get(self, builtin::view_hport, 0)) * Num(self, var::rmod) - Num(self, var::ypos);
    const double code = Num(scanned, var::resource);
    if (ShowsStocks(code))
        for (const StockLine& line : kStockLines)
        {
            const std::string text =
                line.label + Shown(self, Call(fn::round, self, other, Var(scanned, line.stock)));
            Call(fn::draw_text, self, other, right, base - Num(self, line.leading), text.c_str());
        }
    Call(fn::draw_set_alpha, self, other, 1);
    if (RealGt(code, 0))
        Call(fn::draw_text, self, other, right, base - Num(self, var::leading4),
             Shown(self, Var(self, var::restring)).c_str());
}
