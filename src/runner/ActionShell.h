#pragma once
// The drag-and-drop actions that need the shell (the frame and the sleep,
// dialogs, mouse input, the high-score table, the cursor and full screen),
// with their runs of the "Action.." family; the others live in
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

// Register this file's runs of the "Action.." family; the start-up list
// calls them in the family's order.
void InitFunctions_ActionSleep();
void InitFunctions_ActionMessages();
void InitFunctions_ActionIfQuestion();
void InitFunctions_ActionIfMouse();
void InitFunctions_ActionHighscoreTable();
void InitFunctions_ActionSetCursor();
void InitFunctions_ActionFullscreen();
