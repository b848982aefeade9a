// Pixel tests of the OpenGL device, headless (EGL surfaceless, llvmpipe):
// each guarantee the runner's drawing relies on is drawn and read back.

#include <gtest/gtest.h>

#include <malloc.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/ResidentMemory.h"
#include "platform/gfx/GLDevice.h"
#include "platform/gfx/ShaderCompiler.h"

namespace gfx
{
namespace
{

constexpr uint32_t kWidth = 64, kHeight = 48;

struct VertexPCT
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
struct VertexPNCT
{
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t kFvfPCT = Fvf::XYZ | Fvf::Diffuse | Fvf::Tex1;
constexpr uint32_t kFvfPNCT = Fvf::XYZ | Fvf::Normal | Fvf::Diffuse | Fvf::Tex1;

// Pixel coordinates to clip space, y down, optionally with the half-pixel
// shift the runner puts into its 2-D projection.
void PixelProjection(uint32_t w, uint32_t h, bool halfPixelShift, float m[16])
{
    MatrixIdentity(m);
    m[0] = 2.0f / float(w);
    m[5] = -2.0f / float(h);
    m[12] = -1.0f;
    m[13] = 1.0f;
    if (halfPixelShift)
    {
        m[12] -= 1.0f / float(w);
        m[13] += 1.0f / float(h);
    }
}

class GLDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        driver_ = CreateGLDriver();
        PresentParams params;
        params.backBufferWidth = kWidth;
        params.backBufferHeight = kHeight;
        Device* device = nullptr;
        if (!Succeeded(driver_->CreateDevice(0, DeviceType::Hal, nullptr, Behaviour::HardwareVertexProcessing,
                                             &params, &device)))
            GTEST_SKIP() << "no headless OpenGL 3.3 context: " << GL_LastError();
        device_ = static_cast<GLDevice*>(device);
        // The runner's usual 2-D set-up: no lighting, no culling, no depth, blending off.
        device_->SetRenderState(RenderState::Lighting, 0);
        device_->SetRenderState(RenderState::CullMode, Cull::None);
        device_->SetRenderState(RenderState::ZEnable, 0);
        device_->SetTextureStageState(0, TextureStageState::AlphaOp, TexOp::Modulate);
        float projection[16];
        PixelProjection(kWidth, kHeight, true, projection);
        device_->SetTransform(TransformKind::Projection, projection);
        device_->SetFVF(kFvfPCT);
        device_->Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 1.0f, 0);
    }
    void TearDown() override
    {
        if (device_)
        {
            EXPECT_EQ(device_->Release(), 0u);
        }
        driver_->Release();
    }

    // Pixels of a surface as A8R8G8B8 words, rows top first.
    static std::vector<uint32_t> Read(Surface* surface)
    {
        SurfaceDesc desc = surface->GetDesc();
        std::vector<uint32_t> pixels(size_t(desc.width) * desc.height);
        LockedRect locked;
        EXPECT_EQ(surface->LockRect(&locked, nullptr, Lock::ReadOnly), Err::Ok);
        for (uint32_t y = 0; y < desc.height; ++y)
            std::memcpy(&pixels[size_t(y) * desc.width],
                        static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch, desc.width * 4);
        surface->UnlockRect();
        return pixels;
    }
    std::vector<uint32_t> ReadBackBuffer()
    {
        Surface* back = nullptr;
        device_->GetBackBuffer(0, 0, &back);
        auto pixels = Read(back);
        back->Release();
        return pixels;
    }
    uint32_t Pixel(uint32_t x, uint32_t y) { return ReadBackBuffer()[size_t(y) * kWidth + x]; }

    void Quad(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0.0f, float u1 = 1.0f,
              float v1 = 1.0f)
    {
        const VertexPCT v[6] = {{x0, y0, z, colour, 0, 0},   {x1, y0, z, colour, u1, 0},
                                {x1, y1, z, colour, u1, v1}, {x1, y1, z, colour, u1, v1},
                                {x0, y1, z, colour, 0, v1},  {x0, y0, z, colour, 0, 0}};
        ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(VertexPCT)), Err::Ok);
    }

    Texture* MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels)
    {
        Texture* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Err::Ok);
        LockedRect locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), Err::Ok);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch, &pixels[size_t(y) * w],
                        w * 4);
        texture->UnlockRect(0);
        return texture;
    }

    static std::vector<uint32_t> RandomPixels(size_t count, uint32_t seed)
    {
        std::mt19937 random(seed);
        std::vector<uint32_t> pixels(count);
        for (uint32_t& p : pixels)
            p = random();
        return pixels;
    }

    Driver* driver_ = nullptr;
    GLDevice* device_ = nullptr;
};

TEST_F(GLDeviceTest, RunsHeadlessOnAnOpenGL33Context)
{
    EXPECT_STREQ(device_->ContextKind(), "EGL surfaceless");
    EXPECT_FALSE(device_->RendererName().empty());
    Caps caps;
    ASSERT_EQ(device_->GetDeviceCaps(&caps), Err::Ok);
    EXPECT_TRUE(caps.rasterCaps & RasterCaps::FogTable);
    EXPECT_LE(caps.maxTextureWidth, 8192u);
}

