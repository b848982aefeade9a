/*
 * Registers the graphics built-ins, the functions that game scripts call by name to draw and to
 * query or change the display, as static tables of rows. A row pairs a script name with the
 * routine that runs it, followed by the argument count and one further number.
 * InitFunctions_Graphic hands over four local tables and, between them, calls three subsystems
 * that add their own rows. The order of those seven steps and the order of rows inside a table
 * together fix each function's position, so both are part of the contract with compiled games. No
 * drawing happens here; the routines live in the included modules.
 */
#include "runner/GraphicFunctions.h"

#include "assets/BackgroundFunctions.h"
#include "assets/SkeletonFunctions.h"
#include "assets/SpriteDrawFunctions.h"
#include "core/BuiltInFunction.h"
#include "graphics/DisplayFunctions.h"
#include "graphics/DrawFunctions.h"
#include "graphics/SurfaceFunctions.h"
#include "graphics/TextFunctions.h"
#include "graphics/TextureFunctions.h"
#include "runner/DrawPixelFunctions.h"
#include "runner/WindowGeometry.h"
#include "world/TileFunctions.h"

namespace
{

// Twin spellings share one routine.
// Display.
constexpr FunctionTableEntry kDisplayBuiltIns[] = {
    {"display_get_width", F_DisplayGetWidth, 0, 0},
    {"display_get_height", F_DisplayGetHeight, 0, 0},
    {"display_get_colordepth", F_DisplayGetColourDepth, 0, 0},
    {"display_get_frequency", F_DisplayGetFrequency, 0, 0},
    {"display_get_orientation", F_DisplayGetOrientation, 0, 0},
    {"display_set_size", F_DisplaySetSize, 2, 1},
    {"display_set_colordepth", F_DisplaySetColourDepth, 1, 1},
    {"display_set_frequency", F_DisplaySetFrequency, 1, 1},
    {"display_set_all", F_DisplaySetAll, 4, 1},
    {"display_test_all", F_DisplayTestAll, 4, 1},
    {"display_reset", F_DisplayReset, 2, 1},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2, 0},
    {"draw_enable_drawevent", F_DrawEnableDrawevent, 1, 0},
    {"display_get_windows_vertex_buffer_method", F_DisplayGetWindowsVertexBufferMethod, 0, 0},
    {"display_get_windows_alternate_sync", F_DisplayGetWindowsAlternateSync, 0, 0},
    {"display_set_windows_vertex_buffer_method", F_DisplaySetWindowsVertexBufferMethod, 1, 0},
    {"display_set_windows_alternate_sync", F_DisplaySetWindowsAlternateSync, 1, 0},
};

