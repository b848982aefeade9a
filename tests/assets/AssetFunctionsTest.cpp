/*
 * Runs the built-in asset_get_index against a stub sprite finder and the real constant table, both
 * set up and taken down inside the one test.
 */
#include "assets/AssetFunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "core/BuiltInFunction.h"
#include "core/Constant.h"
#include "support/BuiltInCall.h"

namespace
{

int FindShip(const char* name)
{
    return std::string(name) == "sShip" ? 2 : -1;
}

// asset_get_index answers what the lookup by name finds: a resource's index,
// else a constant's value, else -1.
TEST(AssetFunctionsTest, AssetGetIndexAnswersTheLookupByName)
{
    Function_Free();
    InitFunctions_Assets();
    Code_Constant_Init();
    Asset_SetFinder(AssetKind::Sprite, FindShip);
    // Constant names match by exact case: vk_enter gives 13, while VK_ENTER falls through to -1.
    const struct
    {
        const char* name;
        double index;
    } cases[] = {{"sShip", 2}, {"vk_enter", 13}, {"VK_ENTER", -1}, {"nothing", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, CallBuiltIn("asset_get_index", {c.name}).Real()) << c.name;
    // The finder outlives the test, so the stub is taken out again.
    Asset_SetFinder(AssetKind::Sprite, nullptr);
    Code_Constant_Free();
    Function_Free();
}

} // namespace