TEST_F(GLDeviceTest, TexelsMapOneToOneOntoPixelsWithIntegerCentres)
{
    // Linear filtering would blend neighbours at the slightest offset: an exact
    // copy proves that pixel centres sit on whole coordinates.
    auto texels = RandomPixels(size_t(kWidth) * kHeight, 7);
    for (uint32_t& t : texels)
        t |= 0xFF000000u;
    Texture* texture = MakeTexture(kWidth, kHeight, texels);
    device_->SetTexture(0, texture);
    device_->SetSamplerState(0, SamplerState::MagFilter, TexFilter::Linear);
    device_->SetSamplerState(0, SamplerState::MinFilter, TexFilter::Linear);
    Quad(0, 0, float(kWidth), float(kHeight), 0xFFFFFFFFu);
    EXPECT_EQ(ReadBackBuffer(), texels);
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLDeviceTest, VertexOnAWholeCoordinateLightsThatPixel)
{
    float projection[16];
    PixelProjection(kWidth, kHeight, false, projection);
    device_->SetTransform(TransformKind::Projection, projection);
    const VertexPCT point{5, 7, 0, 0xFFFFFFFFu, 0, 0};
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::PointList, 1, &point, sizeof point), Err::Ok);
    auto pixels = ReadBackBuffer();
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            EXPECT_EQ(pixels[y * kWidth + x], (x == 5 && y == 7) ? 0xFFFFFFFFu : 0xFF000000u)
                << x << "," << y;
}

TEST_F(GLDeviceTest, ClearStaysInsideTheViewport)
{
    device_->SetViewport(Viewport{10, 5, 20, 8, 0, 1});
    device_->Clear(0, nullptr, ClearFlag::Target, 0xFFFF0000u, 1.0f, 0);
    const Rect inside{4, 0, 12, 6}; // a clear rectangle is cut to the viewport too
    device_->Clear(1, &inside, ClearFlag::Target, 0xFF00FF00u, 1.0f, 0);
    auto pixels = ReadBackBuffer();
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            bool inViewport = x >= 10 && x < 30 && y >= 5 && y < 13;
            bool inRect = inViewport && x < 12 && y < 6;
            uint32_t want = inRect ? 0xFF00FF00u : inViewport ? 0xFFFF0000u : 0xFF000000u;
            ASSERT_EQ(pixels[y * kWidth + x], want) << x << "," << y;
        }
}

TEST_F(GLDeviceTest, SettingRenderTargetZeroResetsTheViewport)
{
    Texture* texture = nullptr;
    ASSERT_EQ(
        device_->CreateTexture(32, 16, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, &texture),
        Err::Ok);
    Surface* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    device_->SetViewport(Viewport{3, 4, 5, 6, 0, 1});
    ASSERT_EQ(device_->SetRenderTarget(0, surface), Err::Ok);
    Viewport vp;
    device_->GetViewport(&vp);
    EXPECT_EQ(vp.x, 0u);
    EXPECT_EQ(vp.y, 0u);
    EXPECT_EQ(vp.width, 32u);
    EXPECT_EQ(vp.height, 16u);
    device_->Clear(0, nullptr, ClearFlag::Target, 0xFF0000FFu, 1.0f, 0);
    for (uint32_t p : Read(surface))
        ASSERT_EQ(p, 0xFF0000FFu);

    Surface* back = nullptr;
    device_->GetBackBuffer(0, 0, &back);
    device_->SetRenderTarget(0, back);
    device_->GetViewport(&vp);
    EXPECT_EQ(vp.width, kWidth);
    EXPECT_EQ(vp.height, kHeight);
    back->Release();
    surface->Release();
    texture->Release();
}

TEST_F(GLDeviceTest, UnboundTextureSamplesOpaqueWhite)
{
    device_->SetTextureStageState(0, TextureStageState::ColorOp, TexOp::SelectArg1);
    device_->SetTextureStageState(0, TextureStageState::AlphaOp, TexOp::SelectArg1);
    Quad(0, 0, 8, 8, 0x40102030u);
    EXPECT_EQ(Pixel(3, 3), 0xFFFFFFFFu);
    device_->SetTextureStageState(0, TextureStageState::ColorOp, TexOp::Modulate);
    device_->SetTextureStageState(0, TextureStageState::AlphaOp, TexOp::Modulate);
    Quad(8, 0, 16, 8, 0x40102030u);
    EXPECT_EQ(Pixel(11, 3), 0x40102030u);
}

TEST_F(GLDeviceTest, BackBufferSurvivesPresent)
{
    Quad(0, 0, 16, 16, 0xFF123456u);
    ASSERT_EQ(device_->Present(), Err::Ok);
    Quad(16, 0, 32, 16, 0xFF654321u);
    ASSERT_EQ(device_->Present(), Err::Ok);
    EXPECT_EQ(Pixel(5, 5), 0xFF123456u);
    EXPECT_EQ(Pixel(20, 5), 0xFF654321u);
}

TEST_F(GLDeviceTest, FlatShadingTakesTheFirstVertexColour)
{
    device_->SetRenderState(RenderState::ShadeMode, Shade::Flat);
    const VertexPCT v[6] = {{0, 0, 0, 0xFFFF0000u, 0, 0},   {32, 0, 0, 0xFF00FF00u, 0, 0},
                            {0, 32, 0, 0xFF0000FFu, 0, 0},  {32, 0, 0, 0xFF00FF00u, 0, 0},
                            {32, 32, 0, 0xFFFF0000u, 0, 0}, {0, 32, 0, 0xFF0000FFu, 0, 0}};
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(VertexPCT)), Err::Ok);
    auto pixels = ReadBackBuffer();
    EXPECT_EQ(pixels[2 * kWidth + 2], 0xFFFF0000u);
    EXPECT_EQ(pixels[10 * kWidth + 10], 0xFFFF0000u);
    EXPECT_EQ(pixels[30 * kWidth + 30], 0xFF00FF00u);
    EXPECT_EQ(pixels[20 * kWidth + 25], 0xFF00FF00u);
    device_->SetRenderState(RenderState::ShadeMode, Shade::Gouraud);
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, sizeof(VertexPCT)), Err::Ok);
    EXPECT_NE(Pixel(10, 10), 0xFFFF0000u);
}

