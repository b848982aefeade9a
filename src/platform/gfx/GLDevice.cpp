/*
 * Carries out a Direct3D-style drawing interface on OpenGL 3.3. Setters record state in the base
 * class and mark dirty bits; a draw binds its vertices, which settles facts the program choice
 * depends on, then picks a program, makes depth storage if needed, applies what the bits name and
 * issues the GL call. Fixed-function programs are cached by a packed key, shader pairs by their
 * serials, and switching program marks its uniforms for upload. Images are drawn with the top row
 * first, and the copy to a window turns them over. A driver class describes the adapter and makes
 * devices.
 */
#include "platform/gfx/GLDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace gfx
{

namespace
{

constexpr size_t kStreamStartBytes = 4u << 20;

// Codes run from 1 to 8 in table order, so code 4 picks table[3], GL_LEQUAL. Zero or a code past 8
// becomes GL_ALWAYS instead of reading outside the table.
GLenum CompareToGL(uint32_t code)
{
    static const GLenum table[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return code >= 1 && code <= 8 ? table[code - 1] : GL_ALWAYS;
}

// Codes not listed become GL_ONE. That includes BothSrcAlpha and BothInvSrcAlpha, which set source
// and destination factor together and are handled by ApplyRenderStates after this call.
GLenum BlendToGL(uint32_t code)
{
    switch (code)
    {
    case Blend::Zero:
        return GL_ZERO;
    case Blend::One:
        return GL_ONE;
    case Blend::SrcColor:
    case Blend::SrcColor2:
        return GL_SRC_COLOR;
    case Blend::InvSrcColor:
    case Blend::InvSrcColor2:
        return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha:
        return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha:
        return GL_DST_ALPHA;
    case Blend::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor:
        return GL_DST_COLOR;
    case Blend::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    case Blend::BlendFactor:
        return GL_CONSTANT_COLOR;
    case Blend::InvBlendFactor:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum BlendOpToGL(uint32_t code)
{
    switch (code)
    {
    case BlendOp::Subtract:
        return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min:
        return GL_MIN;
    case BlendOp::Max:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// Codes 1 to 8 index the table from zero: 4 gives GL_INCR, which stops at the largest value, and 7
// gives GL_INCR_WRAP, which goes round to zero. Other codes keep the stored stencil.
GLenum StencilOpToGL(uint32_t code)
{
    static const GLenum table[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                   GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return code >= 1 && code <= 8 ? table[code - 1] : GL_KEEP;
}

GLenum AddressToGL(uint32_t code)
{
    switch (code)
    {
    case TexAddress::Mirror:
    // GL 3.3 has no core mode that mirrors once and then clamps, so it is drawn as endless
    // mirroring; the two differ beyond the first mirrored copy.
    case TexAddress::MirrorOnce:
        return GL_MIRRORED_REPEAT;
    case TexAddress::Clamp:
        return GL_CLAMP_TO_EDGE;
    case TexAddress::Border:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

GLenum PrimitiveToGL(PrimitiveType type)
{
    switch (type)
    {
    case PrimitiveType::PointList:
        return GL_POINTS;
    case PrimitiveType::LineList:
        return GL_LINES;
    case PrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveType::TriangleList:
        return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    return GL_POINTS;
}

// Alpha sits in the top byte, and the result is in r, g, b, a order. For example 0x80FF4000 gives
// red 255/255 = 1, green 64/255 = 0.251, blue 0 and alpha 128/255 = 0.502.
ColorValue ArgbToColor(uint32_t argb)
{
    return ColorValue{float((argb >> 16) & 255) / 255.0f, float((argb >> 8) & 255) / 255.0f,
                      float(argb & 255) / 255.0f, float(argb >> 24) / 255.0f};
}

// Inverse transpose of the upper 3 x 3 of m (row vectors), for normals; m itself when singular.
void NormalMatrix(const float m[16], float out[9])
{
    // Normals must stay at right angles to a surface that is scaled unevenly, which the plain
    // matrix does not achieve. With a scale of (2, 1, 1) the cofactors on the diagonal are 1, 2, 2
    // and the determinant is 2, so the result is 0.5, 1, 1.
    float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    float cofactor[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,
                         -(b * i - c * h), a * i - c * g,    -(a * h - b * g),
                         b * f - c * e,    -(a * f - c * d), a * e - b * d};
    float det = a * cofactor[0] + b * cofactor[1] + c * cofactor[2];
    if (std::fabs(det) < 1e-20f)
    {
        const float same[9] = {a, b, c, d, e, f, g, h, i};
        std::memcpy(out, same, sizeof same);
        return;
    }
    // (M^-1)^T = cofactor matrix / det.
    for (int k = 0; k < 9; ++k)
        out[k] = cofactor[k] / det;
}

// Null comes back both for a null surface and for one of another class, so callers that accept
// null must test the original pointer as well.
GLSurface* AsSurface(Surface* surface)
{
    return dynamic_cast<GLSurface*>(surface);
}

} // namespace

// Tries a context on the window first, then the headless one handed in, then a new headless one. A
// window failure is reported only if the last attempt fails too; otherwise the device runs
// headless. The device comes back with one reference, which the failure path gives up to destroy
// it.
GLDevice* GLDevice::Create(void* window, const PresentParams& params, std::string* error,
                           std::unique_ptr<GLContext> headless)
{
    std::unique_ptr<GLContext> context;
    std::string windowError;
    if (window) context = GLContext_CreateForWindow(window, &windowError);
    if (!context && headless && headless->MakeCurrent()) context = std::move(headless);
    if (!context) context = GLContext_CreateHeadless(error);
    if (!context)
    {
        if (!windowError.empty()) *error = windowError + "; " + *error;
        return nullptr;
    }
    auto shared = std::make_shared<GLShared>();
    const char* missing = nullptr;
    if (!shared->gl.Load(context->Lookup(), &missing))
    {
        *error = std::string("missing OpenGL entry point ") + missing;
        return nullptr;
    }
    auto* device = new GLDevice(std::move(context), std::move(shared), params);
    if (!device->Initialise(error))
    {
        device->Release();
        return nullptr;
    }
    return device;
}

GLDevice::GLDevice(std::unique_ptr<GLContext> context, std::shared_ptr<GLShared> shared,
                   const PresentParams& params)
    : context_(std::move(context)), shared_(std::move(shared)), params_(params)
{
}

bool GLDevice::Initialise(std::string* error)
{
    // Building the program of the default key first shows early whether shaders compile at all,
    // and leaves program_ set, which ApplyState relies on when a later build fails.
    if (!UseProgramFor(ProgramKey{}, error)) return false;
    gl().GenFramebuffers(1, &drawFramebuffer_);
    gl().GenFramebuffers(1, &shared_->readFramebuffer);
    gl().GenFramebuffers(1, &shared_->copyFramebuffer);
    // A core profile cannot draw without a vertex array object; this one stays bound from here on.
    gl().GenVertexArrays(1, &vertexArray_);
    gl().BindVertexArray(vertexArray_);
    // Sampler objects keep filter and wrap settings apart from textures, so a state change need
    // not touch the texture. Stage 0 uses sampler_ for both kinds of program; the array serves the
    // other stages of shader programs.
    gl().GenSamplers(1, &sampler_);
    gl().BindSampler(0, sampler_);
    gl().GenSamplers(GLsizei(kMaxSamplers), stageSamplers_);
    gl().GenTextures(1, &whiteTexture_);
    gl().BindTexture(GL_TEXTURE_2D, whiteTexture_);
    const uint8_t white[4] = {255, 255, 255, 255};
    gl().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl().BindTexture(GL_TEXTURE_2D, 0);
    gl().GenBuffers(1, &streamBuffer_);
    // GL assumes rows padded to 4 bytes by default. A 3-pixel row of 2-byte texels takes 6 bytes,
    // where the default would step 8.
    gl().PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl().PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Flat shading takes its colour from a triangle's first vertex.
    gl().ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    gl().ActiveTexture(GL_TEXTURE0);
    MakeBackBuffer();
    return true;
}

GLDevice::~GLDevice()
{
    ReleaseBindings();
    Hold(backBuffer_, nullptr);
    Hold(autoDepth_, nullptr);
    if (context_)
    {
        // Another context may have become current since, and the deletes below would then hit that
        // context's names.
        context_->MakeCurrent();
        gl().DeleteFramebuffers(1, &drawFramebuffer_);
        gl().DeleteFramebuffers(1, &shared_->readFramebuffer);
        gl().DeleteFramebuffers(1, &shared_->copyFramebuffer);
        gl().DeleteVertexArrays(1, &vertexArray_);
        gl().DeleteSamplers(1, &sampler_);
        gl().DeleteSamplers(GLsizei(kMaxSamplers), stageSamplers_);
        gl().DeleteTextures(1, &whiteTexture_);
        gl().DeleteBuffers(1, &streamBuffer_);
        for (auto& entry : programs_)
            gl().DeleteProgram(entry.second->program);
        for (auto& entry : shaderPrograms_)
            entry.second->Delete(gl());
    }
    // Resources the runner still holds now free only their memory.
    shared_->alive = false;
}

void GLDevice::MakeBackBuffer()
{
    Hold(backBuffer_, nullptr);
    Hold(autoDepth_, nullptr);
    // A zero in either dimension replaces both. The size comes from the window's drawable, or is
    // 640 x 480 when that is unknown, as it is headless. The result is kept in params_ for Present
    // and GetDisplayMode; the caller's struct is not updated.
    if (params_.backBufferWidth == 0 || params_.backBufferHeight == 0)
    {
        int w = 0, h = 0;
        context_->DrawableSize(&w, &h);
        params_.backBufferWidth = w > 0 ? uint32_t(w) : 640;
        params_.backBufferHeight = h > 0 ? uint32_t(h) : 480;
    }
    uint32_t w = params_.backBufferWidth, h = params_.backBufferHeight;
    GLuint texture = 0;
    gl().GenTextures(1, &texture);
    gl().BindTexture(GL_TEXTURE_2D, texture);
    gl().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                    nullptr);
    gl().BindTexture(GL_TEXTURE_2D, 0);
    auto* back = new GLSurface(std::make_unique<GLImage>(shared_, texture, 0, w, h, Format::A8R8G8B8, false),
                               Usage::RenderTarget);
    // Hands over the new surfaces with their single reference, so no Release follows here.
    UseBackBuffers(back,
                   params_.enableAutoDepthStencil
                       ? new GLSurface(shared_, w, h, params_.autoDepthStencilFormat)
                       : nullptr,
                   w, h);
    // An offset no draw uses, so the next BindVertices sees a change and sets the attributes
    // again.
    boundBase_ = ~size_t(0);
    // A new back buffer starts black, as the window would show it.
    if (autoDepth_) GLOf(autoDepth_)->RememberClear(true, 1.0f, true, 0);
    // Needed before the clear, which acts on whatever is attached. The depth part has merely been
    // remembered at this point, and MakeDepthStorage carries it out once a draw needs depth.
    BindTargets();
    gl().ClearColor(0, 0, 0, 0);
    gl().ClearDepth(1.0);
    gl().ClearStencil(0);
    gl().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::string GLDevice::RendererName() const
{
    const GLubyte* name = gl().GetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

void GLDevice::Finish()
{
    gl().Finish();
}

// Shows the back buffer, or headless just waits for GL. The window's drawable may differ in size
// from the back buffer, in which case the copy is scaled and smoothed; equal sizes copy pixel for
// pixel.
Result GLDevice::Present()
{
    if (!context_->HasWindow())
    {
        // Headless: frames end when their work is done, as a window's swap would pace them.
        gl().Finish();
        return Err::Ok;
    }
    int w = 0, h = 0;
    context_->DrawableSize(&w, &h);
    gl().BindFramebuffer(GL_READ_FRAMEBUFFER, shared_->readFramebuffer);
    GLOf(backBuffer_)->image()->AttachTo(GL_READ_FRAMEBUFFER);
    gl().BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Blits obey the scissor box, so a box left on would cut the picture.
    gl().Disable(GL_SCISSOR_TEST);
    // The window's framebuffer has its bottom row first: the copy turns the image over.
    GLint bw = GLint(params_.backBufferWidth), bh = GLint(params_.backBufferHeight);
    // Source row 0 lands at destination height h, the window's top, and source height bh at 0. At
    // 640 x 480 the target corners are (0, 480) and (640, 0).
    gl().BlitFramebuffer(0, 0, bw, bh, 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                         (bw == w && bh == h) ? GL_NEAREST : GL_LINEAR);
    context_->SetSwapInterval(params_.presentationInterval == PresentInterval::Immediate ? 0 : 1);
    context_->SwapBuffers();
    // The next draw binds this framebuffer again just when the targets are marked as changed, so
    // it has to be put back here.
    gl().BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    return Err::Ok;
}

// Bindings are dropped first so that the old back buffers can go when MakeBackBuffer gives them
// up. The context, the cached programs and the resources the caller holds stay; bindings and
// device state start over.
Result GLDevice::Reset(PresentParams* params)
{
    if (!params) return Err::InvalidCall;
    ReleaseBindings();
    params_ = *params;
    MakeBackBuffer();
    return Err::Ok;
}

Result GLDevice::GetDeviceCaps(Caps* out)
{
    if (!out) return Err::InvalidCall;
    GLint maxSize = 0;
    gl().GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    *out = Caps{};
    out->rasterCaps = RasterCaps::FogTable | RasterCaps::FogVertex | RasterCaps::FogRange;
    // Texture records store sizes in 13 bits: never offer more than 8192.
    out->maxTextureWidth = out->maxTextureHeight = std::min<uint32_t>(uint32_t(maxSize), 8192);
    out->maxActiveLights = kMaxLights;
    out->vertexShaderVersion = kVertexShaderVersion;
    out->pixelShaderVersion = kPixelShaderVersion;
    out->maxSimultaneousTextures = 1;
    out->numSimultaneousRTs = 1;
    out->maxPrimitiveCount = 0xFFFFFF;
    out->maxVertexIndex = 0xFFFFFF;
    out->maxStreams = 1;
    return Err::Ok;
}

Result GLDevice::GetDisplayMode(uint32_t, DisplayMode* out)
{
    if (!out) return Err::InvalidCall;
    *out = DisplayMode{params_.backBufferWidth, params_.backBufferHeight, 60, Format::X8R8G8B8};
    SDL_DisplayMode mode;
    if (context_->HasWindow() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
        *out = DisplayMode{uint32_t(mode.w), uint32_t(mode.h), uint32_t(mode.refresh_rate), Format::X8R8G8B8};
    return Err::Ok;
}

Result GLDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                               Format format, Pool pool, Texture** out)
{
    GLFormat f;
    if (!out || width == 0 || height == 0 || !GLFormatOf(format, &f)) return Err::InvalidCall;
    if ((usage & Usage::RenderTarget) && pool != Pool::Default) return Err::InvalidCall;
    // Counts halvings of the longer side down to 1: 256 x 64 goes 256, 128 and so on to 1, which
    // makes 9 levels. A request of 0 or of more than that gets the full chain, and a render target
    // gets one level whatever was asked.
    uint32_t fullChain = 0;
    for (uint32_t size = std::max(width, height); size > 0; size >>= 1)
        ++fullChain;
    if (levels == 0 || levels > fullChain) levels = fullChain;
    if (usage & Usage::RenderTarget) levels = 1;
    *out = new GLTexture(shared_, width, height, levels, usage, format, pool);
    return Err::Ok;
}

Result GLDevice::CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t, uint32_t, bool,
                                    Surface** out)
{
    GLFormat f;
    if (!out || width == 0 || height == 0 || !GLFormatOf(format, &f)) return Err::InvalidCall;
    GLuint texture = 0;
    gl().GenTextures(1, &texture);
    gl().BindTexture(GL_TEXTURE_2D, texture);
    gl().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl().TexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal), GLsizei(width), GLsizei(height), 0, f.format, f.type,
                    nullptr);
    // The new texture is left bound in place of the one a draw expects, so the next draw binds its
    // own again.
    dirty_ |= Dirty::Texture;
    *out = new GLSurface(std::make_unique<GLImage>(shared_, texture, 0, width, height, format, false),
                         Usage::RenderTarget);
    return Err::Ok;
}

Result GLDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t, uint32_t,
                                           bool, Surface** out)
{
    if (!out || width == 0 || height == 0 || !IsDepthFormat(format)) return Err::InvalidCall;
    *out = new GLSurface(shared_, width, height, format);
    return Err::Ok;
}

Result GLDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                                    VertexBuffer** out)
{
    if (!out || bytes == 0) return Err::InvalidCall;
    *out = new GLVertexBuffer(shared_, bytes, usage, fvf, pool);
    // GL may hand a deleted buffer's name out again. Forgetting the bound name makes the next draw
    // set its attribute pointers anew instead of taking the new buffer for the old one.
    boundBuffer_ = ~0u;
    return Err::Ok;
}

Result GLDevice::CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out)
{
    if (!out || !elements) return Err::InvalidCall;
    *out = new GLDeclaration(elements);
    return Err::Ok;
}

// Copies from the source's memory copy into the GL texture of the destination, level by level up
// to the end of the shorter chain. Size and format must match at each level; a mismatch ends the
// copy there, with the earlier levels already written.
Result GLDevice::UpdateTexture(Texture* source, Texture* destination)
{
    auto* src = dynamic_cast<GLTexture*>(source);
    auto* dst = dynamic_cast<GLTexture*>(destination);
    if (!src || !dst || !src->Level(0).hasCopy() || !dst->texture()) return Err::InvalidCall;
    uint32_t levels = std::min(src->GetLevelCount(), dst->GetLevelCount());
    for (uint32_t i = 0; i < levels; ++i)
    {
        GLImage& from = src->Level(i);
        GLImage& to = dst->Level(i);
        if (from.width() != to.width() || from.height() != to.height() || from.format() != to.format())
            return Err::InvalidCall;
        to.Write(Rect{0, 0, int32_t(to.width()), int32_t(to.height())}, from.copy(),
                 from.width() * BytesPerPixel(from.format()));
    }
    return Err::Ok;
}

Result GLDevice::SetRenderTarget(uint32_t index, Surface* surface)
{
    GLSurface* s = AsSurface(surface);
    // Null is refused as well as surfaces of another class, so the colour target can be replaced
    // but not removed. The texture test keeps out surfaces with nothing to attach as colour.
    if (!s || !s->image() || !s->image()->texture()) return Err::InvalidCall;
    return StateDevice::SetRenderTarget(index, s);
}

Result GLDevice::SetDepthStencilSurface(Surface* surface)
{
    GLSurface* s = AsSurface(surface);
    // Null is allowed and unbinds depth; s is then null too, so the original pointer tells it from
    // a surface of the wrong kind.
    if (surface && (!s || !s->renderbuffer())) return Err::InvalidCall;
    return StateDevice::SetDepthStencilSurface(s);
}

Result GLDevice::StretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                             const Rect* destRect, uint32_t filter)
{
    GLSurface* src = AsSurface(source);
    GLSurface* dst = AsSurface(destination);
    if (!src || !dst || !src->image() || !dst->image() || !src->image()->texture() ||
        !dst->image()->texture())
        return Err::InvalidCall;
    GLImage& from = *src->image();
    GLImage& to = *dst->image();
    Rect s, d;
    if (!ClipRect(sourceRect, from.width(), from.height(), &s) ||
        !ClipRect(destRect, to.width(), to.height(), &d))
        return Err::InvalidCall;
    bool sameSize = s.right - s.left == d.right - d.left && s.bottom - s.top == d.bottom - d.top;
    gl().BindFramebuffer(GL_READ_FRAMEBUFFER, shared_->readFramebuffer);
    from.AttachTo(GL_READ_FRAMEBUFFER);
    gl().BindFramebuffer(GL_DRAW_FRAMEBUFFER, shared_->copyFramebuffer);
    to.AttachTo(GL_DRAW_FRAMEBUFFER);
    // Equal sizes copy texel for texel whatever filter was asked for.
    gl().BlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom,
                         GL_COLOR_BUFFER_BIT,
                         (!sameSize && filter == TexFilter::Linear) ? GL_LINEAR : GL_NEAREST);
    gl().BindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
    // The blit changed the GL side alone, so the image's copy in memory has to follow.
    to.RefreshCopy();
    return Err::Ok;
}

// A depth or stencil request without a matching buffer is dropped without an error. With no rects
// the count becomes 1 and ClearArea gives the whole viewport; given rects are cut to the viewport.
Result GLDevice::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t argb, float z,
                       uint32_t stencil)
{
    if (dirty_ & Dirty::Targets) BindTargets();
    GLbitfield bits = 0;
    if (flags & ClearFlag::Target) bits |= GL_COLOR_BUFFER_BIT;
    if ((flags & ClearFlag::ZBuffer) && depth_) bits |= GL_DEPTH_BUFFER_BIT;
    if ((flags & ClearFlag::Stencil) && depth_ && GLOf(depth_)->hasStencil()) bits |= GL_STENCIL_BUFFER_BIT;
    uint32_t count = rects ? rectCount : 1;
    // Comes before the scissor is switched on and the masks are opened, because it may make depth
    // storage, which changes both. The depth bits it takes out are clears it merely recorded.
    bits = ClearDepthWithoutStorage(bits, rects, count, z, stencil);
    if (!bits) return Err::Ok;
    ColorValue c = ArgbToColor(argb);
    gl().ClearColor(c.r, c.g, c.b, c.a);
    gl().ClearDepth(z);
    gl().ClearStencil(GLint(stencil));
    // Clears ignore the write masks but stay inside the viewport.
    gl().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl().DepthMask(GL_TRUE);
    gl().StencilMask(0xFFFFFFFFu);
    gl().Enable(GL_SCISSOR_TEST);
    for (uint32_t i = 0; i < count; ++i)
    {
        Rect r = ClearArea(state_.viewport, rects, i);
        if (r.right <= r.left || r.bottom <= r.top) continue;
        // Top-down coordinates go in unflipped, as the image is drawn with its top row at GL's row
        // 0.
        gl().Scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        gl().Clear(bits);
    }
    // StretchRect blits without touching the scissor, so it must not be left on.
    gl().Disable(GL_SCISSOR_TEST);
    dirty_ |= Dirty::Render; // the masks go back at the next draw
    return Err::Ok;
}

Result GLDevice::SetTexture(uint32_t stage, Texture* texture)
{
    if (stage >= kMaxSamplers) return Err::InvalidCall;
    if (textures_[stage] == texture) return Err::Ok;
    Hold(textures_[stage], texture);
    if (stage == 0) dirty_ |= Dirty::Texture;
    return Err::Ok;
}

Result GLDevice::SetVertexDeclaration(VertexDeclaration* declaration)
{
    if (declaration && !dynamic_cast<GLDeclaration*>(declaration)) return Err::InvalidCall;
    return StateDevice::SetVertexDeclaration(declaration);
}

Result GLDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    if (buffer && !dynamic_cast<GLVertexBuffer*>(buffer)) return Err::InvalidCall;
    return StateDevice::SetStreamSource(stream, buffer, offset, stride);
}

// ---- drawing ----

GLDevice::Layout GLDevice::CurrentLayout() const
{
    // A nonzero vertex format code wins over the declaration. Its parts follow in a fixed order
    // with no gaps, so offsets are a running sum: position, normal, diffuse and texture give 0,
    // 12, 24 and 28. With neither source the layout is empty and the attributes take their
    // defaults.
    Layout layout;
    Attribute* a = layout.attributes;
    if (state_.fvf != 0)
    {
        uint32_t fvf = state_.fvf, offset = 0;
        if ((fvf & Fvf::PositionMask) == Fvf::XYZRHW)
        {
            a[kAttrPosition] = {true, 4, GL_FLOAT, GL_FALSE, 0};
            layout.pretransformed = true;
            offset = 16;
        }
        else
        {
            a[kAttrPosition] = {true, 3, GL_FLOAT, GL_FALSE, 0};
            offset = 12;
        }
        if (fvf & Fvf::Normal)
        {
            a[kAttrNormal] = {true, 3, GL_FLOAT, GL_FALSE, offset};
            offset += 12;
        }
        if (fvf & Fvf::Diffuse)
        {
            // The colour is a 32-bit ARGB value, stored as blue, green, red and alpha bytes;
            // GL_BGRA as the size puts them back in order, and GL_TRUE scales 0 to 255 down to 0
            // to 1.
            a[kAttrColour] = {true, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset};
            offset += 4;
        }
        // Specular is not read, but its 4 bytes must be stepped over to reach the texture
        // coordinates.
        if (fvf & Fvf::Specular) offset += 4;
        if (fvf & Fvf::TexCountMask) a[kAttrTexCoord] = {true, 2, GL_FLOAT, GL_FALSE, offset};
        return layout;
    }
    if (!declaration_) return layout;
    uint32_t count = 0;
    const VertexElement* elements = declaration_->Elements(&count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const VertexElement& e = elements[i];
        int location = -1;
        if (e.usageIndex == 0)
        {
            if (e.usage == DeclUsage::Position)
                location = kAttrPosition;
            else if (e.usage == DeclUsage::PositionT)
                location = kAttrPosition, layout.pretransformed = true;
            else if (e.usage == DeclUsage::Normal)
                location = kAttrNormal;
            else if (e.usage == DeclUsage::Color)
                location = kAttrColour;
            else if (e.usage == DeclUsage::TexCoord)
                location = kAttrTexCoord;
        }
        // Second sets, other streams and unknown uses are left out, and an attribute nothing else
        // fills then has its default value.
        if (location < 0 || e.stream != 0) continue;
        Attribute attr{true, 4, GL_FLOAT, GL_FALSE, e.offset};
        switch (e.type)
        {
        case DeclType::Float1:
            attr.size = 1;
            break;
        case DeclType::Float2:
            attr.size = 2;
            break;
        case DeclType::Float3:
            attr.size = 3;
            break;
        case DeclType::Float4:
            break;
        case DeclType::Color:
            attr = {true, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, e.offset};
            break;
        case DeclType::UByte4:
            attr = {true, 4, GL_UNSIGNED_BYTE, GL_FALSE, e.offset};
            break;
        case DeclType::UByte4N:
            attr = {true, 4, GL_UNSIGNED_BYTE, GL_TRUE, e.offset};
            break;
        case DeclType::Short2:
            attr = {true, 2, GL_SHORT, GL_FALSE, e.offset};
            break;
        case DeclType::Short4:
            attr = {true, 4, GL_SHORT, GL_FALSE, e.offset};
            break;
        default:
            // Leaves the switch and goes on with the next element, so an unsupported type counts
            // as missing.
            continue;
        }
        a[location] = attr;
    }
    return layout;
}

// Describes the vertices to GL, skipping it when buffer, start, stride and layout equal the last
// call's. It must run before ApplyState, because hasColour_ and pretransformed_ set here feed the
// program key and the light uniforms. Draws from user memory usually land at a new base and so
// miss the shortcut.
void GLDevice::BindVertices(GLuint buffer, size_t base, uint32_t stride)
{
    bool layoutChanged = (dirty_ & Dirty::Layout) != 0;
    if (!layoutChanged && buffer == boundBuffer_ && base == boundBase_ && stride == boundStride_ &&
        state_.fvf == boundFvf_ && declaration_ == boundDeclaration_)
        return;
    Layout layout = CurrentLayout();
    gl().BindBuffer(GL_ARRAY_BUFFER, buffer);
    // Missing parts read as D3D's: white diffuse, zero normal and texture coordinates.
    static const float defaults[4][4] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    // The index is both the attribute location and the row of defaults, so the table's order must
    // match the kAttr constants.
    for (GLuint i = 0; i < 4; ++i)
    {
        const Attribute& a = layout.attributes[i];
        if (a.present)
        {
            gl().EnableVertexAttribArray(i);
            // The pointer argument is a byte offset into the bound buffer: base 64 with a colour
            // at 24 gives 88.
            gl().VertexAttribPointer(i, a.size, a.type, a.normalized, GLsizei(stride),
                                     reinterpret_cast<const void*>(base + a.offset));
        }
        else
        {
            gl().DisableVertexAttribArray(i);
            gl().VertexAttrib4f(i, defaults[i][0], defaults[i][1], defaults[i][2], defaults[i][3]);
        }
    }
    bool colour = layout.attributes[kAttrColour].present;
    if (colour != hasColour_ || layout.pretransformed != pretransformed_ || layoutChanged)
    {
        hasColour_ = colour;
        pretransformed_ = layout.pretransformed;
        dirty_ |= Dirty::Lights; // the diffuse source depends on the vertex colour
    }
    dirty_ &= ~Dirty::Layout;
    boundBuffer_ = buffer;
    boundBase_ = base;
    boundStride_ = stride;
    boundFvf_ = state_.fvf;
    boundDeclaration_ = declaration_;
}

void GLDevice::BindTargets()
{
    gl().BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    if (target_) GLOf(target_)->image()->AttachTo(GL_FRAMEBUFFER);
    // Detaching the combined point removes both depth and stencil, so a depth-only surface does
    // not leave the previous one's stencil attached. A depth surface without storage is left off
    // until MakeDepthStorage calls here again.
    gl().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depth_ && GLOf(depth_)->hasStorage())
        gl().FramebufferRenderbuffer(
            GL_FRAMEBUFFER, GLOf(depth_)->hasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
            GL_RENDERBUFFER, GLOf(depth_)->renderbuffer());
    dirty_ &= ~Dirty::Targets;
}

