#pragma once
// Resources of the OpenGL device. Every colour image is a GL texture level
// whose row 0 is the image's top row (the device draws upside down into its
// framebuffers to keep it so). Textures of the system-memory pools live in
// memory only, which locks hand out; a lock of a texture in GL memory (the
// managed and default pools) goes through a buffer that holds the locked
// rectangle until the unlock uploads it, read back first unless the lock
// discards it. No second copy of a texture that the GPU holds is kept.

#include <memory>
#include <vector>

#include "platform/UninitializedVector.h"
#include "platform/gfx/GLLoader.h"
#include "platform/gfx/GfxDevice.h"

namespace gfx
{

// What the resources of one device share with it: the GL entry points and
// two framebuffers for copies and read-backs. `alive` drops when the device
// and its context are gone, after which resources free only their memory.
struct GLShared
{
    GLFunctions gl;
    bool alive = true;
    GLuint readFramebuffer = 0, copyFramebuffer = 0;
};

struct GLFormat
{
    GLenum internal = 0, format = 0, type = 0;
    bool swizzleRedOnly = false; // one-channel formats read as (r, 1, 1, 1)
};
// False for formats the device cannot hold (compressed, depth as texture, unknown).
bool GLFormatOf(Format format, GLFormat* out);

class GLImage
{
  public:
    // `stored`: the GL level has its storage already; else it is made at
    // the first write or use (see MakeStorage).
    GLImage(std::shared_ptr<GLShared> shared, GLuint texture, GLint level, uint32_t width, uint32_t height,
            Format format, bool cpuCopy, bool stored = true);
    Result Lock(LockedRect* out, const Rect* rect, uint32_t flags);
    Result Unlock();
    // Writes rows of `rect` from `data` (rows `rowBytes` apart) into the texture (and the memory copy).
    void Write(const Rect& rect, const uint8_t* data, uint32_t rowBytes);
    // Reads `rect` from the texture into `out` (rows packed).
    bool Read(const Rect& rect, uint8_t* out);
    // After the GPU wrote the texture: refresh the memory copy.
    void RefreshCopy();
    void AttachTo(GLenum framebufferTarget);
    // Storage for a level not yet written, cleared, before it is drawn
    // from, drawn into or read.
    void MakeStorage();

    GLShared& shared() const { return *shared_; }
    GLuint texture() const { return texture_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    Format format() const { return format_; }
    bool hasCopy() const { return cpuCopy_; }
    // The memory copy (made clear the first time it is asked for).
    const uint8_t* copy() { return CopyBytes(); }

  private:
    uint32_t Pitch() const { return width_ * BytesPerPixel(format_); }
    bool Whole(const Rect& rect) const;
    // The level's storage with `pixels` (rows `rowPixels` apart; null: cleared).
    void Specify(const uint8_t* pixels, uint32_t rowPixels);
    void Upload(const Rect& rect, const uint8_t* data, uint32_t rowPixels);
    // The memory copy, made when first needed: clear, or left as it comes
    // when the caller overwrites every byte of it.
    uint8_t* CopyBytes();
    uint8_t* CopyBytesToOverwrite();

    std::shared_ptr<GLShared> shared_;
    GLuint texture_;
    GLint level_;
    uint32_t width_, height_;
    Format format_;
    bool cpuCopy_;
    bool stored_;
    UninitializedVector<uint8_t> cpu_;
    bool locked_ = false;
    Rect lockRect_{};
    uint32_t lockFlags_ = 0;
    UninitializedVector<uint8_t> staging_; // the locked rectangle, while locked
};

class GLSurface : public Surface
{
  public:
    // A colour image owned elsewhere (a texture level) or by this surface.
    GLSurface(GLImage* image, Resource* container, uint32_t usage, Pool pool);
    GLSurface(std::unique_ptr<GLImage> image, uint32_t usage);
    // A depth-stencil buffer.
    GLSurface(std::shared_ptr<GLShared> shared, uint32_t width, uint32_t height, Format format);
    ~GLSurface() override;