TEST_F(GLDeviceTest, DepthRunsFromZeroToOne)
{
    device_->SetRenderState(RenderState::ZEnable, 1);
    device_->SetRenderState(RenderState::ZFunc, Compare::Less);
    Quad(0, 0, 8, 8, 0xFFFF0000u, 0.5f);
    Quad(0, 0, 8, 8, 0xFF00FF00u, 0.75f); // behind: hidden
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    Quad(0, 0, 8, 8, 0xFF0000FFu, 0.25f); // in front
    EXPECT_EQ(Pixel(4, 4), 0xFF0000FFu);
    // Depth 0 is the near plane and 1 the far one; beyond them nothing is drawn.
    Quad(8, 0, 16, 8, 0xFFFFFFFFu, 0.0f);
    Quad(16, 0, 24, 8, 0xFFFFFFFFu, -0.01f);
    device_->SetRenderState(RenderState::ZFunc, Compare::LessEqual);
    Quad(24, 0, 32, 8, 0xFFFFFFFFu, 1.0f);
    Quad(32, 0, 40, 8, 0xFFFFFFFFu, 1.01f);
    EXPECT_EQ(Pixel(12, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(20, 4), 0xFF000000u);
    EXPECT_EQ(Pixel(28, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(36, 4), 0xFF000000u);
}

// A target's depth buffer is first tested well after its clears (most
// targets never are): what it was cleared to, whole or in part, still decides.
TEST_F(GLDeviceTest, ADepthBufferTestedLateKeepsItsEarlierClears)
{
    struct Case
    {
        const char* what;
        bool leftClearedNear; // after the whole buffer was cleared to 0.5
        uint32_t left, right;
    };
    const Case cases[] = {
        {"whole clear only", false, 0xFF0000FFu, 0xFF0000FFu},
        {"left half cleared nearer after", true, 0xFF00FF00u, 0xFF0000FFu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Texture* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, Usage::RenderTarget, Format::A8R8G8B8,
                                         Pool::Default, &texture),
                  Err::Ok);
        Surface* target = nullptr;
        texture->GetSurfaceLevel(0, &target);
        Surface* depth = nullptr;
        ASSERT_EQ(device_->CreateDepthStencilSurface(kWidth, kHeight, Format::D24S8, 0, 0, true, &depth),
                  Err::Ok);
        Surface* back = nullptr;
        device_->GetBackBuffer(0, 0, &back);
        ASSERT_EQ(device_->SetRenderTarget(0, target), Err::Ok);
        ASSERT_EQ(device_->SetDepthStencilSurface(depth), Err::Ok);
        device_->Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer, 0xFF00FF00u, 0.5f, 0);
        Quad(0, 0, kWidth, kHeight, 0xFF00FF00u); // drawn without the depth test
        const Rect leftHalf{0, 0, int32_t(kWidth / 2), int32_t(kHeight)};
        if (c.leftClearedNear) device_->Clear(1, &leftHalf, ClearFlag::ZBuffer, 0, 0.0f, 0);
        device_->SetRenderState(RenderState::ZEnable, 1);
        device_->SetRenderState(RenderState::ZFunc, Compare::Less);
        Quad(0, 0, kWidth, kHeight, 0xFF0000FFu, 0.25f);
        device_->SetRenderState(RenderState::ZEnable, 0);
        const std::vector<uint32_t> pixels = Read(target);
        EXPECT_EQ(pixels[size_t{kHeight / 2} * kWidth + 4], c.left);
        EXPECT_EQ(pixels[size_t{kHeight / 2} * kWidth + kWidth - 4], c.right);
        device_->SetRenderTarget(0, back);
        device_->SetDepthStencilSurface(nullptr);
        back->Release();
        depth->Release();
        target->Release();
        texture->Release();
    }
}

