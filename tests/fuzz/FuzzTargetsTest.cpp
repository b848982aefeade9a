// The fuzz targets in the ordinary builds: every seed of every target is
// accepted by its reader (so a seed never decays into noise, and the sanitizer
// build runs each reader over it), every damaged seed is refused, an empty
// input answers, and ctest fuzzes every target there is.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/fuzz/FuzzTarget.h"

namespace
{

TEST(FuzzTargetsTest, EverySeedIsAcceptedByItsReader)
{
    ASSERT_FALSE(fuzz::Targets().empty());
    for (const fuzz::Target& target : fuzz::Targets())
    {
        SCOPED_TRACE(target.name);
        const std::vector<fuzz::Bytes> seeds = target.seeds();
        EXPECT_FALSE(seeds.empty());
        for (size_t i = 0; i < seeds.size(); ++i)
            EXPECT_TRUE(target.run(seeds[i].data(), seeds[i].size())) << "seed " << i;
        const uint8_t nothing = 0;
        target.run(&nothing, 0);
    }
}

TEST(FuzzTargetsTest, EveryDamagedSeedIsRefusedByItsReader)
{
    for (const fuzz::Target& target : fuzz::Targets())
    {
        if (target.refusedSeeds == nullptr) continue;
        SCOPED_TRACE(target.name);
        const std::vector<fuzz::Bytes> seeds = target.refusedSeeds();
        EXPECT_FALSE(seeds.empty());
        for (size_t i = 0; i < seeds.size(); ++i)
            EXPECT_FALSE(target.run(seeds[i].data(), seeds[i].size())) << "damaged seed " << i;
    }
}

TEST(FuzzTargetsTest, CtestFuzzesEveryTarget)
{
    // The names tests/CMakeLists.txt gives ctest, comma-separated.
    std::set<std::string> listed, registered;
    std::istringstream names(QB_FUZZ_TARGET_NAMES);
    for (std::string name; std::getline(names, name, ',');)
        listed.insert(name);
    for (const fuzz::Target& target : fuzz::Targets())
        EXPECT_TRUE(registered.insert(target.name).second) << target.name;
    EXPECT_EQ(listed, registered);
}

} // namespace