// May ask the depth surface about stencil, so one has to be bound; PrepareDepth checks that first.
bool GLDevice::DepthInUse() const
{
    if (state_.Get(RenderState::ZEnable) != 0) return true;
    return state_.Get(RenderState::StencilEnable) != 0 && GLOf(depth_)->hasStencil();
}

// Puts off depth storage until a draw tests depth or stencil, so a surface that is just cleared in
// full needs none. It runs before the dirty bits are read, as making storage changes them.
void GLDevice::PrepareDepth()
{
    if (depth_ && !GLOf(depth_)->hasStorage() && DepthInUse()) MakeDepthStorage();
}

// Gives the bound depth surface its storage and carries out the clear remembered for it, whose
// values the first draw must find there. BindTargets runs in between, since the clear reaches the
// surface only once it is attached. If no clear was remembered, nothing is filled in.
void GLDevice::MakeDepthStorage()
{
    GLSurface* depth = GLOf(depth_);
    depth->MakeStorage();
    BindTargets();
    const GLSurface::RememberedClear& clear = depth->rememberedClear();
    GLbitfield bits = (clear.depth ? GL_DEPTH_BUFFER_BIT : 0) | (clear.stencil ? GL_STENCIL_BUFFER_BIT : 0);
    if (bits)
    {
        gl().ClearDepth(clear.z);
        gl().ClearStencil(GLint(clear.stencilValue));
        gl().DepthMask(GL_TRUE);
        gl().StencilMask(0xFFFFFFFFu);
        gl().Disable(GL_SCISSOR_TEST);
        gl().Clear(bits);
    }
    dirty_ |= Dirty::Render; // the masks go back
}

