/*
 * Implements a driver and a device that keep their resources in ordinary memory and write down the
 * calls made on them. Setters, apart from SetTexture, log their text and then hand over to
 * StateDevice. Draws put a copy of their vertices and of the current state into the log but change
 * no pixels, whereas locks, copies and colour clears do change them. Recording_Switches holds
 * process-wide settings that force failures, choose replies and turn the log on or off, so they
 * must be set before the call they are meant to affect.
 */
#include "platform/gfx/RecordingDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ResidentMemory.h"
#include "platform/UninitializedVector.h"

namespace gfx
{

namespace
{

// Text beyond 511 characters is cut to fit the buffer. Strings must be passed as char pointers,
// because the arguments go to snprintf just as they are.
std::string Text(const char* fmt, auto... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, fmt, args...);
    return buffer;
}

// Gives each recorded resource the name it carries in the log.
class Named
{
  public:
    // The virtual function makes this type polymorphic, which NameOf needs: it casts across from
    // Resource to Named, and neither derives from the other.
    virtual ~Named() = default;
    std::string name;
};

// One counter serves all kinds, so "vb#7" may follow "texture#6". Neither a new device nor
// Recording_ResetSwitches starts it again.
int g_nextResourceNumber = 1;
std::string NextName(const char* kind)
{
    return Text("%s#%d", kind, g_nextResourceNumber++);
}

// Storage of large surfaces that were let go, kept for the next surface of
// the same size: a game makes its texture pages again whenever it starts,
// and fresh memory costs a fault and a clear for every page of it.
class SpareBlocks
{
  public:
    // Smaller blocks are not worth a place in the list. A 512 x 512 surface at four bytes a pixel
    // is exactly 1 MiB and is just large enough.
    static constexpr size_t kSmallest = size_t(1) << 20;
    // Limit for the sum of all kept blocks: 256 MiB is room for sixteen pages of 16 MiB.
    static constexpr size_t kMostKept = size_t(256) << 20;

    // A kept block of exactly `size` bytes, or an empty one.
    UninitializedVector<uint8_t> Take(size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto block = blocks_.begin(); block != blocks_.end(); ++block)
            if (block->size() == size)
            {
                // Moved out before erase destroys its slot. The block still holds the pixels of
                // its former surface, so whoever takes it must clear or overwrite it.
                UninitializedVector<uint8_t> taken = std::move(*block);
                blocks_.erase(block);
                kept_ -= size;
                return taken;
            }
        return {};
    }
    void Give(UninitializedVector<uint8_t>& block)
    {
        if (block.size() < kSmallest) return;
        std::lock_guard<std::mutex> lock(mutex_);
        // Over the limit nothing is moved, so the caller's vector keeps its memory and frees it in
        // the normal way.
        if (kept_ + block.size() > kMostKept) return;
        // Counted before the move, since the size of a moved-from block can no longer be relied
        // on.
        kept_ += block.size();
        blocks_.push_back(std::move(block));
    }

  private:
    std::mutex mutex_;
    std::vector<UninitializedVector<uint8_t>> blocks_;
    size_t kept_ = 0;
};

// Never destroyed: surfaces held by statics may be let go after it would be.
SpareBlocks& Spare()
{
    static SpareBlocks* spare = new SpareBlocks;
    return *spare;
}

// Pixels of one surface, in memory. They are made the first time they are
// used, cleared, unless that use overwrites them all: a texture that is
// filled whole through a discarding lock, or by UpdateTexture, is never
// cleared first (a game's texture pages are many megabytes each).
class Pixels
{
  public:
    uint32_t width = 0, height = 0;
    gfx::Format format = gfx::Format::Unknown;

    Pixels() = default;
    Pixels(uint32_t w, uint32_t h, gfx::Format f) : width(w), height(h), format(f) {}
    // Offers the storage for reuse instead of freeing it. Pixels that were never made have size 0,
    // which is under kSmallest, so Give leaves them alone.
    ~Pixels() { Spare().Give(bytes_); }
    uint32_t Pitch() const { return width * BytesPerPixel(format); }
    size_t Size() const { return size_t(Pitch()) * height; }
    // The bytes, to read or to change in part.
    uint8_t* Bytes()
    {
        if (bytes_.empty())
        {
            Make();
            // Needed for recycled blocks as well as fresh ones, because Take returns a block with
            // its old contents.
            std::fill(bytes_.begin(), bytes_.end(), uint8_t{0});
        }
        return bytes_.data();
    }
    // The bytes, every one of which the caller writes before any is read.
    uint8_t* BytesToOverwrite()
    {
        // Bytes that already exist come back unchanged, so a caller that leaves gaps would expose
        // old pixels or unset memory.
        if (bytes_.empty()) Make();
        return bytes_.data();
    }
    // Same size and format: the other's pixels (still unmade ones are clear).
    void CopyFrom(const Pixels& other) { bytes_ = other.bytes_; }

  private:
    // A texture page is 16 MiB written whole as it is made: in large pages
    // that is eight faults, not four thousand.
    uint8_t* Make()
    {
        bytes_ = Spare().Take(Size());
        if (!bytes_.empty()) return bytes_.data();
        bytes_.resize(Size());
        // The advice has to come before the first write, since the system hands out pages as they
        // are touched. A recycled block returns above without it.
        Platform_AdviseLargePages(bytes_.data(), bytes_.size());
        return bytes_.data();
    }

    UninitializedVector<uint8_t> bytes_;
};

