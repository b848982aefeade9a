/*
 * Drives a recording driver and device through their public calls, then checks what they kept. The
 * fixture makes a driver and a 16 x 8 device for each test and releases both afterwards. Some
 * tests compare the log of calls, with the vertices and state stored for a draw; others read
 * pixels back through read-only locks to see what clears, copies and texture writes left in
 * memory. Objects are counted by reference, so a test gives back the surfaces, textures and
 * buffers it obtained before teardown expects the device's own count to reach zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/RecordingDevice.h"

namespace gfx
{
namespace
{

// One vertex of 16 bytes: position at offset 0, colour at offset 12. The layout has to agree with
// Fvf::XYZ | Fvf::Diffuse, and having no padding lets a test compare whole vertices with memcmp.
struct VertexPC
{
    float x, y, z;
    uint32_t colour;
};

class RecordingDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        driver_ = CreateRecordingDriver();
        PresentParams params;
        // Tests rely on this size: the copy into {8, 4, 16, 8}, for instance, ends exactly at the
        // bottom right corner.
        params.backBufferWidth = 16;
        params.backBufferHeight = 8;
        Device* device = nullptr;
        ASSERT_EQ(driver_->CreateDevice(0, DeviceType::Hal, nullptr, 0, &params, &device), Err::Ok);
        // The cast is unchecked; it holds because the driver came from CreateRecordingDriver.
        device_ = static_cast<RecordingDevice*>(device);
    }
    void TearDown() override
    {
        // Release returns the references left, so zero shows that nothing still holds the device.
        // The driver goes after the device it made.
        EXPECT_EQ(device_->Release(), 0u);
        driver_->Release();
    }
    // Finds a pixel by its byte offset, y * pitch + x * 4, so (5, 3) is three pitches and 20 bytes
    // in. The coordinates aren't checked and must lie inside the back buffer. GetBackBuffer hands
    // out a reference, which is released here.
    uint32_t BackBufferPixel(uint32_t x, uint32_t y)
    {
        Surface* back = nullptr;
        device_->GetBackBuffer(0, 0, &back);
        LockedRect locked;
        back->LockRect(&locked, nullptr, Lock::ReadOnly);
        uint32_t p;
        std::memcpy(&p, static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, 4);
        back->UnlockRect();
        back->Release();
        return p;
    }

    // The pixels of level 0 of a 4 x 3 texture, read through a lock.
    static std::vector<uint32_t> LevelPixels(Texture* texture)
    {
        std::vector<uint32_t> pixels(12);
        LockedRect locked;
        // EXPECT, not ASSERT: a fatal assertion can't be used in a function that returns a value.
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, Lock::ReadOnly), Err::Ok);
        // Copied a row at a time because the pitch may be larger than the 16 bytes of a row; the
        // vector is packed, so row 2 starts at pixels[8].
        for (size_t y = 0; y < 3; ++y)
            std::memcpy(&pixels[y * 4], static_cast<uint8_t*>(locked.bits) + y * size_t(locked.pitch), 16);
        texture->UnlockRect(0);
        return pixels;
    }

    Driver* driver_ = nullptr;
    RecordingDevice* device_ = nullptr;
};

TEST_F(RecordingDeviceTest, LogsCallsAndKeepsVerticesAndStateOfEachDraw)
{
    Texture* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Err::Ok);
    std::string name = RecordingDevice::NameOf(texture);
    // The whole log is compared below, so whatever the setup recorded has to go first.
    device_->ClearLog();
    device_->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device_->SetSamplerState(0, SamplerState::MagFilter, TexFilter::Linear);
    device_->SetTexture(0, texture);
    device_->SetFVF(Fvf::XYZ | Fvf::Diffuse);
    const VertexPC v[3] = {{0, 0, 0, 0xFF0000FFu}, {1, 0, 0, 0xFF00FF00u}, {0, 1, 0.5f, 0xFFFF0000u}};
    ASSERT_EQ(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, sizeof(VertexPC)), Err::Ok);
    // Changed after the draw on purpose: the draw must keep SrcAlpha while the device moves on to
    // One.
    device_->SetRenderState(RenderState::SrcBlend, Blend::One);

    // States are logged by name but their values as numbers, so SrcAlpha appears as 5 and One as
    // 2. The draw's last argument is the stride, 16; the vertex pointer isn't logged.
    const std::vector<std::string> expected = {
        "SetRenderState(SrcBlend, 5)",          "SetSamplerState(0, MagFilter, 2)",
        "SetTexture(0, " + name + ")",          "SetFVF(0x42)",
        "DrawPrimitiveUP(TriangleList, 1, 16)", "SetRenderState(SrcBlend, 2)"};
    EXPECT_EQ(device_->CallTexts(), expected);
    auto draws = device_->CallsStartingWith("DrawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    const RecordedCall& draw = *draws[0];
    ASSERT_EQ(draw.vertices.size(), sizeof v);
    EXPECT_EQ(std::memcmp(draw.vertices.data(), v, sizeof v), 0);
    EXPECT_EQ(draw.fvf, 0x42u);
    EXPECT_EQ(draw.texture, name);
    ASSERT_TRUE(draw.state);
    EXPECT_EQ(draw.state->Get(RenderState::SrcBlend), Blend::SrcAlpha); // the state at the draw, not after
    EXPECT_EQ(device_->State().Get(RenderState::SrcBlend), Blend::One);
    // Slot 0 is emptied before the test gives up its own reference.
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(RecordingDeviceTest, DrawPrimitiveReadsTheStreamFromItsOffset)
{
    VertexBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(6 * sizeof(VertexPC), Usage::WriteOnly, 0, Pool::Managed, &buffer),
              Err::Ok);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), Err::Ok);
    auto* v = static_cast<VertexPC*>(data);
    // x carries the vertex's index, so a recorded vertex tells where in the buffer it was read.
    for (int i = 0; i < 6; ++i)
        v[i] = VertexPC{float(i), 0, 0, 0xFFFFFFFFu};
    buffer->Unlock();
    // The stream starts one vertex in and the draw starts at vertex 1, so reading begins at index
    // 2. Two strip lines share a point and take three vertices: 2, 3 and 4.
    device_->SetStreamSource(0, buffer, sizeof(VertexPC), sizeof(VertexPC));
    ASSERT_EQ(device_->DrawPrimitive(PrimitiveType::LineStrip, 1, 2), Err::Ok);
    const RecordedCall& draw = device_->Calls().back();
    EXPECT_EQ(draw.text, "DrawPrimitive(LineStrip, 1, 2)");
    ASSERT_EQ(draw.vertices.size(), 3 * sizeof(VertexPC));
    VertexPC first;
    std::memcpy(&first, draw.vertices.data(), sizeof first);
    EXPECT_EQ(first.x, 2.0f);
    // Two triangles need six vertices, but only five remain after the offset.
    EXPECT_EQ(device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Err::InvalidCall); // past the end
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

TEST_F(RecordingDeviceTest, ClearFillsTheViewportOfTheTargetInMemory)
{
    // Fills the whole target first, so pixels outside the later viewport have a known colour.
    device_->Clear(0, nullptr, ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    device_->SetViewport(Viewport{2, 1, 4, 3, 0, 1});
    device_->Clear(0, nullptr, ClearFlag::Target | ClearFlag::ZBuffer, 0xFF112233u, 1.0f, 0);
    // The viewport covers x 2 to 5 and y 1 to 3. Two opposite corners are checked, then the pixels
    // just right and just left of it.
    EXPECT_EQ(BackBufferPixel(2, 1), 0xFF112233u);
    EXPECT_EQ(BackBufferPixel(5, 3), 0xFF112233u);
    EXPECT_EQ(BackBufferPixel(6, 3), 0xFF000000u);
    EXPECT_EQ(BackBufferPixel(1, 1), 0xFF000000u);
    EXPECT_EQ(device_->Calls().back().text, "Clear(0, 0x3, FF112233, 1, 0)");
}

TEST_F(RecordingDeviceTest, RenderTargetsResetTheViewportAndCopyThroughStretchRect)
{
    Texture* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 4, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, &texture),
              Err::Ok);
    Surface* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), Err::Ok);
    EXPECT_EQ(texture->RefCount(), 2u); // the level holds its texture
    // Smaller than the level, so the 8 x 4 read back below can only come from the change of
    // target.
    device_->SetViewport(Viewport{1, 1, 2, 2, 0, 1});
    ASSERT_EQ(device_->SetRenderTarget(0, level), Err::Ok);
    Viewport vp;
    device_->GetViewport(&vp);
    EXPECT_EQ(vp.width, 8u);
    EXPECT_EQ(vp.height, 4u);
    device_->Clear(0, nullptr, ClearFlag::Target, 0xFFABCDEFu, 1.0f, 0);
    Surface* back = nullptr;
    device_->GetBackBuffer(0, 0, &back);
    // Right and bottom are exclusive. Both rectangles are 8 x 4, so the copy doesn't scale.
    const Rect from{0, 0, 8, 4}, to{8, 4, 16, 8};
    ASSERT_EQ(device_->StretchRect(level, &from, back, &to, TexFilter::Linear), Err::Ok);
    // The level stops being the target before it is released; the last check needs the texture's
    // count to fall to zero.
    device_->SetRenderTarget(0, back);
    EXPECT_EQ(BackBufferPixel(8, 4), 0xFFABCDEFu);
    EXPECT_EQ(BackBufferPixel(15, 7), 0xFFABCDEFu);
    // Just left of the copy, where this test never drew: a new back buffer starts as zeros.
    EXPECT_EQ(BackBufferPixel(7, 7), 0u);
    back->Release();
    level->Release();
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(RecordingDeviceTest, ResetRestoresDefaultStatesAndANewBackBuffer)
{
    // Moved away from its default of 1, so that the reset has something to restore.
    device_->SetRenderState(RenderState::Lighting, 0);
    PresentParams params;
    params.backBufferWidth = 32;
    params.backBufferHeight = 24;
    ASSERT_EQ(device_->Reset(&params), Err::Ok);
    EXPECT_EQ(device_->State().Get(RenderState::Lighting), 1u);
    EXPECT_EQ(device_->State().Get(RenderState::ZEnable), 1u);
    Surface* back = nullptr;
    device_->GetBackBuffer(0, 0, &back);
    EXPECT_EQ(back->GetDesc().width, 32u);
    back->Release();
    Caps caps;
    device_->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.pixelShaderVersion, kPixelShaderVersion);
}

// One WriteRect call on a new 4 x 3 level, with the result and pixels it should give. `where` is
// ignored when `rect` is false; `pitch` is the distance in bytes between source rows.
struct WriteCase
{
    const char* name;
    bool rect; // false: the whole level
    Rect where;
    uint32_t pitch;
    Result result;
    std::vector<uint32_t> pixels; // the level afterwards, row by row
};

// Written rows land where the rectangle says; the rest of a new level is
// clear, whether written whole, in part or not at all.
TEST_F(RecordingDeviceTest, WriteRectFillsTheRectangleOfANewLevel)
{
    // Values start at 1, so a zero in the level means a pixel that wasn't written.
    const uint32_t rows[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // The source is read from its first pixel wherever the rectangle lies: "middle" takes 1, 2 and
    // 5, 6 and puts them at columns 1 and 2 of rows 1 and 2. A bad rectangle is refused whole, not
    // clipped: "past the edge" reaches column 5 of 4 and writes nothing. A pitch of 8 fails
    // because a full row takes 16 bytes.
    const WriteCase cases[] = {
        {"whole level", false, {}, 16, Err::Ok, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"middle", true, {1, 1, 3, 3}, 16, Err::Ok, {0, 0, 0, 0, 0, 1, 2, 0, 0, 5, 6, 0}},
        {"wider rows", true, {0, 0, 2, 3}, 16, Err::Ok, {1, 2, 0, 0, 5, 6, 0, 0, 9, 10, 0, 0}},
        {"past the edge", true, {2, 0, 5, 1}, 16, Err::InvalidCall, std::vector<uint32_t>(12, 0)},
        {"empty", true, {1, 1, 1, 2}, 16, Err::InvalidCall, std::vector<uint32_t>(12, 0)},
        {"rows too close", false, {}, 8, Err::InvalidCall, std::vector<uint32_t>(12, 0)},
    };
    for (const WriteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture(4, 3, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Err::Ok);
        EXPECT_EQ(texture->WriteRect(0, c.rect ? &c.where : nullptr, rows, c.pitch), c.result);
        EXPECT_EQ(LevelPixels(texture), c.pixels);
        texture->Release();
    }
}

// A lock that discards the whole level hands out the level to overwrite;
// what was written is what the level then holds, and a copy of a
// system-memory texture that was never written clears its destination.
TEST_F(RecordingDeviceTest, DiscardedLocksAndUpdatesCarryExactlyTheirPixels)
{
    Texture* staging = nullptr;
    Texture* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 3, 1, 0, Format::A8R8G8B8, Pool::SystemMem, &staging), Err::Ok);
    ASSERT_EQ(device_->CreateTexture(4, 3, 1, 0, Format::A8R8G8B8, Pool::Default, &texture), Err::Ok);
    std::vector<uint32_t> written(12);
    for (uint32_t i = 0; i < 12; ++i)
        written[i] = 0xFF000000u + i;
    LockedRect locked;
    // Discard gives no promise about the old contents, so all twelve pixels are written before the
    // unlock.
    ASSERT_EQ(staging->LockRect(0, &locked, nullptr, Lock::Discard), Err::Ok);
    for (size_t y = 0; y < 3; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + y * size_t(locked.pitch), &written[y * 4], 16);
    staging->UnlockRect(0);
    ASSERT_EQ(device_->UpdateTexture(staging, texture), Err::Ok);
    EXPECT_EQ(LevelPixels(texture), written);

    // The destination still holds the pixels from the first update, so zeros afterwards show that
    // the blank source was really copied, not skipped.
    Texture* blank = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 3, 1, 0, Format::A8R8G8B8, Pool::SystemMem, &blank), Err::Ok);
    ASSERT_EQ(device_->UpdateTexture(blank, texture), Err::Ok);
    EXPECT_EQ(LevelPixels(texture), std::vector<uint32_t>(12, 0));
    blank->Release();
    texture->Release();
    staging->Release();
}

// The storage of a large texture let go serves the next one of its size (the
// game's pages are made again at each start); what the old one held never
// shows through.
TEST_F(RecordingDeviceTest, ALargeTextureMadeAfterAnotherWasLetGoStartsClear)
{
    constexpr uint32_t kSide = 1024;
    // The first round leaves its storage full of 0xA5; the later rounds would find those bytes if
    // reused storage weren't cleared.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        Texture* texture = nullptr;
        ASSERT_EQ(device_->CreateTexture(kSide, kSide, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture),
                  Err::Ok);
        LockedRect locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, Lock::ReadOnly), Err::Ok);
        const auto* bytes = static_cast<const uint8_t*>(locked.bits);
        // Counts whole pitches, so any padding at the end of a row must be zero too.
        const size_t size = size_t(locked.pitch) * kSide;
        EXPECT_EQ(std::count(bytes, bytes + size, uint8_t{0}), std::ptrdiff_t(size));
        texture->UnlockRect(0);
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, Lock::Discard), Err::Ok);
        std::memset(locked.bits, 0xA5, size_t(locked.pitch) * kSide);
        texture->UnlockRect(0);
        // Released inside the loop, so the storage is free before the next round asks for the same
        // size.
        texture->Release();
    }
}

} // namespace
} // namespace gfx
