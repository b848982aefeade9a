// Sprites made and changed while the game runs: loaded from image files and
// URLs, grabbed from the screen or a surface, copied, merged, given another
// sprite's alpha, and saved as PNG files. A run-time sprite holds one frame
// bitmap per frame, a texture per bitmap and page entries of its own.

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>

#include "assets/ImageSource.h"
#include "assets/SkeletonSprite.h"
#include "assets/Sprite.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "data/AsyncEvents.h"
#include "graphics/Bitmap.h"
#include "graphics/PngWriter.h"
#include "net/HttpRequests.h"

namespace
{

// A file's bytes, freed with the reader's allocator.
struct FileBytes
{
    uint32_t size = 0;
    uint8_t* bytes = nullptr;
    explicit FileBytes(const char* name) : bytes(Image_ReadFile(name, &size)) {}
    ~FileBytes() { MemoryManager::Free(bytes); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
};

bool HasExtension(const char* name, const char* extension)
{
    const size_t length = std::strlen(name), extensionLength = std::strlen(extension);
    return length >= extensionLength && strcasecmp(name + length - extensionLength, extension) == 0;
}

// A skeleton by its JSON file's name, with the atlas beside it; a refused
// pair leaves the sprite as it was.
bool LoadSkeletonFile(CSprite& sprite, const char* fileName)
{
    auto loaded = std::make_unique<CSkeletonSprite>(fileName);
    if (!loaded->IsValid()) return false;
    sprite.skeletonSprite = std::move(loaded);
    return true;
}

// The whole image of a decoded strip: with keep alpha its pixels as they
// are, else with the background removed and edges smoothed as asked.
std::unique_ptr<CBitmap32> StripOf(IBitmap* image, bool transparent, bool smooth, bool keepAlpha)
{
    return keepAlpha ? std::make_unique<CBitmap32>(image, false, false, true)
                     : std::make_unique<CBitmap32>(image, transparent, smooth);
}

// A frame of a grabbed image: keep alpha decides only whether the image's own
// alpha stays; the background colour is keyed out and edges smoothed as asked
// either way.
std::unique_ptr<CBitmap32> GrabbedFrame(IBitmap* image, bool transparent, bool smooth, bool keepAlpha)
{
    return std::make_unique<CBitmap32>(image, transparent, smooth, keepAlpha);
}

// The full frame of a game-data entry read back from its page; a frame
// without an entry, or of no size, is blank at the sprite's size.
std::vector<uint32_t> EntryImage(const TexturePageEntry* entry, int32_t& width, int32_t& height, bool& ok)
{
    std::vector<uint32_t> image;
    if (entry == nullptr || entry->fullWidth <= 0 || entry->fullHeight <= 0)
    {
        image.assign(size_t(width) * size_t(height), 0);
        return image;
    }
    width = entry->fullWidth, height = entry->fullHeight;
    ok = Image_ReadPageEntry(*entry, &image);
    return image;
}

void StartUrlLoad(const char* url, int32_t index, const SpriteLoadOptions& options)
{
    const uint32_t flags = uint32_t(options.precise) | uint32_t(options.removeBackground) << 1 |
                           uint32_t(options.smooth) << 2 | uint32_t(options.preload) << 3;
    auto* load = new SpriteUrlLoad{index, options.frames, options.xOrigin, options.yOrigin, flags};
    if (!Http_Get(url, Sprite_HttpLoaded, Sprite_HttpCleanup, load)) delete load;
}

// The file load of sprite_add and sprite_replace: the image's alpha stays
// unless its background is removed.
SpriteLoadOptions FileOptions(SpriteLoadOptions options)
{
    options.keepAlpha = !options.removeBackground;
    return options;
}

// The alpha forms always remove the background colour's pixels and keep alpha.
SpriteLoadOptions AlphaOptions(SpriteLoadOptions options)
{
    options.removeBackground = true;
    options.smooth = false;
    options.keepAlpha = true;
    return options;
}

// A new slot loaded from the file, or -1 with the slot given up.
int32_t AddLoaded(const char* fileName, const SpriteLoadOptions& options, bool vectorFiles)
{
    const int32_t index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    const bool loaded = vectorFiles && HasExtension(fileName, ".zxs")
                            ? sprite->LoadVectorFile(fileName, options.xOrigin, options.yOrigin)
                            : sprite->LoadFromFile(fileName, options);
    if (!loaded)
    {
        Sprite_RemoveLast();
        return -1;
    }
    Sprite_StoreIdentity(index);
    return index;
}

void WritePng(const CBitmap32& bitmap, const char* fileName)
{
    TBitmap* image = bitmap.ToTBitmap();
    if (image == nullptr) return;
    write_png_file(fileName, image->Lock(0, nullptr, nullptr), image->GetWidth(), image->GetHeight());
    image->Destroy();
}

} // namespace

bool CSprite::LoadFromFile(const char* fileName, const SpriteLoadOptions& options)
{
    if (HasExtension(fileName, ".json") && LoadSkeletonFile(*this, fileName))
    {
        frameCount = kSkeletonFrameCount;
        kind = SPRITE_KIND_SKELETON;
        return true;
    }
    const FileBytes file(fileName);
    return file.bytes != nullptr && LoadFromData(file.bytes, file.size, options);
}

bool CSprite::LoadFromData(const uint8_t* data, size_t size, const SpriteLoadOptions& options)
{
    DecodedImage decoded;
    return Image_DecodeRunTime(data, size, &decoded) &&
           LoadFromPixels(decoded.pixels.data(), int32_t(decoded.width), int32_t(decoded.height), options);
}

bool CSprite::LoadFromPixels(const uint32_t* pixels, int32_t imageWidth, int32_t imageHeight,
                             const SpriteLoadOptions& options)
{
    // Frames lie side by side; columns past the last whole frame are dropped.
    const int32_t frames = std::max(options.frames, 1);
    const int32_t frameWidth = imageWidth / frames;
    if (frameWidth < 1 || imageHeight < 1)
    {
        g_RunnerLog->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    Clear();
    transparent = options.removeBackground;
    smooth = options.smooth;
    IBitmap* image = Image_ToBitmap(pixels, imageWidth, imageHeight);
    const std::unique_ptr<CBitmap32> whole = StripOf(image, transparent, smooth, options.keepAlpha);
    image->Destroy();
    for (int32_t i = 0; i < frames; ++i)
        frameBitmaps.push_back(
            std::make_unique<CBitmap32>(*whole, i * frameWidth, 0, frameWidth, imageHeight));
    frameCount = frames;
    width = frameWidth, height = imageHeight;
    xOrigin = options.xOrigin, yOrigin = options.yOrigin;
    bboxMode = 0;
    preload = true;
    precise = options.precise;
    CreateTextures();
    BuildTexturePageEntries();
    ComputeBoundingBox();
    CreateMasks();
    return true;
}

bool CSprite::LoadVectorFile(const char* fileName, int32_t x, int32_t y)
{
    // The file's bytes go when the call ends; the sprite keeps a copy.
    const FileBytes file(fileName);
    return file.bytes != nullptr && LoadVectorCopy(file.bytes, file.size, x, y);
}

void CSprite::Assign(const CSprite& source)
{
    if (source.kind != SPRITE_KIND_BITMAP || &source == this) return;
    Clear();
    width = source.width, height = source.height;
    bboxLeft = source.bboxLeft, bboxTop = source.bboxTop;
    bboxRight = source.bboxRight, bboxBottom = source.bboxBottom;
    transparent = source.transparent, smooth = source.smooth, preload = source.preload;
    bboxMode = source.bboxMode, precise = source.precise;
    xOrigin = source.xOrigin, yOrigin = source.yOrigin;
    frameCount = source.frameCount, radius = source.radius;
    const bool shared = source.HasGamePageEntries();
    // The game data's entries are shared, never owned by the copy.
    if (shared) pageEntries = source.pageEntries;
    for (const auto& bitmap : source.frameBitmaps)
        frameBitmaps.push_back(std::make_unique<CBitmap32>(*bitmap));
    CreateTextures();
    if (!shared) BuildTexturePageEntries();
    CreateMasks();
}

bool CSprite::MakeBitmaps()
{
    if (kind != SPRITE_KIND_BITMAP) return false;
    frameBitmaps.clear();
    for (int32_t i = 0; i < frameCount; ++i)
    {
        const TexturePageEntry* entry = size_t(i) < pageEntries.size() ? pageEntries[size_t(i)] : nullptr;
        int32_t frameWidth = width, frameHeight = height;
        bool read = true;
        const std::vector<uint32_t> pixels = EntryImage(entry, frameWidth, frameHeight, read);
        if (!read) return false;
        IBitmap* image = Image_ToBitmap(pixels.data(), frameWidth, frameHeight);
        frameBitmaps.push_back(std::make_unique<CBitmap32>(image, false, false, true));
        image->Destroy();
    }
    return true;
}

void CSprite::CreateFromImage(IBitmap* image, bool preciseFlag, bool transparentFlag, bool smoothFlag,
                              bool preloadFlag, int32_t x, int32_t y, bool keepAlpha)
{
    Clear();
    // A grab that read no pixels leaves the sprite empty.
    if (image->GetWidth() < 1 || image->GetHeight() < 1) return;
    frameCount = 1;
    width = image->GetWidth(), height = image->GetHeight();
    transparent = transparentFlag, smooth = smoothFlag, preload = preloadFlag;
    bboxMode = 0;
    precise = preciseFlag;
    xOrigin = x, yOrigin = y;
    frameBitmaps.push_back(GrabbedFrame(image, transparent, smooth, keepAlpha));
    CreateTextures();
    BuildTexturePageEntries();
    ComputeBoundingBox();
    CreateMasks();
}

void CSprite::AddFrameFromImage(IBitmap* image, bool transparentFlag, bool smoothFlag, bool keepAlpha)
{
    if (image->GetWidth() < 1 || image->GetHeight() < 1) return;
    // Frames on the game data's pages become bitmaps of the sprite's own first.
    if (HasGamePageEntries())
    {
        if (!MakeBitmaps())
        {
            frameBitmaps.clear();
            return;
        }
        pageEntries.clear();
    }
    if (frameCount == 0) width = image->GetWidth(), height = image->GetHeight();
    frameBitmaps.push_back(GrabbedFrame(image, transparentFlag, smoothFlag, keepAlpha));
    frameBitmaps.back()->Resize(width, height);
    FreeOwnedEntries();
    pageEntries.clear();
    ownsPageEntries = false;
    frameCount = int32_t(frameBitmaps.size());
    CreateTextures();
    BuildTexturePageEntries();
    ComputeBoundingBox();
    CreateMasks();
}

void CSprite::Merge(const CSprite& source)
{
    if (frameCount == 0) width = source.width, height = source.height;
    if (frameCount > 0 && frameBitmaps.empty())
    {
        Error_Report("sprite_merge() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (source.frameCount > 0 && source.frameBitmaps.empty())
    {
        Error_Report("sprite_merge() requires the source sprite to have been duplicated", false);
        return;
    }
    // Copied before any is appended: a sprite may be merged into itself.
    std::vector<std::unique_ptr<CBitmap32>> added;
    for (const auto& bitmap : source.frameBitmaps)
    {
        added.push_back(std::make_unique<CBitmap32>(*bitmap));
        added.back()->Resize(width, height);
    }
    for (auto& bitmap : added)
        frameBitmaps.push_back(std::move(bitmap));
    frameCount = int32_t(frameBitmaps.size());
    CreateTextures();
    BuildTexturePageEntries();
    ComputeBoundingBox();
    CreateMasks();
}

void CSprite::SetAlphaFromSprite(const CSprite& source)
{
    if (source.frameCount <= 0) return;
    if (HasGamePageEntries())
    {
        Error_Report("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated",
                     false);
        return;
    }
    if (source.HasGamePageEntries())
    {
        Error_Report("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated",
                     false);
        return;
    }
    if (source.frameBitmaps.empty()) return;
    for (size_t i = 0; i < frameBitmaps.size(); ++i)
        frameBitmaps[i]->SetAlphaFromBitmap(source.frameBitmaps[i % source.frameBitmaps.size()].get());
    CreateTextures();
    BuildTexturePageEntries();
}

int32_t Sprite_Add(const char* fileName, const SpriteLoadOptions& options)
{
    if (fileName == nullptr) return -1;
    if (Image_IsUrl(fileName))
    {
        const int32_t index = Sprite_AddEmpty();
        StartUrlLoad(fileName, index, options);
        return index;
    }
    if (!Image_FileFound(fileName)) return -1;
    return AddLoaded(fileName, FileOptions(options), true);
}

bool Sprite_Replace(int32_t index, const char* fileName, const SpriteLoadOptions& options)
{
    if (index < 0 || index >= Sprite_Count() || fileName == nullptr) return false;
    if (Image_IsUrl(fileName))
    {
        Sprite_Fill(index);
        StartUrlLoad(fileName, index, options);
        return false; // the image comes later
    }
    if (!Image_FileFound(fileName)) return false;
    const bool loaded = Sprite_Fill(index)->LoadFromFile(fileName, FileOptions(options));
    Sprite_StoreIdentity(index);
    return loaded;
}

int32_t Sprite_AddAlpha(const char* fileName, const SpriteLoadOptions& options)
{
    if (fileName == nullptr || !Image_FileFound(fileName)) return -1;
    return AddLoaded(fileName, AlphaOptions(options), false);
}

bool Sprite_ReplaceAlpha(int32_t index, const char* fileName, const SpriteLoadOptions& options)
{
    if (index < 0 || index >= Sprite_Count() || fileName == nullptr || !Image_FileFound(fileName))
        return false;
    const bool loaded = Sprite_Fill(index)->LoadFromFile(fileName, AlphaOptions(options));
    Sprite_StoreIdentity(index);
    return loaded;
}

int32_t Sprite_HttpLoaded(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad)
{
    const auto* load = static_cast<const SpriteUrlLoad*>(userData);
    *asyncLoad = Image_UrlResultMap(record, load->index);
    CSprite* sprite = Sprite_Data(load->index);
    if (!Image_UrlSucceeded(record) || sprite == nullptr) return kAsyncImageLoaded;
    SpriteLoadOptions options{.frames = load->frames,
                              .precise = (load->flags & 1) != 0,
                              .removeBackground = (load->flags & 2) != 0,
                              .smooth = (load->flags & 4) != 0,
                              .preload = (load->flags & 8) != 0,
                              .xOrigin = load->xOrigin,
                              .yOrigin = load->yOrigin};
    if (sprite->LoadFromData(record->data, size_t(record->bytesRead), FileOptions(options)))
        Sprite_StoreIdentity(load->index);
    else
        g_RunnerLog->Output("Failed to decode data in Sprite_Add %s\n", record->UrlText());
    return kAsyncImageLoaded;
}

void Sprite_HttpCleanup(HTTP_REQ_CONTEXT* record)
{
    delete static_cast<SpriteUrlLoad*>(record->userData);
    record->userData = nullptr;
}

int32_t Sprite_Duplicate(int32_t index)
{
    const CSprite* source = Sprite_Data(index);
    if (source == nullptr) return -1;
    const int32_t copyIndex = Sprite_AddEmpty();
    CSprite* copy = Sprite_Data(copyIndex);
    copy->Assign(*source);
    // A copy of game-data frames gets its own bitmaps when the pages can be
    // read back; else it keeps drawing from the shared entries, with none of
    // the frames read so far, so that it stays a whole game-data copy.
    if (copy->frameBitmaps.empty())
    {
        if (copy->MakeBitmaps())
        {
            copy->pageEntries.clear();
            copy->CreateTextures();
            copy->BuildTexturePageEntries();
            copy->CreateMasks();
        }
        else
            copy->frameBitmaps.clear();
    }
    Sprite_StoreIdentity(copyIndex);
    return copyIndex;
}

bool Sprite_Assign(int32_t destination, int32_t source)
{
    const CSprite* from = Sprite_Data(source);
    if (from == nullptr || destination < 0 || destination >= Sprite_Count()) return false;
    Sprite_Fill(destination)->Assign(*from);
    Sprite_StoreIdentity(destination);
    return true;
}

void Sprite_Save(int32_t index, int32_t frame, const char* fileName)
{
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    if (sprite->kind != SPRITE_KIND_BITMAP)
    {
        Error_Report("sprite_save: not supported for vector sprites", false);
        return;
    }
    if (frame < 0 || frame >= sprite->frameCount || size_t(frame) >= sprite->frameBitmaps.size())
    {
        g_RunnerLog->Output("sprite_save() failed - no bitmap data available\n");
        return;
    }
    if (fileName != nullptr) WritePng(*sprite->frameBitmaps[size_t(frame)], fileName);
}

void Sprite_SaveStrip(int32_t index, const char* fileName)
{
    const CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr || fileName == nullptr || sprite->frameCount < 1) return;
    if (sprite->kind != SPRITE_KIND_BITMAP)
    {
        Error_Report("sprite_save_strip: not supported for vector sprites", false);
        return;
    }
    // A bitmap's byte count is held in 32 bits.
    if (int64_t(sprite->width) * sprite->frameCount * sprite->height * 4 > INT32_MAX)
    {
        g_RunnerLog->Output("sprite_save_strip() failed - strip too large\n");
        return;
    }
    CBitmap32 strip(sprite->width * sprite->frameCount, sprite->height, 0);
    uint32_t* out = strip.GetData()->pixels;
    for (int32_t f = 0; f < sprite->frameCount; ++f)
    {
        const CBitmap32* bitmap =
            size_t(f) < sprite->frameBitmaps.size() ? sprite->frameBitmaps[size_t(f)].get() : nullptr;
        if (bitmap == nullptr || !bitmap->IsValid())
        {
            g_RunnerLog->Output("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        // Only what lies inside the frame's cell of the strip is copied.
        const int32_t rows = std::min(bitmap->GetHeight(), sprite->height);
        const int32_t columns = std::min(bitmap->GetWidth(), sprite->width);
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(out + size_t(y) * size_t(strip.GetWidth()) + size_t(f) * size_t(sprite->width),
                        bitmap->GetData()->pixels + size_t(y) * size_t(bitmap->GetWidth()),
                        size_t(columns) * 4);
    }
    WritePng(strip, fileName);
}