// Shared by surfaces and texture levels. `locked` is the caller's own flag: a lock on a flag
// already set is refused, and it is set only after every check has passed, so a failed call leaves
// it clear.
Result LockPixels(Pixels& pixels, bool& locked, LockedRect* out, const Rect* rect, uint32_t flags)
{
    Rect r;
    if (locked || !out || !ClipRect(rect, pixels.width, pixels.height, &r)) return Err::InvalidCall;
    const bool whole =
        r.left == 0 && r.top == 0 && uint32_t(r.right) == pixels.width && uint32_t(r.bottom) == pixels.height;
    // Discard counts only for a lock of the whole surface. When a part is locked the pixels around
    // it must keep their values, so Bytes() is used and clears them if they are new.
    uint8_t* bytes = (flags & Lock::Discard) && whole ? pixels.BytesToOverwrite() : pixels.Bytes();
    out->pitch = int32_t(pixels.Pitch());
    // Points at the first pixel of the rectangle, not of the surface. For left 2 and top 3 in a 10
    // pixel wide A8R8G8B8 surface that is 3 * 40 + 2 * 4 = 128 bytes in.
    out->bits = bytes + size_t(r.top) * pixels.Pitch() + size_t(r.left) * BytesPerPixel(pixels.format);
    locked = true;
    return Err::Ok;
}

// Either owns its pixels in own_ or presents those of a texture level. pixels_ points at whichever
// applies, and descriptions, locks and copies go through it, so the rest of the code need not tell
// the two apart.
class MemSurface : public Surface, public Named
{
  public:
    MemSurface(uint32_t w, uint32_t h, gfx::Format f, uint32_t usage, Pool pool, Resource* container)
        : own_(w, h, f), usage_(usage), pool_(pool), container_(container)
    {
        pixels_ = &own_;
        name = NextName(usage & Usage::DepthStencil ? "depth" : "surface");
    }
    // `shared` stays the texture's property and must outlive this surface; own_ remains empty and
    // costs no pixel memory.
    MemSurface(Pixels* shared, uint32_t usage, Pool pool, Resource* container, std::string levelName)
        : pixels_(shared), usage_(usage), pool_(pool), container_(container)
    {
        name = std::move(levelName);
    }
    SurfaceDesc GetDesc() const override
    {
        return SurfaceDesc{pixels_->format, usage_, pool_, 0, pixels_->width, pixels_->height};
    }
    Result LockRect(LockedRect* out, const Rect* rect, uint32_t flags) override
    {
        return LockPixels(*pixels_, locked_, out, rect, flags);
    }
    Result UnlockRect() override
    {
        if (!locked_) return Err::InvalidCall;
        locked_ = false;
        return Err::Ok;
    }
    Pixels& pixels() { return *pixels_; }

  protected:
    // Makes AddRef and Release count on the owning texture. It is null for a surface that stands
    // alone, which then counts for itself and deletes itself.
    Resource* Container() override { return container_; }

  private:
    Pixels own_;
    Pixels* pixels_;
    uint32_t usage_;
    Pool pool_;
    Resource* container_;
    bool locked_ = false;
};

class MemTexture : public Texture, public Named
{
  public:
    MemTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, gfx::Format f, Pool pool)
    {
        name = NextName("texture");
        for (uint32_t i = 0; i < levels; ++i)
        {
            // Each level halves both sides but never goes below 1, so 8 x 2 is followed by 4 x 1,
            // 2 x 1 and 1 x 1.
            levels_.push_back(std::make_unique<Pixels>(std::max(1u, w >> i), std::max(1u, h >> i), f));
            locked_.push_back(false);
        }
        // The surfaces keep plain pointers to the Pixels objects. Those sit in allocations of
        // their own, so they stay put however the vectors grow.
        for (uint32_t i = 0; i < levels; ++i)
            surfaces_.push_back(std::make_unique<MemSurface>(levels_[i].get(), usage, pool, this,
                                                             Text("%s.level%u", name.c_str(), i)));
    }
    uint32_t GetLevelCount() const override { return uint32_t(levels_.size()); }
    Result GetLevelDesc(uint32_t level, SurfaceDesc* out) const override
    {
        if (level >= levels_.size() || !out) return Err::InvalidCall;
        *out = surfaces_[level]->GetDesc();
        return Err::Ok;
    }
    Result GetSurfaceLevel(uint32_t level, Surface** out) override
    {
        if (level >= levels_.size() || !out) return Err::InvalidCall;
        // Counts on the texture directly, which is the same count that the surface's Release
        // lowers through Container(). The texture therefore lives as long as a level that was
        // handed out is still held.
        AddRef();
        *out = surfaces_[level].get();
        return Err::Ok;
    }
    Result LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) override
    {
        if (level >= levels_.size()) return Err::InvalidCall;
        // A vector<bool> element is not a real bool and cannot bind to the reference LockPixels
        // takes, so the flag goes through a local variable and is stored back.
        bool locked = locked_[level];
        Result r = LockPixels(*levels_[level], locked, out, rect, flags);
        locked_[level] = locked;
        return r;
    }
    Result UnlockRect(uint32_t level) override
    {
        if (level >= levels_.size() || !locked_[level]) return Err::InvalidCall;
        locked_[level] = false;
        return Err::Ok;
    }
    Result WriteRect(uint32_t level, const Rect* rect, const void* data, uint32_t pitch) override
    {
        if (level >= levels_.size() || locked_[level] || !data) return Err::InvalidCall;
        Pixels& pixels = *levels_[level];
        LockedRect locked;
        // A throwaway flag for LockPixels. The level's own flag was tested above and stays clear,
        // so no UnlockRect has to follow the write.
        bool busy = false;
        Rect r;
        if (!ClipRect(rect, pixels.width, pixels.height, &r)) return Err::InvalidCall;
        const size_t rowBytes = size_t(r.right - r.left) * BytesPerPixel(pixels.format);
        // The source pitch must cover a full row: 100 pixels of A8R8G8B8 need at least 400 bytes.
        // Discard fits because the loop below writes every byte of r, and LockPixels keeps what
        // lies outside r when r is only a part.
        if (pitch < rowBytes || LockPixels(pixels, busy, &locked, &r, Lock::Discard) != Err::Ok)
            return Err::InvalidCall;
        // Copied row by row because the pitch of the source and that of the surface may differ.
        for (int32_t y = 0; y < r.bottom - r.top; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * uint32_t(locked.pitch),
                        static_cast<const uint8_t*>(data) + size_t(y) * pitch, rowBytes);
        return Err::Ok;
    }
    // There is nothing to keep track of, because UpdateTexture copies whole levels.
    Result AddDirtyRect(const Rect*) override { return Err::Ok; }
    void PreLoad() override {}
    uint32_t SetPriority(uint32_t priority) override
    {
        uint32_t old = priority_;
        priority_ = priority;
        return old;
    }
    Pixels& Level(uint32_t i) { return *levels_[i]; }

  private:
    // Must stay declared before surfaces_: members are destroyed in reverse order, so the surfaces
    // go while the pixels they point to still exist.
    std::vector<std::unique_ptr<Pixels>> levels_;
    std::vector<std::unique_ptr<MemSurface>> surfaces_;
    std::vector<bool> locked_;
    uint32_t priority_ = 0;
};

