/*
 * Provides script built-ins for splash and show settings, errors, process priority, window title
 * and clipboard, and registers them by name. The functions take their arguments by position from
 * args and put an answer, where they have one, into result. The splash and show setters only fill
 * g_SplashSettings, while a group of unsupported names shares one template that logs a line and
 * gives a fixed answer. The tables bind script names to these functions, and the InitFunctions_
 * calls hand them to Function_AddTable. The order of rows and of those calls is part of the
 * contract with compiled game code.
 */
#include "runner/InteractionFunctions.h"

#include <cmath>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/ScriptValue.h"
#include "graphics/GraphicsDevice.h"
#include "platform/Process.h"
#include "platform/window/PlatformWindow.h"
#include "runner/AsyncDialogs.h"
#include "runner/Dialogs.h"
#include "runner/HighScore.h"
#include "runner/InputBuiltins.h"
#include "runner/InputState.h"
#include "runner/Window.h"

// One instance for the whole process. A stored value stays until the next setter call, as nothing
// in this file puts the defaults back.
SplashSettings g_SplashSettings;

namespace
{

// ---- splash and show settings ----

template <bool SplashSettings::*Flag>
void F_SplashSetFlag(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Flag is a pointer to member fixed at compile time, so one body serves all nine on/off
    // settings: the row splash_set_top uses F_SplashSetFlag<&SplashSettings::top> and writes only
    // that field.
    g_SplashSettings.*Flag = ZXGB(args, 0);
}

void F_SplashSetCaption(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* text = ZXGS(args, 0);
    // Building a std::string from a null pointer is undefined, so a null text is stored as an
    // empty caption.
    g_SplashSettings.caption = text != nullptr ? text : "";
}

void F_SplashSetSize(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_SplashSettings.width = ZXGI32(args, 0);
    g_SplashSettings.height = ZXGI32(args, 1);
}

void F_SplashSetColor(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_SplashSettings.colour = ZXGI32(args, 0);
}

void F_SplashSetScale(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_SplashSettings.scale = ZXGR(args, 0);
}

// splash_show_video, splash_show_image and splash_show_text: the second
// argument is read like any other, so a wrong kind is still reported.
template <bool (*Show)(const char*)>
void F_SplashShow(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* file = ZXGS(args, 0);
    ZXGR(args, 1);
    // The bool that Show returns is dropped: the script gets no answer about success, and IO_Clear
    // runs in either case. It has to come after Show, not before it.
    Show(file);
    IO_Clear();
}

// Shared start of show_image, show_video and show_text: stores what argument 1 says about full
// screen and hands back the file name from argument 0. The pointer is the one ZXGS gave; no copy
// is made here.
const char* StoreShowSettings(ScriptValue* args)
{
    const char* file = ZXGS(args, 0);
    g_SplashSettings.showFullScreen = ZXGI32(args, 1);
    // Only the exact value 1 turns the main window flag off: 1 gives false, while 0, 2 and -1 give
    // true.
    g_SplashSettings.showMainWindow = g_SplashSettings.showFullScreen != 1;
    return file;
}

void F_ShowImage(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* file = StoreShowSettings(args);
    // The value is not used; the read stays so that a wrong kind of argument is still reported, as
    // in F_SplashShow.
    ZXGI32(args, 2);
    Dialog_ShowImage(file);
    IO_Clear();
}

void F_ShowVideo(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* file = StoreShowSettings(args);
    ZXGB(args, 2);
    Dialog_ShowVideo(file);
    IO_Clear();
}

void F_ShowText(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* file = StoreShowSettings(args);
    // Of the three show functions only this one stores a colour, and it does so before the dialog
    // call. Argument 3 is then read just for its kind check.
    g_SplashSettings.showColour = ZXGI32(args, 2);
    ZXGI32(args, 3);
    Dialog_ShowText(file);
    IO_Clear();
}

// ---- members that only log ----

enum class StubAnswer
{
    None,
    Zero,
    One,
    EmptyText,
};

// One body for the built-ins that only log. The template arguments choose the line, the answer and
// whether the input is cleared, so a table row describes the whole behaviour and the script's
// arguments are not looked at.
template <const char* Line, StubAnswer Answer, bool ClearsInput>
void F_Unsupported(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // The line is passed as data and not as the format, so a percent sign in it would be printed
    // as it stands.
    g_RunnerLog->Output("%s\n", Line);
    switch (Answer)
    {
    // The result is left untouched here, so it keeps whatever the caller had put in it.
    case StubAnswer::None:
        break;
    case StubAnswer::Zero:
    case StubAnswer::One:
        result.SetReal(Answer == StubAnswer::One ? 1.0 : 0.0);
        break;
    case StubAnswer::EmptyText:
        result.SetString("");
        break;
    }
    // Decided at compile time: instances with ClearsInput false contain no call to IO_Clear at
    // all.
    if constexpr (ClearsInput) IO_Clear();
}

// These texts are named arrays because a string literal cannot be a template argument, whereas the
// address of a constexpr array with static storage can.
constexpr char kShowInfo[] = "show_info(str) not supported";
constexpr char kLoadInfo[] = "load_info(str) not supported";
constexpr char kShowMessageExt[] = "show_message_ext(str,but1,but2,but3) not impleneted";
constexpr char kMessageBackground[] = "message_background(back) not impleneted";
constexpr char kMessageButton[] = "message_button(spr) not impleneted";
constexpr char kMessageAlpha[] = "message_alpha(alpha) not impleneted";
constexpr char kMessageTextFont[] = "message_text_font(name,size,color,style) not impleneted";
constexpr char kMessageButtonFont[] = "message_button_font(name,size,color,style) not impleneted";
constexpr char kMessageInputFont[] = "message_input_font(name,size,color,style) not impleneted";
constexpr char kMessageMouseColor[] = "message_mouse_color(col) not impleneted";
constexpr char kMessageInputColor[] = "message_input_color(col) not impleneted";
constexpr char kMessagePosition[] = "message_position(x,y) not impleneted";
constexpr char kMessageSize[] = "message_size(w,h)not impleneted";
constexpr char kMessageCaption[] = "message_caption(show,str) not impleneted";
constexpr char kShowMenu[] = "show_menu(str,default) not implemented.";
constexpr char kShowMenuPos[] = "show_menu_pos(X,Y,str,default) not implemented.";
constexpr char kGetColor[] = "get_color(def) is not implemented";
constexpr char kGetDirectory[] = "get_directory(dname) not implemented.";
constexpr char kGetDirectoryAlt[] = "get_directory_alt(capt,root) not implemented.";

// A shorthand for the most common case, no answer and no clearing. It is a variable template
// holding a function pointer, so F_LogOnly<kMessageAlpha> can stand in a table row like a plain
// function name.
template <const char* Line> constexpr auto F_LogOnly = F_Unsupported<Line, StubAnswer::None, false>;

void F_ShowError(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* text = ZXGS(args, 0);
    Error_Report(text != nullptr ? text : "", ZXGB(args, 1));
}

// ---- Windows built-ins ----

// A raise of the priority is refused without the privilege; the game goes on at the old one.
void ReportRefusedRaise()
{
    // The flag lasts as long as the process, so a game that sets the priority in every step gets
    // one log line and not one per step.
    static bool reported = false;
    if (reported) return;
    reported = true;
    g_RunnerLog->Output("set_program_priority: no privilege to raise the priority; it stays as it was\n");
}

} // namespace