// The back buffer's depth-stencil buffer is first used well after the clears
// and resets that decide what it holds: far quad at 0.75 on the left, near
// quad at 0.25 on the right, both red, tested Less against depth.
TEST_F(GLDeviceTest, TheBackBufferDepthFirstUsedLateHoldsWhatItWasClearedTo)
{
    struct Case
    {
        const char* what;
        void (*before)(GLDevice& device);
        bool depthTest;
        uint32_t left, right;
    };
    const Case cases[] = {
        {"a colour-only clear after a depth clear",
         [](GLDevice& device)
         {
             device.Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000u, 0.5f, 0);
             device.Clear(0, nullptr, ClearFlag::Target, 0xFF000000u, 1.0f, 0);
         },
         true, 0xFF000000u, 0xFFFF0000u},
        {"a depth clear inside a viewport",
         [](GLDevice& device)
         {
             device.SetViewport(Viewport{0, 0, 8, kHeight, 0.0f, 1.0f});
             device.Clear(0, nullptr, ClearFlag::ZBuffer, 0, 0.0f, 0);
             device.SetViewport(Viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
         },
         true, 0xFF000000u, 0xFFFF0000u},
        {"a stencil test without a depth test",
         [](GLDevice& device)
         {
             device.Clear(0, nullptr, ClearFlag::Stencil, 0, 1.0f, 1);
             device.SetRenderState(RenderState::StencilEnable, 1);
             device.SetRenderState(RenderState::StencilFunc, Compare::NotEqual);
             device.SetRenderState(RenderState::StencilRef, 1);
         },
         false, 0xFF000000u, 0xFF000000u},
        {"a reset after a depth clear",
         [](GLDevice& device)
         {
             device.Clear(0, nullptr, ClearFlag::ZBuffer, 0, 0.0f, 0);
             PresentParams params;
             params.backBufferWidth = kWidth;
             params.backBufferHeight = kHeight;
             ASSERT_EQ(device.Reset(&params), Err::Ok);
             device.Clear(0, nullptr, ClearFlag::Target, 0xFF000000u, 1.0f, 0);
         },
         true, 0xFFFF0000u, 0xFFFF0000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown(); // each case starts from a new device, its depth buffer without memory
        SetUp();
        ASSERT_NE(device_, nullptr);
        c.before(*device_);
        device_->SetRenderState(RenderState::ZEnable, c.depthTest ? 1 : 0);
        device_->SetRenderState(RenderState::ZFunc, Compare::Less);
        // The 2-D set-up again, which a reset puts back to the defaults.
        device_->SetFVF(kFvfPCT);
        device_->SetRenderState(RenderState::Lighting, 0);
        device_->SetRenderState(RenderState::CullMode, Cull::None);
        float projection[16];
        PixelProjection(kWidth, kHeight, true, projection);
        device_->SetTransform(TransformKind::Projection, projection);
        Quad(0, 0, 8, 8, 0xFFFF0000u, 0.75f);
        Quad(8, 0, 16, 8, 0xFFFF0000u, 0.25f);
        EXPECT_EQ(Pixel(4, 4), c.left);
        EXPECT_EQ(Pixel(12, 4), c.right);
    }
}

TEST_F(GLDeviceTest, ColoursAreBlueGreenRedAlphaInMemory)
{
    Quad(0, 0, 8, 8, 0x80112233u); // alpha 0x80, red 0x11, green 0x22, blue 0x33
    auto pixels = ReadBackBuffer();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&pixels[0]);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x80);
    // Texture bytes are read in the same order.
    const std::vector<uint32_t> texel{0xFF445566u};
    Texture* texture = MakeTexture(1, 1, texel);
    device_->SetTexture(0, texture);
    Quad(8, 0, 16, 8, 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(10, 3), 0xFF445566u);
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLDeviceTest, StretchRectCopiesExactlyAtEqualSize)
{
    auto texels = RandomPixels(size_t(kWidth) * kHeight, 11);
    Texture* texture = MakeTexture(kWidth, kHeight, texels);
    device_->SetTexture(0, texture);
    device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
    Quad(0, 0, float(kWidth), float(kHeight), 0xFFFFFFFFu);
    device_->SetTexture(0, nullptr);
    Surface* back = nullptr;
    device_->GetBackBuffer(0, 0, &back);
    Surface* copy = nullptr;
    ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, Format::A8R8G8B8, 0, 0, true, &copy), Err::Ok);
    ASSERT_EQ(device_->StretchRect(back, nullptr, copy, nullptr, TexFilter::Linear), Err::Ok);
    EXPECT_EQ(Read(copy), texels);
    // A part copied to another place, still with the linear filter.
    const Rect from{5, 6, 25, 16}, to{30, 20, 50, 30};
    ASSERT_EQ(device_->StretchRect(back, &from, copy, &to, TexFilter::Linear), Err::Ok);
    auto pixels = Read(copy);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(pixels[size_t(20 + y) * kWidth + 30 + x], texels[size_t(6 + y) * kWidth + 5 + x]);
    copy->Release();
    back->Release();
    texture->Release();
}

TEST_F(GLDeviceTest, AlphaTestDiscardsByReferenceValue)
{
    device_->SetRenderState(RenderState::AlphaTestEnable, 1);
    device_->SetRenderState(RenderState::AlphaRef, 128);
    device_->SetRenderState(RenderState::AlphaFunc, Compare::Greater);
    Quad(0, 0, 8, 8, 0x80FFFFFFu); // equal to the reference: fails GREATER
    Quad(8, 0, 16, 8, 0x81FFFFFFu);
    EXPECT_EQ(Pixel(4, 4), 0xFF000000u);
    EXPECT_EQ(Pixel(12, 4), 0x81FFFFFFu);
}

TEST_F(GLDeviceTest, AlphaBlendingUsesTheBlendFactors)
{
    device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device_->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device_->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu);
    Quad(0, 0, 8, 8, 0x800000FFu); // half blue over white
    uint32_t p = Pixel(4, 4);
    EXPECT_NEAR(int(p & 0xFF), 255, 1);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 127, 1);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 127, 1);
}

TEST_F(GLDeviceTest, LinearTableFogUsesDeviceDepthUnderAnOrthographicProjection)
{
    device_->SetRenderState(RenderState::FogEnable, 1);
    device_->SetRenderState(RenderState::FogTableMode, FogMode::Linear);
    device_->SetRenderState(RenderState::FogColor, 0xFF0000FFu);
    const float start = 0.0f, end = 1.0f;
    uint32_t bits;
    std::memcpy(&bits, &start, 4);
    device_->SetRenderState(RenderState::FogStart, bits);
    std::memcpy(&bits, &end, 4);
    device_->SetRenderState(RenderState::FogEnd, bits);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu, 0.25f); // three quarters white, a quarter fog blue
    uint32_t p = Pixel(4, 4);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 191, 2);
    EXPECT_NEAR(int(p & 0xFF), 255, 1);
    device_->SetRenderState(RenderState::FogEnable, 0);
    Quad(8, 0, 16, 8, 0xFFFFFFFFu, 0.25f);
    EXPECT_EQ(Pixel(12, 4), 0xFFFFFFFFu);
}

