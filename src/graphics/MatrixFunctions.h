#pragma once
// Script built-ins that move matrices between scripts and the kept matrices
// of the transform layer, build and multiply them, and test spheres against
// the view frustum. Refused arguments are fatal runtime errors that leave
// every matrix as it was.

struct ScriptValue;
class CInstance;

void F_MatrixGet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MatrixSet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MatrixBuild(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_MatrixMultiply(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FrustumBuild(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FrustumTestSphere(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "3D.." family, called in
// the family's fixed order.
void InitFunctions_Matrices();
