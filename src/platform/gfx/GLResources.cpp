/*
 * Gives textures, surfaces, vertex buffers and declarations their GL objects or memory, and moves
 * pixels and vertices between the two. A texture makes one image per mip level and a surface over
 * each, and locks and writes on either end up in the image, which uploads the changed rectangle.
 * Storage for texture levels and depth buffers is made late, so code that draws with them must ask
 * for it first. Vertex writes land in a memory copy and gather into one pending span, which
 * reaches GL only when a draw is about to read it. Destructors and uploads test the shared `alive`
 * flag, because a resource can outlive the context.
 */
#include "platform/gfx/GLResources.h"

#include <algorithm>
#include <cstring>

namespace gfx
{

namespace
{

// Keeps the texture bound to the active unit across a resource's own GL work.
class TextureBindingGuard
{
  public:
    TextureBindingGuard(const GLFunctions& gl, GLuint texture) : gl_(gl)
    {
        // The old binding must be read before the new one is made, or the destructor would put
        // back the guard's own texture.
        gl_.GetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
        gl_.BindTexture(GL_TEXTURE_2D, texture);
    }
    ~TextureBindingGuard() { gl_.BindTexture(GL_TEXTURE_2D, GLuint(previous_)); }

  private:
    const GLFunctions& gl_;
    GLint previous_ = 0;
};

// Puts back the read framebuffer that was bound when the guard was made. Unlike the texture guard
// it binds nothing itself, so the caller binds its framebuffer afterwards.
class ReadFramebufferGuard
{
  public:
    explicit ReadFramebufferGuard(const GLFunctions& gl) : gl_(gl)
    {
        gl_.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous_);
    }
    ~ReadFramebufferGuard() { gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous_)); }

  private:
    const GLFunctions& gl_;
    GLint previous_ = 0;
};

} // namespace

// The same format and type serve uploads and read-backs, so they must describe the pixel layout
// that locks hand out. On false `*out` is left as it was; the image and texture code does not look
// at the result, so a format has to be accepted before an image is made with it.
bool GLFormatOf(Format format, GLFormat* out)
{
    switch (format)
    {
    // A word 0xAARRGGBB lies in little-endian memory as the bytes B, G, R, A, the order that
    // GL_BGRA with unsigned bytes names.
    case Format::A8R8G8B8:
        *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
        return true;
    // Pixels still travel as four bytes, but GL_RGB8 keeps no alpha, so the fourth byte is dropped
    // and alpha samples as 1.
    case Format::X8R8G8B8:
        *out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, false};
        return true;
    // The _REV type puts the first component in the lowest bits: blue in bits 0 to 3, up to alpha
    // in bits 12 to 15.
    case Format::A4R4G4B4:
        *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
        return true;
    case Format::R16F:
        *out = {GL_R16F, GL_RED, GL_HALF_FLOAT, true};
        return true;
    case Format::R32F:
        *out = {GL_R32F, GL_RED, GL_FLOAT, true};
        return true;
    default:
        return false;
    }
}

// ---- GLImage ----

GLImage::GLImage(std::shared_ptr<GLShared> shared, GLuint texture, GLint level, uint32_t width,
                 uint32_t height, Format format, bool cpuCopy, bool stored)
    : shared_(std::move(shared)), texture_(texture), level_(level), width_(width), height_(height),
      format_(format), cpuCopy_(cpuCopy), stored_(stored)
{
}

uint8_t* GLImage::CopyBytes()
{
    if (cpu_.empty()) cpu_.assign(size_t(Pitch()) * height_, 0);
    return cpu_.data();
}

// Only the call that makes the copy can hand out unset bytes; later calls return the pixels
// already there.
uint8_t* GLImage::CopyBytesToOverwrite()
{
    if (cpu_.empty()) cpu_.resize(size_t(Pitch()) * height_);
    return cpu_.data();
}

bool GLImage::Whole(const Rect& r) const
{
    return r.left == 0 && r.top == 0 && uint32_t(r.right) == width_ && uint32_t(r.bottom) == height_;
}

// TexImage2D makes the level's storage and fills it in one call. The row length is counted in
// pixels, and it is set back to 0 (rows as wide as the upload) because it is context state that
// later uploads would inherit.
void GLImage::Specify(const uint8_t* pixels, uint32_t rowPixels)
{
    const GLFunctions& gl = shared_->gl;
    GLFormat f;
    GLFormatOf(format_, &f);
    TextureBindingGuard guard(gl, texture_);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowPixels));
    gl.TexImage2D(GL_TEXTURE_2D, level_, GLint(f.internal), GLsizei(width_), GLsizei(height_), 0, f.format,
                  f.type, pixels);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    stored_ = true;
}

