// The background built-ins: the queries and run-time changes of the
// "Resource.." family, and the drawing and texture routines of the
// "Graphic.." family, which that family's registration enters.
#pragma once

class CInstance;
struct ScriptValue;

// Registers the background rows of the "Resource.." family.
void InitFunctions_Backgrounds();

// Drawing: a missing background reports "Trying to draw non-existing
// background." and draws nothing.
void F_DrawBackground(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawBackgroundExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawBackgroundStretched(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_DrawBackgroundStretchedExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_DrawBackgroundPart(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_DrawBackgroundPartExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_DrawBackgroundGeneral(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_DrawBackgroundTiled(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DrawBackgroundTiledExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
// The texture value and the page coordinates [left, top, right, bottom] of a background.
void F_BackgroundGetTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_BackgroundGetUvs(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "Graphic.." family; the start-up list
// calls them in the family's order.
void InitFunctions_BackgroundUvs();
void InitFunctions_BackgroundTexture();
void InitFunctions_BackgroundDraw();
