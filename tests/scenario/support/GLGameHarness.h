#pragma once
// Fixture of the tests that look at the game's frames as the headless GL
// device draws them: the game started on the GL device for a display, and
// the room drawn again as it stands.

#include <cstdint>
#include <vector>

#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GLDevice.h"
#include "scene/RoomDraw.h"
#include "tests/game/support/GameHarness.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace gametest
{

class GLGameHarness : public GameHarness
{
  protected:
    void TearDown() override
    {
        GR_Shutdown();
        GR_SetDriverFactory(gfx::CreateRecordingDriver);
        GameHarness::TearDown();
    }

    // Starts the game on the GL device for a display of that size; false
    // where there is no GL device.
    bool StartOnGL(int32_t displayWidth, int32_t displayHeight)
    {
        GR_Shutdown(); // a device an earlier game left would be kept
        GR_SetDriverFactory(gfx::CreateGLDriver);
        SetDisplaySize(displayWidth, displayHeight);
        Start();
        return dynamic_cast<gfx::GLDevice*>(GR_D3DDevice()) != nullptr;
    }

    // Starts a new game for the next case.
    void Restart()
    {
        TearDown();
        SetUp();
    }

    // The room drawn again as it stands, without a step, as the window shows it.
    static std::vector<uint32_t> Redraw(uint32_t* width)
    {
        Start_Frame();
        DrawRoom();
        End_Frame(true);
        return graphicstest::BackBufferPixels(width);
    }
};

} // namespace gametest