class MemVertexBuffer : public VertexBuffer, public Named
{
  public:
    MemVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool)
        : desc_{bytes, usage, fvf, pool}, bytes_(bytes, 0)
    {
        name = NextName("vb");
    }
    VertexBufferDesc GetDesc() const override { return desc_; }
    // Hands out the live storage, so DrawPrimitive sees what was written without Unlock having to
    // copy anything. The flags are ignored, and a second lock before Unlock is allowed.
    Result Lock(uint32_t offset, uint32_t size, void** out, uint32_t) override
    {
        if (!out || offset > bytes_.size()) return Err::InvalidCall;
        // The offset was checked first, so this subtraction cannot wrap. In a buffer of 1000
        // bytes, offset 900 with size 200 fails because only 100 bytes remain; a size of 0 skips
        // the test.
        if (size != 0 && size > bytes_.size() - offset) return Err::InvalidCall;
        *out = bytes_.data() + offset;
        return Err::Ok;
    }
    Result Unlock() override { return Err::Ok; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    VertexBufferDesc desc_;
    std::vector<uint8_t> bytes_;
};

class MemDeclaration : public VertexDeclaration, public Named
{
  public:
    // The list must contain an element on stream 0xFF. It stops the loop and is not stored, so
    // users of Elements must go by the count and not look for an end mark.
    explicit MemDeclaration(const VertexElement* elements)
    {
        for (const VertexElement* e = elements; e->stream != 0xFF; ++e)
            elements_.push_back(*e);
        name = NextName("decl");
    }
    const VertexElement* Elements(uint32_t* count) const override
    {
        if (count) *count = uint32_t(elements_.size());
        return elements_.data();
    }

  private:
    std::vector<VertexElement> elements_;
};

// Gives null for a null surface as well as for one that is not a MemSurface, so callers need a
// single test.
Pixels* PixelsOf(Surface* surface)
{
    auto* mem = dynamic_cast<MemSurface*>(surface);
    return mem ? &mem->pixels() : nullptr;
}

class RecordingDriver : public Driver
{
  public:
    explicit RecordingDriver(const DisplayDefaults& display) : display_(display) {}
    uint32_t GetAdapterCount() override { return 1; }
    Result GetAdapterIdentifier(uint32_t adapter, uint32_t, AdapterIdentifier* out) override
    {
        if (adapter != 0 || !out) return Err::InvalidCall;
        *out = AdapterIdentifier{};
        std::snprintf(out->driver, sizeof out->driver, "recording");
        std::snprintf(out->description, sizeof out->description, "%s",
                      Recording_Switches().adapterDescription.c_str());
        std::snprintf(out->deviceName, sizeof out->deviceName, "display0");
        return Err::Ok;
    }
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out) override
    {
        if (adapter != 0 || !out) return Err::InvalidCall;
        *out = DisplayMode{display_.width, display_.height, display_.refreshRate, gfx::Format::X8R8G8B8};
        return Err::Ok;
    }
    Result GetDeviceCaps(uint32_t adapter, DeviceType, Caps* out) override
    {
        if (adapter != 0 || !out) return Err::InvalidCall;
        // A short-lived device gives the answer, so the driver and the device cannot report
        // different caps. Making it uses up two resource numbers, one for its back buffer and one
        // for its depth surface.
        RecordingDevice probe(PresentParams{});
        return probe.GetDeviceCaps(out);
    }
    Result CheckDeviceMultiSampleType(uint32_t, DeviceType, gfx::Format, bool, uint32_t multiSample,
                                      uint32_t* quality) override
    {
        // The quality is filled in even when the answer is NotAvailable. Only multisample type 0
        // is accepted.
        if (quality) *quality = 1;
        return multiSample == 0 ? Err::Ok : Err::NotAvailable;
    }
    Result CreateDevice(uint32_t adapter, DeviceType, void*, uint32_t behaviour, PresentParams* params,
                        Device** out) override
    {
        if (adapter != 0 || !params || !out) return Err::InvalidCall;
        RecordingSwitches& switches = Recording_Switches();
        bool refused = switches.refuseCreateDevice > 0;
        // Stored before the refusal is carried out, so failed attempts are on record too. With
        // refuseCreateDevice = 2 the first two calls fail, the third succeeds, and all three add
        // an entry.
        switches.creations.push_back({behaviour, *params, refused});
        if (refused)
        {
            --switches.refuseCreateDevice;
            return Err::NotAvailable;
        }
        *out = new RecordingDevice(*params);
        return Err::Ok;
    }
    bool EnableCompositorScheduling() override { return Recording_Switches().compositor; }

  private:
    DisplayDefaults display_;
};

} // namespace