// Records a full depth clear instead of making storage for it, and returns the bits GL still has
// to clear. For a 640 x 480 surface, a clear over a 640 x 480 viewport at (0, 0) is recorded and
// its bits removed. Over a 320 x 240 viewport storage is made, any remembered clear is replayed,
// and the caller then clears the part.
GLbitfield GLDevice::ClearDepthWithoutStorage(GLbitfield bits, const Rect* rects, uint32_t count, float z,
                                              uint32_t stencil)
{
    const GLbitfield depthBits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    GLSurface* depth = depth_ ? GLOf(depth_) : nullptr;
    if (!(bits & depthBits) || !depth || depth->hasStorage()) return bits;
    const SurfaceDesc desc = depth->GetDesc();
    bool whole = false;
    // One rectangle has to cover the surface by itself; several that cover it together are not
    // recognised and lead to storage.
    for (uint32_t i = 0; i < count && !whole; ++i)
    {
        Rect r = ClearArea(state_.viewport, rects, i);
        whole =
            r.left <= 0 && r.top <= 0 && r.right >= int32_t(desc.width) && r.bottom >= int32_t(desc.height);
    }
    if (!whole)
    {
        MakeDepthStorage();
        return bits;
    }
    depth->RememberClear((bits & GL_DEPTH_BUFFER_BIT) != 0, z, (bits & GL_STENCIL_BUFFER_BIT) != 0, stencil);
    return bits & ~depthBits;
}

