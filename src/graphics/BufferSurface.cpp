/*
 * Moves raw 32-bit pixels between script buffers and surfaces. Both built-ins first go through
 * SurfaceCall, which presets the result to -1, checks the arguments and finds the buffer; the copy
 * routines run once it has returned one. They then test the sizes against the buffer themselves
 * and give up silently, so a script gets -1 whether or not pixels moved.
 */
#include "graphics/BufferSurface.h"

#include <cstdio>
#include <cstring>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ValueInternal.h"
#include "data/BufferTable.h"
#include "graphics/Surface.h"

using value_detail::TruncateToInt32;

void Buffer_GetSurface(IBuffer& buffer, int32_t surface, int32_t offset, int32_t gap)
{
    SurfaceRecord* record = Surface_Find(surface);
    if (record == nullptr || offset < 0) return;
    int64_t w = record->width, h = record->height;
    int64_t rowBytes = w * 4;
    int64_t size = buffer.GetSize();
    // The last row has no gap after it: width 2, height 3 and gap 4 need 8 * 3 + 2 * 4 = 32 bytes
    // from offset.
    if (w < 1 || h < 1 || offset + rowBytes * h + (h - 1) * gap > size) return;
    uint8_t* pixels = GR_D3DTexture_ReadPixels(record->texture, 0, 0, record->width, record->height);
    if (pixels == nullptr) return;
    for (int64_t r = 0; r < h; ++r)
    {
        int64_t at = offset + r * (rowBytes + gap);
        // The test above bounds the end of the last row. With a negative gap an earlier row can
        // end beyond that, or a later one start before the buffer, so rows are checked one by one.
        if (at < 0 || at + rowBytes > size) break;
        std::memcpy(buffer.GetData() + at, pixels + r * rowBytes, static_cast<size_t>(rowBytes));
    }
    buffer.MarkUsed(offset + rowBytes * h + (h - 1) * gap);
    MemoryManager::Free(pixels);
}

// The rows are taken back to back: the row gap the built-in passes is not used.
void Buffer_SetSurface(IBuffer& buffer, int32_t surface, int32_t offset)
{
    SurfaceRecord* record = Surface_Find(surface);
    if (record == nullptr || offset < 0) return;
    // The cast comes first so that the product is formed in 64 bits; 32768 x 32768 x 4 would
    // overflow int32_t.
    int64_t bytes = static_cast<int64_t>(record->width) * record->height * 4;
    if (bytes < 1 || offset + bytes > buffer.GetSize()) return;
    GR_D3DTexture_WritePixels(buffer.GetData() + offset, record->texture, 0, 0, record->width,
                              record->height);
}

namespace
{

int32_t Whole(const ScriptValue& value)
{
    // Reads the real member without looking at the kind, so the argument check in SurfaceCall has
    // to come first.
    return TruncateToInt32(value.real);
}

// buffer, surface, mode, offset, row gap; reports name the built-in.
IBuffer* SurfaceCall(ScriptValue& result, int argc, ScriptValue* args, const char* prefix)
{
    result.SetReal(-1.0);
    if (!Buffer_CheckArgs(argc, args, "RRRRR", prefix)) return nullptr;
    IBuffer* buffer = Buffer_Arg(args[0], prefix);
    if (buffer == nullptr) return nullptr;
    if (!Surface_Exists(Whole(args[1])))
    {
        char text[160];
        std::snprintf(text, sizeof text, "%ssurface does not exist", prefix);
        Error_Report(text, false);
        return nullptr;
    }
    return buffer;
}

} // namespace

// The mode argument is not used.
void F_BufferGetSurface(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (IBuffer* buffer = SurfaceCall(result, argc, args, "Error in buffer_get_surface(): "))
        Buffer_GetSurface(*buffer, Whole(args[1]), Whole(args[3]), Whole(args[4]));
}

void F_BufferSetSurface(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    if (IBuffer* buffer = SurfaceCall(result, argc, args, "Error in buffer_set_surface(): "))
        Buffer_SetSurface(*buffer, Whole(args[1]), Whole(args[3]));
}

// The surface rows of the "Buffers.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kBufferSurfaceFunctions[] = {
    {"buffer_get_surface", F_BufferGetSurface, 5, 0},
    {"buffer_set_surface", F_BufferSetSurface, 5, 0},
};

void InitFunctions_BufferSurface()
{
    Function_AddTable(kBufferSurfaceFunctions);
}
