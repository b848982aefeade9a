#include "graphics/Texture.h"

#include <vector>

#include "graphics/GraphicsDevice.h"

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

void GR_D3D_SetTexture(uint32_t stage, D3DTextureRecord* record)
{
    if (gfx::Device* device = GR_D3DDevice()) device->SetTexture(stage, record ? record->texture : nullptr);
}

void GR_D3D_SetTextureBlending(bool on)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr) return;
    using gfx::TextureStageState;
    uint32_t op = on ? gfx::TexOp::Modulate : gfx::TexOp::SelectArg1;
    device->SetTextureStageState(0, TextureStageState::ColorOp, op);
    device->SetTextureStageState(0, TextureStageState::ColorArg1, gfx::TexArg::Texture);
    device->SetTextureStageState(0, TextureStageState::ColorArg2, gfx::TexArg::Diffuse);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, op);
    device->SetTextureStageState(0, TextureStageState::AlphaArg1, gfx::TexArg::Texture);
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, gfx::TexArg::Diffuse);
}