// Depth and stencil tests need both the state and storage behind the surface. That is why
// MakeDepthStorage marks the render states: this then runs again and switches the test on. The
// colour, depth and stencil masks that Clear opened are put back here too.
void GLDevice::ApplyRenderStates()
{
    const DeviceState& s = state_;
    using RS = RenderState;
    bool depthTest = s.Get(RS::ZEnable) != 0 && depth_ && GLOf(depth_)->hasStorage();
    if (depthTest)
        gl().Enable(GL_DEPTH_TEST);
    else
        gl().Disable(GL_DEPTH_TEST);
    gl().DepthFunc(CompareToGL(s.Get(RS::ZFunc)));
    gl().DepthMask(s.Get(RS::ZWriteEnable) ? GL_TRUE : GL_FALSE);

    if (s.Get(RS::AlphaBlendEnable))
        gl().Enable(GL_BLEND);
    else
        gl().Disable(GL_BLEND);
    uint32_t src = s.Get(RS::SrcBlend), dst = s.Get(RS::DestBlend);
    GLenum glSrc = BlendToGL(src), glDst = BlendToGL(dst);
    // These source codes fix both factors and override the destination state.
    if (src == Blend::BothSrcAlpha) glSrc = GL_SRC_ALPHA, glDst = GL_ONE_MINUS_SRC_ALPHA;
    if (src == Blend::BothInvSrcAlpha) glSrc = GL_ONE_MINUS_SRC_ALPHA, glDst = GL_SRC_ALPHA;
    gl().BlendFunc(glSrc, glDst);
    gl().BlendEquation(BlendOpToGL(s.Get(RS::BlendOp)));
    ColorValue factor = ArgbToColor(s.Get(RS::TextureFactor));
    gl().BlendColor(factor.r, factor.g, factor.b, factor.a);

    uint32_t cull = s.Get(RS::CullMode);
    if (cull == Cull::CW || cull == Cull::CCW)
    {
        // Drawing upside down mirrors the winding: a clockwise face on screen is counter-clockwise to GL.
        gl().Enable(GL_CULL_FACE);
        gl().CullFace(GL_BACK);
        // Cull::CW drops faces that are clockwise on screen, which GL sees as counter-clockwise.
        // Calling GL_CW the front makes those the back faces that GL_BACK removes.
        gl().FrontFace(cull == Cull::CW ? GL_CW : GL_CCW);
    }
    else
    {
        gl().Disable(GL_CULL_FACE);
    }
    uint32_t fill = s.Get(RS::FillMode);
    gl().PolygonMode(GL_FRONT_AND_BACK, fill == Fill::Point       ? GL_POINT
                                        : fill == Fill::Wireframe ? GL_LINE
                                                                  : GL_FILL);

    if (s.Get(RS::StencilEnable) && depth_ && GLOf(depth_)->hasStencil() && GLOf(depth_)->hasStorage())
        gl().Enable(GL_STENCIL_TEST);
    else
        gl().Disable(GL_STENCIL_TEST);
    gl().StencilFunc(CompareToGL(s.Get(RS::StencilFunc)), GLint(s.Get(RS::StencilRef)),
                     s.Get(RS::StencilMask));
    gl().StencilOp(StencilOpToGL(s.Get(RS::StencilFail)), StencilOpToGL(s.Get(RS::StencilZFail)),
                   StencilOpToGL(s.Get(RS::StencilPass)));
    gl().StencilMask(s.Get(RS::StencilWriteMask));

    uint32_t mask = s.Get(RS::ColorWriteEnable);
    // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha, so a mask of 7 writes colour and
    // leaves alpha alone.
    gl().ColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE,
                   mask & 4 ? GL_TRUE : GL_FALSE, mask & 8 ? GL_TRUE : GL_FALSE);

    // What follows are uniforms of the fixed-function program. With a shader program in use the
    // calls would write into that one's locations.
    if (shaderProgram_) return;
    gl().Uniform1f(program_->alphaRef, float(s.Get(RS::AlphaRef) & 0xFF));
    gl().Uniform4f(program_->textureFactor, factor.r, factor.g, factor.b, factor.a);
}

