#pragma once
// The sprite built-ins of the "Graphic.." family: the sprite drawing forms,
// draw_self, and a frame's texture value and page coordinates. A frame
// argument below 0 means the calling instance's current frame (floor of its
// image_index). A sprite index that holds no sprite is reported and nothing
// is drawn.

#include <cstdint>

struct ScriptValue;
class CInstance;

// draw_sprite_ext as compiled game code calls it: a frame below 0 takes the
// instance's image_index truncated; a missing sprite draws nothing, unreported.
void DrawSpriteExt(CInstance* instance, int32_t sprite, int32_t frame, float x, float y, float xscale,
                   float yscale, float angle, uint32_t colour, float alpha);

void F_DrawSprite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSpriteExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSpritePos(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSpriteStretched(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DrawSpriteStretchedExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_DrawSpritePart(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSpritePartExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSpriteGeneral(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSpriteTiled(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSpriteTiledExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_DrawSelf(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SpriteGetTexture(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_SpriteGetUvs(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "Graphic.." family; the start-up list
// calls them in the family's order.
void InitFunctions_SpriteUvs();
void InitFunctions_SpriteTexture();
void InitFunctions_SpriteDraw();
