#include "runner/ActionShell.h"

#include <cmath>
#include <string>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "graphics/FrameDraw.h"
#include "runner/Dialogs.h"
#include "runner/HighScore.h"
#include "runner/InputState.h"
#include "runner/InteractionFunctions.h"
#include "runner/Timing.h"
#include "runner/WindowGeometry.h"
#include "scene/RoomDraw.h"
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

namespace
{

// This file's rows of the "Action.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kActionSleepBuiltIns[] = {
    {"action_sleep", F_ActionSleep, 2, 0},
};

constexpr FunctionTableEntry kActionMessagesBuiltIns[] = {
    {"action_message", F_ActionMessage, 1, 0},
    {"action_show_info", F_ActionShowInfo, 0, 0},
    {"action_show_video", F_ActionShowVideo, 3, 0},
};

constexpr FunctionTableEntry kActionIfQuestionBuiltIns[] = {
    {"action_if_question", F_ActionIfQuestion, 1, 0},
};

constexpr FunctionTableEntry kActionIfMouseBuiltIns[] = {
    {"action_if_mouse", F_ActionIfMouse, 1, 0},
};

constexpr FunctionTableEntry kActionHighscoreTableBuiltIns[] = {
    {"action_highscore_show", F_ActionHighscoreShow, 11, 0},
    {"action_highscore_clear", F_ActionHighscoreClear, 0, 0},
};

constexpr FunctionTableEntry kActionSetCursorBuiltIns[] = {
    {"action_set_cursor", F_ActionSetCursor, 2, 0},
};

constexpr FunctionTableEntry kActionFullscreenBuiltIns[] = {
    {"action_fullscreen", F_ActionFullscreen, 1, 0},
};

} // namespace

void InitFunctions_ActionSleep()
{
    Function_AddTable(kActionSleepBuiltIns);
}

void InitFunctions_ActionMessages()
{
    Function_AddTable(kActionMessagesBuiltIns);
}

void InitFunctions_ActionIfQuestion()
{
    Function_AddTable(kActionIfQuestionBuiltIns);
}

void InitFunctions_ActionIfMouse()
{
    Function_AddTable(kActionIfMouseBuiltIns);
}

void InitFunctions_ActionHighscoreTable()
{
    Function_AddTable(kActionHighscoreTableBuiltIns);
}

void InitFunctions_ActionSetCursor()
{
    Function_AddTable(kActionSetCursorBuiltIns);
}

void InitFunctions_ActionFullscreen()
{
    Function_AddTable(kActionFullscreenBuiltIns);
}
