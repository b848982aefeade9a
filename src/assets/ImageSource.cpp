/*
 * Fetches image bytes from a file or a finished download and turns them into pixels or bitmaps,
 * and reads stored page images back from their textures. A name goes through the URL test first; a
 * file is then read whole and decoded, while a URL's bytes come later with its request record,
 * which also supplies the script's result map. No state is kept between calls.
 */
#include "assets/ImageSource.h"

#include <cstring>

#include "assets/Background.h"
#include "core/MemoryManager.h"
#include "data/AsyncEvents.h"
#include "data/DsMap.h"
#include "graphics/Bitmap.h"
#include "graphics/PixelTransfer.h"
#include "graphics/TexturePageEntry.h"
#include "lib/FileAccess.h"

bool Image_IsUrl(const char* name)
{
    // The lengths 7 and 8 are those of the two prefixes, so only the start of the name is
    // compared.
    return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

bool Image_FileFound(const char* name)
{
    return LoadSave_SaveFileExists(name) || LoadSave_BundleFileExists(name);
}

uint8_t* Image_ReadFile(const char* name, uint32_t* size)
{
    // The save area wins when both places hold the name.
    uint8_t* data = LoadSave_ReadSaveFile(name, size);
    return data != nullptr ? data : LoadSave_ReadBundleFile(name, size);
}

bool Image_DecodeRunTime(const uint8_t* data, size_t size, DecodedImage* out)
{
    // The kind is checked before decoding, so refused data leaves out untouched.
    const ImageKind kind = Image_Sniff(data, size);
    return (kind == ImageKind::Jpeg || kind == ImageKind::Gif || kind == ImageKind::Png) &&
           Image_Decode(data, size, out);
}

IBitmap* Image_ToBitmap(const uint32_t* pixels, int32_t width, int32_t height)
{
    BitmapLoader* loader = BitmapLoader_Create(pixels, width, height);
    IBitmap* image = loader->GetFrame(0);
    // The loader goes before the bitmap is handed out; only the bitmap passes to the caller.
    loader->Destroy();
    return image;
}

bool Image_ReadPageEntry(const TexturePageEntry& entry, std::vector<uint32_t>* image)
{
    uint8_t* read = GR_D3DTexture_ReadPixels(entry.texture, entry.sourceX, entry.sourceY, entry.sourceWidth,
                                             entry.sourceHeight);
    if (read == nullptr) return false;
    // Trimmed images go back to their place inside the full frame.
    *image = Background_ComposeEntryImage(entry, reinterpret_cast<const uint32_t*>(read));
    MemoryManager::Free(read);
    return true;
}

int32_t Image_UrlResultMap(const HTTP_REQ_CONTEXT* record, int32_t index)
{
    // The leading 4 counts the pairs. Each pair is a key, a number and a text, the number counting
    // where the text is null. Status looks at bytes alone: a 404 reply with a body gives status 0,
    // yet Image_UrlSucceeded refuses it.
    return DsMap_CreateFromPairs(4, "filename", 0.0, record->UrlText(), "id", double(index), nullptr,
                                 "http_status", double(record->httpStatus), nullptr, "status",
                                 record->bytesRead > 0 ? 0.0 : -1.0, nullptr);
}

bool Image_UrlSucceeded(const HTTP_REQ_CONTEXT* record)
{
    return record->httpStatus == 200 && record->bytesRead > 0;
}
