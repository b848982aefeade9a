#pragma once
// Where the images of run-time sprites and backgrounds come from: files in
// the save area or beside the game, and URLs, whose result arrives with the
// "Image Loaded" asynchronous event. Both give bytes that are decoded by
// their first bytes, whatever the name says.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/ImageDecode.h"

class HTTP_REQ_CONTEXT;
class IBitmap;
struct TexturePageEntry;

// The asynchronous sub-type of a finished image load.
constexpr int32_t kAsyncImageLoaded = 60;

// Names starting "http://" or "https://", case counting; others are files.
bool Image_IsUrl(const char* name);
// The file is in the save area or beside the game.
bool Image_FileFound(const char* name);
// The whole file from the save area, else from beside the game: a
// memory-manager block the caller frees, or null.
uint8_t* Image_ReadFile(const char* name, uint32_t* size);
// JPEG, GIF or PNG by the first bytes; other data is no run-time image.
bool Image_DecodeRunTime(const uint8_t* data, size_t size, DecodedImage* out);

// A bitmap holding a copy of width x height ARGB words; the caller destroys it.
IBitmap* Image_ToBitmap(const uint32_t* pixels, int32_t width, int32_t height);

// The full frame of a page entry read back from its texture page: transparent
// black with the stored part at its place, as a trimmed frame was drawn.
// False when the read fails.
bool Image_ReadPageEntry(const TexturePageEntry& entry, std::vector<uint32_t>* image);

// The result map of a URL load into slot `index`: "filename", "id",
// "http_status" and "status" (0 when bytes arrived, -1 when none did).
int32_t Image_UrlResultMap(const HTTP_REQ_CONTEXT* record, int32_t index);
// Status 200 with at least one byte.
bool Image_UrlSucceeded(const HTTP_REQ_CONTEXT* record);
