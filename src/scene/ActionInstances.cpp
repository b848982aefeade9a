// The actions that create, destroy and change instances, set their sprite,
// play sounds, change rooms, set alarms and timelines, end, restart, save or
// load the game and replace resources from files.

#include <string>

#include "assets/Background.h"
#include "assets/Sprite.h"
#include "audio/Audio.h"
#include "audio/AudioQueries.h"
#include "audio/LegacySound.h"
#include "audio/SoundHardware.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "lib/FileSupport.h"
#include "lib/Random.h"
#include "world/Action.h"
#include "world/GameSave.h"
#include "world/Instance.h"
#include "world/InstanceLifecycle.h"
#include "world/Object.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"

// ---- instances and sprites ----

void Action_KillInstance(CInstance* instance)
{
    // The one place where the actions destroy an instance directly. It has external linkage, so
    // code elsewhere can do what action_kill_object does without building script arguments.
    Command_Destroy(instance);
}

void F_ActionKillObject(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    Action_KillInstance(self);
}

void F_ActionCreateObject(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int object = ZXGI32(args, 0);
    float x = 0, y = 0;
    // self serves to place the new instance under the relative flag; the object number starts the
    // arguments, so the position begins at args[1].
    Action_PositionArgs(self, args, 1, x, y);
    Command_Create(object, x, y);
}

void F_ActionCreateObjectMotion(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int object = ZXGI32(args, 0);
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 1, x, y);
    // args[3] and args[4] describe the motion and are passed on as given, since the relative flag
    // is applied to the position alone.
    Command_CreateMoving(object, x, y, ZXGF(args, 3), ZXGF(args, 4));
}

void F_ActionCreateObjectRandom(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    int objects[4];
    bool any = false;
    // All four numbers are read even after one is found to exist, because the draw below chooses
    // among all four entries.
    for (int i = 0; i < 4; ++i)
    {
        objects[i] = ZXGI32(args, i);
        any = any || Object_Exists(objects[i]);
    }
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 4, x, y);
    // This return must stay ahead of the loop: with no existing object among the four, the loop
    // would never end.
    if (!any) return;
    int pick = 0;
    // Draws again until an existing object comes up, so numbers that name no object are just empty
    // choices. With objects 5, -1, -1 and 7 each real one has an even chance, and naming 5 twice
    // beside 7 gives it two chances in three. The count of random numbers used varies from call to
    // call.
    do
        pick = objects[Random_IntBelow(4)];
    while (!Object_Exists(pick));
    Command_Create(pick, x, y);
}

void F_ActionChangeObject(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    Command_Change(self, ZXGI32(args, 0), ZXGB(args, 1));
}

// The target is a point and not an object; self matters here just as the origin for a relative
// position.
void F_ActionKillPosition(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 0, x, y);
    Command_PositionDestroy(x, y);
}

void F_ActionSetSprite(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int sprite = ZXGI32(args, 0);
    const float scale = ZXGF(args, 1);
    if (self == nullptr) return;
    Command_SetSprite(self, sprite);
    // A scale of 0 or less means leave the scale alone, so the sprite changes and the present
    // scales stay. A positive one is applied to both axes alike.
    if (scale <= 0) return;
    self->SetImageXScale(scale);
    self->SetImageYScale(scale);
}

void F_ActionSpriteSet(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int sprite = ZXGI32(args, 0);
    const int subimage = ZXGI32(args, 1);
    const float speed = ZXGF(args, 2);
    if (self == nullptr) return;
    Command_SetSprite(self, sprite);
    // A negative subimage keeps the image index the instance has after the sprite change. The
    // speed below is set either way, so 0 holds the animation still.
    if (subimage >= 0) self->image_index = static_cast<float>(subimage);
    self->image_speed = speed;
}

void F_ActionSpriteTransform(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float xscale = ZXGF(args, 0);
    const float yscale = ZXGF(args, 1);
    const float angle = ZXGF(args, 2);
    const int mirror = ZXGI32(args, 3);
    if (self == nullptr) return;
    self->SetImageXScale(xscale);
    self->SetImageYScale(yscale);
    self->SetImageAngle(angle);
    // Mirror 1 flips horizontally, 2 vertically and 3 both ways; other values flip nothing. The
    // flip negates the scale set just above, so these two steps must stay after the setters:
    // xscale 2 with mirror 1 ends as -2, and xscale -2 ends as 2.
    if (mirror == 1 || mirror == 3) self->SetImageXScale(-self->image_xscale);
    if (mirror == 2 || mirror == 3) self->SetImageYScale(-self->image_yscale);
}

void F_ActionSpriteColour(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int colour = ZXGI32(args, 0);
    const float alpha = ZXGF(args, 1);
    if (self == nullptr) return;
    // Blend and alpha are plain field writes, unlike the scales and the angle, which go through
    // setters. Neither value is clamped here.
    self->image_blend = colour;
    self->image_alpha = alpha;
}

// ---- sounds: through whichever sound system the game chose ----

