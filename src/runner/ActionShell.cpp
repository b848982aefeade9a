#include "runner/ActionShell.h"

#include <cmath>
#include <iterator>
#include <string>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "graphics/FrameDraw.h"
#include "graphics/RoomDraw.h"
#include "runner/Dialogs.h"
#include "runner/HighScore.h"
#include "runner/InputState.h"
#include "runner/InteractionFunctions.h"
#include "runner/Timing.h"
#include "runner/WindowGeometry.h"
#include "world/Action.h"
#include "world/Room.h"
#include "world/RunState.h"

// A redraw value of 0.5 or more shows the room as it stands before the wait.
void F_ActionSleep(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const double milliseconds = ZXGR(args, 0);
    if (ZXGR(args, 1) >= 0.5)
    {
        DrawRoom();
        End_Frame(true);
        Start_Frame();
    }
    Timing_Sleep(std::llround(milliseconds * 1000));
}

void F_ActionMessage(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
{
    F_ShowMessage(result, self, other, argc, args);
}

// There is no game information window; only the input is cleared.
void F_ActionShowInfo(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    IO_Clear();
}

// The loop argument is not used.
void F_ActionShowVideo(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* file = ZXGS(args, 0);
    const bool fullScreen = ZXGB(args, 1);
    g_SplashSettings.showFullScreen = fullScreen ? 1 : 0;
    g_SplashSettings.showMainWindow = !fullScreen;
    if (!Dialog_ShowVideo(file)) Error_Report("Video file not found (or name too long).", false);
    IO_Clear();
}

void F_ActionIfQuestion(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const std::string text = Dialog_ValueText(args[0]);
    Action_Answer(result, Dialog_Question("", text.c_str()));
    IO_Clear();
}

// Buttons 1 to 3 count while held and in the step they are let go; any other
// number asks whether no button is held.
void F_ActionIfMouse(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int button = ZXGI32(args, 0);
    if (button >= 1 && button <= 3)
        Action_Answer(result, IO_Button_Down(button, 0) != 0 || IO_Button_Released(button, 0) != 0);
    else
        Action_Answer(result, IO_CurrentButton_Get(0) == 0);
}

// The arguments of the editor's table window are not used: the table is drawn
// in a 200-pixel box at the middle of the room.
void F_ActionHighscoreShow(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    const RoomArea area = Room_RunArea();
    const int32_t left = static_cast<int32_t>(area.width) / 2 - 100;
    const int32_t top = static_cast<int32_t>(area.height) / 2 - 100;
    HighScore_Draw(left, top, left + 200, top + 200);
}

void F_ActionHighscoreClear(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    HighScore_Clear();
}

void F_ActionSetCursor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t sprite = ZXGI32(args, 0);
    const bool show = ZXGI32(args, 1) >= 1;
    g_RunState.cursorSprite = sprite;
    g_RunnerOptions.showCursor = show;
    Display_SetCursor(show ? 0 : -1);
}

// 1 windowed, 2 full screen, anything else switches.
void F_ActionFullscreen(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    switch (ZXGI32(args, 0))
    {
    case 1:
        Window_SetFullScreen(false);
        break;
    case 2:
        Window_SetFullScreen(true);
        break;
    default:
        Window_SetFullScreen(!Window_IsFullScreen());
        break;
    }
}

