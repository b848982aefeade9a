// The window path of the GL device: only where a display exists (CI runs
// with the dummy video driver and skips it; run by hand under Xvfb with
// SDL_VIDEODRIVER=x11).

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/gfx/GLContext.h"
#include "platform/gfx/GLDevice.h"

namespace gfx
{
namespace
{

TEST(GLContextTest, HeadlessContextLoadsEveryEntryPoint)
{
    std::string error;
    auto context = GLContext_CreateHeadless(&error);
    if (!context) GTEST_SKIP() << "no headless OpenGL 3.3 context: " << error;
    GLFunctions gl;
    const char* missing = nullptr;
    EXPECT_TRUE(gl.Load(context->Lookup(), &missing)) << missing;
    EXPECT_FALSE(context->HasWindow());
}

TEST(GLContextTest, DevicePresentsIntoAnSdlWindow)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((driver && std::strcmp(driver, "dummy") == 0) || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    GL_PrepareWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("gfx", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 160, 120,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Driver* gfxDriver = CreateGLDriver();
    PresentParams params;
    params.backBufferWidth = 160;
    params.backBufferHeight = 120;
    Device* device = nullptr;
    ASSERT_EQ(gfxDriver->CreateDevice(0, DeviceType::Hal, window, 0, &params, &device), Err::Ok)
        << GL_LastError();
    auto* gl = static_cast<GLDevice*>(device);
    EXPECT_STREQ(gl->ContextKind(), "SDL window");
    device->Clear(0, nullptr, ClearFlag::Target, 0xFF3366CCu, 1.0f, 0);
    ASSERT_EQ(device->Present(), Err::Ok);
    // The window received the back buffer (Mesa keeps the window's drawn buffer
    // readable after the swap); the device's back buffer itself is kept.
    auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(SDL_GL_GetProcAddress("glReadPixels"));
    auto readBuffer = reinterpret_cast<PFNGLREADBUFFERPROC>(SDL_GL_GetProcAddress("glReadBuffer"));
    auto bindFramebuffer =
        reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    readBuffer(GL_BACK);
    uint32_t shown = 0;
    readPixels(80, 60, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &shown);
    EXPECT_EQ(shown, 0xFF3366CCu);
    Surface* back = nullptr;
    device->GetBackBuffer(0, 0, &back);
    LockedRect locked;
    back->LockRect(&locked, nullptr, Lock::ReadOnly);
    EXPECT_EQ(*static_cast<uint32_t*>(locked.bits), 0xFF3366CCu);
    back->UnlockRect();
    back->Release();
    device->Release();
    gfxDriver->Release();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace gfx
