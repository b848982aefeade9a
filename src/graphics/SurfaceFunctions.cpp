/*
 * Bridges script calls to the surface cores: a handler converts its script arguments, calls a core
 * and, where the script expects an answer, stores it in result. Drawing, saving, pixel reading and
 * copying go through one shared lookup that reports a missing surface and gives null, so their
 * handlers simply do nothing further on null. Creating, freeing, querying and target switching
 * hand the id straight to the core and pass on what it answers. Handlers keep no state of their
 * own; surfaces, targets and alpha live behind the functions they call. Scripts reach the handlers
 * only after the table at the end has been registered.
 */
#include "graphics/SurfaceFunctions.h"

#include <cstdint>
#include <cstring>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "graphics/AppSurface.h"
#include "graphics/DrawContext.h"
#include "graphics/DrawState.h"
#include "graphics/PixelTransfer.h"
#include "graphics/PngWriter.h"
#include "graphics/RunRoomFacts.h"
#include "graphics/Surface.h"

namespace
{

// Passed as the colour by the draw forms that take an alpha but whose script call has no colour
// argument.
constexpr uint32_t kWhite = 0xFFFFFF;

// The surface of argument n when it exists; a missing one is reported.
const SurfaceRecord* SurfaceArgument(const ScriptValue* args, int n)
{
    // The report does not stop the handler, so callers have to test for null before they use the
    // record.
    const SurfaceRecord* surface = Surface_Find(ZXGI32(args, n));
    if (surface == nullptr) Error_Report("Trying to use non-existing surface.", false);
    return surface;
}

// A rectangle of the surface's texture as a PNG file, alpha as read.
void SaveRectangle(const SurfaceRecord& surface, const char* name, int32_t x, int32_t y, int32_t width,
                   int32_t height)
{
    // The buffer belongs to this function once it is returned and has to go back through
    // MemoryManager::Free. A failed read gives null and ends here, before any file is written.
    uint8_t* pixels = GR_D3DTexture_ReadPixels(surface.texture, x, y, width, height);
    if (pixels == nullptr) return;
    // Swaps in place, so it must run between the read and the write; without it red and blue would
    // change places in the file.
    Pixels_SwapRedBlue(pixels, width, height);
    write_png_file(name, pixels, width, height);
    MemoryManager::Free(pixels);
}

// The pixel as a script colour with the alpha in the top byte, 0 when it cannot be read.
uint32_t PixelAt(const SurfaceRecord& surface, int32_t x, int32_t y)
{
    // A one by one rectangle uses the same read, swap and free path as saving, so a pixel and a
    // saved file agree on channel order.
    uint8_t* pixel = GR_D3DTexture_ReadPixels(surface.texture, x, y, 1, 1);
    if (pixel == nullptr) return 0;
    Pixels_SwapRedBlue(pixel, 1, 1);
    // The four bytes are copied as they lie in memory. On a little-endian machine the bytes 10 20
    // 30 FF (hex) become 0xFF302010, the fourth byte ending up on top.
    uint32_t colour = 0;
    std::memcpy(&colour, pixel, sizeof colour);
    MemoryManager::Free(pixel);
    return colour;
}

void SetTruth(ScriptValue& result, bool value)
{
    result.SetReal(value ? 1 : 0);
}

} // namespace

void F_SurfaceCreate(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Converted in a statement of its own because C++ does not fix the order in which call
    // arguments are evaluated; this way the width is always converted before the height.
    const int32_t width = ZXGI32(args, 0);
    result.SetReal(Surface_Create(width, ZXGI32(args, 1), -1));
}

// Stays callable by name but reads none of its arguments: each call reports and answers -1, the
// value the surface queries use for no surface.
void F_SurfaceCreateExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    Error_Report("surface_create_ext() not supported", false);
    result.SetReal(-1);
}