// The "Action.." family in its fixed order: compiled game code calls
// built-ins by index. Three actions are registered under both spellings of
// "colour".
const FunctionTableEntry kActionFunctions[] = {
    {"action_path_old", F_ActionPathOld, 3, 0},
    {"action_set_sprite", F_ActionSetSprite, 2, 0},
    {"action_draw_font", F_ActionDrawFont, 1, 0},
    {"action_draw_font_old", F_ActionDrawFontOld, 6, 0},
    {"action_fill_color", F_ActionFillColor, 1, 0},
    {"action_fill_colour", F_ActionFillColour, 1, 0},
    {"action_line_color", F_ActionLineColor, 1, 0},
    {"action_line_colour", F_ActionLineColour, 1, 0},
    {"action_highscore", F_ActionHighscore, 0, 0},
    {"action_set_relative", F_ActionSetRelative, 1, 0},
    {"action_move", F_ActionMove, 2, 0},
    {"action_set_motion", F_ActionSetMotion, 2, 0},
    {"action_set_hspeed", F_ActionSetHSpeed, 1, 0},
    {"action_set_vspeed", F_ActionSetVSpeed, 1, 0},
    {"action_set_gravity", F_ActionSetGravity, 2, 0},
    {"action_set_friction", F_ActionSetFriction, 1, 0},
    {"action_move_point", F_ActionMovePoint, 3, 0},
    {"action_move_to", F_ActionMoveTo, 2, 0},
    {"action_move_start", F_ActionMoveStart, 0, 0},
    {"action_move_random", F_ActionMoveRandom, 2, 0},
    {"action_snap", F_ActionSnap, 2, 0},
    {"action_wrap", F_ActionWrap, 1, 0},
    {"action_reverse_xdir", F_ActionReverseXDir, 0, 0},
    {"action_reverse_ydir", F_ActionReverseYDir, 0, 0},
    {"action_move_contact", F_ActionMoveContact, 3, 0},
    {"action_bounce", F_ActionBounce, 2, 0},
    {"action_path", F_ActionPath, 4, 0},
    {"action_path_end", F_ActionPathEnd, 0, 0},
    {"action_path_position", F_ActionPathPosition, 1, 0},
    {"action_path_speed", F_ActionPathSpeed, 1, 0},
    {"action_linear_step", F_ActionLinearStep, 4, 0},
    {"action_potential_step", F_ActionPotentialStep, 4, 0},
    {"action_kill_object", F_ActionKillObject, 0, 0},
    {"action_create_object", F_ActionCreateObject, 3, 0},
    {"action_create_object_motion", F_ActionCreateObjectMotion, 5, 0},
    {"action_create_object_random", F_ActionCreateObjectRandom, 6, 0},
    {"action_change_object", F_ActionChangeObject, 2, 0},
    {"action_kill_position", F_ActionKillPosition, 2, 0},
    {"action_sprite_set", F_ActionSpriteSet, 3, 0},
    {"action_sprite_transform", F_ActionSpriteTransform, 4, 0},
    {"action_sprite_color", F_ActionSpriteColour, 2, 0},
    {"action_sprite_colour", F_ActionSpriteColour, 2, 0},
    {"action_sound", F_ActionSound, 2, 0},
    {"action_end_sound", F_ActionEndSound, 1, 0},
    {"action_if_sound", F_ActionIfSound, 1, 0},
    {"action_another_room", F_ActionAnotherRoom, 1, 0},
    {"action_current_room", F_ActionCurrentRoom, 0, 0},
    {"action_previous_room", F_ActionPreviousRoom, 0, 0},
    {"action_next_room", F_ActionNextRoom, 0, 0},
    {"action_if_previous_room", F_ActionIfPreviousRoom, 0, 0},
    {"action_if_next_room", F_ActionIfNextRoom, 0, 0},
    {"action_set_alarm", F_ActionSetAlarm, 2, 0},
    {"action_sleep", F_ActionSleep, 2, 0},
    {"action_set_timeline", F_ActionSetTimeline, 2, 0},
    {"action_set_timeline_position", F_ActionSetTimelinePosition, 1, 0},
    {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1, 0},
    {"action_timeline_set", F_ActionTimelineSet, 4, 0},
    {"action_timeline_start", F_ActionTimelineStart, 0, 0},
    {"action_timeline_pause", F_ActionTimelinePause, 0, 0},
    {"action_timeline_stop", F_ActionTimelineStop, 0, 0},
    {"action_message", F_ActionMessage, 1, 0},
    {"action_show_info", F_ActionShowInfo, 0, 0},
    {"action_show_video", F_ActionShowVideo, 3, 0},
    {"action_end_game", F_ActionEndGame, 0, 0},
    {"action_restart_game", F_ActionRestartGame, 0, 0},
    {"action_save_game", F_ActionSaveGame, 1, 0},
    {"action_load_game", F_ActionLoadGame, 1, 0},
    {"action_replace_sprite", F_ActionReplaceSprite, 3, 0},
    {"action_replace_sound", F_ActionReplaceSound, 2, 0},
    {"action_replace_background", F_ActionReplaceBackground, 2, 0},
    {"action_if_empty", F_ActionIfEmpty, 3, 0},
    {"action_if_collision", F_ActionIfCollision, 3, 0},
    {"action_if", F_ActionIf, 1, 0},
    {"action_if_number", F_ActionIfNumber, 3, 0},
    {"action_if_object", F_ActionIfObject, 3, 0},
    {"action_if_question", F_ActionIfQuestion, 1, 0},
    {"action_if_dice", F_ActionIfDice, 1, 0},
    {"action_if_mouse", F_ActionIfMouse, 1, 0},
    {"action_if_aligned", F_ActionIfAligned, 2, 0},
    {"action_execute_script", F_ActionExecuteScript, 6, 0},
    {"action_inherited", F_ActionInherited, 0, 0},
    {"action_if_variable", F_ActionIfVariable, 3, 0},
    {"action_draw_variable", F_ActionDrawVariable, 3, 0},
    {"action_set_score", F_ActionSetScore, 1, 0},
    {"action_if_score", F_ActionIfScore, 2, 0},
    {"action_draw_score", F_ActionDrawScore, 3, 0},
    {"action_highscore_show", F_ActionHighscoreShow, 11, 0},
    {"action_highscore_clear", F_ActionHighscoreClear, 0, 0},
    {"action_set_life", F_ActionSetLife, 1, 0},
    {"action_if_life", F_ActionIfLife, 2, 0},
    {"action_draw_life", F_ActionDrawLife, 3, 0},
    {"action_draw_life_images", F_ActionDrawLifeImages, 3, 0},
    {"action_set_health", F_ActionSetHealth, 1, 0},
    {"action_if_health", F_ActionIfHealth, 2, 0},
    {"action_draw_health", F_ActionDrawHealth, 6, 0},
    {"action_set_caption", F_ActionSetCaption, 6, 0},
    {"action_partsyst_create", F_ActionPartSystCreate, 1, 0},
    {"action_partsyst_destroy", F_ActionPartSystDestroy, 0, 0},
    {"action_partsyst_clear", F_ActionPartSystClear, 0, 0},
    {"action_parttype_create_old", F_ActionPartTypeCreateOld, 6, 0},
    {"action_parttype_create", F_ActionPartTypeCreate, 6, 0},
    {"action_parttype_color", F_ActionPartTypeColour, 6, 0},
    {"action_parttype_colour", F_ActionPartTypeColour, 6, 0},
    {"action_parttype_life", F_ActionPartTypeLife, 3, 0},
    {"action_parttype_speed", F_ActionPartTypeSpeed, 6, 0},
    {"action_parttype_gravity", F_ActionPartTypeGravity, 3, 0},
    {"action_parttype_secondary", F_ActionPartTypeSecondary, 5, 0},
    {"action_partemit_create", F_ActionPartEmitCreate, 6, 0},
    {"action_partemit_destroy", F_ActionPartEmitDestroy, 1, 0},
    {"action_partemit_burst", F_ActionPartEmitBurst, 3, 0},
    {"action_partemit_stream", F_ActionPartEmitStream, 3, 0},
    {"action_cd_play", F_ActionCdPlay, 2, 0},
    {"action_cd_stop", F_ActionCdStop, 0, 0},
    {"action_cd_pause", F_ActionCdPause, 0, 0},
    {"action_cd_resume", F_ActionCdResume, 0, 0},
    {"action_cd_present", F_ActionCdPresent, 0, 0},
    {"action_cd_playing", F_ActionCdPlaying, 0, 0},
    {"action_set_cursor", F_ActionSetCursor, 2, 0},
    {"action_webpage", F_ActionWebpage, 1, 0},
    {"action_draw_sprite", F_ActionDrawSprite, 4, 0},
    {"action_draw_background", F_ActionDrawBackground, 4, 0},
    {"action_draw_text", F_ActionDrawText, 3, 0},
    {"action_draw_text_transformed", F_ActionDrawTextTransformed, 6, 0},
    {"action_draw_rectangle", F_ActionDrawRectangle, 5, 0},
    {"action_draw_gradient_hor", F_ActionDrawGradientHor, 6, 0},
    {"action_draw_gradient_vert", F_ActionDrawGradientVert, 6, 0},
    {"action_draw_ellipse", F_ActionDrawEllipse, 5, 0},
    {"action_draw_ellipse_gradient", F_ActionDrawEllipseGradient, 6, 0},
    {"action_draw_line", F_ActionDrawLine, 4, 0},
    {"action_draw_arrow", F_ActionDrawArrow, 5, 0},
    {"action_color", F_ActionColour, 1, 0},
    {"action_colour", F_ActionColour, 1, 0},
    {"action_font", F_ActionFont, 2, 0},
    {"action_fullscreen", F_ActionFullscreen, 1, 0},
    {"action_snapshot", F_ActionSnapshot, 1, 0},
    {"action_effect", F_ActionEffect, 6, 0},
};
static_assert(std::size(kActionFunctions) == 136);

void InitFunctions_Action()
{
    Action_ResetParticles();
    Function_AddTable(kActionFunctions);
}