RecordingSwitches& Recording_Switches()
{
    // Made on first use and shared by all drivers and devices of the process, so a change here
    // affects devices that exist already.
    static RecordingSwitches switches;
    return switches;
}

void Recording_ResetSwitches()
{
    // Also empties the list of creations. Logs already kept by devices are not touched.
    Recording_Switches() = RecordingSwitches{};
}

Driver* CreateRecordingDriver(const DisplayDefaults& display)
{
    return new RecordingDriver(display);
}

RecordingDevice::RecordingDevice(const PresentParams& params) : params_(params)
{
    // A zero size leaves the choice to the device, which takes 640 x 480 here and does not look at
    // the window.
    if (params_.backBufferWidth == 0) params_.backBufferWidth = 640;
    if (params_.backBufferHeight == 0) params_.backBufferHeight = 480;
    ResetTargets();
}

RecordingDevice::~RecordingDevice()
{
    ReleaseBindings();
    Hold(backBuffer_, nullptr);
    Hold(autoDepth_, nullptr);
}

// Serves both the constructor and Reset, so params_ must hold its final size, with zeros replaced,
// before the call. The bindings and the device's hold on its old targets are let go before new
// ones are made.
void RecordingDevice::ResetTargets()
{
    ReleaseBindings();
    Hold(backBuffer_, nullptr);
    Hold(autoDepth_, nullptr);
    // The colour format is fixed and not taken from params_. Its four bytes a pixel are what Clear
    // is able to fill.
    auto* back = new MemSurface(params_.backBufferWidth, params_.backBufferHeight, gfx::Format::A8R8G8B8,
                                Usage::RenderTarget, Pool::Default, nullptr);
    // Replaces the numbered name given by the constructor, so the log shows the same text however
    // many resources were made before.
    back->name = "backbuffer";
    // Stays null when the caller wants no automatic depth buffer.
    MemSurface* depth = nullptr;
    if (params_.enableAutoDepthStencil)
    {
        depth = new MemSurface(params_.backBufferWidth, params_.backBufferHeight,
                               params_.autoDepthStencilFormat, Usage::DepthStencil, Pool::Default, nullptr);
        depth->name = "autodepth";
    }
    UseBackBuffers(back, depth, params_.backBufferWidth, params_.backBufferHeight);
}

std::string RecordingDevice::NameOf(const Resource* resource)
{
    if (!resource) return "null";
    auto* named = dynamic_cast<const Named*>(resource);
    // "unknown" stands for a resource without a Named part, that is, one that was not made from
    // the classes in this source.
    return named ? named->name : "unknown";
}

std::vector<std::string> RecordingDevice::CallTexts() const
{
    std::vector<std::string> texts;
    for (const RecordedCall& c : calls_)
        texts.push_back(c.text);
    return texts;
}

// The pointers lead to the entries in calls_ itself, not to copies. Include the bracket when one
// call is meant: "SetTexture" also finds the SetTextureStageState calls, while "SetTexture(" does
// not.
std::vector<const RecordedCall*> RecordingDevice::CallsStartingWith(const std::string& prefix) const
{
    std::vector<const RecordedCall*> found;
    for (const RecordedCall& c : calls_)
        if (c.text.compare(0, prefix.size(), prefix) == 0) found.push_back(&c);
    return found;
}

void RecordingDevice::Log(std::string text)
{
    // With logging off nothing is stored, but the caller has already built the text.
    if (!Recording_Switches().logCalls) return;
    RecordedCall call;
    call.text = std::move(text);
    calls_.push_back(std::move(call));
}

// Vertices and state are copied because the caller may change both right after the draw. An entry
// therefore keeps showing what was current at that moment, whatever is set later. Of the textures,
// only the one on stage 0 is named.
void RecordingDevice::LogDraw(std::string text, const uint8_t* vertices, uint32_t bytes, uint32_t stride)
{
    if (!Recording_Switches().logCalls) return;
    RecordedCall call;
    call.text = std::move(text);
    if (vertices) call.vertices.assign(vertices, vertices + bytes);
    call.stride = stride;
    call.fvf = state_.fvf;
    call.texture = NameOf(textures_[0]);
    call.state = std::make_shared<DeviceState>(state_);
    calls_.push_back(std::move(call));
}

Result RecordingDevice::TestCooperativeLevel()
{
    return Recording_Switches().cooperativeLevel;
}

Result RecordingDevice::BeginScene()
{
    // Logged before the base class gives its result, as in the other calls that are passed on, so
    // a call that is then refused still appears.
    Log("BeginScene()");
    return StateDevice::BeginScene();
}