TEST_F(GLDeviceTest, DirectionalLightAndAmbientLightTheVertexColour)
{
    device_->SetRenderState(RenderState::Lighting, 1);
    device_->SetRenderState(RenderState::Ambient, 0x00202020u);
    Material material;
    material.diffuse = material.ambient = material.specular = ColorValue{1, 1, 1, 1};
    material.power = 1;
    device_->SetMaterial(material);
    Light light;
    light.type = LightType::Directional;
    light.diffuse = ColorValue{1, 0.5f, 0, 0};
    light.direction = Vector3f{0, 0, 1}; // travelling away from the viewer, onto faces that look back
    device_->SetLight(0, light);
    device_->LightEnable(0, true);
    device_->SetFVF(kFvfPNCT);
    auto quad = [&](float x0, float nz, uint32_t colour)
    {
        const VertexPNCT v[4] = {{x0, 0, 0, 0, 0, nz, colour, 0, 0},
                                 {x0 + 8, 0, 0, 0, 0, nz, colour, 0, 0},
                                 {x0, 8, 0, 0, 0, nz, colour, 0, 0},
                                 {x0 + 8, 8, 0, 0, 0, nz, colour, 0, 0}};
        ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, v, sizeof(VertexPNCT)), Err::Ok);
    };
    quad(0, -1, 0xFFFFFFFFu);  // facing the light: ambient + full diffuse
    quad(8, 1, 0xFFFFFFFFu);   // facing away: ambient only
    quad(16, -1, 0xFF808080u); // the vertex colour is the diffuse material
    EXPECT_EQ(Pixel(4, 4), 0xFFFFA020u);
    EXPECT_EQ(Pixel(12, 4), 0xFF202020u);
    uint32_t p = Pixel(20, 4);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0x20 + 0x80, 1);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 0x20 + 0x40, 1);
    EXPECT_NEAR(int(p & 0xFF), 0x20, 1);
}

TEST_F(GLDeviceTest, CullModeFollowsScreenWinding)
{
    // Clockwise on screen (y down): top-left, top-right, bottom-left.
    const VertexPCT clockwise[3] = {
        {0, 0, 0, 0xFFFFFFFFu, 0, 0}, {8, 0, 0, 0xFFFFFFFFu, 0, 0}, {0, 8, 0, 0xFFFFFFFFu, 0, 0}};
    const VertexPCT anticlockwise[3] = {clockwise[0], clockwise[2], clockwise[1]};
    device_->SetRenderState(RenderState::CullMode, Cull::CCW);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, clockwise, sizeof(VertexPCT));
    EXPECT_EQ(Pixel(2, 2), 0xFFFFFFFFu);
    device_->Clear(0, nullptr, ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, anticlockwise, sizeof(VertexPCT));
    EXPECT_EQ(Pixel(2, 2), 0xFF000000u);
    device_->SetRenderState(RenderState::CullMode, Cull::CW);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, clockwise, sizeof(VertexPCT));
    EXPECT_EQ(Pixel(2, 2), 0xFF000000u);
}

