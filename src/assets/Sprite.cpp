#include "assets/Sprite.h"

#include <memory>
#include <vector>

namespace
{

std::vector<std::unique_ptr<CSprite>>& SpriteList()
{
    static std::vector<std::unique_ptr<CSprite>> list;
    return list;
}

} // namespace

CSprite* Sprite_Data(int32_t index)
{
    auto& list = SpriteList();
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

bool Sprite_Exists(int32_t index)
{
    return Sprite_Data(index) != nullptr;
}

void Sprite_Init()
{
    SpriteList().clear();
}

int32_t Sprite_Add(CSprite* sprite)
{
    SpriteList().emplace_back(sprite);
    return static_cast<int32_t>(SpriteList().size() - 1);
}
