#include "scene/AssetFunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/Sprite.h"
#include "core/BuiltInFunction.h"
#include "core/Constant.h"
#include "support/BuiltInCall.h"
#include "world/Room.h"
#include "world/RoomFunctions.h"
#include "world/RoomList.h"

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
    const struct
    {
        const char* name;
        double index;
    } cases[] = {{"sShip", 2}, {"vk_enter", 13}, {"VK_ENTER", -1}, {"nothing", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, CallBuiltIn("asset_get_index", {c.name}).Real()) << c.name;
    Asset_SetFinder(AssetKind::Sprite, nullptr);
    Code_Constant_Free();
    Function_Free();
}

// asset_get_type answers the kind of the first list that has the exact name:
// sprites are asked before rooms.
TEST(AssetFunctionsTest, AssetGetTypeAnswersTheFirstKindWithTheName)
{
    Function_Free();
    InitFunctions_Assets();
    Sprite_Init();
    Room_Init();
    const int32_t sprite = Sprite_AddEmpty();
    Room_Data(Room_Add())->SetName(Sprite_Name(sprite));
    Room_Data(Room_Add())->SetName("rLevel");
    const struct
    {
        const char* name;
        double kind;
    } cases[] = {{"__newsprite0", 1}, {"rLevel", 3}, {"RLEVEL", -1}, {"nothing", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, CallBuiltIn("asset_get_type", {c.name}).Real()) << c.name;
    Room_Free();
    Sprite_Init();
    Function_Free();
}

} // namespace