void F_SurfaceResize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t id = ZXGI32(args, 0), width = ZXGI32(args, 1), height = ZXGI32(args, 2);
    // Both bounds are included: 1 and 8192 pass, 0 and 8193 do not. Size is tested before the id,
    // so a bad size on a missing surface is reported as a size error only.
    const auto valid = [](int32_t side) { return side >= kSurfaceSideMin && side <= kSurfaceSideMax; };
    if (!valid(width) || !valid(height))
    {
        Error_Report("Invalid surface dimensions", false);
        return;
    }
    // Handled ahead of the existence test and only passed on as a request. The 1 answered here
    // means the request was made, not that the new size is already in force.
    if (id == ApplicationSurface)
    {
        AppSurface_RequestResize(width, height);
        result.SetReal(1);
        return;
    }
    if (!Surface_Exists(id))
    {
        Error_Report("Surface does not exist", false);
        return;
    }
    SetTruth(result, Surface_Resize(id, width, height));
}

// Passing false for force means a script call leaves the application surface alone.
void F_SurfaceFree(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Surface_Free(ZXGI32(args, 0), false);
}

void F_SurfaceExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SetTruth(result, Surface_Exists(ZXGI32(args, 0)));
}

void F_SurfaceGetWidth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Surface_GetWidth(ZXGI32(args, 0)));
}

void F_SurfaceGetHeight(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Surface_GetHeight(ZXGI32(args, 0)));
}

// The pointer carries a texture index, not an address, and must never be dereferenced. Index 5
// travels as the pointer value 5; widening through intptr_t first keeps the sign, so -1 survives
// the round trip.
void F_SurfaceGetTexture(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetPointer(reinterpret_cast<void*>(intptr_t{Surface_GetTexture(ZXGI32(args, 0))}));
}

void F_SurfaceSetTarget(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    SetTruth(result, Surface_SetTarget(0, ZXGI32(args, 0)));
}

void F_SurfaceSetTargetExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // The index is not range-checked here but left to Surface_SetTarget. Index 0 does the same as
    // the plain form, including the saved state that a later reset brings back.
    const int32_t index = ZXGI32(args, 0);
    SetTruth(result, Surface_SetTarget(index, ZXGI32(args, 1)));
}

void F_SurfaceResetTarget(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    SetTruth(result, Surface_ResetTarget());
}

void F_DrawSurface(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        Surface_Draw(surface->id, ZXGF(args, 1), ZXGF(args, 2));
}

void F_DrawSurfaceExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        Surface_DrawExt(surface->id, ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4),
                        ZXGF(args, 5), ZXGU32(args, 6), ZXGF(args, 7));
}

// Differs from the ext form only in where colour and alpha come from: white and the current
// drawing alpha instead of arguments 5 and 6.
void F_DrawSurfaceStretched(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        Surface_DrawStretched(surface->id, ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), kWhite,
                              GR_GetAlpha());
}

void F_DrawSurfaceStretchedExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        Surface_DrawStretched(surface->id, ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4),
                              ZXGU32(args, 5), ZXGF(args, 6));
}

void F_DrawSurfacePart(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Surface_DrawPart reports an unknown id itself; looking the surface up first keeps that to a
    // single report. The scales are fixed at 1.
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        Surface_DrawPart(surface->id, ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4),
                         ZXGF(args, 5), ZXGF(args, 6), 1, 1, kWhite, GR_GetAlpha());
}

void F_DrawSurfacePartExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        Surface_DrawPart(surface->id, ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4),
                         ZXGF(args, 5), ZXGF(args, 6), ZXGF(args, 7), ZXGF(args, 8), ZXGU32(args, 9),
                         ZXGF(args, 10));
}

void F_DrawSurfaceGeneral(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Arguments 1 to 4 are the source rectangle, 5 and 6 the position, 7 and 8 the scales and 9
    // the angle. The corner colours 10 to 13 run clockwise from the top left, an order the core's
    // parameters share.
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        Surface_DrawGeneral(surface->id, ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4),
                            ZXGF(args, 5), ZXGF(args, 6), ZXGF(args, 7), ZXGF(args, 8), ZXGF(args, 9),
                            ZXGU32(args, 10), ZXGU32(args, 11), ZXGU32(args, 12), ZXGU32(args, 13),
                            ZXGF(args, 14));
}

void F_DrawSurfaceTiled(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
    {
        // Taken once so that width and height come from the same reading. The tiled area starts at
        // 0, 0 and has this size, with both directions repeated.
        const RunRoomFacts area = RunRoom_Facts();
        Surface_DrawTiled(surface->id, ZXGF(args, 1), ZXGF(args, 2), 1, 1, true, true, 0, 0, area.width,
                          area.height, kWhite, GR_GetAlpha());
    }
}

