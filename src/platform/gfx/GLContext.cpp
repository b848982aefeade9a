/*
 * Makes the OpenGL 3.3 core contexts the device draws through, one kind without a window through
 * EGL and one on an SDL window, both behind the same GLContext calls. Both makers tune the heap
 * first, then create the context, wrap it in an owning object and make it current, so a returned
 * context is ready for its lookup function. On failure they return null and put a text in the
 * error string. The EGL display is shared by the headless contexts of the process and outlives
 * them.
 */
#include "platform/gfx/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>

namespace gfx
{

namespace
{

// The software driver frees and takes back large blocks every frame. By
// default glibc hands the heap's free top back to the kernel at each such
// free: every hand-back unmaps pages, which stops every core to flush its
// TLB, and the next frame faults them in again, a third of the main thread's
// frame in a busy flight. Up to this much of the top is kept for the next
// frame instead; blocks too large for the heap are still mapped apart and
// returned whole.
constexpr int kKeptHeapTopBytes = 64 << 20;

// The setting holds for the whole process, not just the driver, and repeating it for a second
// context changes nothing. Setting it by hand also stops glibc from adjusting its mmap threshold
// on its own.
void KeepTheHeapTopForTheDriver()
{
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTopBytes);
}

void* EglLookup(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
void* SdlLookup(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

// eglGetError reports on the latest EGL call and resets it, so call this straight after the one
// that failed. A failed eglInitialize with code 0x3001 gives "eglInitialize failed (EGL error
// 0x3001)"; longer texts are cut to the buffer.
std::string EglErrorText(const char* what)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s failed (EGL error %#x)", what,
                  static_cast<unsigned>(eglGetError()));
    return buffer;
}

class EglContext : public GLContext
{
  public:
    EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~EglContext() override
    {
        // A context that is still current would not be destroyed until it is let go, so it is
        // released first. The display stays up for later contexts.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // No surface is bound, so drawing must go to framebuffer objects.
    bool MakeCurrent() override { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }
    void SwapBuffers() override {}
    void SetSwapInterval(int) override {}
    bool HasWindow() const override { return false; }
    void DrawableSize(int* w, int* h) const override { *w = *h = 0; }
    void* (*Lookup())(const char*) override { return EglLookup; }
    const char* Kind() const override { return "EGL surfaceless"; }

  private:
    EGLDisplay display_;
    EGLContext context_;
};

class SdlContext : public GLContext
{
  public:
    SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~SdlContext() override { SDL_GL_DeleteContext(context_); }
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
    void SetSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }
    bool HasWindow() const override { return true; }
    void DrawableSize(int* w, int* h) const override { SDL_GL_GetDrawableSize(window_, w, h); }
    void* (*Lookup())(const char*) override { return SdlLookup; }
    const char* Kind() const override { return "SDL window"; }

  private:
    // Borrowed: the destructor deletes the context but leaves the window.
    SDL_Window* window_;
    SDL_GLContext context_;
};

// The surfaceless display is made once per process; Mesa keeps it alive.
EGLDisplay SurfacelessDisplay(std::string* error)
{
    // Set on success alone, so a failed attempt is tried afresh at the next call.
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY) return display;
    // Asked without a display, EGL lists its client extensions, or returns null if it cannot.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
    {
        *error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        *error = "EGL has no eglGetPlatformDisplayEXT";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, &major, &minor))
    {
        *error = EglErrorText("eglInitialize");
        return EGL_NO_DISPLAY;
    }
    display = candidate;
    return display;
}

} // namespace

std::unique_ptr<GLContext> GLContext_CreateHeadless(std::string* error)
{
    KeepTheHeapTopForTheDriver();
    EGLDisplay display = SurfacelessDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    // EGL starts out with OpenGL ES as the API, so this has to come before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        *error = EglErrorText("eglBindAPI(EGL_OPENGL_API)");
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
    {
        *error = EglErrorText("eglCreateContext (OpenGL 3.3 core)");
        return nullptr;
    }
    // From here the wrapper owns the context, so the failed return below destroys it too.
    auto result = std::make_unique<EglContext>(display, context);
    if (!result->MakeCurrent())
    {
        *error = EglErrorText("eglMakeCurrent");
        return nullptr;
    }
    return result;
}

std::unique_ptr<GLContext> GLContext_CreateForWindow(void* sdlWindow, std::string* error)
{
    KeepTheHeapTopForTheDriver();
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    // The flag is chosen when the window is created, so a plain window cannot be turned into a GL
    // one here; the caller gets an error and may fall back.
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
    {
        *error = "the window was not made for OpenGL";
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
    {
        *error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        return nullptr;
    }
    auto result = std::make_unique<SdlContext>(window, context);
    if (!result->MakeCurrent())
    {
        *error = std::string("SDL_GL_MakeCurrent: ") + SDL_GetError();
        return nullptr;
    }
    return result;
}

// SDL applies these to windows and contexts made afterwards, so calling it later does not alter an
// existing window.
void GL_PrepareWindowAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

} // namespace gfx
