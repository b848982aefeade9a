// Backgrounds made and changed while the game runs: from files, URLs, colours,
// gradients and grabbed images, copies of other backgrounds, and saved back
// as PNG files. A run-time background owns its bitmap and a texture made
// from it.

#include <algorithm>
#include <cstring>
#include <string>

#include "assets/Background.h"
#include "assets/ImageSource.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "data/AsyncEvents.h"
#include "graphics/Bitmap.h"
#include "graphics/PngWriter.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureRecord.h"
#include "net/HttpRequests.h"

namespace
{

// Starts the load of a URL into a slot; the image arrives with the
// asynchronous results.
void StartUrlLoad(const char* url, int32_t index, bool transparent, bool smooth, bool preload)
{
    // Transparent and preload without smooth give 1 | 0 | 4 = 5. The slot is remembered by index,
    // not by pointer, because the background may be deleted before the data arrive.
    auto* load =
        new BackgroundUrlLoad{index, uint32_t(transparent) | uint32_t(smooth) << 1 | uint32_t(preload) << 2};
    // Once the request has started, Background_HttpCleanup frees the load; when it cannot start,
    // it must be freed here.
    if (!Http_Get(url, Background_HttpLoaded, Background_HttpCleanup, load)) delete load;
}

} // namespace

// The result map is made before anything is tested, so scripts get their event for a failed
// request or a deleted background too.
int32_t Background_HttpLoaded(HTTP_REQ_CONTEXT* record, void* userData, int32_t* asyncLoad)
{
    const auto* load = static_cast<const BackgroundUrlLoad*>(userData);
    *asyncLoad = Image_UrlResultMap(record, load->index);
    CBackground* background = Background_Data(load->index);
    if (!Image_UrlSucceeded(record) || background == nullptr) return kAsyncImageLoaded;
    const bool transparent = (load->flags & 1) != 0;
    // Alpha from the file is kept only when the transparent flag is off, the same rule as for
    // files in Background_Add. Data that do not decode leave the background as it was.
    if (!background->DecodeData(record->data, size_t(record->bytesRead), transparent, (load->flags & 2) != 0,
                                (load->flags & 4) != 0, !transparent))
        g_RunnerLog->Output("Failed to decode data in Sprite_Add %s\n", record->UrlText());
    return kAsyncImageLoaded;
}

void Background_HttpCleanup(HTTP_REQ_CONTEXT* record)
{
    delete static_cast<BackgroundUrlLoad*>(record->userData);
    // Cleared so that the record no longer points at freed memory.
    record->userData = nullptr;
}

// A stored part of 4 x 4 with target (2, 3) in an 8 x 8 frame fills columns 2 to 5 and rows 3 to
// 6; its first pixel lands at 3 * 8 + 2 = 26. With targetX at -1, copying starts from the stored
// part's column 1. Negative frame sizes count as 0 and give an empty image.
std::vector<uint32_t> Background_ComposeEntryImage(const TexturePageEntry& entry, const uint32_t* stored)
{
    const int32_t fullWidth = std::max<int32_t>(entry.fullWidth, 0);
    const int32_t fullHeight = std::max<int32_t>(entry.fullHeight, 0);
    std::vector<uint32_t> image(size_t(fullWidth) * size_t(fullHeight), 0);
    // Only the part of the stored image that lies inside the full frame is copied.
    const int32_t left = std::max<int32_t>(entry.targetX, 0), top = std::max<int32_t>(entry.targetY, 0);
    const int32_t right = std::min<int32_t>(entry.targetX + entry.sourceWidth, fullWidth);
    const int32_t bottom = std::min<int32_t>(entry.targetY + entry.sourceHeight, fullHeight);
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            image[size_t(y) * size_t(fullWidth) + size_t(x)] =
                stored[size_t(y - entry.targetY) * size_t(entry.sourceWidth) + size_t(x - entry.targetX)];
    return image;
}