Result RecordingDevice::EndScene()
{
    Log("EndScene()");
    return StateDevice::EndScene();
}

Result RecordingDevice::Present()
{
    Log("Present()");
    // Counted even while logging is switched off.
    ++presents_;
    return Err::Ok;
}

Result RecordingDevice::GetRasterStatus(uint32_t swapChain, RasterStatus* out)
{
    if (!out) return Err::InvalidCall;
    Log(Text("GetRasterStatus(%u)", swapChain));
    // A reference, so that each call uses up one scan. With scansBeforeBlank = 2 the first two
    // calls report no blank, and the third and later ones report a blank.
    int& scans = Recording_Switches().scansBeforeBlank;
    *out = RasterStatus{scans <= 0, 0};
    if (scans > 0) --scans;
    return Err::Ok;
}

Result RecordingDevice::Reset(PresentParams* params)
{
    if (!params) return Err::InvalidCall;
    Log(Text("Reset(%u, %u, interval %#x)", params->backBufferWidth, params->backBufferHeight,
             params->presentationInterval));
    // A refused reset uses up one refusal and returns before anything has changed, so the old
    // parameters, targets and bindings remain in place.
    if (Recording_Switches().refuseReset > 0)
    {
        --Recording_Switches().refuseReset;
        return Err::NotAvailable;
    }
    // Works on a copy: the size filled in below is not written back to the caller's struct.
    params_ = *params;
    if (params_.backBufferWidth == 0) params_.backBufferWidth = 640;
    if (params_.backBufferHeight == 0) params_.backBufferHeight = 480;
    ResetTargets();
    return Err::Ok;
}

Result RecordingDevice::GetDeviceCaps(Caps* out)
{
    if (!out) return Err::InvalidCall;
    *out = Caps{};
    out->rasterCaps = RasterCaps::FogTable | RasterCaps::FogVertex | RasterCaps::FogRange;
    out->maxTextureWidth = out->maxTextureHeight = 8192;
    out->maxActiveLights = kMaxLights;
    out->vertexShaderVersion = kVertexShaderVersion;
    out->pixelShaderVersion = kPixelShaderVersion;
    out->maxSimultaneousTextures = kMaxStages;
    out->numSimultaneousRTs = 1;
    out->maxPrimitiveCount = 0xFFFFF;
    out->maxVertexIndex = 0xFFFFFF;
    out->maxStreams = 1;
    return Err::Ok;
}

Result RecordingDevice::GetDisplayMode(uint32_t, DisplayMode* out)
{
    // Follows the back buffer with a fixed refresh rate of 60, unlike the driver's
    // GetAdapterDisplayMode, which answers from its DisplayDefaults.
    if (!out) return Err::InvalidCall;
    *out = DisplayMode{params_.backBufferWidth, params_.backBufferHeight, 60, gfx::Format::X8R8G8B8};
    return Err::Ok;
}

Result RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                      gfx::Format format, Pool pool, Texture** out)
{
    if (!out || width == 0 || height == 0) return Err::InvalidCall;
    // Zero asks for the full chain, one level for each halving of the longer side down to 1. For
    // 640 x 480 the sizes run 640, 320, 160, 80, 40, 20, 10, 5, 2, 1, which makes 10 levels.
    if (levels == 0)
        for (uint32_t size = std::max(width, height); size > 0; size >>= 1)
            ++levels;
    auto* texture = new MemTexture(width, height, levels, usage, format, pool);
    Log(Text("CreateTexture(%u, %u, %u, %#x, %u, %u) -> %s", width, height, levels, usage,
             static_cast<uint32_t>(format), static_cast<uint32_t>(pool), texture->name.c_str()));
    *out = texture;
    return Err::Ok;
}

Result RecordingDevice::CreateRenderTarget(uint32_t width, uint32_t height, gfx::Format format, uint32_t,
                                           uint32_t, bool lockable, Surface** out)
{
    if (!out || width == 0 || height == 0) return Err::InvalidCall;
    // The null container makes the surface count its own references. The multisample arguments are
    // not used, and `lockable` is only logged, so LockRect works either way.
    auto* surface = new MemSurface(width, height, format, Usage::RenderTarget, Pool::Default, nullptr);
    Log(Text("CreateRenderTarget(%u, %u, %u, lockable %d) -> %s", width, height,
             static_cast<uint32_t>(format), lockable ? 1 : 0, surface->name.c_str()));
    *out = surface;
    return Err::Ok;
}

Result RecordingDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, gfx::Format format,
                                                  uint32_t, uint32_t, bool, Surface** out)
{
    if (!out || width == 0 || height == 0 || !IsDepthFormat(format)) return Err::InvalidCall;
    auto* surface = new MemSurface(width, height, format, Usage::DepthStencil, Pool::Default, nullptr);
    Log(Text("CreateDepthStencilSurface(%u, %u, %u) -> %s", width, height, static_cast<uint32_t>(format),
             surface->name.c_str()));
    *out = surface;
    return Err::Ok;
}

Result RecordingDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                                           VertexBuffer** out)
{
    if (!out || bytes == 0) return Err::InvalidCall;
    // Each refusal uses up one of the planned failures. It is logged with "refused" where the
    // buffer's name would be, and *out is left as it was.
    if (Recording_Switches().refuseVertexBuffers > 0)
    {
        --Recording_Switches().refuseVertexBuffers;
        Log(Text("CreateVertexBuffer(%u, %#x, %#x, %u) -> refused", bytes, usage, fvf,
                 static_cast<uint32_t>(pool)));
        return Err::OutOfMemory;
    }
    auto* buffer = new MemVertexBuffer(bytes, usage, fvf, pool);
    Log(Text("CreateVertexBuffer(%u, %#x, %#x, %u) -> %s", bytes, usage, fvf, static_cast<uint32_t>(pool),
             buffer->name.c_str()));
    *out = buffer;
    return Err::Ok;
}

