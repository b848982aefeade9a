#include "assets/Background.h"

#include <memory>
#include <vector>

namespace
{

std::vector<std::unique_ptr<CBackground>>& BackgroundList()
{
    static std::vector<std::unique_ptr<CBackground>> list;
    return list;
}

} // namespace

CBackground* Background_Data(int32_t index)
{
    auto& list = BackgroundList();
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

bool Background_Exists(int32_t index)
{
    return Background_Data(index) != nullptr;
}

void Background_Init()
{
    BackgroundList().clear();
}

int32_t Background_Add(CBackground* background)
{
    BackgroundList().emplace_back(background);
    return static_cast<int32_t>(BackgroundList().size() - 1);
}