TEST_F(GLDeviceTest, VertexBufferDrawsFromItsLockedContents)
{
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(12 * sizeof(VertexPCT), Usage::Dynamic | Usage::WriteOnly, 0,
                                          Pool::SystemMem, &buffer),
              Err::Ok);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, Lock::Discard), Err::Ok);
    auto* v = static_cast<VertexPCT*>(data);
    const float x0 = 10, x1 = 20;
    const VertexPCT quad[6] = {{x0, 0, 0, 0xFF00FF00u, 0, 0},  {x1, 0, 0, 0xFF00FF00u, 0, 0},
                               {x1, 10, 0, 0xFF00FF00u, 0, 0}, {x1, 10, 0, 0xFF00FF00u, 0, 0},
                               {x0, 10, 0, 0xFF00FF00u, 0, 0}, {x0, 0, 0, 0xFF00FF00u, 0, 0}};
    std::memcpy(v + 6, quad, sizeof quad);
    buffer->Unlock();
    device_->SetStreamSource(0, buffer, 6 * sizeof(VertexPCT), sizeof(VertexPCT));
    ASSERT_EQ(device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Err::Ok);
    EXPECT_EQ(Pixel(15, 5), 0xFF00FF00u);
    EXPECT_EQ(Pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 3), Err::InvalidCall); // past the end
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// The vertex batch's use of a buffer: each lock spans the rest of the buffer
// but only its front is written and drawn before the next lock, and a plain
// lock may write over vertices drawn already.
TEST_F(GLDeviceTest, VertexBufferDrawsEachLockAsWrittenBeforeTheDraw)
{
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(18 * sizeof(VertexPCT), Usage::Dynamic | Usage::WriteOnly, 0,
                                          Pool::SystemMem, &buffer),
              Err::Ok);
    // Locks from `first` to the end, writes one quad there and draws it.
    const auto drawQuad = [&](uint32_t first, uint32_t flags, float x0, uint32_t colour)
    {
        void* data = nullptr;
        const uint32_t offset = first * sizeof(VertexPCT);
        ASSERT_EQ(buffer->Lock(offset, 0, &data, flags), Err::Ok);
        const float x1 = x0 + 10;
        const VertexPCT quad[6] = {{x0, 0, 0, colour, 0, 0},  {x1, 0, 0, colour, 0, 0},
                                   {x1, 10, 0, colour, 0, 0}, {x1, 10, 0, colour, 0, 0},
                                   {x0, 10, 0, colour, 0, 0}, {x0, 0, 0, colour, 0, 0}};
        std::memcpy(data, quad, sizeof quad);
        buffer->Unlock();
        device_->SetStreamSource(0, buffer, offset, sizeof(VertexPCT));
        ASSERT_EQ(device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Err::Ok);
    };
    drawQuad(0, Lock::Discard, 0, 0xFF00FF00u);
    drawQuad(6, Lock::NoOverwrite, 10, 0xFF0000FFu);
    drawQuad(0, 0, 20, 0xFFFF0000u); // over the first quad's vertices
    drawQuad(12, Lock::NoOverwrite, 30, 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
    EXPECT_EQ(Pixel(15, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(25, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(35, 5), 0xFFFFFFFFu);
    // The whole buffer drawn at once reads every write.
    device_->Clear(0, nullptr, ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    device_->SetStreamSource(0, buffer, 0, sizeof(VertexPCT));
    ASSERT_EQ(device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 6), Err::Ok);
    EXPECT_EQ(Pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(Pixel(15, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(25, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(35, 5), 0xFFFFFFFFu);
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// The translated pair the runner's shaders are made of: the kept matrices and
// the base texture times the vertex colour and a tint. `Rows` multiplies
// vectors by rows of the matrix, as shaders written for transposed uploads do.
const char* const kMatrixVertexSource = R"(
float4x4 qb_Matrices[5];
struct VIn { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
struct VOut { float4 pos : POSITION; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VOut main(VIn i)
{
    VOut o;
#ifdef ROWS
    o.pos = mul(float4(i.pos.xyz, 1.0), qb_Matrices[4]);
#else
    o.pos = mul(qb_Matrices[4], float4(i.pos.xyz, 1.0));
#endif
    o.col = i.col;
    o.uv = i.uv;
    return o;
}
)";
const char* const kTintPixelSource = R"(
sampler2D qb_BaseTexture;
float4 tint;
float4 main(float4 col : COLOR0, float2 uv : TEXCOORD0) : COLOR0
{
    return tex2D(qb_BaseTexture, uv) * col * tint;
}
)";

class GLShaderTest : public GLDeviceTest
{
  protected:
    void TearDown() override
    {
        if (device_)
        {
            device_->SetVertexShader(nullptr);
            device_->SetPixelShader(nullptr);
        }
        for (Shader* s : {vertex_, pixel_})
            if (s) s->Release();
        GLDeviceTest::TearDown();
    }
    // Translates and sets the pair; the vertex source may start with defines.
    void UsePair(const std::string& prefix = "")
    {
        std::string vs = prefix + kMatrixVertexSource, errors;
        ASSERT_EQ(CompileShader(vs.c_str(), vs.size(), "main", "vs_3_0", &vertexCode_, &errors, nullptr),
                  Err::Ok)
            << errors;
        ASSERT_EQ(CompileShader(kTintPixelSource, std::strlen(kTintPixelSource), "main", "ps_3_0",
                                &pixelCode_, &errors, nullptr),
                  Err::Ok)
            << errors;
        ASSERT_EQ(device_->CreateVertexShader(vertexCode_, &vertex_), Err::Ok);
        ASSERT_EQ(device_->CreatePixelShader(pixelCode_, &pixel_), Err::Ok);
        device_->SetVertexShader(vertex_);
        device_->SetPixelShader(pixel_);
    }
    static const ShaderConstantInfo* Constant(const ShaderCode& code, const char* name)
    {
        for (const ShaderConstantInfo& c : code.constants)
            if (c.name == name) return &c;
        return nullptr;
    }
    // The last of the five matrices, its four registers as given.
    void SetMatrixRegisters(const float m[16])
    {
        const ShaderConstantInfo* matrices = Constant(vertexCode_, "qb_Matrices");
        ASSERT_NE(matrices, nullptr);
        ASSERT_EQ(matrices->registerCount, 20u);
        ASSERT_EQ(device_->SetVertexShaderConstantF(matrices->registerIndex + 16, m, 4), Err::Ok);
    }
    void SetTint(float r, float g, float b, float a)
    {
        const ShaderConstantInfo* tint = Constant(pixelCode_, "tint");
        ASSERT_NE(tint, nullptr);
        const float value[4] = {r, g, b, a};
        ASSERT_EQ(device_->SetPixelShaderConstantF(tint->registerIndex, value, 1), Err::Ok);
    }

    ShaderCode vertexCode_, pixelCode_;
    Shader* vertex_ = nullptr;
    Shader* pixel_ = nullptr;
};

TEST_F(GLShaderTest, TranslatedPairDrawsTheFixedFunctionQuadAtTintOneAndTintsOtherwise)
{
    auto texels = RandomPixels(size_t(kWidth) * kHeight, 11);
    for (uint32_t& t : texels)
        t |= 0xFF000000u;
    Texture* texture = MakeTexture(kWidth, kHeight, texels);
    device_->SetTexture(0, texture);
    device_->SetSamplerState(0, SamplerState::MagFilter, TexFilter::Linear);
    device_->SetSamplerState(0, SamplerState::MinFilter, TexFilter::Linear);
    Quad(0, 0, float(kWidth), float(kHeight), 0xFFFFFFFFu);
    const std::vector<uint32_t> fixedFunction = ReadBackBuffer();
    ASSERT_EQ(fixedFunction, texels);

    device_->Clear(0, nullptr, ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    UsePair();
    float projection[16];
    PixelProjection(kWidth, kHeight, true, projection);
    SetMatrixRegisters(projection); // rows into registers: the shader multiplies by the matrix's columns
    SetTint(1, 1, 1, 1);
    Quad(0, 0, float(kWidth), float(kHeight), 0xFFFFFFFFu);
    EXPECT_EQ(ReadBackBuffer(), fixedFunction);

    SetTint(0.0f, 1.0f, 0.5f, 1.0f);
    Quad(0, 0, float(kWidth), float(kHeight), 0xFFFFFFFFu);
    const std::vector<uint32_t> tinted = ReadBackBuffer();
    for (size_t i : {size_t(0), size_t(kWidth) * kHeight / 2 + 5, tinted.size() - 1})
    {
        uint32_t t = texels[i], p = tinted[i];
        EXPECT_EQ(p & 0xFFFFFF00u, t & 0xFF00FF00u) << i; // red gone, green and alpha kept
        EXPECT_NEAR(double(p & 0xFF), double(t & 0xFF) / 2.0, 1.0) << i;
    }
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLShaderTest, ShaderMultiplyingByRowsNeedsTheTransposedMatrix)
{
    UsePair("#define ROWS 1\n");
    float projection[16], transposed[16];
    PixelProjection(kWidth, kHeight, true, projection);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            transposed[c * 4 + r] = projection[r * 4 + c];
    SetTint(1, 1, 1, 1);
    SetMatrixRegisters(transposed);
    Quad(10, 10, 20, 20, 0xFF00FF00u);
    EXPECT_EQ(Pixel(15, 15), 0xFF00FF00u); // an unbound stage samples white
    EXPECT_EQ(Pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(Pixel(20, 15), 0xFF000000u);
}

TEST_F(GLShaderTest, ProfilesAndCapsAreShaderModelThree)
{
    EXPECT_STREQ(VertexShaderProfile(device_), "vs_3_0");
    EXPECT_STREQ(PixelShaderProfile(device_), "ps_3_0");
    Caps caps;
    ASSERT_EQ(device_->GetDeviceCaps(&caps), Err::Ok);
    EXPECT_EQ(caps.vertexShaderVersion & 0xFFFF, 0x300u);
    EXPECT_EQ(caps.pixelShaderVersion & 0xFFFF, 0x300u);
}

// A managed texture lives in GL memory alone: rows written into it draw,
// and a lock reads back what it holds, whole or in part.
TEST_F(GLDeviceTest, ManagedTexturesWrittenByRowsDrawAndReadBack)
{
    auto texels = RandomPixels(size_t(kWidth) * kHeight, 11);
    for (uint32_t& t : texels)
        t |= 0xFF000000u;
    Texture* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture),
              Err::Ok);
    ASSERT_EQ(texture->WriteRect(0, nullptr, texels.data(), kWidth * 4), Err::Ok);
    device_->SetTexture(0, texture);
    Quad(0, 0, float(kWidth), float(kHeight), 0xFFFFFFFFu);
    EXPECT_EQ(ReadBackBuffer(), texels);
    device_->SetTexture(0, nullptr);

    const Rect part{3, 2, 7, 5};
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), Err::Ok);
    for (int32_t y = part.top; y < part.bottom; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                size_t(y - part.top) * locked.pitch);
        for (int32_t x = part.left; x < part.right; ++x)
        {
            EXPECT_EQ(row[x - part.left], texels[size_t(y) * kWidth + size_t(x)]) << x << "," << y;
            row[x - part.left] = texels[size_t(y) * kWidth + size_t(x)] = 0xFF00FF00u;
        }
    }
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, Lock::ReadOnly), Err::Ok);
    for (uint32_t y = 0; y < kHeight; ++y)
        ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
                              &texels[size_t(y) * kWidth], kWidth * 4),
                  0)
            << "row " << y;
    texture->UnlockRect(0);
    texture->Release();
}