Result RecordingDevice::CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out)
{
    if (!out || !elements) return Err::InvalidCall;
    auto* declaration = new MemDeclaration(elements);
    uint32_t count = 0;
    // Called for the number of stored elements, which leaves out the end mark.
    declaration->Elements(&count);
    Log(Text("CreateVertexDeclaration(%u elements) -> %s", count, declaration->name.c_str()));
    *out = declaration;
    return Err::Ok;
}

Result RecordingDevice::UpdateTexture(Texture* source, Texture* destination)
{
    Log("UpdateTexture(" + NameOf(source) + ", " + NameOf(destination) + ")");
    auto* src = dynamic_cast<MemTexture*>(source);
    auto* dst = dynamic_cast<MemTexture*>(destination);
    // A null argument ends here too, since a dynamic_cast of null gives null; the call has been
    // logged by then.
    if (!src || !dst) return Err::InvalidCall;
    // Levels are paired from the largest down, as far as both textures have them. A pair with
    // different byte sizes is passed over, and the call still returns Ok.
    uint32_t levels = std::min(src->GetLevelCount(), dst->GetLevelCount());
    for (uint32_t i = 0; i < levels; ++i)
        if (src->Level(i).Size() == dst->Level(i).Size()) dst->Level(i).CopyFrom(src->Level(i));
    return Err::Ok;
}

Result RecordingDevice::SetRenderTarget(uint32_t index, Surface* surface)
{
    Log(Text("SetRenderTarget(%u, %s)", index, NameOf(surface).c_str()));
    return StateDevice::SetRenderTarget(index, surface);
}

Result RecordingDevice::SetDepthStencilSurface(Surface* surface)
{
    Log("SetDepthStencilSurface(" + NameOf(surface) + ")");
    return StateDevice::SetDepthStencilSurface(surface);
}

Result RecordingDevice::StretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                                    const Rect* destRect, uint32_t filter)
{
    Log(Text("StretchRect(%s, %s, %u)", NameOf(source).c_str(), NameOf(destination).c_str(), filter));
    Pixels* src = PixelsOf(source);
    Pixels* dst = PixelsOf(destination);
    Rect s, d;
    if (!src || !dst || src->format != dst->format || !ClipRect(sourceRect, src->width, src->height, &s) ||
        !ClipRect(destRect, dst->width, dst->height, &d))
        return Err::InvalidCall;
    // Nearest sampling: enough for the copies the runner makes and exact at equal sizes.
    uint32_t bpp = BytesPerPixel(src->format);
    // ClipRect has refused empty rectangles, so dw and dh are at least 1 and the divisions below
    // never meet a zero.
    int32_t sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
    // A copy within one surface reads from a snapshot, so no pixel is read
    // after it has been written.
    std::vector<uint8_t> snapshot;
    const uint8_t* from = src->Bytes();
    if (src == dst)
    {
        snapshot.assign(from, from + src->Size());
        from = snapshot.data();
    }
    for (int32_t y = 0; y < dh; ++y)
    {
        uint8_t* row = dst->Bytes() + size_t(d.top + y) * dst->Pitch() + size_t(d.left) * bpp;
        // Integer division picks the source row: 2 rows stretched to 4 are read as 0, 0, 1, 1, and
        // 4 rows shrunk to 2 are read as 0 and 2. Columns work the same way below.
        const uint8_t* sourceRow = from + size_t(s.top + y * sh / dh) * src->Pitch() + size_t(s.left) * bpp;
        // Equal widths map each column to itself, so the row can go over in one piece.
        if (sw == dw)
        {
            std::memcpy(row, sourceRow, size_t(dw) * bpp);
            continue;
        }
        for (int32_t x = 0; x < dw; ++x)
            std::memcpy(row + size_t(x) * bpp, sourceRow + size_t(x * sw / dw) * bpp, bpp);
    }
    return Err::Ok;
}

Result RecordingDevice::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t argb, float z,
                              uint32_t stencil)
{
    Log(Text("Clear(%u, %#x, %08X, %g, %u)", rectCount, flags, argb, double(z), stencil));
    Pixels* target = PixelsOf(target_);
    // Only colour is filled, and only on a target with four bytes a pixel. Depth and stencil
    // values appear in the log but leave the depth surface as it was, and the call still returns
    // Ok.
    if (!(flags & ClearFlag::Target) || !target || BytesPerPixel(target->format) != 4) return Err::Ok;
    // Without a list rectCount is ignored and one area is cleared. A list with a count of 0 clears
    // nothing.
    uint32_t count = rects ? rectCount : 1;
    for (uint32_t i = 0; i < count; ++i)
    {
        Rect r = ClearArea(state_.viewport, rects, i);
        // Cut to the right and bottom edges of the target, or the row copies below would run past
        // its pixels. An area left with no width or height is skipped.
        r.right = std::min(r.right, int32_t(target->width));
        r.bottom = std::min(r.bottom, int32_t(target->height));
        if (r.left >= r.right || r.top >= r.bottom) continue;
        // One row is filled pixel by pixel; the others are copies of it. A
        // clear of the whole target need not clear fresh pixels first.
        size_t rowBytes = size_t(r.right - r.left) * 4;
        const bool whole = r.left == 0 && r.top == 0 && uint32_t(r.right) == target->width &&
                           uint32_t(r.bottom) == target->height;
        uint8_t* bytes = whole ? target->BytesToOverwrite() : target->Bytes();
        uint8_t* first = bytes + size_t(r.top) * target->Pitch() + size_t(r.left) * 4;
        // The value is stored as it lies in memory: on a little-endian machine 0xFF102030 becomes
        // the bytes 30 20 10 FF, blue first, which is how A8R8G8B8 pixels are laid out there.
        for (size_t x = 0; x < rowBytes; x += 4)
            std::memcpy(first + x, &argb, 4);
        for (int32_t y = r.top + 1; y < r.bottom; ++y)
            std::memcpy(bytes + size_t(y) * target->Pitch() + size_t(r.left) * 4, first, rowBytes);
    }
    return Err::Ok;
}

