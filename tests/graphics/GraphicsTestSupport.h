#pragma once
// Fixtures of the graphics tests: every graphics context starts from its
// process-start values, the recording driver's switches are off, and the
// recording device's log can be searched.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/RunnerOptions.h"
#include "graphics/DrawState.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "graphics/TextureValue.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"
#include "platform/gfx/RecordingDevice.h"

namespace graphicstest
{

inline void ResetGraphics()
{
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

class RecordingDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override { device_ = InstallRecordingDevice(); }
    void TearDown() override { RemoveRecordingDevice(device_); }

    gfx::RecordingDevice* device_ = nullptr;
};

} // namespace graphicstest