void GLDevice::ApplyViewport()
{
    const Viewport& vp = state_.viewport;
    gl().Viewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
    gl().DepthRange(vp.minZ, vp.maxZ);
}

// Row-vector matrices are passed without transposing: GL reads the 16 floats as columns, so matrix
// times column vector in GLSL gives the same as vector times matrix here. The viewport is set here
// as well, because the shift and rectangle below depend on its size.
void GLDevice::ApplyTransforms()
{
    const Viewport& vp = state_.viewport;
    ApplyViewport();
    float wv[16], wvp[16], normals[9];
    MatrixMultiply(state_.world, state_.view, wv);
    MatrixMultiply(wv, state_.projection, wvp);
    NormalMatrix(wv, normals);
    gl().UniformMatrix4fv(program_->worldViewProj, 1, GL_FALSE, wvp);
    gl().UniformMatrix4fv(program_->worldView, 1, GL_FALSE, wv);
    gl().UniformMatrix3fv(program_->normalMatrix, 1, GL_FALSE, normals);
    float w = vp.width ? float(vp.width) : 1.0f, h = vp.height ? float(vp.height) : 1.0f;
    // Clip space is 2 units wide, so 1 / w is half a pixel: at width 640 a pixel is 2/640 and the
    // shift 1/640.
    gl().Uniform2f(program_->pixelShift, 1.0f / w, 1.0f / h);
    gl().Uniform4f(program_->viewportRect, float(vp.x), float(vp.y), w, h);
}

