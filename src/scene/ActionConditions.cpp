// The conditions (answering the real 1 or 0, on which compiled code
// branches), the actions that run a script or the parent's event, and those
// that keep and draw the game's score, lives, health and caption.

#include <cmath>
#include <cstdint>
#include <string>

#include "assets/Sprite.h"
#include "assets/Text.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/MemoryManager.h"
#include "core/Script.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "graphics/Primitives2D.h"
#include "lib/Random.h"
#include "lib/StringFunctions.h"
#include "world/Action.h"
#include "world/Collision.h"
#include "world/EventFunctions.h"
#include "world/Instance.h"
#include "world/RunState.h"

// ---- conditions ----

// Objects 0 asks about solid instances here but about any instance in
// action_if_collision: the two are not each other's negation.
void F_ActionIfEmpty(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 0, x, y);
    const int objects = ZXGI32(args, 2);
    // The arguments are read before this test, so a bad argument is met even without a self. With
    // no self there is no place to test, and result keeps whatever the caller left in it.
    if (self == nullptr) return;
    Action_Answer(result, objects == 0 ? Command_PlaceFree(self, x, y) : Command_PlaceEmpty(self, x, y));
}

// Objects 0 counts an instance of either kind as a collision; another value counts solid ones.
// With one non-solid instance at the spot and objects 0, Command_PlaceEmpty is false and this
// answers 1, while action_if_empty asks Command_PlaceFree and answers 1 as well.
void F_ActionIfCollision(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 0, x, y);
    const int objects = ZXGI32(args, 2);
    if (self == nullptr) return;
    Action_Answer(result, objects == 0 ? !Command_PlaceEmpty(self, x, y) : !Command_PlaceFree(self, x, y));
}

// The argument itself becomes the answer, not folded to 1 or 0 by Action_Answer: an argument of
// 0.7 comes back as 0.7, and the branching code decides whether that counts as true.
void F_ActionIf(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result = args[0];
}

// The count stands on the left of the comparison and args[1] on the right, which matters for the
// codes that ask for less or greater. args[2] picks the comparison inside Action_Compare.
void F_ActionIfNumber(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int object = ZXGI32(args, 0);
    const double number = ZXGR(args, 1);
    Action_Answer(result, Action_Compare(Command_InstanceNumber(object), number, ZXGI32(args, 2)));
}

// The object comes first here, so the position starts at args[1]. As in the place tests above, a
// null self leaves result untouched.
void F_ActionIfObject(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const int object = ZXGI32(args, 0);
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 1, x, y);
    if (self != nullptr) Action_Answer(result, Command_PlaceMeeting(self, object, x, y));
}

// Succeeds about once in the given number of sides. The sides are scaled by 1000 so that fractions
// count: 2.5 sides draws below 2500 and 6 sides below 6000, and a draw under 1001 answers 1.
void F_ActionIfDice(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const double sides = ZXGR(args, 0);
    // One side or fewer is certain. Returning here uses up no random number and keeps zero and
    // negative ranges away from Random_IntBelow.
    if (sides <= 1)
    {
        Action_Answer(result, true);
        return;
    }
    const auto draws = static_cast<int32_t>(std::lround(sides * 1000));
    Action_Answer(result, Random_IntBelow(draws) < 1001);
}

namespace
{

// Within 0.001 of the nearest whole multiple of the snap; a snap of 0 or less
// puts no condition on the coordinate.
bool Aligned(double coordinate, double snap)
{
    // This return also keeps the division below away from a snap of 0.
    if (snap <= 0) return true;
    // With snap 16, 47.9995 divides to just under 3, rounds to 3 and lies 0.0005 from 48, so it is
    // aligned; 40 divides to 2.5, rounds to 3 and lies 8 away, so it is not. The absolute
    // difference lets a coordinate sit on either side of the grid line.
    return std::fabs(coordinate - std::round(coordinate / snap) * snap) < 0.001;
}

} // namespace

// Both axes must pass. With hsnap 32 and vsnap 0 the answer depends on x alone, because Aligned
// accepts every y for a snap of 0.
void F_ActionIfAligned(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const double hsnap = ZXGR(args, 0);
    const double vsnap = ZXGR(args, 1);
    if (self != nullptr) Action_Answer(result, Aligned(self->x, hsnap) && Aligned(self->y, vsnap));
}

// Both operands go on as whole script values, with no conversion to a number here, so
// Action_CompareValues sees their types and not just their amounts.
void F_ActionIfVariable(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int code = ZXGI32(args, 2);
    Action_Answer(result, Action_CompareValues(args[0], args[1], code));
}

void F_ActionIfScore(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const double value = ZXGR(args, 0);
    // The comparison code is read as a real and rounded to the nearest whole number, so 1.6
    // selects code 2. The life and health conditions read theirs with ZXGI32.
    const auto code = static_cast<int32_t>(std::lround(ZXGR(args, 1)));
    Action_Answer(result, Action_Compare(g_RunState.score, value, code));
}