int ProgramPriority_NiceValue(int level)
{
    // Idle, lowest, below normal, normal, above normal, highest, time-critical.
    constexpr int kNiceValues[] = {19, 10, 5, 0, -5, -10, -20};
    // Adding 3 turns the level into an index: -3 reads entry 0 and gives 19, 2 reads entry 5 and
    // gives -10. The range check comes first, so level 4 gives 0 without touching the array. A
    // lower nice value means a higher priority.
    return level >= -3 && level <= 3 ? kNiceValues[level + 3] : 0;
}

void F_WindowHandle(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetPointer(PlatformWindow_NativeHandle());
}

void F_WindowDevice(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetPointer(GR_D3DDevice());
}

void F_SetProgramPriority(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // lrint follows the current rounding mode, by default to nearest with halves to even: 1.5
    // becomes level 2 and nice -10, while 0.5 becomes level 0 and nice 0.
    const int nice = ProgramPriority_NiceValue(static_cast<int>(std::lrint(ZXGR(args, 0))));
    // By the usual Unix rules, going back from nice 19 to 0 is a raise too, so a refusal is
    // possible even for level 0. The script is not told; only the log is.
    if (!Platform_SetNiceValue(nice)) ReportRefusedRaise();
}

void F_SetApplicationTitle(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // A value of another kind is ignored without an error or a conversion, so passing the number 5
    // leaves the title as it was.
    if (args[0].Kind() == VALUE_KIND_STRING) PlatformWindow_SetTitle(args[0].GetText());
}

