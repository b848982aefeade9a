#include "graphics/Texture.h"

#include <vector>

namespace
{

std::vector<PageTexture>& Textures()
{
    static std::vector<PageTexture> textures;
    return textures;
}

} // namespace

int GR_Texture_CreateFromPage(const uint8_t* image, size_t available, int, bool flag)
{
    Textures().push_back(PageTexture{image, available, flag});
    return static_cast<int>(Textures().size()) - 1;
}

const PageTexture* GR_Texture_Get(int id)
{
    if (id < 0 || static_cast<size_t>(id) >= Textures().size()) return nullptr;
    return &Textures()[static_cast<size_t>(id)];
}

void GR_Texture_FreeAll()
{
    Textures().clear();
}