// A texture page gets its storage with its pixels, in one call, instead of
// storage the driver clears first and a second call that fills it.
TEST_F(GLDeviceTest, ATexturePageGetsItsStorageWithItsPixels)
{
    constexpr uint32_t kPageEdge = 2048;
    constexpr size_t kPageBytes = size_t{kPageEdge} * kPageEdge * 4;
    Platform_ReturnLargeBlocksOnFree();
    auto texels = RandomPixels(size_t{kPageEdge} * kPageEdge, 5);
    const size_t before = mallinfo2().hblkhd;
    Texture* page = nullptr;
    ASSERT_EQ(device_->CreateTexture(kPageEdge, kPageEdge, 1, 0, Format::A8R8G8B8, Pool::Managed, &page),
              Err::Ok);
    const size_t created = mallinfo2().hblkhd;
    ASSERT_EQ(page->WriteRect(0, nullptr, texels.data(), kPageEdge * 4), Err::Ok);
    if (mallinfo2().hblkhd < before + kPageBytes)
    {
        page->Release();
        GTEST_SKIP() << "the driver's texture storage is not seen as a mapped block";
    }
    EXPECT_LT(created, before + kPageBytes);
    // Its top-left corner drawn 1:1 shows the pixels written.
    for (uint32_t& t : texels)
        t |= 0xFF000000u;
    ASSERT_EQ(page->WriteRect(0, nullptr, texels.data(), kPageEdge * 4), Err::Ok);
    device_->SetTexture(0, page);
    const float u = float(kWidth) / kPageEdge, v = float(kHeight) / kPageEdge;
    Quad(0, 0, float(kWidth), float(kHeight), 0xFFFFFFFFu, 0.0f, u, v);
    device_->SetTexture(0, nullptr);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            ASSERT_EQ(pixels[size_t(y) * kWidth + x], texels[size_t(y) * kPageEdge + x]) << x << "," << y;
    page->Release();
}

