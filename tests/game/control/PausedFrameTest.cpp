// A paused flight on the GL device: the frame read back while paused shows
// the pause overlay where it draws (the tallies, the inventory icons, the
// word PAUSED) and leaves the rest as the frame without it. Skipped where no
// GL context can be made.

#include <cstdlib>
#include <vector>

#include "core/Variable.h"
#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GLDevice.h"
#include "tests/game/control/FlightControllerFixture.h"
#include "tests/game/support/GameKeys.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using gamekeys::kVkEscape;
constexpr int kBackgroundLayers = 8;

class PausedFrameTest : public gametest::FlightControllerTest
{
  protected:
    void TearDown() override
    {
        GR_Shutdown();
        GR_SetDriverFactory(gfx::CreateRecordingDriver);
        FlightControllerTest::TearDown();
    }

    // The back buffer after one more frame.
    std::vector<uint32_t> Frame()
    {
        Steps(1);
        return graphicstest::BackBufferPixels(&width_);
    }

    // A built-in variable the game's code never names, by its registered id.
    void SetBuiltIn(const char* name, double value, int index)
    {
        const ScriptValue number = ScriptValue::Real(value);
        ASSERT_TRUE(Variable_SetValue(controller_, Variable_BuiltIn_Find(name), index, &number)) << name;
    }

    // Whether any colour channel of two pixels differs by more than a slow
    // background fade could move it in a frame.
    static bool Differs(uint32_t a, uint32_t b)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 32) return true;
        return false;
    }

    uint32_t width_ = 0;
};

TEST_F(PausedFrameTest, APausedFrameShowsTheOverlayWhereItDraws)
{
    GR_Shutdown(); // a device an earlier game left would be kept
    GR_SetDriverFactory(gfx::CreateGLDriver);
    EnterFlight();
    if (dynamic_cast<gfx::GLDevice*>(GR_D3DDevice()) == nullptr)
        GTEST_SKIP() << "no headless OpenGL 3.3 context";
    PressKey(kVkEscape);
    Steps(1);
    ReleaseKey(kVkEscape);
    ASSERT_EQ(CtlNumber("paused"), 1);
    // The starfield scrolls with the view once the flight runs again; hidden,
    // it leaves the overlay the only difference.
    for (int layer = 0; layer < kBackgroundLayers; ++layer)
        SetBuiltIn("background_visible", 0, layer);
    // The display laid out on the whole frame.
    // Frame() sets width_, so it is read only after the frame is taken.
    const size_t pixels = Frame().size();
    const size_t rows = pixels / width_;
    SetBuiltIn("view_wport", width_, 0);
    SetBuiltIn("view_hport", double(rows), 0);

    const std::vector<uint32_t> paused = Frame();
    // Not paused, with everything still asleep: no lander, so no display.
    SetCtl("paused", 0);
    const std::vector<uint32_t> flying = Frame();
    ASSERT_EQ(paused.size(), flying.size());
    const size_t height = paused.size() / width_;

    // Parts of the frame as fractions of its width and height.
    struct Region
    {
        const char* what;
        double left, right, top, bottom;
        bool shows;
    } regions[] = {
        {"the tallies", 0.3, 0.7, 0, 0.1, true},
        {"the first column's icons", 0, 0.06, 0.12, 0.5, true},
        {"the word PAUSED and the key hints", 0, 1, 0.88, 1, true},
        {"the right edge beside the empty rows", 0.75, 1, 0.2, 0.85, false},
    };
    for (const Region& region : regions)
    {
        SCOPED_TRACE(region.what);
        int changed = 0;
        for (size_t y = size_t(region.top * double(height)); y < size_t(region.bottom * double(height)); ++y)
            for (size_t x = size_t(region.left * width_); x < size_t(region.right * width_); ++x)
                changed += Differs(paused[y * width_ + x], flying[y * width_ + x]) ? 1 : 0;
        if (region.shows)
            EXPECT_GT(changed, 50);
        else
            EXPECT_EQ(changed, 0);
    }
}

} // namespace