    SurfaceDesc GetDesc() const override;
    Result LockRect(LockedRect* out, const Rect* rect, uint32_t flags) override;
    Result UnlockRect() override;

    GLImage* image() const { return image_; }
    GLuint renderbuffer() const { return renderbuffer_; }
    bool hasStencil() const { return format_ == Format::D24S8; }

    // A depth-stencil buffer gets its memory only when something first tests
    // or writes it (most targets never do); until then a clear of the whole
    // of it is only remembered, and made when the memory is.
    struct RememberedClear
    {
        bool depth = false;
        float z = 1.0f;
        bool stencil = false;
        uint32_t stencilValue = 0;
    };
    bool hasStorage() const { return storageMade_; }
    void MakeStorage();
    void RememberClear(bool depth, float z, bool stencil, uint32_t stencilValue);
    const RememberedClear& rememberedClear() const { return remembered_; }

  protected:
    Resource* Container() override { return container_; }

  private:
    GLImage* image_ = nullptr;
    std::unique_ptr<GLImage> owned_;
    Resource* container_ = nullptr;
    std::shared_ptr<GLShared> shared_;
    GLuint renderbuffer_ = 0;
    bool storageMade_ = false;
    RememberedClear remembered_;
    uint32_t width_ = 0, height_ = 0, usage_ = 0;
    Pool pool_ = Pool::Default;
    Format format_ = Format::Unknown;
};

class GLTexture : public Texture
{
  public:
    GLTexture(std::shared_ptr<GLShared> shared, uint32_t width, uint32_t height, uint32_t levels,
              uint32_t usage, Format format, Pool pool);
    ~GLTexture() override;

    uint32_t GetLevelCount() const override { return uint32_t(levels_.size()); }
    Result GetLevelDesc(uint32_t level, SurfaceDesc* out) const override;
    Result GetSurfaceLevel(uint32_t level, Surface** out) override;
    Result LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) override;
    Result UnlockRect(uint32_t level) override;
    Result WriteRect(uint32_t level, const Rect* rect, const void* data, uint32_t pitch) override;
    Result AddDirtyRect(const Rect*) override { return Err::Ok; }
    void PreLoad() override {}
    uint32_t SetPriority(uint32_t priority) override;

    GLuint texture() const { return texture_; }
    // Every level's storage, before the texture is bound for drawing.
    void MakeStorage();
    GLImage& Level(uint32_t i) { return *levels_[i]; }
    Pool pool() const { return pool_; }

  private:
    std::shared_ptr<GLShared> shared_;
    GLuint texture_ = 0;
    std::vector<std::unique_ptr<GLImage>> levels_;
    std::vector<std::unique_ptr<GLSurface>> surfaces_;
    Pool pool_;
    uint32_t priority_ = 0;
};

class GLVertexBuffer : public VertexBuffer
{
  public:
    GLVertexBuffer(std::shared_ptr<GLShared> shared, uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool);
    ~GLVertexBuffer() override;
    VertexBufferDesc GetDesc() const override { return desc_; }
    Result Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) override;
    Result Unlock() override;
    GLuint buffer() const { return buffer_; }
    // Sends what was written to the memory copy in front of byte `end` to
    // the GL buffer; the device calls it before a draw that reads up to there.
    void UploadBefore(uint32_t end);

  private:
    std::shared_ptr<GLShared> shared_;
    VertexBufferDesc desc_;
    GLuint buffer_ = 0;
    std::vector<uint8_t> memory_;
    bool locked_ = false;
    uint32_t lockOffset_ = 0, lockSize_ = 0, lockFlags_ = 0;
    // Bytes of the memory copy the GL buffer does not hold yet. A lock spans
    // the whole rest of the buffer while a batch writes only its front, so
    // the upload waits for the draw that says how much of it is read.
    uint32_t pendingBegin_ = 0, pendingEnd_ = 0;
};

class GLDeclaration : public VertexDeclaration
{
  public:
    explicit GLDeclaration(const VertexElement* elements);
    const VertexElement* Elements(uint32_t* count) const override;

  private:
    std::vector<VertexElement> elements_;
};

} // namespace gfx