// Does nothing for a level already stored, an image without a GL texture, or a lost context, so it
// can be called before every use.
void GLImage::MakeStorage()
{
    if (!stored_ && texture_ && shared_->alive) Specify(nullptr, 0);
}

void GLImage::Upload(const Rect& r, const uint8_t* data, uint32_t rowPixels)
{
    if (!texture_ || !shared_->alive) return;
    // A first write that covers the level can make and fill the storage at once. A partial one,
    // say 64x64 of a 256x256 level, needs the storage made first, since TexSubImage2D can only
    // change storage that exists.
    if (!stored_ && Whole(r))
    {
        Specify(data, rowPixels);
        return;
    }
    MakeStorage();
    const GLFunctions& gl = shared_->gl;
    GLFormat f;
    GLFormatOf(format_, &f);
    TextureBindingGuard guard(gl, texture_);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowPixels));
    gl.TexSubImage2D(GL_TEXTURE_2D, level_, r.left, r.top, r.right - r.left, r.bottom - r.top, f.format,
                     f.type, data);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Attaches the level to the shared read framebuffer and reads from there. False means that `out`
// was not touched, which Lock relies on to fill its buffer itself.
bool GLImage::Read(const Rect& r, uint8_t* out)
{
    if (!texture_ || !shared_->alive) return false;
    MakeStorage();
    const GLFunctions& gl = shared_->gl;
    GLFormat f;
    GLFormatOf(format_, &f);
    // The guard has to be made before the bind below, while the caller's framebuffer is still the
    // bound one.
    ReadFramebufferGuard guard(gl);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, shared_->readFramebuffer);
    AttachTo(GL_READ_FRAMEBUFFER);
    gl.ReadPixels(r.left, r.top, r.right - r.left, r.bottom - r.top, f.format, f.type, out);
    return true;
}

// Works on whatever framebuffer is bound to `target`, so the caller binds it first. Without
// storage the attachment would leave that framebuffer incomplete.
void GLImage::AttachTo(GLenum target)
{
    MakeStorage();
    shared_->gl.FramebufferTexture2D(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, level_);
}

void GLImage::RefreshCopy()
{
    if (cpuCopy_) Read(Rect{0, 0, int32_t(width_), int32_t(height_)}, CopyBytesToOverwrite());
}

// Hands out either a pointer into the memory copy, with the image's full pitch, or a packed buffer
// holding just the rectangle, so callers must step by the pitch returned. One lock at a time is
// allowed; the rectangle and flags are kept for Unlock.
Result GLImage::Lock(LockedRect* out, const Rect* rect, uint32_t flags)
{
    Rect r;
    if (locked_ || !out || !ClipRect(rect, width_, height_, &r)) return Err::InvalidCall;
    uint32_t bpp = BytesPerPixel(format_);
    const bool discard = (flags & Lock::Discard) != 0;
    if (cpuCopy_)
    {
        // Unset bytes are acceptable only when the whole image is discarded. Discarding a part
        // must still leave defined pixels around it.
        uint8_t* copy = discard && Whole(r) ? CopyBytesToOverwrite() : CopyBytes();
        out->pitch = int32_t(Pitch());
        // At 4 bytes per pixel and a width of 256, a rectangle at left 10, top 2 starts at 2 *
        // 1024 + 10 * 4 = byte 2088.
        out->bits = copy + size_t(r.top) * Pitch() + size_t(r.left) * bpp;
    }
    else
    {
        uint32_t rowBytes = uint32_t(r.right - r.left) * bpp;
        staging_.resize(size_t(rowBytes) * uint32_t(r.bottom - r.top));
        // Unlock uploads the whole rectangle, even if the caller changed a single pixel, so the
        // old pixels must be in the buffer unless they were discarded. If they cannot be read,
        // zeros stand in for them.
        if (!discard && !Read(r, staging_.data())) std::fill(staging_.begin(), staging_.end(), uint8_t(0));
        out->pitch = int32_t(rowBytes);
        out->bits = staging_.data();
    }
    locked_ = true;
    lockRect_ = r;
    lockFlags_ = flags;
    return Err::Ok;
}