Result RecordingDevice::SetRenderState(RenderState state, uint32_t value)
{
    Log(Text("SetRenderState(%s, %u)", RenderStateName(state), value));
    return StateDevice::SetRenderState(state, value);
}

Result RecordingDevice::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    Log(Text("SetSamplerState(%u, %s, %u)", sampler, SamplerStateName(state), value));
    return StateDevice::SetSamplerState(sampler, state, value);
}

Result RecordingDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    Log(Text("SetTextureStageState(%u, %s, %u)", stage, StageStateName(state), value));
    return StateDevice::SetTextureStageState(stage, state, value);
}

Result RecordingDevice::SetTexture(uint32_t stage, Texture* texture)
{
    Log(Text("SetTexture(%u, %s)", stage, NameOf(texture).c_str()));
    // The binding is kept here and not passed to StateDevice. The bound is the 16 samplers and not
    // the 8 blending stages, and a refused stage has already been logged.
    if (stage >= kMaxSamplers) return Err::InvalidCall;
    Hold(textures_[stage], texture);
    return Err::Ok;
}

Result RecordingDevice::SetTransform(TransformKind kind, const float m[16])
{
    // Every kind other than View and Projection is printed as "World".
    const char* name = kind == TransformKind::View         ? "View"
                       : kind == TransformKind::Projection ? "Projection"
                                                           : "World";
    // A null matrix has no numbers to print, so the call leaves no entry, but the base class still
    // gets it and decides the result.
    if (m)
        Log(Text("SetTransform(%s, [%g %g %g %g | %g %g %g %g | %g %g %g %g | %g %g %g %g])", name, m[0],
                 m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14],
                 m[15]));
    return StateDevice::SetTransform(kind, m);
}

Result RecordingDevice::SetViewport(const Viewport& v)
{
    Log(Text("SetViewport(%u, %u, %u, %u, %g, %g)", v.x, v.y, v.width, v.height, double(v.minZ),
             double(v.maxZ)));
    return StateDevice::SetViewport(v);
}

Result RecordingDevice::SetMaterial(const Material& m)
{
    // The specular colour is not part of this text, so two materials that differ only there look
    // alike in the log.
    Log(Text("SetMaterial(diffuse %g %g %g %g, ambient %g %g %g %g, emissive %g %g %g %g, power %g)",
             m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a, m.ambient.r, m.ambient.g, m.ambient.b,
             m.ambient.a, m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a, m.power));
    return StateDevice::SetMaterial(m);
}

Result RecordingDevice::SetLight(uint32_t index, const Light& l)
{
    // The text leaves out the specular and ambient colours, the falloff and the two cone angles.
    Log(Text("SetLight(%u, type %u, diffuse %g %g %g %g, position %g %g %g, direction %g %g %g, range %g, "
             "attenuation %g %g %g)",
             index, l.type, l.diffuse.r, l.diffuse.g, l.diffuse.b, l.diffuse.a, l.position.x, l.position.y,
             l.position.z, l.direction.x, l.direction.y, l.direction.z, l.range, l.attenuation0,
             l.attenuation1, l.attenuation2));
    return StateDevice::SetLight(index, l);
}

Result RecordingDevice::LightEnable(uint32_t index, bool enable)
{
    Log(Text("LightEnable(%u, %d)", index, enable ? 1 : 0));
    return StateDevice::LightEnable(index, enable);
}

namespace
{

class RecordedShader : public Shader, public Named
{
  public:
    RecordedShader(const ShaderCode& code, const char* kind) : Shader(code) { name = NextName(kind); }
};

// `count` is in registers of four floats, so 2 prints 8 values. Null data gives empty text, and
// the judgement on it is left to StateDevice.
std::string RegisterText(const float* data, uint32_t count)
{
    std::string text;
    for (uint32_t i = 0; data && i < count * 4; ++i)
        text += Text(i == 0 ? "%g" : ", %g", double(data[i]));
    return text;
}

// Here the count is in single values, because the two users differ: integer registers hold four
// values each, so their setters pass count * 4, while boolean registers hold one and pass count.
std::string RegisterText(const int32_t* data, uint32_t values)
{
    std::string text;
    for (uint32_t i = 0; data && i < values; ++i)
        text += Text(i == 0 ? "%d" : ", %d", data[i]);
    return text;
}

} // namespace

