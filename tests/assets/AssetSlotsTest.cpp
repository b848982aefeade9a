// The numbered asset list under sprites and backgrounds: a deleted asset
// leaves its slot empty and every other index in place, lookups skip empty
// slots, and a name handed out stays valid while the list grows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/AssetSlots.h"

namespace
{

struct Asset
{
    int value = 0;
};

void Add(AssetSlots<Asset>& slots, const std::string& name, int value)
{
    auto& slot = slots.Append();
    slot.asset = std::make_unique<Asset>(Asset{value});
    slot.name = name;
}

TEST(AssetSlotsTest, DeletingEmptiesOneSlotAndKeepsTheOthers)
{
    AssetSlots<Asset> slots;
    Add(slots, "first", 1);
    Add(slots, "second", 2);
    Add(slots, "third", 3);

    EXPECT_TRUE(slots.Delete(1));
    EXPECT_FALSE(slots.Delete(1));
    EXPECT_EQ(slots.Count(), 3);
    EXPECT_EQ(slots.Data(1), nullptr);
    EXPECT_STREQ(slots.Name(1), "<undefined>");
    ASSERT_NE(slots.Data(2), nullptr);
    EXPECT_EQ(slots.Data(2)->value, 3);
    EXPECT_STREQ(slots.Name(2), "third");
}

TEST(AssetSlotsTest, LookupsOutsideTheListOrOfEmptySlotsFindNothing)
{
    AssetSlots<Asset> slots;
    Add(slots, "ship", 1);
    slots.Append().name = "unfilled";
    for (int index : {-1, 1, 2, 1 << 30})
    {
        EXPECT_EQ(slots.Data(index), nullptr) << index;
        EXPECT_STREQ(slots.Name(index), "<undefined>") << index;
        EXPECT_FALSE(slots.Delete(index)) << index;
    }
    EXPECT_EQ(slots.Find("ship"), 0);
    EXPECT_EQ(slots.Find("Ship"), -1);
    EXPECT_EQ(slots.Find("unfilled"), -1);
    EXPECT_EQ(slots.Find(nullptr), -1);
}

TEST(AssetSlotsTest, NamesStayValidWhileTheListGrows)
{
    AssetSlots<Asset> slots;
    Add(slots, "kept", 0);
    const char* name = slots.Name(0);
    for (int i = 1; i < 1000; ++i)
        Add(slots, "grown" + std::to_string(i), i);
    EXPECT_EQ(name, slots.Name(0));
    EXPECT_STREQ(name, "kept");
}

} // namespace
