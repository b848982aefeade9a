#include "game/story/FlightResults.h"

#include <array>
#include <cmath>

#include "game/WebPages.h"
#include "game/control/GameCompare.h"

namespace
{
const GameVar game = GlobalVar("game");
const GameVar resources = GlobalVar("resources");
const GameVar threat = GlobalVar("threat");
const GameVar humans = GlobalVar("humans");
const GameVar undamaged = GlobalVar("undamaged");
const GameVar fuelcount = GlobalVar("fuelcount");
const FunctionNameRecord& round_ = BuiltIn("round");

constexpr double kFlightA = 1;
constexpr double kFirstLongFlight = 3; // flight C
constexpr std::array<FlightStore, 5> kFlights{{
    {"Flight A Scores", "flightA", webpages::leaderboardA},
    {"Flight B Scores", "flightB", webpages::leaderboardB},
    {"Flight C Scores", "flightC", webpages::leaderboardC},
    {"Flight X Scores", "flightX", webpages::leaderboardX},
    {"Flight Z Scores", "flightZ", webpages::leaderboardZ},
}};

double G(GameVar variable)
{
    return Real(Global(variable));
}

bool LongFlight()
{
    return AtLeast(G(game), kFirstLongFlight);
}
} // namespace

bool AllResourcesTerraformed()
{
    return Equals(G(resources), LongFlight() ? 12 : 10);
}

bool AllWorldsDepleted()
{
    return Equals(G(threat), LongFlight() ? 12 : 10);
}

bool AllHumansRescued()
{
    return Equals(G(humans), Equals(G(game), kFlightA) ? 1 : 3);
}

bool NoWorldDepleted()
{
    return Equals(G(threat), 0);
}

bool Undamaged()
{
    return Equals(G(undamaged), 1);
}

double FuelEfficiencyBonus(CInstance* self, CInstance* other, double pool)
{
    const double share = pool / (G(fuelcount) + 1) / 100;
    return Real(Call(round_, self, other, share)) * 100;
}

const FlightStore* FlightStoreOf(const ScriptValue& flight)
{
    const double number = std::trunc(Real(flight));
    if (!(number >= 1 && number <= double(kFlights.size()))) return nullptr;
    return &kFlights[size_t(number) - 1];
}
