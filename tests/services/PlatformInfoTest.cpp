// What the platform tells the game about the machine: the language and
// country of a locale, and the system version of a kernel release.
#include "services/PlatformInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/EnvironmentValue.h"

namespace
{

// Parsers of locale and kernel release text are checked through tables, while the functions that
// read process state are checked by changing the environment or the override around them.
TEST(PlatformInfoTest, ALocaleGivesItsLanguageAndCountry)
{
    struct Case
    {
        const char* locale;
        const char* language;
        const char* region;
    };
    // Language and country are judged apart: "xx_YY" has an unknown language yet still gives "YY".
    // Some codes are mapped, such as "nb" to "no".
    const Case cases[] = {
        {"de_AT.UTF-8", "de", "AT"},
        {"en_GB", "en", "GB"},
        {"pt_BR.utf8@euro", "pt", "BR"},
        {"nb_NO.UTF-8", "no", "NO"},
        {"hsb_DE.UTF-8", "dsb", "DE"},
        {"sr_RS", "hr", "RS"},
        {"gsw_CH", "gsw", "CH"},
        {"C", "--", ""},
        {"POSIX", "--", ""},
        {"", "--", ""},
        {"xx_YY", "--", "YY"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.language, Platform_LanguageOf(c.locale)) << c.locale;
        EXPECT_EQ(c.region, Platform_RegionOf(c.locale)) << c.locale;
    }
}

TEST(PlatformInfoTest, TheLocaleComesFromTheFirstVariableSet)
{
    EnvironmentValue all("LC_ALL", nullptr);
    EnvironmentValue messages("LC_MESSAGES", "fr_CA.UTF-8");
    EnvironmentValue lang("LANG", "en_US.UTF-8");
    EXPECT_EQ("fr_CA.UTF-8", Platform_UserLocale());
    // LC_ALL, unset until here, now wins over LC_MESSAGES, which had already won over LANG.
    EnvironmentValue allSet("LC_ALL", "ja_JP");
    EXPECT_EQ("ja_JP", Platform_UserLocale());
}

TEST(PlatformInfoTest, TheKernelReleaseGivesMajorAndMinor)
{
    // Major times 65536 plus minor: "5.15.0" gives 327680 + 15 = 327695. Text without both
    // numbers, or null, gives -1.
    const std::pair<const char*, double> cases[] = {
        {"6.1.0-13-amd64", 6 * 65536 + 1},
        {"5.15.0", 5 * 65536 + 15},
        {"4.19", 4 * 65536 + 19},
        {"unknown", -1},
        {"7", -1},
        {nullptr, -1},
    };
    for (const auto& [release, version] : cases)
        EXPECT_EQ(version, Platform_OSVersionOf(release)) << (release ? release : "null");
    EXPECT_GT(Platform_GetOSVersion(), 65536);
}

TEST(PlatformInfoTest, AnOSTypeOverrideHoldsUntilCleared)
{
    EXPECT_EQ(Platform_GetOSType(), 0);
    for (int32_t osType : {3, 4, 1})
    {
        Platform_SetOSTypeOverride(osType);
        EXPECT_EQ(Platform_GetOSType(), osType);
    }
    // An empty optional clears the override; the default type happens to be 0.
    Platform_SetOSTypeOverride(std::nullopt);
    EXPECT_EQ(Platform_GetOSType(), 0);
}

} // namespace
