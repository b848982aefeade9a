// A planet on the GL device: its four art blocks make one whole disc, drawn
// over its atmosphere. Skipped where no GL context can be made.

#include <cmath>
#include <vector>

#include "graphics/GraphicsDevice.h"
#include "platform/gfx/GLDevice.h"
#include "tests/game/support/BuiltInVars.h"
#include "tests/game/support/PlanetHarness.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using gamevars::visible;

class PlanetDrawTest : public gametest::PlanetHarness
{
  protected:
    void TearDown() override
    {
        GR_Shutdown();
        GR_SetDriverFactory(gfx::CreateRecordingDriver);
        PlanetHarness::TearDown();
    }

    // The back buffer after one more frame.
    std::vector<uint32_t> Frame()
    {
        Steps(1);
        return graphicstest::BackBufferPixels(&width_);
    }

    // Of the pixels between two distances from (cx, cy), in one quarter
    // (signs sx, sy), the share for which `counts` holds.
    template <typename Test>
    double Share(double cx, double cy, double inner, double outer, int sx, int sy, Test counts) const
    {
        int all = 0, hits = 0;
        for (int dy = 0; dy <= static_cast<int>(outer); ++dy)
            for (int dx = 0; dx <= static_cast<int>(outer); ++dx)
            {
                const double r = std::hypot(dx, dy);
                if (r < inner || r >= outer) continue;
                const size_t at = size_t(cy + sy * dy) * width_ + size_t(cx + sx * dx);
                ++all;
                if (counts(at)) ++hits;
            }
        return all == 0 ? 0 : double(hits) / all;
    }

    uint32_t width_ = 0;
};

TEST_F(PlanetDrawTest, FourBlocksMakeOneDiscOverTheAtmosphere)
{
    GR_Shutdown(); // a device an earlier game left would be kept
    GR_SetDriverFactory(gfx::CreateGLDriver);
    EnterRoom();
    if (dynamic_cast<gfx::GLDevice*>(GR_D3DDevice()) == nullptr)
        GTEST_SKIP() << "no headless OpenGL 3.3 context";
    constexpr double cx = 320, cy = 240;
    CInstance* planet = NewPlanet(res::oPlanet, res::PlanetInit, cx, cy, 1, 0, 25, 7, 18, 125, 1, 175, 0);
    ::Run(res::PlanetArt, planet, planet, res::oPlanetReddish, res::oAtmoPink);
    const std::vector<uint32_t> whole = Frame();
    for (CInstance* block : Instances(res::oPlanetReddish))
        Set(block, visible, 0);
    const std::vector<uint32_t> atmosphereOnly = Frame();
    const std::vector<uint32_t> background(whole.size(), whole[0]);

    // Surface radius 128 x planetsize; a pixel's width of slack at the rim.
    for (int sx : {1, -1})
        for (int sy : {1, -1})
        {
            SCOPED_TRACE(sx);
            SCOPED_TRACE(sy);
            EXPECT_GT(
                Share(cx, cy, 0, 126, sx, sy, [&](size_t at) { return whole[at] != atmosphereOnly[at]; }),
                0.99);
            EXPECT_GT(Share(cx, cy, 0, 126, sx, sy,
                            [&](size_t at) { return atmosphereOnly[at] != background[at]; }),
                      0.99);
            EXPECT_GT(
                Share(cx, cy, 131, 200, sx, sy, [&](size_t at) { return whole[at] == atmosphereOnly[at]; }),
                0.99);
        }
}

} // namespace
