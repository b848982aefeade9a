#pragma once
// An OpenGL 3.3 core context: on an SDL window when the runner has one that
// can carry GL, else headless through EGL on Mesa's surfaceless platform (no
// display, no GPU needed: llvmpipe renders).

#include <memory>
#include <string>

namespace gfx
{

class GLContext
{
  public:
    virtual ~GLContext() = default;
    virtual bool MakeCurrent() = 0;
    // Shows the window's default framebuffer; nothing headless.
    virtual void SwapBuffers() = 0;
    virtual void SetSwapInterval(int interval) = 0;
    virtual bool HasWindow() const = 0;
    // Size of the window's drawable in pixels (0, 0 headless).
    virtual void DrawableSize(int* width, int* height) const = 0;
    virtual void* (*Lookup())(const char*) = 0;
    // "EGL surfaceless" or "SDL window".
    virtual const char* Kind() const = 0;
};

std::unique_ptr<GLContext> GLContext_CreateHeadless(std::string* error);
std::unique_ptr<GLContext> GLContext_CreateForWindow(void* sdlWindow, std::string* error);

// Asks SDL for the context this device needs (3.3 core, no depth in the
// default framebuffer: the device draws into its own); the window code calls it
// before it creates an SDL window with the GL flag.
void GL_PrepareWindowAttributes();

} // namespace gfx