void F_ClipboardHasText(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(PlatformClipboard_HasText() ? 1.0 : 0.0);
}

void F_ClipboardGetText(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    // Without text on the clipboard the script gets an empty string. Keep the c_str() call inside
    // this statement: a pointer saved from it could outlive the string it points into.
    result.SetString(PlatformClipboard_HasText() ? PlatformClipboard_GetText().c_str() : "");
}

void F_ClipboardSetText(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (args[0].Kind() != VALUE_KIND_STRING)
    {
        // Numbers are not converted to text: any kind but a string answers 0 and leaves the
        // clipboard alone.
        result.SetReal(0.0);
        return;
    }
    const char* text = args[0].GetText();
    // A string value can still have a null text; it is passed on as an empty one.
    PlatformClipboard_SetText(text != nullptr ? text : "");
}

namespace
{

// This file's own runs of the family.
constexpr FunctionTableEntry kInteractionSplashBuiltIns[] = {
    {"splash_set_caption", F_SplashSetCaption, 1, 1},
    {"splash_set_fullscreen", F_SplashSetFlag<&SplashSettings::fullScreen>, 1, 1},
    {"splash_set_border", F_SplashSetFlag<&SplashSettings::border>, 1, 1},
    {"splash_set_size", F_SplashSetSize, 2, 1},
    {"splash_set_adapt", F_SplashSetFlag<&SplashSettings::adapt>, 1, 1},
    {"splash_set_top", F_SplashSetFlag<&SplashSettings::top>, 1, 1},
    {"splash_set_color", F_SplashSetColor, 1, 1},
    {"splash_set_main", F_SplashSetFlag<&SplashSettings::main>, 1, 1},
    {"splash_set_scale", F_SplashSetScale, 1, 1},
    {"splash_set_cursor", F_SplashSetFlag<&SplashSettings::cursor>, 1, 1},
    {"splash_set_interrupt", F_SplashSetFlag<&SplashSettings::interrupt>, 1, 1},
    {"splash_set_stop_key", F_SplashSetFlag<&SplashSettings::stopKey>, 1, 1},
    {"splash_set_stop_mouse", F_SplashSetFlag<&SplashSettings::stopMouse>, 1, 1},
    {"splash_show_video", F_SplashShow<Dialog_ShowVideo>, 2, 1},
    {"splash_show_image", F_SplashShow<Dialog_ShowImage>, 2, 1},
    {"splash_show_text", F_SplashShow<Dialog_ShowText>, 2, 1},
    {"show_image", F_ShowImage, 3, 1},
    {"show_video", F_ShowVideo, 3, 1},
    {"show_text", F_ShowText, 4, 1},
};

// The third field of a row is the argument count. It must cover the highest index the function
// reads: show_error reads args 0 and 1 and therefore has 2.
constexpr FunctionTableEntry kErrorAndInfoBuiltIns[] = {
    {"show_error", F_ShowError, 2, 0},
    {"show_info", F_Unsupported<kShowInfo, StubAnswer::None, true>, 0, 0},
    {"load_info", F_Unsupported<kLoadInfo, StubAnswer::Zero, false>, 1, 0},
};

// Two sorts of rows share this run. The styling names only log, while show_message_ext, show_menu
// and show_menu_pos take the place of a dialog, so they also answer (1, 0 and 0) and clear the
// input.
constexpr FunctionTableEntry kMessageSettingsBuiltIns[] = {
    {"show_message_ext", F_Unsupported<kShowMessageExt, StubAnswer::One, true>, 4, 0},
    {"message_background", F_LogOnly<kMessageBackground>, 1, 0},
    {"message_button", F_LogOnly<kMessageButton>, 1, 0},
    {"message_alpha", F_LogOnly<kMessageAlpha>, 1, 0},
    {"message_text_font", F_LogOnly<kMessageTextFont>, 4, 0},
    {"message_button_font", F_LogOnly<kMessageButtonFont>, 4, 0},
    {"message_input_font", F_LogOnly<kMessageInputFont>, 4, 0},
    {"message_mouse_color", F_LogOnly<kMessageMouseColor>, 1, 0},
    {"message_input_color", F_LogOnly<kMessageInputColor>, 1, 0},
    {"message_position", F_LogOnly<kMessagePosition>, 2, 0},
    {"message_size", F_LogOnly<kMessageSize>, 2, 0},
    {"message_caption", F_LogOnly<kMessageCaption>, 2, 0},
    {"show_menu", F_Unsupported<kShowMenu, StubAnswer::Zero, true>, 2, 0},
    {"show_menu_pos", F_Unsupported<kShowMenuPos, StubAnswer::Zero, true>, 4, 0},
};

// A table for a single row, because its place in the family lies between the string questions and
// the file name dialogs, which are registered by other functions.
constexpr FunctionTableEntry kGetColourBuiltIns[] = {
    {"get_color", F_Unsupported<kGetColor, StubAnswer::Zero, true>, 1, 0},
};

// These names answer with text and not a number, so the script gets an empty string as the
// directory.
constexpr FunctionTableEntry kDirectoryDialogsBuiltIns[] = {
    {"get_directory", F_Unsupported<kGetDirectory, StubAnswer::EmptyText, true>, 1, 0},
    {"get_directory_alt", F_Unsupported<kGetDirectoryAlt, StubAnswer::EmptyText, true>, 2, 0},
};

} // namespace

