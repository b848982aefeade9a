#pragma once
// What the families of built-in variable rows share: the conventions by
// which a setter narrows the assigned value into its field, and the getters
// and setters of the global rows, which one ordered table registers.

#include <cmath>
#include <cstdint>

#include "core/ScriptValue.h"
#include "core/Variable.h"

// One row of a registration table.
struct BuiltInRow {
    const char* name;
    BuiltInGetter getter;
    BuiltInSetter setter;  // null: read-only
};
template <int N>
void Var_AddRows(const BuiltInRow (&rows)[N]) {
    for (const BuiltInRow& row : rows) Variable_BuiltIn_Add(row.name, row.getter, row.setter);
}

// ---- setter conventions ----

// The assigned value as a number. Reals are taken as they are; other kinds
// go through the converters' number rules, so a string never reads as its
// holder's address.
inline double Var_Real(const ScriptValue* in) {
    return in->Kind() == VALUE_KIND_REAL ? in->real : Value_ToNumber(*in);
}

// Round to nearest, ties to even, into 32 bits; NaN and values out of range
// give INT32_MIN, as the processor's conversion does.
inline int32_t Var_Round(double value) {
    double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}
// The same after narrowing the real to float.
inline int32_t Var_RoundFloat(double value) { return Var_Round(static_cast<float>(value)); }
// flag (non-zero): true unless the float-rounded value is 0 (so -1 is true).
inline bool Var_FlagNonZero(double value) { return Var_RoundFloat(value) != 0; }
// flag (above 0.5): true when the rounded value is 1 or more.
inline bool Var_FlagAbove(double value) { return Var_Round(value) > 0; }

// ---- getter helpers ----
inline bool Var_OutReal(ScriptValue* out, double value) {
    out->SetReal(value);
    return true;
}
// A string value with a copy of the text (null: a holder without text).
inline bool Var_OutString(ScriptValue* out, const char* text) {
    out->SetString(text);
    return true;
}
// A string value that reads the holder's text; a holder without text (or
// none) gives a holder without text.
bool Var_OutHolderText(ScriptValue* out, const SharedString* holder);
// Takes an assigned string's holder into *holder: one reference is added,
// the previous holder's is dropped. Other kinds leave it unchanged.
void Var_ShareHolder(SharedString** holder, const ScriptValue* in);

// Background and view rows: the slot named by the array index, 0 outside 0..7.
inline int Var_Slot(int arrayIndex) { return arrayIndex >= 0 && arrayIndex <= 7 ? arrayIndex : 0; }

// ---- global rows (getters GV_, setters SV_) ----
#define QB_GETTER(name) bool GV_##name(CInstance* self, int arrayIndex, ScriptValue* out)
#define QB_SETTER(name) bool SV_##name(CInstance* self, int arrayIndex, const ScriptValue* in)
#define QB_ROW(name) QB_GETTER(name); QB_SETTER(name)

// Arguments and constant-like rows.
QB_GETTER(ArgumentRelative);
QB_ROW(Argument);
// argument0 to argument15, in order.
extern const BuiltInRow kArgumentNumberedRows[16];
QB_GETTER(ArgumentCount);
QB_GETTER(DebugMode);
QB_GETTER(PointerInvalid);
QB_GETTER(PointerNull);
QB_GETTER(Undefined);
QB_GETTER(Null);

// Room, backgrounds and views.
QB_ROW(Room);
QB_GETTER(RoomFirst);
QB_GETTER(RoomLast);
QB_ROW(TransitionKind);
QB_ROW(TransitionSteps);
QB_GETTER(InstanceCount);
QB_GETTER(InstanceId);
QB_ROW(RoomWidth);
QB_ROW(RoomHeight);
QB_ROW(RoomCaption);
QB_ROW(RoomSpeed);
QB_ROW(RoomPersistent);
QB_ROW(BackgroundColor);
QB_ROW(BackgroundShowColor);
QB_ROW(BackgroundVisible);
QB_ROW(BackgroundForeground);
QB_ROW(BackgroundIndex);
QB_ROW(BackgroundX);
QB_ROW(BackgroundY);
QB_GETTER(BackgroundWidth);
QB_GETTER(BackgroundHeight);
QB_ROW(BackgroundHTiled);
QB_ROW(BackgroundVTiled);
QB_ROW(BackgroundXScale);
QB_ROW(BackgroundYScale);
QB_ROW(BackgroundHSpeed);
QB_ROW(BackgroundVSpeed);
QB_ROW(BackgroundBlend);
QB_ROW(BackgroundAlpha);
QB_ROW(ViewEnabled);
QB_GETTER(ViewCurrent);
QB_ROW(ViewVisible);
QB_ROW(ViewXView);
QB_ROW(ViewYView);
QB_ROW(ViewWView);
QB_ROW(ViewHView);
QB_ROW(ViewXPort);
QB_ROW(ViewYPort);
QB_ROW(ViewWPort);
QB_ROW(ViewHPort);
QB_ROW(ViewAngle);
QB_ROW(ViewHBorder);
QB_ROW(ViewVBorder);
QB_ROW(ViewHSpeed);
QB_ROW(ViewVSpeed);
QB_ROW(ViewObject);
QB_ROW(ViewSurfaceId);
QB_GETTER(ApplicationSurface);

// Game identity and folders.
QB_GETTER(GameId);
QB_GETTER(GameGuid);
QB_GETTER(GameDisplayName);
QB_GETTER(GameProjectName);
QB_GETTER(GameSaveId);
QB_GETTER(WorkingDirectory);
QB_GETTER(TempDirectory);
QB_GETTER(ProgramDirectory);

// Score, lives, health and captions.
QB_ROW(Score);
QB_ROW(Lives);
QB_ROW(Health);
QB_ROW(ShowScore);
QB_ROW(ShowLives);
QB_ROW(ShowHealth);
QB_ROW(CaptionScore);
QB_ROW(CaptionLives);
QB_ROW(CaptionHealth);
QB_ROW(CursorSprite);

// Input.
QB_GETTER(MouseX);
QB_GETTER(MouseY);
QB_ROW(MouseButton);
QB_ROW(MouseLastButton);
QB_ROW(KeyboardKey);
QB_ROW(KeyboardLastKey);
QB_ROW(KeyboardLastChar);
QB_ROW(KeyboardString);

// Frame rate, clock and date.
QB_GETTER(Fps);
QB_GETTER(FpsReal);
QB_GETTER(CurrentTime);
QB_GETTER(CurrentYear);
QB_GETTER(CurrentMonth);
QB_GETTER(CurrentDay);
QB_GETTER(CurrentWeekday);
QB_GETTER(CurrentHour);
QB_GETTER(CurrentMinute);
QB_GETTER(CurrentSecond);

// Events and errors.
QB_GETTER(EventType);
QB_GETTER(EventNumber);
QB_GETTER(EventObject);
QB_GETTER(EventAction);
QB_GETTER(SecureMode);
QB_ROW(ErrorOccurred);
QB_ROW(ErrorLast);

#undef QB_ROW