// Screen, colour, primitives, textures, text, sprites and backgrounds.
constexpr FunctionTableEntry kDrawingBuiltIns[] = {
    {"screen_save", F_ScreenSave, 1, 0},
    {"screen_save_part", F_ScreenSavePart, 5, 0},
    {"draw_getpixel", F_DrawGetpixel, 2, 0},
    {"draw_getpixel_ext", F_DrawGetpixelExt, 2, 0},
    {"draw_set_color", F_DrawSetColour, 1, 0},
    {"draw_set_colour", F_DrawSetColour, 1, 0},
    {"draw_set_alpha", F_DrawSetAlpha, 1, 0},
    {"draw_get_color", F_DrawGetColour, 0, 0},
    {"draw_get_colour", F_DrawGetColour, 0, 0},
    {"draw_get_alpha", F_DrawGetAlpha, 0, 0},
    {"make_color", F_MakeColourRGB, 3, 0},
    {"make_colour", F_MakeColourRGB, 3, 0},
    {"make_color_rgb", F_MakeColourRGB, 3, 0},
    {"make_colour_rgb", F_MakeColourRGB, 3, 0},
    {"make_color_hsv", F_MakeColourHSV, 3, 0},
    {"make_colour_hsv", F_MakeColourHSV, 3, 0},
    {"color_get_red", F_ColourGetRed, 1, 0},
    {"colour_get_red", F_ColourGetRed, 1, 0},
    {"color_get_green", F_ColourGetGreen, 1, 0},
    {"colour_get_green", F_ColourGetGreen, 1, 0},
    {"color_get_blue", F_ColourGetBlue, 1, 0},
    {"colour_get_blue", F_ColourGetBlue, 1, 0},
    {"color_get_hue", F_ColourGetHue, 1, 0},
    {"colour_get_hue", F_ColourGetHue, 1, 0},
    {"color_get_saturation", F_ColourGetSaturation, 1, 0},
    {"colour_get_saturation", F_ColourGetSaturation, 1, 0},
    {"color_get_value", F_ColourGetValue, 1, 0},
    {"colour_get_value", F_ColourGetValue, 1, 0},
    {"merge_color", F_MergeColour, 3, 0},
    {"merge_colour", F_MergeColour, 3, 0},
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1, 1},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2, 1},
    {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4, 1},
    {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4, 1},
    {"draw_set_alpha_test", F_DrawSetAlphaTest, 1, 0},
    {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1, 0},
    {"draw_get_alpha_test", F_DrawGetAlphaTest, 0, 0},
    {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0, 0},
    {"draw_clear", F_DrawClear, 1, 0},
    {"draw_clear_alpha", F_DrawClearAlpha, 2, 0},
    {"draw_point", F_DrawPoint, 2, 0},
    {"draw_line", F_DrawLine, 4, 0},
    {"draw_line_width", F_DrawLineWidth, 5, 0},
    {"draw_rectangle", F_DrawRectangle, 5, 0},
    {"draw_roundrect", F_DrawRoundRect, 5, 0},
    {"draw_roundrect_ext", F_DrawRoundRectExt, 7, 0},
    {"draw_triangle", F_DrawTriangle, 7, 0},
    {"draw_circle", F_DrawCircle, 4, 0},
    {"draw_ellipse", F_DrawEllipse, 5, 0},
    {"draw_arrow", F_DrawArrow, 5, 0},
    {"draw_button", F_DrawButton, 5, 0},
    {"draw_healthbar", F_DrawHealthbar, 11, 0},
    {"draw_path", F_DrawPath, 4, 0},
    {"draw_point_color", F_DrawPointColour, 3, 1},
    {"draw_point_colour", F_DrawPointColour, 3, 1},
    {"draw_line_color", F_DrawLineColour, 6, 1},
    {"draw_line_colour", F_DrawLineColour, 6, 1},
    {"draw_line_width_color", F_DrawLineWidthColour, 7, 1},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7, 1},
    {"draw_rectangle_color", F_DrawRectangleColour, 9, 1},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9, 1},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7, 1},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7, 1},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9, 1},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9, 1},
    {"draw_triangle_color", F_DrawTriangleColour, 10, 1},
    {"draw_triangle_colour", F_DrawTriangleColour, 10, 1},
    {"draw_circle_color", F_DrawCircleColour, 6, 1},
    {"draw_circle_colour", F_DrawCircleColour, 6, 1},
    {"draw_ellipse_color", F_DrawEllipseColour, 7, 1},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7, 1},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1, 1},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2, 1},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0, 1},
    {"draw_vertex", F_DrawVertex, 2, 1},
    {"draw_vertex_color", F_DrawVertexColour, 4, 1},
    {"draw_vertex_colour", F_DrawVertexColour, 4, 1},
    {"draw_vertex_texture", F_DrawVertexTexture, 4, 1},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6, 1},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6, 1},
    {"sprite_get_uvs", F_SpriteGetUvs, 2, 1},
    {"background_get_uvs", F_BackgroundGetUvs, 1, 1},
    {"font_get_uvs", F_FontGetUvs, 1, 1},
    {"sprite_get_texture", F_SpriteGetTexture, 2, 1},
    {"background_get_texture", F_BackgroundGetTexture, 1, 1},
    {"font_get_texture", F_FontGetTexture, 1, 1},
    {"texture_exists", F_TextureExists, 1, 1},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1, 1},
    {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2, 1},
    {"texture_set_blending", F_TextureSetBlending, 1, 1},
    {"texture_set_repeat", F_TextureSetRepeat, 1, 1},
    {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2, 1},
    {"texture_get_width", F_TextureGetWidth, 1, 1},
    {"texture_get_height", F_TextureGetHeight, 1, 1},
    {"texture_preload", F_TexturePreload, 1, 1},
    {"texture_set_priority", F_TextureSetPriority, 2, 1},
    {"draw_set_font", F_DrawSetFont, 1, 0},
    {"draw_set_halign", F_DrawSetHAlign, 1, 0},
    {"draw_set_valign", F_DrawSetVAlign, 1, 0},
    {"string_width", F_StringWidth, 1, 0},
    {"string_height", F_StringHeight, 1, 0},
    {"string_width_ext", F_StringWidthExt, 3, 0},
    {"string_height_ext", F_StringHeightExt, 3, 0},
    {"draw_text", F_DrawText, 3, 0},
    {"draw_text_ext", F_DrawTextExt, 5, 0},
    {"draw_text_transformed", F_DrawTextTransformed, 6, 1},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8, 1},
    {"draw_text_color", F_DrawTextColour, 8, 1},
    {"draw_text_colour", F_DrawTextColour, 8, 1},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11, 1},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11, 1},
    {"draw_text_ext_color", F_DrawTextExtColour, 10, 1},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10, 1},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13, 1},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13, 1},
    {"draw_self", F_DrawSelf, 0, 0},
    {"draw_sprite", F_DrawSprite, 4, 0},
    {"draw_sprite_ext", F_DrawSpriteExt, 9, 1},
    {"draw_sprite_pos", F_DrawSpritePos, 11, 0},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6, 0},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8, 1},
    {"draw_sprite_part", F_DrawSpritePart, 8, 0},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12, 1},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16, 1},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4, 0},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8, 1},
    {"draw_background", F_DrawBackground, 3, 0},
    {"draw_background_ext", F_DrawBackgroundExt, 8, 1},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5, 0},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7, 1},
    {"draw_background_part", F_DrawBackgroundPart, 7, 0},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11, 1},
    {"draw_background_general", F_DrawBackgroundGeneral, 15, 1},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3, 0},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7, 1},
    {"shader_enable_corner_id", F_ShaderEnableCornerId, 1, 1},
};