Result GLImage::Unlock()
{
    if (!locked_) return Err::InvalidCall;
    locked_ = false;
    const Rect& r = lockRect_;
    if (!(lockFlags_ & Lock::ReadOnly))
    {
        // Upload wants the distance between rows in pixels: the image's width for the memory copy,
        // the rectangle's own width for the packed buffer.
        if (cpuCopy_)
            Upload(r, cpu_.data() + size_t(r.top) * Pitch() + size_t(r.left) * BytesPerPixel(format_),
                   width_);
        else
            Upload(r, staging_.data(), uint32_t(r.right - r.left));
    }
    // The texture holds the rectangle now; nothing reads this buffer again.
    UninitializedVector<uint8_t>().swap(staging_);
    return Err::Ok;
}

// Source rows may be padded, so the memory copy is filled row by row. `rowBytes` must be a whole
// number of pixels, which WriteRect checks.
void GLImage::Write(const Rect& r, const uint8_t* data, uint32_t rowBytes)
{
    uint32_t bpp = BytesPerPixel(format_);
    if (cpuCopy_)
    {
        uint8_t* copy = Whole(r) ? CopyBytesToOverwrite() : CopyBytes();
        for (int32_t y = r.top; y < r.bottom; ++y)
            std::memcpy(copy + size_t(y) * Pitch() + size_t(r.left) * bpp,
                        data + size_t(y - r.top) * rowBytes, size_t(r.right - r.left) * bpp);
    }
    // A 256-pixel-wide rectangle with rows 1088 bytes apart at 4 bytes per pixel gives a row
    // length of 272, so GL skips 16 pixels after each row.
    Upload(r, data, rowBytes / bpp);
}

// ---- GLSurface ----

GLSurface::GLSurface(GLImage* image, Resource* container, uint32_t usage, Pool pool)
    : image_(image), container_(container), width_(image->width()), height_(image->height()), usage_(usage),
      pool_(pool), format_(image->format())
{
}

// `image_` is declared before `owned_`, so it takes the raw pointer before the move empties
// `image`; the initializers after it read through `image_` for the same reason. Changing the
// member order would break this.
GLSurface::GLSurface(std::unique_ptr<GLImage> image, uint32_t usage)
    : image_(image.get()), owned_(std::move(image)), width_(image_->width()), height_(image_->height()),
      usage_(usage), format_(image_->format())
{
}

// `image_` stays null, which is why locking a depth-stencil buffer answers InvalidCall. Only the
// renderbuffer's name is made here, not its memory.
GLSurface::GLSurface(std::shared_ptr<GLShared> shared, uint32_t width, uint32_t height, Format format)
    : shared_(std::move(shared)), width_(width), height_(height), usage_(Usage::DepthStencil), format_(format)
{
    shared_->gl.GenRenderbuffers(1, &renderbuffer_);
}

// Does nothing for colour surfaces, which have no renderbuffer. The new memory has undefined
// contents and the remembered clear is not applied here, so the caller must carry it out. The
// renderbuffer stays bound.
void GLSurface::MakeStorage()
{
    if (storageMade_ || !renderbuffer_) return;
    GLenum internal = format_ == Format::D16     ? GL_DEPTH_COMPONENT16
                      : format_ == Format::D32   ? GL_DEPTH_COMPONENT32
                      : format_ == Format::D24X8 ? GL_DEPTH_COMPONENT24
                                                 : GL_DEPTH24_STENCIL8;
    const GLFunctions& gl = shared_->gl;
    gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, internal, GLsizei(width_), GLsizei(height_));
    storageMade_ = true;
}

// Each part changes only its own fields, so a depth clear to 1.0 followed by a stencil clear to 5
// remembers both. A stencil clear is ignored when the format has no stencil.
void GLSurface::RememberClear(bool depth, float z, bool stencil, uint32_t stencilValue)
{
    if (depth) remembered_.depth = true, remembered_.z = z;
    if (stencil && hasStencil()) remembered_.stencil = true, remembered_.stencilValue = stencilValue;
}

// A surface over a texture level has neither a renderbuffer nor an owned image, so it deletes
// nothing and the texture deletes its own name. An image never deletes its texture, so that of an
// owned image has to go here.
GLSurface::~GLSurface()
{
    if (renderbuffer_ && shared_->alive) shared_->gl.DeleteRenderbuffers(1, &renderbuffer_);
    if (owned_ && owned_->texture() && owned_->shared().alive)
    {
        GLuint texture = owned_->texture();
        owned_->shared().gl.DeleteTextures(1, &texture);
    }
}

SurfaceDesc GLSurface::GetDesc() const
{
    return SurfaceDesc{format_, usage_, pool_, 0, width_, height_};
}

