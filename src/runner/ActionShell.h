#pragma once
// The drag-and-drop actions that need the shell (the frame and the sleep,
// dialogs, mouse input, the high-score table, the cursor and full screen),
// and the registration of the whole "Action.." family; the others live in
// world/Action.h.

struct ScriptValue;
class CInstance;

void F_ActionSleep(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ActionMessage(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ActionShowInfo(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ActionShowVideo(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ActionIfQuestion(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ActionIfMouse(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ActionHighscoreShow(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_ActionHighscoreClear(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_ActionSetCursor(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_ActionFullscreen(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Puts the particle actions' system at -1 and their slots at 0, then
// registers the family's 136 names in their fixed order.
void InitFunctions_Action();
