#pragma once
// The drag-and-drop actions: built-ins named "action_..." that the editor's
// action lists compile to. Each works on self and hands off to the core that
// owns what it changes. The actions that need the shell (dialogs, input,
// the window, the frame) live in runner/ActionShell.cpp.

#include <cstdint>

struct ScriptValue;
class CInstance;

// The "relative" box of the action being run; events clear it while they run.
extern bool g_ActionRelative;

// Entries that compiled units call directly.
// action_set_alarm for a given instance.
void Action_SetAlarm(CInstance* instance, int32_t value, int32_t alarm);
// action_kill_object for a given instance: its Destroy event once, then removal.
void Action_KillInstance(CInstance* instance);

// With the relative flag set, (x, y) is an offset from self's position.
void Action_Position(const CInstance* self, float& x, float& y);
// x, y read from args[n] and args[n + 1], then placed as Action_Position does.
void Action_PositionArgs(const CInstance* self, const ScriptValue* args, int n, float& x, float& y);
// The conditions answer the real 1 or 0.
void Action_Answer(ScriptValue& result, bool truth);
// With the relative flag set, the value is added to the current one.
template <typename T> T Action_Value(T current, T value)
{
    return g_ActionRelative ? current + value : value;
}
// The comparisons of the if-actions on numbers: 1 less than, 2 greater than,
// any other code equal; the current quantity is on the left.
bool Action_Compare(double current, double value, int32_t code);
// The comparison of action_if_variable; "Cannot compare arguments." and false
// for values of different kinds.
bool Action_CompareValues(const ScriptValue& a, const ScriptValue& b, int32_t code);

// The particle actions' own system and slots: the start-up list puts the
// system at -1 and every slot at 0.
constexpr int kActionParticleSlots = 16;
struct ActionParticles
{
    int32_t system = -1;
    int32_t types[kActionParticleSlots] = {};
    int32_t emitters[kActionParticleSlots] = {};
};
extern ActionParticles g_ActionParticles;
void Action_ResetParticles();

// ---- routines of the family, in their files ----
using ActionRoutine = void(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);

// Names the editor still emits whose actions do nothing (Action.cpp).
ActionRoutine F_ActionPathOld, F_ActionDrawFont, F_ActionDrawFontOld, F_ActionFillColor, F_ActionFillColour,
    F_ActionLineColor, F_ActionLineColour, F_ActionHighscore;

// Motion and paths (ActionMotion.cpp).
ActionRoutine F_ActionSetRelative, F_ActionMove, F_ActionSetMotion, F_ActionSetHSpeed, F_ActionSetVSpeed,
    F_ActionSetGravity, F_ActionSetFriction, F_ActionMovePoint, F_ActionMoveTo, F_ActionMoveStart,
    F_ActionMoveRandom, F_ActionSnap, F_ActionWrap, F_ActionReverseXDir, F_ActionReverseYDir,
    F_ActionMoveContact, F_ActionBounce, F_ActionPath, F_ActionPathEnd, F_ActionPathPosition,
    F_ActionPathSpeed, F_ActionLinearStep, F_ActionPotentialStep;

// Instances, sprites, sounds, rooms, alarms, timelines, game and resources
// (ActionInstances.cpp).
ActionRoutine F_ActionSetSprite, F_ActionKillObject, F_ActionCreateObject, F_ActionCreateObjectMotion,
    F_ActionCreateObjectRandom, F_ActionChangeObject, F_ActionKillPosition, F_ActionSpriteSet,
    F_ActionSpriteTransform, F_ActionSpriteColour, F_ActionSound, F_ActionEndSound, F_ActionIfSound,
    F_ActionAnotherRoom, F_ActionCurrentRoom, F_ActionPreviousRoom, F_ActionNextRoom, F_ActionIfPreviousRoom,
    F_ActionIfNextRoom, F_ActionSetAlarm, F_ActionSetTimeline, F_ActionSetTimelinePosition,
    F_ActionSetTimelineSpeed, F_ActionTimelineSet, F_ActionTimelineStart, F_ActionTimelinePause,
    F_ActionTimelineStop, F_ActionEndGame, F_ActionRestartGame, F_ActionSaveGame, F_ActionLoadGame,
    F_ActionReplaceSprite, F_ActionReplaceSound, F_ActionReplaceBackground;

// Conditions, scripts, variables, score, lives, health and caption
// (ActionConditions.cpp).
ActionRoutine F_ActionIfEmpty, F_ActionIfCollision, F_ActionIf, F_ActionIfNumber, F_ActionIfObject,
    F_ActionIfDice, F_ActionIfAligned, F_ActionExecuteScript, F_ActionInherited, F_ActionIfVariable,
    F_ActionDrawVariable, F_ActionSetScore, F_ActionIfScore, F_ActionDrawScore, F_ActionSetLife,
    F_ActionIfLife, F_ActionDrawLife, F_ActionDrawLifeImages, F_ActionSetHealth, F_ActionIfHealth,
    F_ActionDrawHealth, F_ActionSetCaption;

// Particles, CD audio, web page and drawing (ActionDrawing.cpp).
ActionRoutine F_ActionPartSystCreate, F_ActionPartSystDestroy, F_ActionPartSystClear,
    F_ActionPartTypeCreateOld, F_ActionPartTypeCreate, F_ActionPartTypeColour, F_ActionPartTypeLife,
    F_ActionPartTypeSpeed, F_ActionPartTypeGravity, F_ActionPartTypeSecondary, F_ActionPartEmitCreate,
    F_ActionPartEmitDestroy, F_ActionPartEmitBurst, F_ActionPartEmitStream, F_ActionCdPlay, F_ActionCdStop,
    F_ActionCdPause, F_ActionCdResume, F_ActionCdPresent, F_ActionCdPlaying, F_ActionWebpage,
    F_ActionDrawSprite, F_ActionDrawBackground, F_ActionDrawText, F_ActionDrawTextTransformed,
    F_ActionDrawRectangle, F_ActionDrawGradientHor, F_ActionDrawGradientVert, F_ActionDrawEllipse,
    F_ActionDrawEllipseGradient, F_ActionDrawLine, F_ActionDrawArrow, F_ActionColour, F_ActionFont,
    F_ActionSnapshot, F_ActionEffect;

// The runs of the "Action.." family that Action.cpp, ActionInstances.cpp,
// ActionMotion.cpp, ActionConditions.cpp and ActionDrawing.cpp hold; the
// start-up list calls them in the family's order.
void InitFunctions_ActionPathOld();
void InitFunctions_ActionFontAndColour();
void InitFunctions_ActionSetSprite();
void InitFunctions_ActionInstances();
void InitFunctions_ActionTimelines();
void InitFunctions_ActionGame();
void InitFunctions_ActionMotion();
void InitFunctions_ActionIfs();
void InitFunctions_ActionIfDice();
void InitFunctions_ActionCodeAndScore();
void InitFunctions_ActionLivesAndHealth();
void InitFunctions_ActionParticlesAndCd();
void InitFunctions_ActionDrawing();
void InitFunctions_ActionSnapshotAndEffect();
