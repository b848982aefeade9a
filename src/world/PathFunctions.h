// The path and motion-planning built-ins of the Game family. Paths and
// planning grids do not exist yet: each routine leaves its result undefined.
#pragma once

struct ScriptValue;
class CInstance;

#define QB_PATH_FUNCTION(name) \
    void name(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
QB_PATH_FUNCTION(F_PathStart);
QB_PATH_FUNCTION(F_PathEnd);
QB_PATH_FUNCTION(F_MpLinearStep);
QB_PATH_FUNCTION(F_MpLinearPath);
QB_PATH_FUNCTION(F_MpLinearStepObject);
QB_PATH_FUNCTION(F_MpLinearPathObject);
QB_PATH_FUNCTION(F_MpPotentialSettings);
QB_PATH_FUNCTION(F_MpPotentialStep);
QB_PATH_FUNCTION(F_MpPotentialPath);
QB_PATH_FUNCTION(F_MpPotentialStepObject);
QB_PATH_FUNCTION(F_MpPotentialPathObject);
QB_PATH_FUNCTION(F_MpGridCreate);
QB_PATH_FUNCTION(F_MpGridDestroy);
QB_PATH_FUNCTION(F_MpGridClearAll);
QB_PATH_FUNCTION(F_MpGridClearCell);
QB_PATH_FUNCTION(F_MpGridClearRectangle);
QB_PATH_FUNCTION(F_MpGridAddCell);
QB_PATH_FUNCTION(F_MpGridGetCell);
QB_PATH_FUNCTION(F_MpGridAddRectangle);
QB_PATH_FUNCTION(F_MpGridAddInstances);
QB_PATH_FUNCTION(F_MpGridPath);
QB_PATH_FUNCTION(F_MpGridDraw);
QB_PATH_FUNCTION(F_MpGridToDsGrid);
#undef QB_PATH_FUNCTION