namespace
{

// The legacy sound of that index; null after the report when there is none.
CSound* LegacySoundOrReport(int index, const char* report)
{
    // The null from Sound_Data is both the test and the answer, so callers need no separate
    // existence check and can use the result directly in an if.
    CSound* sound = Sound_Data(index);
    if (sound == nullptr) Error_Report(report, false);
    return sound;
}

} // namespace

void F_ActionSound(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int index = ZXGI32(args, 0);
    const bool loop = ZXGB(args, 1);
    // The same index goes to whichever system is in use. The newer one gets it unchecked, and the
    // report on a missing sound belongs to the legacy path below.
    if (Audio_Selected())
    {
        Audio_PlaySimpleSound(index, 1, loop ? 1 : 0);
        return;
    }
    // A null here has already been reported, so the action simply ends. The legacy calls want both
    // the file name and the handle.
    if (CSound* sound = LegacySoundOrReport(index, "Trying to play non-existing sound."))
        Sound_PlaySample(sound->fileName, sound->GetHandle(), loop);
}

void F_ActionEndSound(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int index = ZXGI32(args, 0);
    if (Audio_Selected())
    {
        Audio_StopSound(index);
        return;
    }
    if (CSound* sound = LegacySoundOrReport(index, "Trying to stop non-existing sound."))
        Sound_StopSample(sound->fileName, sound->GetHandle());
}

void F_ActionIfSound(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int index = ZXGI32(args, 0);
    if (Audio_Selected())
    {
        Action_Answer(result, Audio_IsPlaying(index));
        return;
    }
    // Asks Sound_Data directly and not LegacySoundOrReport: a condition on a missing sound answers
    // 0 without a report, while playing or stopping one reports it.
    CSound* sound = Sound_Data(index);
    // The null test has to come first, as it keeps the two uses of sound from being reached
    // without one.
    Action_Answer(result, sound != nullptr && Sound_SampleIsPlaying(sound->fileName, sound->GetHandle()));
}

// ---- rooms: requests that the main loop carries out after the frame ----

void F_ActionAnotherRoom(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    // This files a request, so the rest of the event still runs in the present room.
    Command_RoomGoto(ZXGI32(args, 0), 0);
}

void F_ActionCurrentRoom(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_RoomRestart(0);
}

void F_ActionPreviousRoom(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_RoomPrevious(0);
}

void F_ActionNextRoom(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_RoomNext(0);
}

// True in every room but the first, which makes it the guard to put in front of
// action_previous_room. The next condition does the same for the last room and action_next_room.
void F_ActionIfPreviousRoom(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    Action_Answer(result, g_RoomIndex != Room_First());
}

void F_ActionIfNextRoom(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    Action_Answer(result, g_RoomIndex != Room_Last());
}

// ---- alarms and timelines (timeline fields are stored without setters) ----

// Relative adds only to a running alarm; a stopped one (-1) takes the value.
void Action_SetAlarm(CInstance* instance, int32_t value, int32_t alarm)
{
    if (instance == nullptr) return;
    const int current = instance->GetAlarm(alarm);
    // With the relative flag and value 5, an alarm at 10 becomes 15 and one at 0 becomes 5. One at
    // -1 also becomes 5, where plain addition would give 4. Without the flag the value replaces
    // whatever was there.
    instance->SetAlarm(alarm, g_ActionRelative && current >= 0 ? current + value : value);
}

void F_ActionSetAlarm(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int32_t value = ZXGI32(args, 0);
    // The action gives the value first and the alarm number second, the reverse of the instance's
    // own SetAlarm.
    Action_SetAlarm(self, value, ZXGI32(args, 1));
}

// Starts the timeline at once and leaves the loop setting as it was. The position is taken as
// absolute, even with the relative flag on.
void F_ActionSetTimeline(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int timeline = ZXGI32(args, 0);
    const float position = ZXGF(args, 1);
    if (self == nullptr) return;
    self->timeline_index = timeline;
    self->timeline_position = position;
    self->timeline_running = true;
}

void F_ActionSetTimelinePosition(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float position = ZXGF(args, 0);
    // The present position is passed in along with the argument so that the relative flag can turn
    // the new number into a step from it. The speed action works the same way.
    if (self != nullptr) self->timeline_position = Action_Value(self->timeline_position, position);
}

void F_ActionSetTimelineSpeed(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const float speed = ZXGF(args, 0);
    if (self != nullptr) self->timeline_speed = Action_Value(self->timeline_speed, speed);
}

// The editor's start box: 0 means start now.
void F_ActionTimelineSet(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int timeline = ZXGI32(args, 0);
    const float position = ZXGF(args, 1);
    const int start = ZXGI32(args, 2);
    const int loop = ZXGI32(args, 3);
    if (self == nullptr) return;
    self->timeline_index = timeline;
    self->timeline_position = position;
    self->timeline_running = start == 0;
    // Exactly 1 turns looping on; any other number turns it off, including a setting left from an
    // earlier timeline.
    self->timeline_loop = loop == 1;
}

// Goes on from the stored position: after a pause that is where the timeline halted, after a stop
// it is 0.
void F_ActionTimelineStart(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (self != nullptr) self->timeline_running = true;
}

void F_ActionTimelinePause(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (self != nullptr) self->timeline_running = false;
}