void CBackground::LoadFromBitmap(IBitmap* image, bool transparentFlag, bool smoothFlag, bool preloadFlag,
                                 bool keepAlpha)
{
    // Must come before the assignments below, since it resets the flags and the size.
    Clear();
    transparent = transparentFlag, smooth = smoothFlag, preload = preloadFlag;
    width = image->GetWidth();
    height = image->GetHeight();
    const auto largest = int32_t(GR_D3DTexture_MaxSize());
    IBitmap* red = nullptr;
    if (width > largest || height > largest)
    {
        g_RunnerLog->Output(
            "Error creating background: image width or height exceeds maximum texture size of %d\n", largest);
        // Each edge is cut on its own: with a limit of 4096, an image of 5000 x 100 becomes a red
        // one of 4096 x 100.
        width = std::min(width, largest);
        height = std::min(height, largest);
        const std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xFFFF0000u);
        red = Image_ToBitmap(pixels.data(), width, height);
        image = red;
    }
    bitmap = keepAlpha ? std::make_unique<CBitmap32>(image, transparent, smooth, true)
                       : std::make_unique<CBitmap32>(image, transparent, smooth);
    if (red != nullptr) red->Destroy();
    CreateTexture();
}

// Decoding comes first, so on failure the old contents, flags and texture are untouched. The
// intermediate image lives only until LoadFromBitmap has built the background's own bitmap from
// it.
bool CBackground::DecodeData(const uint8_t* data, size_t size, bool transparentFlag, bool smoothFlag,
                             bool preloadFlag, bool keepAlpha)
{
    DecodedImage decoded;
    if (!Image_DecodeRunTime(data, size, &decoded)) return false;
    IBitmap* image = Image_ToBitmap(decoded.pixels.data(), int32_t(decoded.width), int32_t(decoded.height));
    LoadFromBitmap(image, transparentFlag, smoothFlag, preloadFlag, keepAlpha);
    image->Destroy();
    return true;
}

bool CBackground::LoadFromData(const char* name, const uint8_t* data, size_t size, bool transparentFlag,
                               bool smoothFlag, bool preloadFlag, bool keepAlpha)
{
    if (DecodeData(data, size, transparentFlag, smoothFlag, preloadFlag, keepAlpha)) return true;
    g_RunnerLog->Output("Failed to decode background data in %s\n", name);
    return false;
}

void CBackground::LoadFromFile(const char* name, bool transparentFlag, bool smoothFlag, bool preloadFlag,
                               bool keepAlpha)
{
    uint32_t size = 0;
    uint8_t* data = Image_ReadFile(name, &size);
    // Freed before it is known whether the data decode, so a failed load shows no outdated
    // texture. The bitmap, size and flags change only when decoding succeeds.
    FreeTexture();
    if (data != nullptr) LoadFromData(name, data, size, transparentFlag, smoothFlag, preloadFlag, keepAlpha);
    MemoryManager::Free(data);
}

void CBackground::CreateFromColour(int32_t w, int32_t h, uint32_t colour, bool preloadFlag)
{
    Clear();
    // Set after Clear, which resets it, and before CreateTexture, which reads it to decide on
    // preloading.
    preload = preloadFlag;
    width = w, height = h;
    bitmap = std::make_unique<CBitmap32>(w, h, colour);
    CreateTexture();
}

void CBackground::CreateGradient(int32_t w, int32_t h, uint32_t colour1, uint32_t colour2, int32_t kind,
                                 bool preloadFlag)
{
    Clear();
    preload = preloadFlag;
    width = w, height = h;
    bitmap = std::make_unique<CBitmap32>(w, h, colour1, colour2, kind);
    CreateTexture();
}

// The source must be another background, because Clear would wipe its contents first;
// Background_Assign checks for this. The page entry is shared, while the bitmap is copied and gets
// a texture of its own.
void CBackground::Assign(const CBackground& source)
{
    Clear();
    width = source.width, height = source.height;
    transparent = source.transparent, smooth = source.smooth, preload = source.preload;
    pageEntry = source.pageEntry;
    if (source.bitmap != nullptr) bitmap = std::make_unique<CBitmap32>(*source.bitmap);
    CreateTexture();
}

// Answers false and changes nothing when there is already a bitmap, there is no entry, or the page
// cannot be read; the background then draws as before.
bool CBackground::MakeBitmapFromPage()
{
    if (bitmap != nullptr || pageEntry == nullptr) return false;
    const TexturePageEntry& entry = *pageEntry;
    // A frame of no size has no pixels to hold: the copy keeps drawing from the entry.
    if (entry.fullWidth <= 0 || entry.fullHeight <= 0) return false;
    std::vector<uint32_t> image;
    if (!Image_ReadPageEntry(entry, &image)) return false;
    IBitmap* full = Image_ToBitmap(image.data(), entry.fullWidth, entry.fullHeight);
    bitmap = std::make_unique<CBitmap32>(full, false, false, true);
    full->Destroy();
    // Dropping the entry makes the draw methods switch to the texture created next; width and
    // height still hold the full frame size.
    pageEntry = nullptr;
    CreateTexture();
    return true;
}