// Table fog wins over vertex fog when both are set. Sources are 1 for device depth, 2 for eye
// depth, 3 for plain vertex fog and 4 for vertex fog by range; 0 goes with no fog. Mode codes
// above 3 are taken as linear, which bounds the values that reach the key.
void GLDevice::FogSettings(uint32_t* fogMode, uint32_t* fogSource) const
{
    const DeviceState& s = state_;
    uint32_t mode = FogMode::None, source = 0;
    if (s.Get(RenderState::FogEnable))
    {
        uint32_t table = s.Get(RenderState::FogTableMode), vertex = s.Get(RenderState::FogVertexMode);
        if (table != FogMode::None)
        {
            mode = table;
            // Table fog reads eye depth (w) under a perspective projection, device depth otherwise.
            source = s.projection[11] != 0.0f ? 2 : 1;
        }
        else if (vertex != FogMode::None)
        {
            mode = vertex;
            source = s.Get(RenderState::RangeFogEnable) ? 4 : 3;
        }
    }
    *fogMode = mode > 3 ? FogMode::Linear : mode;
    *fogSource = source;
}

// Just the numbers go in here; mode and source are part of the program key, so changing those
// switches program.
void GLDevice::ApplyFog()
{
    const DeviceState& s = state_;
    gl().Uniform3f(program_->fogParams, s.GetFloat(RenderState::FogStart), s.GetFloat(RenderState::FogEnd),
                   s.GetFloat(RenderState::FogDensity));
    ColorValue fog = ArgbToColor(s.Get(RenderState::FogColor));
    gl().Uniform4f(program_->fogColour, fog.r, fog.g, fog.b, fog.a);
}

void GLDevice::ApplyLights()
{
    const DeviceState& s = state_;
    // With lighting off the uniforms are left as they are. Turning it on for untransformed
    // vertices gives a different key, so UseProgramFor marks the lights and they are sent then.
    if (!s.Get(RenderState::Lighting)) return;
    bool fromVertex = hasColour_ && s.Get(RenderState::ColorVertex) &&
                      s.Get(RenderState::DiffuseMaterialSource) == MaterialSource::Color1;
    gl().Uniform1i(program_->diffuseFromVertex, fromVertex ? 1 : 0);
    const Material& m = s.material;
    gl().Uniform4f(program_->matDiffuse, m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a);
    gl().Uniform4f(program_->matAmbient, m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a);
    gl().Uniform4f(program_->matEmissive, m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a);
    ColorValue ambient = ArgbToColor(s.Get(RenderState::Ambient));
    gl().Uniform4f(program_->ambient, ambient.r, ambient.g, ambient.b, ambient.a);
    GLint types[kMaxLights];
    float diffuse[kMaxLights][4], lightAmbient[kMaxLights][4], position[kMaxLights][4],
        direction[kMaxLights][4], attenuation[kMaxLights][4];
    const float* v = s.view;
    for (uint32_t i = 0; i < kMaxLights; ++i)
    {
        const Light& l = s.lights[i];
        // 0 switches a light off, 3 is directional, and any other type is passed as 1.
        types[i] = s.lightEnabled[i] ? GLint(l.type == LightType::Directional ? 3 : 1) : 0;
        const float d[4] = {l.diffuse.r, l.diffuse.g, l.diffuse.b, l.diffuse.a};
        const float a[4] = {l.ambient.r, l.ambient.g, l.ambient.b, l.ambient.a};
        std::memcpy(diffuse[i], d, sizeof d);
        std::memcpy(lightAmbient[i], a, sizeof a);
        // Lighting works in view space: positions and the direction towards the light go through the view
        // matrix.
        const Vector3f& p = l.position;
        // Row vector times matrix, with v[12] to v[14] as the translation. The world matrix takes
        // no part, so light positions are expected in world space.
        position[i][0] = p.x * v[0] + p.y * v[4] + p.z * v[8] + v[12];
        position[i][1] = p.x * v[1] + p.y * v[5] + p.z * v[9] + v[13];
        position[i][2] = p.x * v[2] + p.y * v[6] + p.z * v[10] + v[14];
        position[i][3] = 1;
        // Turned round to point at the light, and used without translation, as a direction has
        // none. With an identity view, (0, -2, 0) becomes (0, 2, 0) and then (0, 1, 0) after
        // scaling; a zero vector stays zero rather than divide by zero.
        float tx = -l.direction.x, ty = -l.direction.y, tz = -l.direction.z;
        float dx = tx * v[0] + ty * v[4] + tz * v[8], dy = tx * v[1] + ty * v[5] + tz * v[9],
              dz = tx * v[2] + ty * v[6] + tz * v[10];
        float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length > 0) dx /= length, dy /= length, dz /= length;
        direction[i][0] = dx, direction[i][1] = dy, direction[i][2] = dz, direction[i][3] = 0;
        attenuation[i][0] = l.attenuation0, attenuation[i][1] = l.attenuation1,
        attenuation[i][2] = l.attenuation2;
        attenuation[i][3] = l.range;
    }
    gl().Uniform1iv(program_->lightType, kMaxLights, types);
    gl().Uniform4fv(program_->lightDiffuse, kMaxLights, &diffuse[0][0]);
    gl().Uniform4fv(program_->lightAmbient, kMaxLights, &lightAmbient[0][0]);
    gl().Uniform4fv(program_->lightPosition, kMaxLights, &position[0][0]);
    gl().Uniform4fv(program_->lightDirection, kMaxLights, &direction[0][0]);
    gl().Uniform4fv(program_->lightAttenuation, kMaxLights, &attenuation[0][0]);
}

// Gathers the states a program is built for, in a normal form so that equal results share one: an
// alpha test that is off becomes Always, and lighting counts as off for vertices already
// transformed. It reads pretransformed_, so BindVertices must have run for this draw.
ProgramKey GLDevice::CurrentKey() const
{
    const DeviceState& s = state_;
    ProgramKey key;
    key.pretransformed = pretransformed_;
    key.lighting = s.Get(RenderState::Lighting) != 0 && !pretransformed_;
    key.flat = s.Get(RenderState::ShadeMode) == Shade::Flat;
    auto* texture = dynamic_cast<GLTexture*>(textures_[0]);
    key.textured = texture && texture->texture();
    key.alphaFunc = s.Get(RenderState::AlphaTestEnable) ? s.Get(RenderState::AlphaFunc) : Compare::Always;
    if (key.alphaFunc < 1 || key.alphaFunc > 8) key.alphaFunc = Compare::Always;
    FogSettings(&key.fogMode, &key.fogSource);
    const uint32_t* stage = s.stage[0];
    auto at = [stage](TextureStageState t) { return stage[static_cast<uint32_t>(t)] & 63; };
    key.colourOp[0] = at(TextureStageState::ColorOp);
    key.colourOp[1] = at(TextureStageState::ColorArg1);
    key.colourOp[2] = at(TextureStageState::ColorArg2);
    key.alphaOp[0] = at(TextureStageState::AlphaOp);
    key.alphaOp[1] = at(TextureStageState::AlphaArg1);
    key.alphaOp[2] = at(TextureStageState::AlphaArg2);
    return key;
}

