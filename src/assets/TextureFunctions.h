#pragma once
// The texture, page-entry and render-state built-ins of the "Graphic.."
// family: the texture values and page coordinates of fonts, the queries and
// settings of texture-table entries named by a texture value, and the blend,
// alpha-test and colour-write switches. A texture value is resolved through
// the texture-value registry only, so a page-entry value is no texture id
// here and the texture-id queries answer as for a bad id. The setters answer
// nothing and draw nothing.

struct ScriptValue;
class CInstance;

void F_FontGetTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontGetUvs(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TextureExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TextureGetWidth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TextureGetHeight(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TexturePreload(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TextureSetPriority(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_TextureSetInterpolation(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_TextureSetInterpolationExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_TextureSetRepeat(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_TextureSetRepeatExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_TextureSetBlending(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_DrawSetBlendMode(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSetBlendModeExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DrawSetColourWriteEnable(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_DrawSetAlphaTest(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawGetAlphaTest(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSetAlphaTestRefValue(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_DrawGetAlphaTestRefValue(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);

// Register this file's runs of the "Graphic.." family; the start-up list
// calls them in the family's order.
void InitFunctions_BlendAndAlphaTest();
void InitFunctions_FontUvs();
void InitFunctions_Textures();