// The threshold is turned into a whole number before the comparison, whereas score and health are
// compared with the real value as given.
void F_ActionIfLife(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t value = ZXGI32(args, 0);
    Action_Answer(result, Action_Compare(g_RunState.lives, value, ZXGI32(args, 1)));
}

void F_ActionIfHealth(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const double value = ZXGR(args, 0);
    Action_Answer(result, Action_Compare(g_RunState.health, value, ZXGI32(args, 1)));
}

// ---- scripts and inheritance ----

// A script that does not exist runs nothing and reports nothing.
void F_ActionExecuteScript(ScriptValue& result, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    const int index = ZXGI32(args, 0);
    // args + 1 steps past the script index, so the script receives args[1] to args[5]. The fixed 5
    // and the 6 in this action's table row have to change together. When the script does not
    // exist, result is left as it was.
    if (Script_Exists(index)) Script_ExecuteWithCopies(index, self, other, 5, args + 1, result);
}

// Passes everything on unchanged, so the parent's event runs with the same self and other, and
// this action behaves exactly like the built-in behind F_EventInherited.
void F_ActionInherited(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
{
    F_EventInherited(result, self, other, argc, args);
}

// ---- variables, score, lives, health and caption ----

namespace
{

// A caption's shown text followed at once by the number.
std::string CaptionWithNumber(const ScriptValue& caption, int32_t number)
{
    // No space is put in between: the caption "Lives:" with 3 gives "Lives:3", so a caption that
    // wants a gap must end in one.
    return Math_ValueToShownText(caption) + std::to_string(number);
}

// Shared by the score and lives actions, whose arguments have the same layout: x, y, then the
// caption.
void DrawCaptionWithNumber(CInstance* self, const ScriptValue* args, int32_t number)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 0, x, y);
    // The temporary string lives until the whole call has finished, so the pointer from c_str
    // stays good while the text is drawn.
    GR_Text_Draw(x, y, CaptionWithNumber(args[2], number).c_str(), -1, -1);
}

} // namespace

void F_ActionDrawVariable(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 1, x, y);
    char* text = Math_ValueToNewString(args[0]);
    GR_Text_Draw(x, y, text, -1, -1);
    // Math_ValueToNewString made this buffer for the call, so it has to go back to MemoryManager
    // once the drawing is done; without this each draw would leak one string.
    MemoryManager::Free(text);
}

// The score is stored straight into g_RunState, while lives and health go through their RunState
// setters.
void F_ActionSetScore(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_RunState.score = Action_Value(g_RunState.score, ZXGI32(args, 0));
}

void F_ActionDrawScore(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    DrawCaptionWithNumber(self, args, g_RunState.score);
}

// The new count goes through RunState_SetLives; writing g_RunState.lives directly would skip
// whatever the setter does on a change.
void F_ActionSetLife(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RunState_SetLives(Action_Value(g_RunState.lives, ZXGI32(args, 0)));
}

void F_ActionDrawLife(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    DrawCaptionWithNumber(self, args, g_RunState.lives);
}

void F_ActionDrawLifeImages(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x = 0, y = 0;
    Action_PositionArgs(self, args, 0, x, y);
    // A sprite that does not exist becomes null and draws nothing, without the report that
    // F_ActionDrawSprite makes.
    const CSprite* sprite = Sprite_Exists(ZXGI32(args, 2)) ? Sprite_Data(ZXGI32(args, 2)) : nullptr;
    if (sprite == nullptr) return;
    // The copies stand one sprite width apart: with x 10, width 32 and 3 lives they are drawn at
    // 10, 42 and 74. With zero or negative lives the loop does not run.
    for (int32_t i = 0; i < g_RunState.lives; ++i)
        sprite->SpriteDraw(0, x + static_cast<float>(i * sprite->width), y, 1, 1, 0, 0xFFFFFF, 1);
}

void F_ActionSetHealth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    RunState_SetHealth(Action_Value(g_RunState.health, ZXGR(args, 0)));
}

namespace
{

// The editor's sixteen colours, red + green x 256 + blue x 65536: black, gray,
// silver, white, maroon, green, olive, navy, purple, teal, red, lime,
// yellow, blue, fuchsia, aqua.
constexpr uint32_t kEditorColours[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x008000,
                                         0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF, 0x00FF00,
                                         0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};
// Red is in the low byte, so 0x0000FF is red and 0x00FFFF, red with green, is yellow. Reading
// these as red-green-blue hex would swap red and blue.
constexpr uint32_t kBlack = 0x000000, kGray = 0x808080, kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF, kYellow = 0x00FFFF, kLime = 0x00FF00;

// The editor colour `number` counts from `first`; black outside the table.
uint32_t EditorColour(int32_t number, int32_t first)
{
    // first is the number that stands for black. Bar colours start at 2 and the back colour at 1,
    // so bar number 12 and back number 11 both reach entry 10, red.
    const int32_t i = number - first;
    // Both bounds are needed: back number 0 with first 1 gives -1, which would read before the
    // table.
    return i >= 0 && i < 16 ? kEditorColours[i] : kBlack;
}

// The colours GR_Draw_Healthbar is given for an empty, a half and a full bar; three equal ones
// make a bar of one colour.
struct BarColours
{
    uint32_t empty, half, full;
};

// 0 and 1 blend across the bar; 2..17 fill it with one colour.
BarColours HealthBarColours(int32_t number)
{
    if (number == 0) return {kRed, kYellow, kLime};
    if (number == 1) return {kBlack, kGray, kWhite};
    const uint32_t single = EditorColour(number, 2);
    return {single, single, single};
}

} // namespace