void CBackground::SetAlphaFromBackground(const CBackground& source)
{
    if (bitmap == nullptr || source.bitmap == nullptr)
    {
        g_RunnerLog->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    bitmap->SetAlphaFromBitmap(source.bitmap.get());
    // The alpha changes only in the bitmap's memory, so the texture is made again to show it.
    CreateTexture();
}

int32_t Background_Add(const char* name, bool transparent, bool smooth, bool preload)
{
    if (name == nullptr) return -1;
    if (Image_IsUrl(name))
    {
        const int32_t index = Background_AddEmpty();
        StartUrlLoad(name, index, transparent, smooth, preload);
        return index;
    }
    // Tested before a slot is added, so a missing file does not use up an index. A file that is
    // found but does not decode still gets one.
    if (!Image_FileFound(name)) return -1;
    const int32_t index = Background_AddEmpty();
    Background_Data(index)->LoadFromFile(name, transparent, smooth, preload, !transparent);
    return index;
}

bool Background_Replace(int32_t index, const char* name, bool transparent, bool smooth, bool preload)
{
    if (index < 0 || index >= Background_Count() || name == nullptr) return false;
    if (Image_IsUrl(name))
    {
        // An empty slot needs a background now, because Background_HttpLoaded drops the image when
        // it finds none there.
        Background_Fill(index);
        StartUrlLoad(name, index, transparent, smooth, preload);
        return false; // the image comes later
    }
    if (!Image_FileFound(name)) return false;
    Background_Fill(index)->LoadFromFile(name, transparent, smooth, preload, !transparent);
    return true;
}

int32_t Background_AddAlpha(const char* name, bool preload)
{
    if (name == nullptr || !Image_FileFound(name)) return -1;
    const int32_t index = Background_AddEmpty();
    // The transparent flag and keepAlpha are both on here, whereas Background_Add passes one as
    // the opposite of the other.
    Background_Data(index)->LoadFromFile(name, true, false, preload, true);
    return index;
}

bool Background_ReplaceAlpha(int32_t index, const char* name, bool preload)
{
    if (index < 0 || index >= Background_Count() || name == nullptr || !Image_FileFound(name)) return false;
    Background_Fill(index)->LoadFromFile(name, true, false, preload, true);
    return true;
}

int32_t Background_Duplicate(int32_t index)
{
    const CBackground* source = Background_Data(index);
    if (source == nullptr) return -1;
    const int32_t copy = Background_AddEmpty();
    CBackground* background = Background_Data(copy);
    background->Assign(*Background_Data(index));
    // Gives a copy of a game background its own pixels, which SetAlphaFromBackground and
    // Background_Save require. The result is not needed: a copy that already has a bitmap is
    // complete, and one whose page cannot be read keeps drawing from the shared entry.
    background->MakeBitmapFromPage();
    return copy;
}

bool Background_Assign(int32_t destination, int32_t source)
{
    const CBackground* from = Background_Data(source);
    if (from == nullptr || destination < 0 || destination >= Background_Count()) return false;
    // Filling adds no slot and moves no background, so the source pointer stays good. An empty
    // destination gets a new background first.
    CBackground* to = Background_Fill(destination);
    // Assigning a background to itself would clear it before copying, so it is skipped and still
    // counts as success.
    if (to != from) to->Assign(*from);
    return true;
}

bool Background_Save(int32_t index, const char* name)
{
    const CBackground* background = Background_Data(index);
    // A game background that draws from its page has no bitmap and answers false; a duplicate of
    // it can be saved once its page has been read back.
    if (background == nullptr || background->bitmap == nullptr) return false;
    TBitmap* image = background->bitmap->ToTBitmap();
    if (image == nullptr) return false;
    write_png_file(name, image->Lock(0, nullptr, nullptr), image->GetWidth(), image->GetHeight());
    // The converted image is a temporary one and is released once the writer has used its pixels.
    image->Destroy();
    return true;
}
