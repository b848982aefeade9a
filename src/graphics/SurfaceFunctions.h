#pragma once
// The surface built-ins of the "Graphic.." family: surfaces made, resized,
// freed and queried, set as render targets, drawn in every form, saved as
// PNG files, read pixel by pixel and copied into each other. A surface id
// that names no surface is reported ("Trying to use non-existing surface.",
// not fatal) once, before any core is called, and nothing else happens.

struct ScriptValue;
class CInstance;

// Sides surface_resize accepts.
constexpr int kSurfaceSideMin = 1;
constexpr int kSurfaceSideMax = 8192;

void F_SurfaceCreate(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceCreateExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceResize(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceFree(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceGetWidth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceGetHeight(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceGetTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceSetTarget(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceSetTargetExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SurfaceResetTarget(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_DrawSurface(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSurfaceExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSurfaceStretched(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_DrawSurfaceStretchedExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_DrawSurfacePart(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSurfacePartExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_DrawSurfaceGeneral(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_DrawSurfaceTiled(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSurfaceTiledExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_SurfaceSave(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceSavePart(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceGetPixel(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceGetPixelExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_SurfaceCopy(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SurfaceCopyPart(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "Graphic.." family; the start-up list
// calls them in the family's order.
void InitFunctions_Surfaces();