Result RecordingDevice::CreateVertexShader(const ShaderCode& code, Shader** out)
{
    // Code for the other shader stage is refused, as is a null `out`.
    Result result = code.stage == ShaderStage::Vertex && out ? Err::Ok : Err::InvalidCall;
    if (result == Err::Ok) *out = new RecordedShader(code, "vs");
    // Logged after the shader exists because the text carries its new name. *out is read only on
    // success, since `out` may be null when the call failed.
    Log(Text("CreateVertexShader(%u constants) = %s", uint32_t(code.constants.size()),
             result == Err::Ok ? NameOf(*out).c_str() : "failed"));
    return result;
}

Result RecordingDevice::CreatePixelShader(const ShaderCode& code, Shader** out)
{
    Result result = code.stage == ShaderStage::Pixel && out ? Err::Ok : Err::InvalidCall;
    if (result == Err::Ok) *out = new RecordedShader(code, "ps");
    Log(Text("CreatePixelShader(%u constants) = %s", uint32_t(code.constants.size()),
             result == Err::Ok ? NameOf(*out).c_str() : "failed"));
    return result;
}

// The constant setters log their register values: "SetPixelShaderConstantF(3, 1, [1, 0, 0, 0])".
Result RecordingDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    // Only the short head goes through Text. The values are joined to it as strings, so a long run
    // of registers is not cut at the buffer's length.
    Log(Text("SetVertexShaderConstantF(%u, %u, [", start, count) + RegisterText(data, count) + "])");
    return StateDevice::SetVertexShaderConstantF(start, data, count);
}

Result RecordingDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count)
{
    Log(Text("SetVertexShaderConstantI(%u, %u, [", start, count) + RegisterText(data, count * 4) + "])");
    return StateDevice::SetVertexShaderConstantI(start, data, count);
}

Result RecordingDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count)
{
    Log(Text("SetVertexShaderConstantB(%u, %u, [", start, count) + RegisterText(data, count) + "])");
    return StateDevice::SetVertexShaderConstantB(start, data, count);
}

Result RecordingDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    Log(Text("SetPixelShaderConstantF(%u, %u, [", start, count) + RegisterText(data, count) + "])");
    return StateDevice::SetPixelShaderConstantF(start, data, count);
}

Result RecordingDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count)
{
    Log(Text("SetPixelShaderConstantI(%u, %u, [", start, count) + RegisterText(data, count * 4) + "])");
    return StateDevice::SetPixelShaderConstantI(start, data, count);
}

Result RecordingDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count)
{
    Log(Text("SetPixelShaderConstantB(%u, %u, [", start, count) + RegisterText(data, count) + "])");
    return StateDevice::SetPixelShaderConstantB(start, data, count);
}

Result RecordingDevice::SetVertexShader(Shader* shader)
{
    Log("SetVertexShader(" + NameOf(shader) + ")");
    return StateDevice::SetVertexShader(shader);
}

Result RecordingDevice::SetPixelShader(Shader* shader)
{
    Log("SetPixelShader(" + NameOf(shader) + ")");
    return StateDevice::SetPixelShader(shader);
}

Result RecordingDevice::SetFVF(uint32_t fvf)
{
    Log(Text("SetFVF(%#x)", fvf));
    return StateDevice::SetFVF(fvf);
}

Result RecordingDevice::SetVertexDeclaration(VertexDeclaration* declaration)
{
    Log("SetVertexDeclaration(" + NameOf(declaration) + ")");
    return StateDevice::SetVertexDeclaration(declaration);
}

Result RecordingDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                        uint32_t stride)
{
    Log(Text("SetStreamSource(%u, %s, %u, %u)", stream, NameOf(buffer).c_str(), offset, stride));
    return StateDevice::SetStreamSource(stream, buffer, offset, stride);
}

Result RecordingDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t count)
{
    std::string text = Text("DrawPrimitive(%s, %u, %u)", PrimitiveTypeName(type), startVertex, count);
    auto* buffer = dynamic_cast<MemVertexBuffer*>(stream_);
    // No buffer, or one that is not a MemVertexBuffer, leaves nothing to copy. Refused draws are
    // logged as bare text, without vertices or state.
    if (!buffer || count == 0)
    {
        Log(text);
        return Err::InvalidCall;
    }
    // Widened to size_t before multiplying, so large vertex numbers do not wrap at 32 bits on a
    // 64-bit build.
    size_t begin = size_t(streamOffset_) + size_t(startVertex) * streamStride_;
    size_t bytes = size_t(VertexCountOf(type, count)) * streamStride_;
    const auto& data = buffer->Bytes();
    // `begin` is tested first so that the subtraction cannot wrap. With offset 0, stride 24,
    // startVertex 4 and 2 triangles of a list, begin is 96 and bytes is 6 * 24 = 144, so the
    // buffer must hold at least 240 bytes.
    if (begin > data.size() || bytes > data.size() - begin)
    {
        Log(text);
        return Err::InvalidCall;
    }
    LogDraw(text, data.data() + begin, uint32_t(bytes), streamStride_);
    return Err::Ok;
}

Result RecordingDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t count, const void* vertices,
                                        uint32_t stride)
{
    std::string text = Text("DrawPrimitiveUP(%s, %u, %u)", PrimitiveTypeName(type), count, stride);
    if (!vertices || count == 0)
    {
        Log(text);
        return Err::InvalidCall;
    }
    // The array must hold the whole draw, because LogDraw copies it and has no size to check
    // against: 3 triangles of a strip with stride 20 read 5 vertices, or 100 bytes.
    LogDraw(text, static_cast<const uint8_t*>(vertices), VertexCountOf(type, count) * stride, stride);
    // Like the real device, a draw from user memory leaves no stream source set.
    Hold(stream_, nullptr);
    return Err::Ok;
}

} // namespace gfx