// Unlike a pause, a stop also rewinds. The timeline index is kept, so a later start plays the same
// timeline from its beginning.
void F_ActionTimelineStop(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    if (self == nullptr) return;
    self->timeline_position = 0;
    self->timeline_running = false;
}

// ---- the game ----

void F_ActionEndGame(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_EndGame();
}

void F_ActionRestartGame(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    Command_RestartGame();
}

void F_ActionSaveGame(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Game_Save(ZXGS(args, 0));
}

void F_ActionLoadGame(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Game_Load(ZXGS(args, 0));
}

// ---- resources replaced from files, keeping their own settings ----

namespace
{

// The checks the three replace actions share; false after the report.
bool CanReplace(bool resourceExists, const char* file)
{
    // The resource is tested before the file, and each failure returns, so a call with both wrong
    // makes one report, about the resource.
    if (!resourceExists)
    {
        Error_Report("Trying to replace non-existing resource.", false);
        return false;
    }
    if (!FileExistsA(file))
    {
        Error_Report("File does not exist.", false);
        return false;
    }
    return true;
}

} // namespace

void F_ActionReplaceSprite(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int index = ZXGI32(args, 0);
    const char* file = ZXGS(args, 1);
    const int frames = ZXGI32(args, 2);
    // Passing this check is what allows sprite to be used below without a null test, so
    // Sprite_Data must not be moved above it.
    if (!CanReplace(Sprite_Exists(index), file)) return;
    const CSprite* sprite = Sprite_Data(index);
    SpriteLoadOptions options;
    // The frame count is the one option taken from the action. The rest are read from the present
    // sprite, and they must be gathered before Sprite_Replace, which puts the new image under the
    // same index.
    options.frames = frames;
    options.precise = sprite->precise;
    options.removeBackground = sprite->transparent;
    options.smooth = sprite->smooth;
    options.preload = sprite->preload;
    options.xOrigin = sprite->xOrigin;
    options.yOrigin = sprite->yOrigin;
    Sprite_Replace(index, file, options);
}

void F_ActionReplaceSound(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int index = ZXGI32(args, 0);
    const char* file = ZXGS(args, 1);
    if (!CanReplace(Sound_Exists(index), file)) return;
    const CSound* sound = Sound_Data(index);
    // The kind and preload setting are read from the old sound while the call is being prepared,
    // so the replacement is loaded in the same way as the sound it takes over from.
    Sound_Replace(index, file, sound->kind, sound->preload);
}

void F_ActionReplaceBackground(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int index = ZXGI32(args, 0);
    const char* file = ZXGS(args, 1);
    if (!CanReplace(Background_Exists(index), file)) return;
    const CBackground* background = Background_Data(index);
    Background_Replace(index, file, background->transparent, background->smooth, background->preload);
}

namespace
{

// This file's rows of the "Action.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kActionSetSpriteBuiltIns[] = {
    {"action_set_sprite", F_ActionSetSprite, 2, 0},
};

// The two spellings of the sprite colour action share one handler and must keep equal argument
// counts. action_set_sprite has its own table because its place in the family's order is
// elsewhere.
constexpr FunctionTableEntry kActionInstancesBuiltIns[] = {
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
};

constexpr FunctionTableEntry kActionTimelinesBuiltIns[] = {
    {"action_set_timeline", F_ActionSetTimeline, 2, 0},
    {"action_set_timeline_position", F_ActionSetTimelinePosition, 1, 0},
    {"action_set_timeline_speed", F_ActionSetTimelineSpeed, 1, 0},
    {"action_timeline_set", F_ActionTimelineSet, 4, 0},
    {"action_timeline_start", F_ActionTimelineStart, 0, 0},
    {"action_timeline_pause", F_ActionTimelinePause, 0, 0},
    {"action_timeline_stop", F_ActionTimelineStop, 0, 0},
};

// Rows can be moved between the tables only if the family's order stays the same, since each table
// is added as one block.
constexpr FunctionTableEntry kActionGameBuiltIns[] = {
    {"action_end_game", F_ActionEndGame, 0, 0},
    {"action_restart_game", F_ActionRestartGame, 0, 0},
    {"action_save_game", F_ActionSaveGame, 1, 0},
    {"action_load_game", F_ActionLoadGame, 1, 0},
    {"action_replace_sprite", F_ActionReplaceSprite, 3, 0},
    {"action_replace_sound", F_ActionReplaceSound, 2, 0},
    {"action_replace_background", F_ActionReplaceBackground, 2, 0},
};

} // namespace

// Each of these four functions adds one block of rows, so the order in which they are called, and
// not their order here, fixes where the rows stand in the family.
void InitFunctions_ActionSetSprite()
{
    Function_AddTable(kActionSetSpriteBuiltIns);
}

void InitFunctions_ActionInstances()
{
    Function_AddTable(kActionInstancesBuiltIns);
}

void InitFunctions_ActionTimelines()
{
    Function_AddTable(kActionTimelinesBuiltIns);
}

void InitFunctions_ActionGame()
{
    Function_AddTable(kActionGameBuiltIns);
}
