/*
 * Declares the script-callable functions for 3-D mode, render switches, projections and flushing,
 * together with one function that registers the family. The built-ins share a single signature, so
 * a table can hold them as plain function pointers: the answer goes out through the result
 * reference, the two instances come in as pointers, and argc and args carry the script's
 * arguments. A change to that signature has to be made in each declaration at once.
 */
#pragma once
// The 3-D family of built-ins: 3-D mode, the render switches, projections,
// and the registrar that enters the whole family (primitives, shapes,
// transforms, matrices, lights and models) into the built-in table.

struct ScriptValue;
// Forward declarations are enough here, since both types appear only behind pointers and
// references; a source file that looks inside them needs their full definitions.
class CInstance;

void F_D3DStart(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DEnd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DSetPerspective(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DSetHidden(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DSetDepth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DSetShading(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DSetFog(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DSetCulling(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DSetZWriteEnable(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_D3DSetProjection(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_D3DSetProjectionExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_D3DSetProjectionOrtho(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_D3DSetProjectionPerspective(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_DrawEnableAlphaBlend(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_DrawFlush(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawTextureFlush(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Takes no arguments and returns nothing, so the caller learns nothing from it about how
// registration went.
void InitFunctions_3D();