// Finds or builds the program for a key and makes it current. A key equal to the current one
// returns at once. A failed build is not cached and changes nothing, so the earlier program stays
// in use and the build is tried again at the next draw with this key.
bool GLDevice::UseProgramFor(const ProgramKey& key, std::string* error)
{
    uint64_t packed = key.Pack();
    if (packed == programKey_) return true;
    auto found = programs_.find(packed);
    if (found == programs_.end())
    {
        auto program = std::make_unique<FixedFunctionProgram>();
        if (!program->Build(gl(), key, error)) return false;
        found = programs_.emplace(packed, std::move(program)).first;
    }
    program_ = found->second.get();
    programKey_ = packed;
    gl().UseProgram(program_->program);
    gl().Uniform1i(program_->texture, 0);
    // Uniform values belong to a program: the new one gets them all; after a
    // shader program stage 0's texture and sampler are this device's again.
    dirty_ |=
        Dirty::Render | Dirty::Transform | Dirty::Lights | Dirty::Material | Dirty::Sampler | Dirty::Texture;
    if (shaderProgram_) gl().BindSampler(0, sampler_);
    shaderProgram_ = nullptr;
    return true;
}

// Filter codes from Linear up count as linear. The mip filter picks the GL minification mode: none
// ignores the smaller levels, point takes the nearest level, and others blend two levels. Linear
// minification with point mips gives GL_LINEAR_MIPMAP_NEAREST.
void GLDevice::ApplySampler(GLuint sampler, uint32_t stage)
{
    const uint32_t* s = state_.sampler[stage];
    auto at = [s](SamplerState state) { return s[static_cast<uint32_t>(state)]; };
    bool magLinear = at(SamplerState::MagFilter) >= TexFilter::Linear;
    bool minLinear = at(SamplerState::MinFilter) >= TexFilter::Linear;
    uint32_t mip = at(SamplerState::MipFilter);
    GLenum minFilter = mip == TexFilter::None ? (minLinear ? GL_LINEAR : GL_NEAREST)
                       : mip == TexFilter::Point
                           ? (minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                           : (minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
    gl().SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(magLinear ? GL_LINEAR : GL_NEAREST));
    gl().SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    gl().SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(AddressToGL(at(SamplerState::AddressU))));
    gl().SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(AddressToGL(at(SamplerState::AddressV))));
    ColorValue border = ArgbToColor(at(SamplerState::BorderColor));
    const float borderColour[4] = {border.r, border.g, border.b, border.a};
    gl().SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColour);
}

void GLDevice::ApplyTexture()
{
    auto* texture = dynamic_cast<GLTexture*>(textures_[0]);
    GLuint name = texture ? texture->texture() : 0;
    if (texture) texture->MakeStorage();
    // Comes last so that this texture is the one bound, whatever MakeStorage did. Without a
    // texture of this device's class, name 0 is bound.
    gl().BindTexture(GL_TEXTURE_2D, name);
}

bool GLDevice::UseShaderProgram(std::string* error)
{
    // The vertex shader's serial fills the upper half: serials 3 and 7 give 0x300000007.
    uint64_t key = (vertexShader_->Serial() << 32) ^ pixelShader_->Serial();
    auto found = shaderPrograms_.find(key);
    if (found == shaderPrograms_.end())
    {
        auto program = std::make_unique<GLShaderProgram>();
        // A failed pair is stored as null, so it is not built again at each draw; the error text
        // comes from the first attempt alone.
        if (!program->Build(gl(), *vertexShader_, *pixelShader_, error)) program.reset();
        found = shaderPrograms_.emplace(key, std::move(program)).first;
    }
    const GLShaderProgram* program = found->second.get();
    if (!program) return false;
    if (program == shaderProgram_) return true;
    shaderProgram_ = program;
    programKey_ = ~uint64_t(0); // the fixed-function program is bound again when next needed
    gl().UseProgram(program->program());
    // Marks both register sets and the viewport, whose pixel shift is a uniform too, for the newly
    // bound program.
    dirty_ |= Dirty::Render | Dirty::Viewport | Dirty::Sampler | Dirty::Texture | Dirty::VertexConstants |
              Dirty::PixelConstants;
    return true;
}

// Every stage the program samples gets its texture (white when none is
// bound) and its own sampler states.
void GLDevice::ApplyShaderTextures()
{
    for (uint32_t stage : shaderProgram_->samplerStages())
    {
        auto* texture = dynamic_cast<GLTexture*>(textures_[stage]);
        GLuint name = texture && texture->texture() ? texture->texture() : whiteTexture_;
        if (texture) texture->MakeStorage();
        GLuint sampler = stage == 0 ? sampler_ : stageSamplers_[stage];
        gl().ActiveTexture(GL_TEXTURE0 + stage);
        gl().BindTexture(GL_TEXTURE_2D, name);
        gl().BindSampler(stage, sampler);
        ApplySampler(sampler, stage);
    }
    gl().ActiveTexture(GL_TEXTURE0);
}

bool GLDevice::ApplyShaderState()
{
    std::string error;
    if (!UseShaderProgram(&error))
    {
        // Empty when the pair already failed at an earlier draw; the last stored text is then left
        // alone.
        if (!error.empty()) GL_SetLastError(error);
        return false;
    }
    PrepareDepth();
    uint32_t d = dirty_;
    if (d & Dirty::Targets) BindTargets();
    if (d & (Dirty::Render | Dirty::Targets)) ApplyRenderStates();
    if (d & (Dirty::Viewport | Dirty::Shaders))
    {
        ApplyViewport();
        const Viewport& vp = state_.viewport;
        float w = vp.width ? float(vp.width) : 1.0f, h = vp.height ? float(vp.height) : 1.0f;
        gl().Uniform2f(shaderProgram_->pixelShift(), 1.0f / w, 1.0f / h);
    }
    if (d & (Dirty::Sampler | Dirty::Texture | Dirty::Shaders)) ApplyShaderTextures();
    if (d & Dirty::VertexConstants) shaderProgram_->Upload(gl(), ShaderStage::Vertex, vertexRegisters_);
    if (d & Dirty::PixelConstants) shaderProgram_->Upload(gl(), ShaderStage::Pixel, pixelRegisters_);
    // The fixed-function values are set again when its program is next bound.
    dirty_ &= Dirty::Layout | Dirty::Transform | Dirty::Lights | Dirty::Material;
    return true;
}

// Takes the shader path when both shaders are set; with one alone the fixed-function program
// draws. The bits are copied after the program choice and depth preparation, which add to them.
// Layout is left standing at the end because BindVertices handles it.
bool GLDevice::ApplyState()
{
    if (vertexShader_ && pixelShader_) return ApplyShaderState();
    std::string error;
    if (!UseProgramFor(CurrentKey(), &error)) GL_SetLastError(error); // keeps drawing with the last program
    PrepareDepth();
    uint32_t d = dirty_;
    if (d & Dirty::Targets) BindTargets();
    if (d & (Dirty::Render | Dirty::Targets)) ApplyRenderStates();
    if (d & (Dirty::Transform | Dirty::Viewport)) ApplyTransforms();
    if (d & (Dirty::Render | Dirty::Transform)) ApplyFog();
    if (d & (Dirty::Render | Dirty::Lights | Dirty::Material)) ApplyLights();
    if (d & Dirty::Sampler) ApplySampler(sampler_, 0);
    if (d & Dirty::Texture) ApplyTexture();
    dirty_ &= Dirty::Layout;
    return true;
}

// The caller must have bound the vertices already. A fixed-function build failure still draws,
// while a shader pair that did not build returns InvalidCall with nothing drawn.
Result GLDevice::Draw(PrimitiveType type, GLint first, uint32_t primitiveCount)
{
    if (!ApplyState()) return Err::InvalidCall;
    gl().DrawArrays(PrimitiveToGL(type), first, GLsizei(VertexCountOf(type, primitiveCount)));
    return Err::Ok;
}