void F_ActionDrawHealth(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Action_PositionArgs(self, args, 0, x1, y1);
    Action_PositionArgs(self, args, 2, x2, y2);
    const int32_t back = ZXGI32(args, 4);
    // args[4] is read twice, as a colour number and as a flag. At 0 the flag is off, so the black
    // that EditorColour returns for it is not meant to be seen; 1 shows a black back and 2 a gray
    // one.
    const bool showBack = ZXGB(args, 4);
    const BarColours bar = HealthBarColours(ZXGI32(args, 5));
    GR_Draw_Healthbar(x1, y1, x2, y2, static_cast<float>(g_RunState.health), EditorColour(back, 1), bar.empty,
                      bar.half, bar.full, 0, showBack, true);
}

namespace
{

// The holder gives up its old string and owns the new one. text is read after the release, so it
// must not point into the caption being replaced.
void ReplaceCaption(SharedString** holder, const char* text)
{
    SharedString_ReleaseIfAny(*holder);
    *holder = new SharedString(text);
}

} // namespace

// The arguments are three pairs of a show flag and a caption, for score, lives and health in that
// order. Nothing is drawn here; the settings are just kept in g_RunState.
void F_ActionSetCaption(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    g_RunState.captionSet = true;
    g_RunState.showScore = ZXGB(args, 0);
    ReplaceCaption(&g_RunState.captionScore, ZXGS(args, 1));
    g_RunState.showLives = ZXGB(args, 2);
    ReplaceCaption(&g_RunState.captionLives, ZXGS(args, 3));
    g_RunState.showHealth = ZXGB(args, 4);
    ReplaceCaption(&g_RunState.captionHealth, ZXGS(args, 5));
}

namespace
{

// This file's rows of the "Action.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kActionIfsBuiltIns[] = {
    {"action_if_empty", F_ActionIfEmpty, 3, 0},
    {"action_if_collision", F_ActionIfCollision, 3, 0},
    {"action_if", F_ActionIf, 1, 0},
    {"action_if_number", F_ActionIfNumber, 3, 0},
    {"action_if_object", F_ActionIfObject, 3, 0},
};

// A table of one row, because other rows of the family stand on either side of it; folding it into
// a neighbour would change the registration order.
constexpr FunctionTableEntry kActionIfDiceBuiltIns[] = {
    {"action_if_dice", F_ActionIfDice, 1, 0},
};

constexpr FunctionTableEntry kActionCodeAndScoreBuiltIns[] = {
    {"action_if_aligned", F_ActionIfAligned, 2, 0},
    {"action_execute_script", F_ActionExecuteScript, 6, 0},
    {"action_inherited", F_ActionInherited, 0, 0},
    {"action_if_variable", F_ActionIfVariable, 3, 0},
    {"action_draw_variable", F_ActionDrawVariable, 3, 0},
    {"action_set_score", F_ActionSetScore, 1, 0},
    {"action_if_score", F_ActionIfScore, 2, 0},
    {"action_draw_score", F_ActionDrawScore, 3, 0},
};

// The number after each handler is its argument count and has to match what the handler reads:
// action_draw_health uses args[0] to args[5], hence 6.
constexpr FunctionTableEntry kActionLivesAndHealthBuiltIns[] = {
    {"action_set_life", F_ActionSetLife, 1, 0},
    {"action_if_life", F_ActionIfLife, 2, 0},
    {"action_draw_life", F_ActionDrawLife, 3, 0},
    {"action_draw_life_images", F_ActionDrawLifeImages, 3, 0},
    {"action_set_health", F_ActionSetHealth, 1, 0},
    {"action_if_health", F_ActionIfHealth, 2, 0},
    {"action_draw_health", F_ActionDrawHealth, 6, 0},
    {"action_set_caption", F_ActionSetCaption, 6, 0},
};

} // namespace

void InitFunctions_ActionIfs()
{
    Function_AddTable(kActionIfsBuiltIns);
}

void InitFunctions_ActionIfDice()
{
    Function_AddTable(kActionIfDiceBuiltIns);
}

void InitFunctions_ActionCodeAndScore()
{
    Function_AddTable(kActionCodeAndScoreBuiltIns);
}

void InitFunctions_ActionLivesAndHealth()
{
    Function_AddTable(kActionLivesAndHealthBuiltIns);
}