void F_DrawSurfaceTiledExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
    {
        const RunRoomFacts area = RunRoom_Facts();
        Surface_DrawTiled(surface->id, ZXGF(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), true, true,
                          0, 0, area.width, area.height, ZXGU32(args, 5), ZXGF(args, 6));
    }
}

void F_SurfaceSave(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        SaveRectangle(*surface, ZXGS(args, 1), 0, 0, surface->width, surface->height);
}

void F_SurfaceSavePart(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        SaveRectangle(*surface, ZXGS(args, 1), ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4),
                      ZXGI32(args, 5));
}

void F_SurfaceGetPixelExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Set first so that a missing surface answers 0. An unreadable pixel gives 0 too, so a script
    // cannot tell either from a pixel whose four bytes are all zero.
    result.SetReal(0);
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        result.SetReal(PixelAt(*surface, ZXGI32(args, 1), ZXGI32(args, 2)));
}

void F_SurfaceGetPixel(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(0);
    // The mask drops the alpha byte: 0xFF302010 becomes 0x302010.
    if (const SurfaceRecord* surface = SurfaceArgument(args, 0))
        result.SetReal(PixelAt(*surface, ZXGI32(args, 1), ZXGI32(args, 2)) & 0xFFFFFFu);
}

void F_SurfaceCopy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const SurfaceRecord* destination = SurfaceArgument(args, 0);
    // The source is looked up only once the destination is found, so two bad ids cause one report.
    // A null source therefore stands for either failure, and the single test below covers both.
    const SurfaceRecord* source = destination != nullptr ? SurfaceArgument(args, 3) : nullptr;
    if (source == nullptr) return;
    GR_D3DTexture_CopyRect(destination->texture, ZXGI32(args, 1), ZXGI32(args, 2), source->texture, 0, 0,
                           source->width, source->height);
}

void F_SurfaceCopyPart(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const SurfaceRecord* destination = SurfaceArgument(args, 0);
    const SurfaceRecord* source = destination != nullptr ? SurfaceArgument(args, 3) : nullptr;
    if (source == nullptr) return;
    // Arguments 4 and 5 are the corner in the source, 6 and 7 the size; the plain copy uses 0, 0
    // and the whole source instead.
    GR_D3DTexture_CopyRect(destination->texture, ZXGI32(args, 1), ZXGI32(args, 2), source->texture,
                           ZXGI32(args, 4), ZXGI32(args, 5), ZXGI32(args, 6), ZXGI32(args, 7));
}

namespace
{

// This file's rows of the "Graphic.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kSurfacesBuiltIns[] = {
    {"surface_create", F_SurfaceCreate, 2, 1},
    {"surface_create_ext", F_SurfaceCreateExt, 3, 1},
    {"surface_resize", F_SurfaceResize, 3, 1},
    {"surface_free", F_SurfaceFree, 1, 1},
    {"surface_exists", F_SurfaceExists, 1, 1},
    {"surface_get_width", F_SurfaceGetWidth, 1, 1},
    {"surface_get_height", F_SurfaceGetHeight, 1, 1},
    {"surface_get_texture", F_SurfaceGetTexture, 1, 1},
    {"surface_set_target", F_SurfaceSetTarget, 1, 1},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2, 1},
    {"surface_reset_target", F_SurfaceResetTarget, 0, 1},
    {"draw_surface", F_DrawSurface, 3, 1},
    {"draw_surface_ext", F_DrawSurfaceExt, 8, 1},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5, 1},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7, 1},
    {"draw_surface_part", F_DrawSurfacePart, 7, 1},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11, 1},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15, 1},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3, 1},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7, 1},
    {"surface_save", F_SurfaceSave, 2, 1},
    {"surface_save_part", F_SurfaceSavePart, 6, 1},
    {"surface_getpixel", F_SurfaceGetPixel, 3, 1},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3, 1},
    {"surface_copy", F_SurfaceCopy, 4, 1},
    {"surface_copy_part", F_SurfaceCopyPart, 8, 1},
};

} // namespace

// Handlers ignore argc and index args directly, so the count in a table row has to cover the
// highest index its handler reads: draw_surface_general reads up to index 14 and is listed with
// 15.
void InitFunctions_Surfaces()
{
    Function_AddTable(kSurfacesBuiltIns);
}
