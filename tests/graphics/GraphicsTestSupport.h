#pragma once
// Fixtures of the graphics tests: every graphics context starts from its
// process-start values, the recording driver's switches are off, and the
// recording device's log can be searched.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "graphics/AppSurface.h"
#include "graphics/DrawContext.h"
#include "graphics/DrawState.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Shader.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureValue.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"
#include "platform/gfx/GLDevice.h"
#include "platform/gfx/RecordingDevice.h"

namespace graphicstest
{

// A compiled shader that paints everything red, made current as shader_set
// makes it; null when it does not compile. Shader_Clear frees it.
inline ShaderRecord* SetRedShader()
{
    const char* sources[kShaderSourceCount] = {};
    sources[kShaderVertexSource] = "float4 main(float4 pos : POSITION) : POSITION { return pos; }";
    sources[kShaderFragmentSource] = "float4 main() : COLOR0 { return float4(1, 0, 0, 1); }";
    const uint8_t* blobs[6] = {};
    const uint32_t sizes[4] = {};
    ShaderRecord* record = Shader_Add("red", 2, sources, blobs, sizes, {});
    if (!Shader_Compile(record)) return nullptr;
    Shader_SetWanted(record);
    Shader_Apply();
    return record;
}

inline void ResetGraphics()
{
    Surface_Reset();
    AppSurface_Reset();
    ApplicationSurface = kNoApplicationSurface;
    GR_Texture_ClearTable();
    TextureValue_ForgetAllEntries();
    DrawState_ResetAll();
    VertexBatch_Reset();
    GraphicsDevice_Reset();
    g_RenderState = RenderStateContext{};
    Transform_Reset();
    gfx::Recording_ResetSwitches();
    Options_Reset();
}

// Lines of the log that start with the prefix.
inline std::vector<std::string> Lines(const gfx::RecordingDevice& device, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const gfx::RecordedCall* call : device.CallsStartingWith(prefix))
        found.push_back(call->text);
    return found;
}

inline bool Logged(const gfx::RecordingDevice& device, const std::string& text)
{
    std::vector<std::string> texts = device.CallTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The vertices of a recorded draw, read as layout V.
template <class V> std::vector<V> VerticesOf(const gfx::RecordedCall& draw)
{
    std::vector<V> vertices(draw.vertices.size() / sizeof(V));
    std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(V));
    return vertices;
}

// Every textured vertex drawn since the log was last emptied, draw after
// draw; flushes first and empties the log after.
inline std::vector<VertexPCT> DrawnVertices(gfx::RecordingDevice& device)
{
    GraphicsFlush();
    std::vector<VertexPCT> vertices;
    for (const gfx::RecordedCall* draw : device.CallsStartingWith("DrawPrimitive"))
    {
        const std::vector<VertexPCT> drawn = VerticesOf<VertexPCT>(*draw);
        vertices.insert(vertices.end(), drawn.begin(), drawn.end());
    }
    device.ClearLog();
    return vertices;
}

// What `draw` writes equals what `reference` writes, which is something.
template <typename Draw, typename Reference>
void ExpectSameVertices(gfx::RecordingDevice& device, const char* what, Draw draw, Reference reference)
{
    DrawnVertices(device);
    draw();
    const std::vector<VertexPCT> drawn = DrawnVertices(device);
    reference();
    const std::vector<VertexPCT> expected = DrawnVertices(device);
    ASSERT_FALSE(expected.empty()) << what;
    ASSERT_EQ(drawn.size(), expected.size()) << what;
    EXPECT_EQ(std::memcmp(drawn.data(), expected.data(), expected.size() * sizeof expected[0]), 0) << what;
}

// A recording device installed as the runner's, without the creation steps,
// with the block's states sent once and the log emptied.
inline gfx::RecordingDevice* InstallRecordingDevice()
{
    ResetGraphics();
    gfx::PresentParams params;
    params.backBufferWidth = 320;
    params.backBufferHeight = 240;
    auto* device = new gfx::RecordingDevice(params);
    GR_D3DDevice_SetForTests(device);
    RenderStateBlock_Init();
    RenderStateBlock_Apply();
    device->ClearLog();
    return device;
}

inline void RemoveRecordingDevice(gfx::RecordingDevice* device)
{
    VertexBatch_Reset();
    GR_D3DDevice_SetForTests(nullptr);
    device->Release();
    ResetGraphics();
}

// The current device's back buffer as ARGB words, row after row; its width
// goes to *width when asked for.
inline std::vector<uint32_t> BackBufferPixels(uint32_t* width = nullptr)
{
    gfx::Surface* back = nullptr;
    GR_D3DDevice()->GetBackBuffer(0, 0, &back);
    const gfx::SurfaceDesc desc = back->GetDesc();
    std::vector<uint32_t> pixels(size_t{desc.width} * desc.height);
    gfx::LockedRect locked;
    EXPECT_EQ(back->LockRect(&locked, nullptr, gfx::Lock::ReadOnly), gfx::Err::Ok);
    for (uint32_t y = 0; y < desc.height; ++y)
        std::memcpy(&pixels[size_t{y} * desc.width],
                    static_cast<const uint8_t*>(locked.bits) + size_t{y} * locked.pitch, desc.width * 4);
    back->UnlockRect();
    back->Release();
    if (width != nullptr) *width = desc.width;
    return pixels;
}

class RecordingDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override { device_ = InstallRecordingDevice(); }
    void TearDown() override { RemoveRecordingDevice(device_); }

    gfx::RecordingDevice* device_ = nullptr;
};

// The headless GL device of Width x Height made by the graphics start-up, with
// the recording driver back in place after; the test is skipped where no GL
// context can be made.
template <uint32_t Width, uint32_t Height> class HeadlessGLTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetGraphics();
        // Without GL the creation would end the process; here it only fails.
        Error_SetExitHook([](int) {});
        GR_SetDriverFactory(gfx::CreateGLDriver);
        GR_D3D_Init(nullptr, int32_t(Width), int32_t(Height), 0);
        device_ = dynamic_cast<gfx::GLDevice*>(GR_D3DDevice());
        if (device_ == nullptr) GTEST_SKIP() << "no headless OpenGL 3.3 context: " << gfx::GL_LastError();
    }
    void TearDown() override
    {
        GR_Shutdown();
        GR_SetDriverFactory(gfx::CreateRecordingDriver);
        Error_SetExitHook(nullptr);
        ResetGraphics();
    }

    // The back buffer as ARGB words, row after row.
    std::vector<uint32_t> BackBuffer() { return BackBufferPixels(); }

    gfx::GLDevice* device_ = nullptr;
};

} // namespace graphicstest