Result GLSurface::LockRect(LockedRect* out, const Rect* rect, uint32_t flags)
{
    return image_ ? image_->Lock(out, rect, flags) : Err::InvalidCall;
}

Result GLSurface::UnlockRect()
{
    return image_ ? image_->Unlock() : Err::InvalidCall;
}

// ---- GLTexture ----

GLTexture::GLTexture(std::shared_ptr<GLShared> shared, uint32_t width, uint32_t height, uint32_t levels,
                     uint32_t usage, Format format, Pool pool)
    : shared_(std::move(shared)), pool_(pool)
{
    // Textures of these two pools keep the name 0, which makes the images' GL paths return early
    // and leaves them working on the memory copy alone.
    bool onGpu = pool != Pool::SystemMem && pool != Pool::Scratch;
    bool cpuCopy = !onGpu;
    GLFormat f;
    GLFormatOf(format, &f);
    const GLFunctions& gl = shared_->gl;
    if (onGpu)
    {
        gl.GenTextures(1, &texture_);
        TextureBindingGuard guard(gl, texture_);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // GL's default maximum level is 1000, which would make a chain that stops before 1x1
        // incomplete for mipmapped sampling. Three levels give a maximum of 2.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
        if (f.swizzleRedOnly)
        {
            const GLint swizzle[4] = {GL_RED, GL_ONE, GL_ONE, GL_ONE};
            gl.TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
    }
    // A level's storage comes with its first whole write, in the same call:
    // storage specified empty is cleared by the driver and then filled
    // again, twice the work for a texture page.
    for (uint32_t i = 0; i < levels; ++i)
    {
        // The shift reaches 0 on the shorter side first: level 7 of a 256x64 texture is 2 by 0,
        // raised to 2x1.
        uint32_t w = std::max(1u, width >> i), h = std::max(1u, height >> i);
        levels_.push_back(
            std::make_unique<GLImage>(shared_, texture_, GLint(i), w, h, format, cpuCopy, !onGpu));
    }
    // Surfaces keep raw pointers to the images, which stay put because each is allocated on its
    // own. Passing `this` as the container makes references to a surface count on the texture.
    for (auto& level : levels_)
        surfaces_.push_back(std::make_unique<GLSurface>(level.get(), this, usage, pool));
}

// A level that was never written would otherwise have no storage and leave the texture incomplete
// for mipmapped sampling.
void GLTexture::MakeStorage()
{
    for (auto& level : levels_)
        level->MakeStorage();
}

GLTexture::~GLTexture()
{
    if (!texture_ || !shared_->alive) return;
    shared_->gl.DeleteTextures(1, &texture_);
    // The driver keeps a deleted texture's storage while commands it has not
    // yet carried out still read it, up to the end of the frame; a room that
    // drops its texture pages and makes them again would hold both sets.
    // Handing the commands over now lets the storage go at the next draw.
    shared_->gl.Flush();
}

Result GLTexture::GetLevelDesc(uint32_t level, SurfaceDesc* out) const
{
    if (level >= levels_.size() || !out) return Err::InvalidCall;
    *out = surfaces_[level]->GetDesc();
    return Err::Ok;
}

// The reference is taken on the texture, which owns the surface, so the surface lives as long as
// the caller holds it. Releasing the surface gives the same reference back.
Result GLTexture::GetSurfaceLevel(uint32_t level, Surface** out)
{
    if (level >= levels_.size() || !out) return Err::InvalidCall;
    AddRef();
    *out = surfaces_[level].get();
    return Err::Ok;
}

Result GLTexture::LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags)
{
    if (level >= levels_.size()) return Err::InvalidCall;
    return levels_[level]->Lock(out, rect, flags);
}

Result GLTexture::UnlockRect(uint32_t level)
{
    if (level >= levels_.size()) return Err::InvalidCall;
    return levels_[level]->Unlock();
}

Result GLTexture::WriteRect(uint32_t level, const Rect* rect, const void* data, uint32_t pitch)
{
    Rect r;
    if (level >= levels_.size() || !data ||
        !ClipRect(rect, levels_[level]->width(), levels_[level]->height(), &r))
        return Err::InvalidCall;
    const uint32_t rowBytes = uint32_t(r.right - r.left) * BytesPerPixel(levels_[level]->format());
    // GL takes the row distance in whole pixels, so a pitch of 1026 bytes at 4 bytes per pixel
    // cannot be expressed and is refused.
    if (pitch < rowBytes || pitch % BytesPerPixel(levels_[level]->format()) != 0) return Err::InvalidCall;
    levels_[level]->Write(r, static_cast<const uint8_t*>(data), pitch);
    return Err::Ok;
}

