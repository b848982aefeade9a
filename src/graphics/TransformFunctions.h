/*
 * Declares the script handlers that drive the world matrix and its stack, all with one signature
 * so that their addresses fit the same function table. A handler receives its argc script values
 * in args and writes an answer, if it has one, through result; self and other play no part in what
 * these handlers do. A typical script pushes the matrix, adds its own transforms, draws, and pops
 * to get the old matrix back.
 */
#pragma once
// Script built-ins over the world transform and its stack. They read their
// arguments as reals without checking their kinds (d3d_transform_vertex
// excepted) and narrow them to single precision; angles are in degrees.

struct ScriptValue;
// A forward declaration is enough, as instances are only passed by pointer here.
class CInstance;

void F_D3DTransformSetIdentity(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
// Replaces the whole world matrix, so scaling or rotation set earlier is lost; the Add variant
// keeps it.
void F_D3DTransformSetTranslation(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_D3DTransformSetScaling(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_D3DTransformSetRotationX(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_D3DTransformSetRotationY(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_D3DTransformSetRotationZ(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
// Takes four values: the axis x, y, z and then the angle.
void F_D3DTransformSetRotationAxis(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
// Multiplies onto the current matrix, so repeated calls accumulate until a Set call or a load from
// the stack replaces it.
void F_D3DTransformAddTranslation(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                  ScriptValue* args);
void F_D3DTransformAddScaling(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_D3DTransformAddRotationX(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_D3DTransformAddRotationY(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_D3DTransformAddRotationZ(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
void F_D3DTransformAddRotationAxis(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args);
void F_D3DTransformStackClear(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_D3DTransformStackEmpty(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
// Answers 1 when the matrix was saved, 0 when the stack was full.
void F_D3DTransformStackPush(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                             ScriptValue* args);
void F_D3DTransformStackPop(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
// Loads the top level without removing it, so one saved matrix can be restored several times.
void F_D3DTransformStackTop(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_D3DTransformStackDiscard(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
// Answers with an array of three reals, or reports an error and leaves result alone when the count
// or a kind is wrong.
void F_D3DTransformVertex(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);

// Register this file's runs of the "3D.." family, called in
// the family's fixed order.
void InitFunctions_D3DTransforms();