// The family's runs in their fixed order, its input rows last: compiled game
// code calls built-ins by index.
void InitFunctions_Interaction()
{
    // The game header must be filled in before this runs, since the display name is read here
    // once.
    g_Window.caption = g_GameHeader.displayName;
    // The splash run has 19 rows, so the first dialog message comes 19 places after the family's
    // first name. A row added or removed here would shift the index of everything registered
    // below.
    Function_AddTable(kInteractionSplashBuiltIns);
    InitFunctions_DialogMessages();
    InitFunctions_AsyncDialogMessages();
    Function_AddTable(kErrorAndInfoBuiltIns);
    InitFunctions_HighScoreTable();
    Function_AddTable(kMessageSettingsBuiltIns);
    InitFunctions_GetInteger();
    InitFunctions_GetIntegerAsync();
    InitFunctions_GetString();
    InitFunctions_GetStringAsync();
    Function_AddTable(kGetColourBuiltIns);
    InitFunctions_FileNameDialogs();
    Function_AddTable(kDirectoryDialogsBuiltIns);
    InitFunctions_Input();
}

// The window handle rows of the "Misc.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kWindowHandleFunctions[] = {
    {"window_handle", F_WindowHandle, 0, 0},
    {"window_device", F_WindowDevice, 0, 0},
};

// The three "Misc.." runs in this file have a registration function each, so that each can be
// called at its own place in that family's order.
void InitFunctions_WindowHandles()
{
    Function_AddTable(kWindowHandleFunctions);
}

// The program priority and title rows of the "Misc.." family, in the family's
// fixed order: compiled game code calls built-ins by index.
const FunctionTableEntry kApplicationFunctions[] = {
    {"set_program_priority", F_SetProgramPriority, 1, 0},
    {"set_application_title", F_SetApplicationTitle, 1, 0},
};

void InitFunctions_Application()
{
    Function_AddTable(kApplicationFunctions);
}

// The clipboard rows of the "Misc.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kClipboardFunctions[] = {
    {"clipboard_has_text", F_ClipboardHasText, 0, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1, 0},
    {"clipboard_get_text", F_ClipboardGetText, 0, 0},
};

// The table lists clipboard_set_text before clipboard_get_text, although the functions are defined
// the other way round; the table's order is the one that counts.
void InitFunctions_Clipboard()
{
    Function_AddTable(kClipboardFunctions);
}
