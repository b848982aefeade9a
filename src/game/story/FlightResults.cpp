/*
 * Judges a flight by the counters it left in the globals. The tests compare a counter with a
 * target, which for resources, threat and humans depends on the flight number; the bonus divides a
 * pool by the fuel count, and the store lookup picks a table row. Nothing is written, so the calls
 * can come in any order.
 */
#include "game/story/FlightResults.h"

#include <array>
#include <cmath>

#include "game/WebPages.h"
#include "game/control/GameCompare.h"

namespace
{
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
    return AtLeast(G(global::game), kFirstLongFlight);
}
} // namespace

bool AllResourcesTerraformed()
{
    return Equals(G(global::resources), LongFlight() ? 12 : 10);
}

bool AllWorldsDepleted()
{
    return Equals(G(global::threat), LongFlight() ? 12 : 10);
}

bool AllHumansRescued()
{
    return Equals(G(global::humans), Equals(G(global::game), kFlightA) ? 1 : 3);
}

bool NoWorldDepleted()
{
    return Equals(G(global::threat), 0);
}

bool Undamaged()
{
    return Equals(G(global::undamaged), 1);
}

double FuelEfficiencyBonus(CInstance* self, CInstance* other, double pool)
{
    // The + 1 prevents a division by zero at a fuelcount of 0. Rounding happens in hundreds: a
    // pool of 75000000 and a fuelcount of 6999 give 107.14 here, then 107, then 10700.
    const double share = pool / (G(global::fuelcount) + 1) / 100;
    return Real(Call(fn::round, self, other, share)) * 100;
}

const FlightStore* FlightStoreOf(const ScriptValue& flight)
{
    const double number = std::trunc(Real(flight));
    // Written as a negated range so that NaN also gives null; 5.9 was cut to 5 and takes the last
    // row.
    if (!(number >= 1 && number <= double(kFlights.size()))) return nullptr;
    return &kFlights[size_t(number) - 1];
}