// A level with no whole write yet still reads as cleared wherever it was not
// written, whether it is drawn from, read back or drawn into.
TEST_F(GLDeviceTest, TextureLevelsNotWrittenWholeReadAsCleared)
{
    const auto made = [&]()
    {
        Texture* texture = nullptr;
        EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Err::Ok);
        return texture;
    };
    const auto levelPixels = [](Texture* texture)
    {
        Surface* level = nullptr;
        texture->GetSurfaceLevel(0, &level);
        auto pixels = Read(level);
        level->Release();
        return pixels;
    };
    // Never written: read back and drawn with blending off, all clear.
    Texture* untouched = made();
    EXPECT_EQ(levelPixels(untouched), std::vector<uint32_t>(16, 0));
    device_->SetTexture(0, untouched);
    Quad(0, 0, 4, 4, 0xFFFFFFFFu);
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(Pixel(1, 1), 0u);
    untouched->Release();

    // One texel written: the rest clear.
    Texture* part = made();
    const uint32_t green = 0xFF00FF00u;
    const Rect one{1, 2, 2, 3};
    ASSERT_EQ(part->WriteRect(0, &one, &green, 4), Err::Ok);
    std::vector<uint32_t> expected(16, 0);
    expected[2 * 4 + 1] = green;
    EXPECT_EQ(levelPixels(part), expected);
    part->Release();

    // Copied into before anything was written: the copy lands on clear texels.
    Texture* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, &target),
              Err::Ok);
    Surface* back = nullptr;
    Surface* level = nullptr;
    device_->GetBackBuffer(0, 0, &back);
    target->GetSurfaceLevel(0, &level);
    device_->Clear(0, nullptr, ClearFlag::Target, 0xFFFF0000u, 1.0f, 0);
    const Rect corner{0, 0, 2, 2};
    ASSERT_EQ(device_->StretchRect(back, &corner, level, &corner, TexFilter::Point), Err::Ok);
    const std::vector<uint32_t> copied = Read(level);
    EXPECT_EQ(copied[0], 0xFFFF0000u);
    EXPECT_EQ(copied[5], 0xFFFF0000u);
    EXPECT_EQ(copied[2], 0u);
    EXPECT_EQ(copied[15], 0u);
    level->Release();
    back->Release();
    target->Release();
}

// A discarding lock keeps the buffer's storage: draws made before it still
// show what they read, and the next draw reads the new vertices.
TEST_F(GLDeviceTest, VertexBufferDiscardedBetweenDrawsDrawsBothSets)
{
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(6 * sizeof(VertexPCT), Usage::Dynamic | Usage::WriteOnly, 0,
                                          Pool::SystemMem, &buffer),
              Err::Ok);
    device_->SetStreamSource(0, buffer, 0, sizeof(VertexPCT));
    for (int round = 0; round < 4; ++round)
    {
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, Lock::Discard), Err::Ok);
        const float x0 = float(round) * 10, x1 = x0 + 10;
        const uint32_t colour = 0xFF000000u | (0x40u << (round % 3 * 8)) | uint32_t(round);
        const VertexPCT quad[6] = {{x0, 0, 0, colour, 0, 0},  {x1, 0, 0, colour, 0, 0},
                                   {x1, 10, 0, colour, 0, 0}, {x1, 10, 0, colour, 0, 0},
                                   {x0, 10, 0, colour, 0, 0}, {x0, 0, 0, colour, 0, 0}};
        std::memcpy(data, quad, sizeof quad);
        buffer->Unlock();
        ASSERT_EQ(device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Err::Ok);
    }
    for (int round = 0; round < 4; ++round)
        EXPECT_EQ(Pixel(uint32_t(round) * 10 + 5, 5),
                  0xFF000000u | (0x40u << (round % 3 * 8)) | uint32_t(round))
            << round;
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// A texture page dropped in the middle of a frame, after it was drawn, gives
// its storage back without waiting for the frame's end: a room that drops its
// pages and makes them again must not hold both sets at once. The driver lets
// the storage go once its rasteriser threads have drawn what was handed to
// them and a later batch of draws is handed over; on a loaded machine the
// threads may finish only after the next draw has begun its batch, so the
// frame goes on here dropping small pages, each of which hands a batch over.
// A storage kept to the frame's end is never let go here, however long the
// wait.
TEST_F(GLDeviceTest, ADrawnTextureReleasedGivesItsStorageBackBeforeTheFrameEnds)
{
    constexpr uint32_t kPageEdge = 2048;
    constexpr size_t kPageBytes = size_t{kPageEdge} * kPageEdge * 4;
    // A page-sized block gets a mapping of its own, which the count below sees.
    Platform_ReturnLargeBlocksOnFree();
    const std::vector<uint32_t> texels(size_t{kPageEdge} * kPageEdge, 0xFF336699u);
    const size_t before = mallinfo2().hblkhd;
    Texture* page = nullptr;
    ASSERT_EQ(device_->CreateTexture(kPageEdge, kPageEdge, 1, 0, Format::A8R8G8B8, Pool::Managed, &page),
              Err::Ok);
    ASSERT_EQ(page->WriteRect(0, nullptr, texels.data(), kPageEdge * 4), Err::Ok);
    if (mallinfo2().hblkhd < before + kPageBytes)
    {
        page->Release();
        GTEST_SKIP() << "the driver's texture storage is not seen as a mapped block";
    }
    device_->SetTexture(0, page);
    Quad(0, 0, float(kWidth), float(kHeight), 0xFFFFFFFFu);
    device_->SetTexture(0, nullptr);
    page->Release();
    const auto givenUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Few draws in all: a batch that fills up is handed over whatever the
    // release does, which would hide a storage kept to the frame's end.
    do
    {
        Quad(0, 0, float(kWidth), float(kHeight), 0xFF00FF00u);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Texture* small = MakeTexture(1, 1, {0xFF112233u});
        device_->SetTexture(0, small);
        Quad(0, 0, 1, 1, 0xFFFFFFFFu);
        device_->SetTexture(0, nullptr);
        small->Release();
    } while (mallinfo2().hblkhd >= before + kPageBytes && std::chrono::steady_clock::now() < givenUp);
    EXPECT_LT(mallinfo2().hblkhd, before + kPageBytes);
}

} // namespace
} // namespace gfx