uint32_t GLTexture::SetPriority(uint32_t priority)
{
    uint32_t old = priority_;
    priority_ = priority;
    return old;
}

// ---- GLVertexBuffer ----

GLVertexBuffer::GLVertexBuffer(std::shared_ptr<GLShared> shared, uint32_t bytes, uint32_t usage, uint32_t fvf,
                               Pool pool)
    : shared_(std::move(shared)), desc_{bytes, usage, fvf, pool}, memory_(bytes, 0)
{
    const GLFunctions& gl = shared_->gl;
    gl.GenBuffers(1, &buffer_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    // The storage is sized once, here, and later changed only by sub-data uploads. Dynamic affects
    // just the usage hint.
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr,
                  (usage & Usage::Dynamic) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

GLVertexBuffer::~GLVertexBuffer()
{
    if (shared_->alive) shared_->gl.DeleteBuffers(1, &buffer_);
}

Result GLVertexBuffer::Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags)
{
    if (!out || locked_ || offset > desc_.size) return Err::InvalidCall;
    // Size 0 means the rest of the buffer: offset 96 of 256 gives 160. With the offset checked
    // first the subtraction cannot wrap, and comparing against the difference avoids an overflow
    // that offset + size could have.
    if (size == 0) size = desc_.size - offset;
    if (size > desc_.size - offset) return Err::InvalidCall;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    *out = memory_.data() + offset;
    return Err::Ok;
}

// Makes no GL calls; it only widens the span that UploadBefore will send.
Result GLVertexBuffer::Unlock()
{
    if (!locked_) return Err::InvalidCall;
    locked_ = false;
    if ((lockFlags_ & Lock::ReadOnly) || lockSize_ == 0 || !shared_->alive) return Err::Ok;
    if (lockFlags_ & Lock::Discard)
    {
        // The storage stays: storage made anew is cleared by the driver, and
        // a batch discards several times a frame. The sub-data uploads that
        // refill it are ordered after the draws still reading the old
        // vertices; all of it is filled from the memory copy again as draws
        // come to it.
        pendingBegin_ = 0;
        pendingEnd_ = desc_.size;
        return Err::Ok;
    }
    const uint32_t end = lockOffset_ + lockSize_;
    // Equal ends mean that nothing is pending. The span is then replaced, not merged, because
    // merging 100..200 into the empty 0..0 would make it start at 0.
    if (pendingBegin_ == pendingEnd_)
    {
        pendingBegin_ = lockOffset_;
        pendingEnd_ = end;
    }
    else
    {
        // One span over both: the bytes between are the memory copy's, as the GL buffer's are.
        pendingBegin_ = std::min(pendingBegin_, lockOffset_);
        // Locks of 0..64 and 128..192 leave 0..192 pending.
        pendingEnd_ = std::max(pendingEnd_, end);
    }
    return Err::Ok;
}

// Sends the pending bytes below `end` and keeps the rest. With 0..4096 pending, a draw up to 1024
// sends 0..1024 and leaves 1024..4096; a next draw up to 1536 sends only 512 bytes more. The
// buffer stays bound to GL_ARRAY_BUFFER when something was sent.
void GLVertexBuffer::UploadBefore(uint32_t end)
{
    end = std::min(end, pendingEnd_);
    if (end <= pendingBegin_ || !shared_->alive) return;
    const GLFunctions& gl = shared_->gl;
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    gl.BufferSubData(GL_ARRAY_BUFFER, GLintptr(pendingBegin_), GLsizeiptr(end - pendingBegin_),
                     memory_.data() + pendingBegin_);
    pendingBegin_ = end;
    if (pendingBegin_ == pendingEnd_) pendingBegin_ = pendingEnd_ = 0;
}

// ---- GLDeclaration ----

GLDeclaration::GLDeclaration(const VertexElement* elements)
{
    // The list has no length, so the caller must end it with an element whose stream is 0xFF; that
    // marker is not stored.
    for (const VertexElement* e = elements; e->stream != 0xFF; ++e)
        elements_.push_back(*e);
}

// The pointer belongs to the declaration and the list carries no end marker, so callers need the
// count.
const VertexElement* GLDeclaration::Elements(uint32_t* count) const
{
    if (count) *count = uint32_t(elements_.size());
    return elements_.data();
}

} // namespace gfx
