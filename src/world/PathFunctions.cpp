#include "world/PathFunctions.h"

void F_PathStart(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_PathEnd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpLinearStep(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpLinearPath(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpLinearStepObject(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpLinearPathObject(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpPotentialSettings(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpPotentialStep(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpPotentialPath(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpPotentialStepObject(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpPotentialPathObject(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridCreate(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridDestroy(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridClearAll(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridClearCell(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridClearRectangle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridAddCell(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridGetCell(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridAddRectangle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridAddInstances(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridPath(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridDraw(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_MpGridToDsGrid(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
