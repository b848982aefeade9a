// The registration of the global built-in variables: one ordered table
// right after the per-instance rows, then the platform rows. The "colour"
// names are second rows sharing the routines of their "color" twins.

#include "core/BuiltInVariableRows.h"
#include "core/BuiltInVariables.h"

namespace {

// The second argument is pasted onto the routine prefix: QB_RO("fps", Fps) becomes {"fps", GV_Fps,
// nullptr}. The null in the last place leaves the row without a setter.
#define QB_RO(text, name) {text, GV_##name, nullptr}
// QB_RW("score", Score) becomes {"score", GV_Score, SV_Score}, so both routines must be declared
// or the row does not compile. Nothing ties the text to the routine name, though: a row that pairs
// a text with another variable's routines compiles just as well.
#define QB_RW(text, name) {text, GV_##name, SV_##name}

// These two rows are kept out of kGlobalRows so that the numbered argument rows can be registered
// between them and argument_count.
const BuiltInRow kArgumentHeadRows[] = {
    QB_RO("argument_relative", ArgumentRelative),
    QB_RW("argument", Argument),
};

// Rows are handed over in the order written here, so a row inserted in the middle shifts those
// after it; keep the order when editing. The two spellings of a colour name expand to the same
// pair of routines: background_color and background_colour both use GV_BackgroundColor and
// SV_BackgroundColor, so a write through one is seen through the other, and a change to one row
// has to be made to its twin as well. Choosing QB_RO or QB_RW here is what decides whether a name
// has a setter: view_xview has one, view_current has none.
const BuiltInRow kGlobalRows[] = {
    QB_RO("argument_count", ArgumentCount),
    QB_RO("debug_mode", DebugMode),
    QB_RO("pointer_invalid", PointerInvalid),
    QB_RO("pointer_null", PointerNull),
    QB_RO("undefined", Undefined),
    QB_RO("null", Null),
    QB_RW("room", Room),
    QB_RO("room_first", RoomFirst),
    QB_RO("room_last", RoomLast),
    QB_RW("transition_kind", TransitionKind),
    QB_RW("transition_steps", TransitionSteps),
    QB_RW("score", Score),
    QB_RW("lives", Lives),
    QB_RW("health", Health),
    QB_RO("game_id", GameId),
    QB_RO("game_guid", GameGuid),
    QB_RO("game_display_name", GameDisplayName),
    QB_RO("game_project_name", GameProjectName),
    QB_RO("game_save_id", GameSaveId),
    QB_RO("working_directory", WorkingDirectory),
    QB_RO("temp_directory", TempDirectory),
    QB_RO("program_directory", ProgramDirectory),
    QB_RO("instance_count", InstanceCount),
    QB_RO("instance_id", InstanceId),
    QB_RW("room_width", RoomWidth),
    QB_RW("room_height", RoomHeight),
    QB_RW("room_caption", RoomCaption),
    QB_RW("room_speed", RoomSpeed),
    QB_RW("room_persistent", RoomPersistent),
    QB_RW("background_color", BackgroundColor),
    QB_RW("background_showcolor", BackgroundShowColor),
    QB_RW("background_colour", BackgroundColor),
    QB_RW("background_showcolour", BackgroundShowColor),
    QB_RW("background_visible", BackgroundVisible),
    QB_RW("background_foreground", BackgroundForeground),
    QB_RW("background_index", BackgroundIndex),
    QB_RW("background_x", BackgroundX),
    QB_RW("background_y", BackgroundY),
    QB_RO("background_width", BackgroundWidth),
    QB_RO("background_height", BackgroundHeight),
    QB_RW("background_htiled", BackgroundHTiled),
    QB_RW("background_vtiled", BackgroundVTiled),
    QB_RW("background_xscale", BackgroundXScale),
    QB_RW("background_yscale", BackgroundYScale),
    QB_RW("background_hspeed", BackgroundHSpeed),
    QB_RW("background_vspeed", BackgroundVSpeed),
    QB_RW("background_blend", BackgroundBlend),
    QB_RW("background_alpha", BackgroundAlpha),
    QB_RW("view_enabled", ViewEnabled),
    QB_RO("view_current", ViewCurrent),
    QB_RW("view_visible", ViewVisible),
    QB_RW("view_xview", ViewXView),
    QB_RW("view_yview", ViewYView),
    QB_RW("view_wview", ViewWView),
    QB_RW("view_hview", ViewHView),
    QB_RW("view_xport", ViewXPort),
    QB_RW("view_yport", ViewYPort),
    QB_RW("view_wport", ViewWPort),
    QB_RW("view_hport", ViewHPort),
    QB_RW("view_angle", ViewAngle),
    QB_RW("view_hborder", ViewHBorder),
    QB_RW("view_vborder", ViewVBorder),
    QB_RW("view_hspeed", ViewHSpeed),
    QB_RW("view_vspeed", ViewVSpeed),
    QB_RW("view_object", ViewObject),
    QB_RW("view_surface_id", ViewSurfaceId),
    QB_RO("mouse_x", MouseX),
    QB_RO("mouse_y", MouseY),
    QB_RW("mouse_button", MouseButton),
    QB_RW("mouse_lastbutton", MouseLastButton),
    QB_RW("keyboard_key", KeyboardKey),
    QB_RW("keyboard_lastkey", KeyboardLastKey),
    QB_RW("keyboard_lastchar", KeyboardLastChar),
    QB_RW("keyboard_string", KeyboardString),
    QB_RW("cursor_sprite", CursorSprite),
    QB_RW("show_score", ShowScore),
    QB_RW("show_lives", ShowLives),
    QB_RW("show_health", ShowHealth),
    QB_RW("caption_score", CaptionScore),
    QB_RW("caption_lives", CaptionLives),
    QB_RW("caption_health", CaptionHealth),
    QB_RO("fps", Fps),
    QB_RO("fps_real", FpsReal),
    QB_RO("current_time", CurrentTime),
    QB_RO("current_year", CurrentYear),
    QB_RO("current_month", CurrentMonth),
    QB_RO("current_day", CurrentDay),
    QB_RO("current_weekday", CurrentWeekday),
    QB_RO("current_hour", CurrentHour),
    QB_RO("current_minute", CurrentMinute),
    QB_RO("current_second", CurrentSecond),
    QB_RO("event_type", EventType),
    QB_RO("event_number", EventNumber),
    QB_RO("event_object", EventObject),
    QB_RO("event_action", EventAction),
    QB_RO("secure_mode", SecureMode),
    QB_RW("error_occurred", ErrorOccurred),
    QB_RW("error_last", ErrorLast),
    QB_RO("application_surface", ApplicationSurface),
};

#undef QB_RO
#undef QB_RW

}  // namespace

// Call this after the per-instance rows have been added, since the global rows follow them in the
// table. The order of the four steps is part of the table's layout: argument_relative and
// argument, the numbered arguments, the rows from argument_count to application_surface, then the
// platform's own.
void Variable_RegisterGlobalVariables() {
    Var_AddRows(kArgumentHeadRows);
    Var_AddRows(kArgumentNumberedRows);
    Var_AddRows(kGlobalRows);
    // Coming last, the platform rows can grow or shrink without changing the order of the rows
    // before them.
    Vesk_RegisterVariables();
}