// Surfaces.
constexpr FunctionTableEntry kSurfaceBuiltIns[] = {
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

// Vector sprite settings.
constexpr FunctionTableEntry kVectorSettingBuiltIns[] = {
    {"draw_enable_swf_aa", F_DrawEnableSwfAA, 1, 1},
    {"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1, 1},
    {"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0, 1},
};

} // namespace

// The window, tile and skeleton rows come from their own subsystems' tables.
void InitFunctions_Graphic()
{
    // These 19 rows open the family: display_get_width is row 0 and
    // display_set_windows_alternate_sync is row 18, counting from the family's start. A twentieth
    // row here would push every later row of the family up by one, and a compiled game would then
    // reach the wrong routine. That is also why draw_enable_drawevent stays among the display rows
    // despite its prefix. The array is passed without a count and has no end marker, so its length
    // has to come from the array type; a plain pointer would lose it.
    Function_AddTable(kDisplayBuiltIns);
    // The window rows take the positions from 19 on, directly after the display rows and before
    // screen_save. The call has to stay between the two tables: moving it next to the tile or
    // skeleton call would look tidier but would renumber the whole drawing table. The same care
    // applies inside that subsystem, since a row added or dropped there shifts everything
    // registered below, although nothing in this function changes.
    InitFunctions_Window();
    // This table holds 137 rows, and twin spellings count separately: draw_set_color and
    // draw_set_colour are two rows with one routine, so dropping a spelling would move all rows
    // after it. make_color, make_colour, make_color_rgb and make_colour_rgb even share
    // F_MakeColourRGB. A routine receives its arguments but not the name it was called by, so it
    // cannot act differently per spelling. Keep the argument counts of twins equal as well. Colour
    // variants need their own routines because they take more: draw_rectangle has 5 arguments,
    // draw_rectangle_color has 9, one more for each corner.
    Function_AddTable(kDrawingBuiltIns);
    // Tile rows begin right after shader_enable_corner_id, the last drawing row, and end right
    // before surface_create. A new drawing function therefore cannot simply be appended to the
    // drawing table: even at its very end it would move the tile, surface, skeleton and vector
    // sprite rows by one. This call is also the reason why the drawing and surface rows are two
    // arrays, as a single array could not let another subsystem's rows in between.
    InitFunctions_Tiles();
    // The 26 surface rows include the draw_surface functions, which sit here and not beside
    // draw_sprite and draw_background, so look in this table before adding one to the drawing
    // table. Names that resemble drawing rows are separate functions with their own routines and
    // counts: draw_getpixel takes 2 arguments, while surface_getpixel takes 3, because it must
    // also be told which surface to read. surface_copy_part likewise needs 8 where surface_copy
    // needs 4, the extra ones describing the source area.
    Function_AddTable(kSurfaceBuiltIns);
    // Skeleton rows separate the surface rows from the vector sprite settings, which is why the
    // three settings below have a table of their own instead of closing the surface table. Merging
    // the two arrays would put draw_enable_swf_aa ahead of the skeleton rows, moving those up by
    // three and the settings down by the number of skeleton rows.
    InitFunctions_Skeletons();
    // These three rows close the family, so this table's end is the one place where a new row
    // leaves the positions of all the family's other rows unchanged. The local tables add up to 19
    // + 137 + 26 + 3 = 185 rows; for the total of 286 given in the header, the window, tile and
    // skeleton calls must supply the other 101. Recount both parts and update that total whenever
    // a row is added.
    Function_AddTable(kVectorSettingBuiltIns);
}