Result GLDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount)
{
    if (!stream_ || primitiveCount == 0 || streamStride_ == 0) return Err::InvalidCall;
    // The end byte of the draw must lie within the buffer. With offset 64, start 4, two list
    // triangles and stride 32 it is 64 + (4 + 6) * 32 = 384. The sum is done in size_t, as 32 bits
    // could wrap and pass the test.
    size_t end =
        size_t(streamOffset_) + (size_t(startVertex) + VertexCountOf(type, primitiveCount)) * streamStride_;
    if (end > stream_->GetDesc().size) return Err::InvalidCall;
    GLStream()->UploadBefore(uint32_t(end));
    BindVertices(GLStream()->buffer(), streamOffset_, streamStride_);
    return Draw(type, GLint(startVertex), primitiveCount);
}

// Draws from the caller's memory by copying it into the stream buffer, so the caller may reuse
// that memory on return.
Result GLDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride)
{
    if (!vertices || primitiveCount == 0 || stride == 0) return Err::InvalidCall;
    size_t bytes = size_t(VertexCountOf(type, primitiveCount)) * stride;
    gl().BindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    // The stream buffer fills from the front and, when full, from the front
    // again: sub-data uploads are ordered after the draws that read what
    // they overwrite. It gets new storage only to grow, since the driver
    // clears storage made anew.
    size_t offset = (streamUsed_ + 15) & ~size_t(15);
    // Offsets are rounded up to 16, so 100 used bytes put the next draw at 112. With 4,194,304
    // bytes of room, a 1000-byte draw at 4,194,000 would end past them and starts at 0 instead.
    if (offset + bytes > streamCapacity_)
    {
        offset = 0;
        if (bytes > streamCapacity_)
        {
            streamCapacity_ = std::max(streamCapacity_, kStreamStartBytes);
            while (streamCapacity_ < bytes)
                streamCapacity_ *= 2;
            gl().BufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamCapacity_), nullptr, GL_STREAM_DRAW);
        }
    }
    gl().BufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), vertices);
    streamUsed_ = offset + bytes;
    // The start goes in as base, so the draw itself begins at vertex 0.
    BindVertices(streamBuffer_, offset, stride);
    Hold(stream_, nullptr); // as on the original device, a user-memory draw leaves no stream source
    return Draw(type, 0, primitiveCount);
}

// ---- driver ----

namespace
{
// One text for the process, shared by devices and driver. Success does not clear it, so it may
// describe an earlier call.
std::string g_lastError;
} // namespace

void GL_SetLastError(const std::string& text)
{
    g_lastError = text;
}
const std::string& GL_LastError()
{
    return g_lastError;
}

namespace
{

// What the GL implementation says of itself, read once per process from a
// headless context (there is no device yet when adapters are listed); empty
// texts without GL.
struct ProbedStrings
{
    std::string vendor, renderer, version;
};
// Empty until the texts are first asked for, then kept, so a failed probe is not repeated either.
std::optional<ProbedStrings> g_probedStrings;

ProbedStrings ReadDriverStrings(GLContext& context)
{
    // Looked up by name because no function table is loaded yet; the context must be current.
    auto getString = reinterpret_cast<const GLubyte* (*)(GLenum)>(context.Lookup()("glGetString"));
    auto read = [getString](GLenum name)
    {
        const GLubyte* text = getString ? getString(name) : nullptr;
        // The text belongs to GL, so it is copied to outlive the context.
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    };
    return ProbedStrings{read(GL_VENDOR), read(GL_RENDERER), read(GL_VERSION)};
}

// Asking for the adapter's identity creates a headless context if the texts were not read before,
// and CreateDevice hands that on or discards it. The driver keeps no link to the devices it made.
class GLDriver : public Driver
{
  public:
    explicit GLDriver(const DisplayDefaults& display) : display_(display) {}
    uint32_t GetAdapterCount() override { return 1; }
    // One adapter, described by the GL renderer's name, with the GL vendor and
    // version.
    Result GetAdapterIdentifier(uint32_t adapter, uint32_t, AdapterIdentifier* out) override
    {
        if (adapter != 0 || !out) return Err::InvalidCall;
        *out = AdapterIdentifier{};
        const ProbedStrings& gl = DriverStrings();
        std::snprintf(out->driver, sizeof out->driver, "OpenGL 3.3 core");
        std::snprintf(out->description, sizeof out->description, "%s",
                      gl.renderer.empty() ? "OpenGL 3.3 core device" : gl.renderer.c_str());
        std::snprintf(out->deviceName, sizeof out->deviceName, "display0");
        std::snprintf(out->vendor, sizeof out->vendor, "%s", gl.vendor.c_str());
        std::snprintf(out->version, sizeof out->version, "%s", gl.version.c_str());
        return Err::Ok;
    }
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out) override
    {
        if (adapter != 0 || !out) return Err::InvalidCall;
        *out = DisplayMode{display_.width, display_.height, display_.refreshRate, Format::X8R8G8B8};
        SDL_DisplayMode mode;
        // SDL is asked just when its video part is running; until then the configured defaults
        // stand. SDL gives a refresh rate of 0 for unknown, which becomes 60.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0)
            *out = DisplayMode{uint32_t(mode.w), uint32_t(mode.h),
                               uint32_t(mode.refresh_rate ? mode.refresh_rate : 60), Format::X8R8G8B8};
        return Err::Ok;
    }
    Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* out) override
    {
        if (adapter != 0 || !out || type != DeviceType::Hal) return Err::InvalidCall;
        // Before a device exists the limits every GL 3.3 device here reaches.
        *out = Caps{};
        out->rasterCaps = RasterCaps::FogTable | RasterCaps::FogVertex | RasterCaps::FogRange;
        out->maxTextureWidth = out->maxTextureHeight = 8192;
        out->maxActiveLights = kMaxLights;
        out->vertexShaderVersion = kVertexShaderVersion;
        out->pixelShaderVersion = kPixelShaderVersion;
        out->maxSimultaneousTextures = 1;
        out->numSimultaneousRTs = 1;
        out->maxStreams = 1;
        return Err::Ok;
    }
    Result CheckDeviceMultiSampleType(uint32_t, DeviceType, Format, bool, uint32_t multiSample,
                                      uint32_t* quality) override
    {
        if (quality) *quality = 1;
        return multiSample == 0 ? Err::Ok : Err::NotAvailable;
    }
    Result CreateDevice(uint32_t adapter, DeviceType, void* focusWindow, uint32_t, PresentParams* params,
                        Device** out) override
    {
        if (adapter != 0 || !params || !out) return Err::InvalidCall;
        // A window in the parameters wins over the focus window; with neither, the device is
        // headless.
        void* window = params->deviceWindow ? params->deviceWindow : focusWindow;
        std::string error;
        // Moved out, so later devices find nothing here and make their own context.
        std::unique_ptr<GLContext> probed = std::move(probed_);
        // Gone before a window's context is made, which may come through EGL too.
        if (window) probed.reset();
        GLDevice* device = GLDevice::Create(window, *params, &error, std::move(probed));
        if (!device)
        {
            GL_SetLastError(error);
            return Err::NotAvailable;
        }
        *out = device;
        return Err::Ok;
    }

  private:
    // The probing context is kept, and the first headless device takes it
    // over rather than make a second one: making a context is a large part
    // of a start-up on a software driver.
    const ProbedStrings& DriverStrings()
    {
        if (!g_probedStrings)
        {
            std::string error;
            probed_ = GLContext_CreateHeadless(&error);
            g_probedStrings = probed_ ? ReadDriverStrings(*probed_) : ProbedStrings{};
        }
        return *g_probedStrings;
    }

    DisplayDefaults display_;
    std::unique_ptr<GLContext> probed_;
};

} // namespace

// Touches no GL: a context is made at the earliest when the adapter is identified or a device is
// created.
Driver* CreateGLDriver(const DisplayDefaults& display)
{
    return new GLDriver(display);
}

} // namespace gfx
