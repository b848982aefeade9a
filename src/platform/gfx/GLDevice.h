#pragma once
// The OpenGL 3.3 core device. It draws into framebuffer objects only: the
// back buffer is a texture of its own, shown in the window at Present (and so
// kept afterwards) or, headless, simply kept for read-back.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/DeviceState.h"
#include "platform/gfx/GLContext.h"
#include "platform/gfx/GLFixedFunction.h"
#include "platform/gfx/GLResources.h"
#include "platform/gfx/GLShaderProgram.h"

namespace gfx
{

void GL_SetLastError(const std::string& text);

class GLDevice : public StateDevice
{
  public:
    // Makes a device on `window` (an SDL_Window* with GL) or headless when it is
    // null or cannot carry GL; null with the reason in `error` when no GL context can be made.
    // `headless`: a headless context already made, taken when the window
    // has no context to give (null: one is made).
    static GLDevice* Create(void* window, const PresentParams& params, std::string* error,
                            std::unique_ptr<GLContext> headless = nullptr);
    ~GLDevice() override;

    // "EGL surfaceless" or "SDL window", and the GL renderer's name.
    const char* ContextKind() const { return context_->Kind(); }
    std::string RendererName() const;
    // Waits until every command sent so far has finished.
    void Finish();
    // Makes the device's context current again after other GL work on this thread.
    bool MakeCurrent() { return context_->MakeCurrent(); }

    Result TestCooperativeLevel() override { return Err::Ok; }
    // GL cannot tell where the display's scan is: the wait for the vertical blank ends at once.
    Result GetRasterStatus(uint32_t, RasterStatus*) override { return Err::NotAvailable; }
    Result Present() override;
    Result Reset(PresentParams* params) override;
    Result GetDeviceCaps(Caps* out) override;
    Result GetDisplayMode(uint32_t swapChain, DisplayMode* out) override;
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, Texture** out) override;
    Result CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                              uint32_t quality, bool lockable, Surface** out) override;
    Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                     uint32_t quality, bool discard, Surface** out) override;
    Result CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                              VertexBuffer** out) override;
    Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) override;
    Result UpdateTexture(Texture* source, Texture* destination) override;
    Result SetRenderTarget(uint32_t index, Surface* surface) override;
    Result SetDepthStencilSurface(Surface* surface) override;
    Result StretchRect(Surface* source, const Rect* sourceRect, Surface* destination, const Rect* destRect,
                       uint32_t filter) override;
    Result Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t argb, float z,
                 uint32_t stencil) override;
    Result SetTexture(uint32_t stage, Texture* texture) override;
    Result SetVertexDeclaration(VertexDeclaration* declaration) override;
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride) override;

  private:
    struct Attribute
    {
        bool present = false;
        GLint size = 4;
        GLenum type = GL_FLOAT;
        GLboolean normalized = GL_FALSE;
        uint32_t offset = 0;
    };
    struct Layout
    {
        Attribute attributes[4];
        bool pretransformed = false;
    };

    GLDevice(std::unique_ptr<GLContext> context, std::shared_ptr<GLShared> shared,
             const PresentParams& params);
    bool Initialise(std::string* error);
    void MakeBackBuffer();
    const GLFunctions& gl() const { return shared_->gl; }
    // The bound surfaces and stream are always this device's own: the setters check.
    static GLSurface* GLOf(Surface* surface) { return static_cast<GLSurface*>(surface); }
    GLVertexBuffer* GLStream() const { return static_cast<GLVertexBuffer*>(stream_); }

    Layout CurrentLayout() const;
    void BindTargets();
    // The bound depth buffer's memory, made (with the clears it was given
    // before) once a draw tests or writes it.
    bool DepthInUse() const;
    void PrepareDepth();
    void MakeDepthStorage();
    // A clear of the whole of a depth buffer without memory is only
    // remembered; answers the clear bits left for GL.
    GLbitfield ClearDepthWithoutStorage(GLbitfield bits, const Rect* rects, uint32_t count, float z,
                                        uint32_t stencil);
    // False when nothing can be drawn (a shader pair that does not link).
    bool ApplyState();
    bool ApplyShaderState();
    bool UseShaderProgram(std::string* error);
    void ApplyViewport();
    void ApplyShaderTextures();
    void ApplyRenderStates();
    void ApplyTransforms();
    void ApplyLights();
    ProgramKey CurrentKey() const;
    bool UseProgramFor(const ProgramKey& key, std::string* error);
    void FogSettings(uint32_t* mode, uint32_t* source) const;
    void ApplySampler(GLuint sampler, uint32_t stage);
    void ApplyTexture();
    void ApplyFog();
    void BindVertices(GLuint buffer, size_t base, uint32_t stride);
    Result Draw(PrimitiveType type, GLint first, uint32_t primitiveCount);

    std::unique_ptr<GLContext> context_;
    std::shared_ptr<GLShared> shared_;
    std::unordered_map<uint64_t, std::unique_ptr<FixedFunctionProgram>> programs_;
    const FixedFunctionProgram* program_ = nullptr;
    // Programs of the shader pairs drawn with, by the pair's serials.
    std::unordered_map<uint64_t, std::unique_ptr<GLShaderProgram>> shaderPrograms_;
    const GLShaderProgram* shaderProgram_ = nullptr; // in use, or null for the fixed-function ones
    GLuint stageSamplers_[kMaxSamplers] = {};        // stage 0 uses sampler_
    GLuint whiteTexture_ = 0;                        // what an unbound stage samples
    uint64_t programKey_ = ~uint64_t(0);
    PresentParams params_;
    GLuint drawFramebuffer_ = 0, vertexArray_ = 0, sampler_ = 0;
    GLuint streamBuffer_ = 0;
    size_t streamCapacity_ = 0, streamUsed_ = 0;

    // What the vertex array last pointed at, to skip rebinding an unchanged layout.
    GLuint boundBuffer_ = 0;
    size_t boundBase_ = ~size_t(0);
    uint32_t boundStride_ = 0, boundFvf_ = 0;
    const void* boundDeclaration_ = nullptr;
    bool hasColour_ = false, pretransformed_ = false;
};

} // namespace gfx
