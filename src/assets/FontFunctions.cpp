/*
 * Answers script calls about fonts: reads the arguments, checks that the font or sprite they name
 * exists, and leaves the work to the font list. Number queries share one template that supplies a
 * fallback for a missing font. Sprite fonts go through two helpers, one that adds and one that
 * replaces, which check the sprite before running the lambda that reads the remaining arguments.
 * Answers travel back through the result value, with success of a replace or delete given as 1 or
 * 0. The table at the end ties script names to these functions and has to be registered before
 * scripts can reach them.
 */
#include "assets/FontFunctions.h"

#include "assets/Font.h"
#include "assets/Sprite.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"

namespace
{

// A font argument's record, or null when the font does not exist.
const CFontQB* FontArg(ScriptValue* args, int n)
{
    const int32_t index = ZXGI32(args, n);
    // The existence check is needed as well as Font_Data's own null, because a slot inside the
    // list may be empty.
    return Font_Exists(index) ? Font_Data(index) : nullptr;
}

// Callers skip the make or replace step when this gives false, so the font list is not asked to
// work from a sprite that does not exist.
bool SpriteOrReport(int32_t sprite, const char* report)
{
    if (Sprite_Exists(sprite)) return true;
    Error_Report(report, false);
    return false;
}

// A number query of a font argument: the field's value, or `missing` when the font does not exist.
template <auto Field> void AnswerFontNumber(ScriptValue& result, ScriptValue* args, double missing)
{
    // Field is a compile-time member pointer, so one body serves int and bool fields alike; a bold
    // font answers 1.0 through the conversion to double.
    const CFontQB* font = FontArg(args, 0);
    result.SetReal(font != nullptr ? double(font->*Field) : missing);
}

// A font made from the sprite argument by `make`, or -1 when the sprite does not exist.
template <class Make> void AddFromSprite(ScriptValue& result, ScriptValue* args, Make make)
{
    // make runs only when the sprite exists, so its other arguments are not read for a missing
    // one.
    const int32_t sprite = ZXGI32(args, 0);
    result.SetReal(SpriteOrReport(sprite, "Trying to create font from non-existing sprite.") ? make(sprite)
                                                                                             : -1);
}

// 1 when `replace` remade the font argument from the sprite argument, else 0.
template <class Replace> void ReplaceFromSprite(ScriptValue& result, ScriptValue* args, Replace replace)
{
    const int32_t index = ZXGI32(args, 0), sprite = ZXGI32(args, 1);
    // An empty slot inside the list still takes the new font.
    if (!Font_Exists(index)) Error_Report("Trying to replace non-existing font.", false);
    // The && keeps replace from running without a sprite. A missing font does not stop it: with an
    // empty slot and a valid sprite the error is reported, replace still runs, and its own answer
    // decides between 1 and 0.
    result.SetReal(SpriteOrReport(sprite, "Trying to replace font from non-existing sprite.") &&
                           replace(index, sprite)
                       ? 1
                       : 0);
}

} // namespace

void F_FontExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Font_Exists(ZXGI32(args, 0)) ? 1 : 0);
}

// Serves both font_name and font_get_name, so a change here alters both.
void F_FontName(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Needs no existence check, since Font_Name has its own text for a slot without a font.
    result.SetString(Font_Name(ZXGI32(args, 0)));
}

void F_FontGetFontname(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CFontQB* font = FontArg(args, 0);
    result.SetString(font != nullptr ? font->faceName.c_str() : "");
}

void F_FontGetSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFontNumber<&CFontQB::size>(result, args, 0);
}

void F_FontGetBold(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFontNumber<&CFontQB::bold>(result, args, 0);
}

void F_FontGetItalic(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFontNumber<&CFontQB::italic>(result, args, 0);
}

void F_FontGetFirst(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // 0 can be a real first character, as CreateFromFreeType raises negative values to 0, so a
    // missing font answers -1 instead.
    AnswerFontNumber<&CFontQB::first>(result, args, -1);
}

void F_FontGetLast(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // CreateFromFreeType caps last at 255, so a font it made with 300 reads back as 255.
    AnswerFontNumber<&CFontQB::last>(result, args, -1);
}

void F_FontAdd(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Font_Add(ZXGS(args, 0), ZXGI32(args, 1), ZXGB(args, 2), ZXGB(args, 3), ZXGI32(args, 4),
                            ZXGI32(args, 5)));
}

void F_FontReplace(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    // Stricter than ReplaceFromSprite: a missing font ends the call here with 0, and Font_Replace
    // is not reached.
    if (!Font_Exists(index))
    {
        Error_Report("Trying to replace non-existing font.", false);
        result.SetReal(0);
        return;
    }
    result.SetReal(Font_Replace(index, ZXGS(args, 1), ZXGI32(args, 2), ZXGB(args, 3), ZXGB(args, 4),
                                ZXGI32(args, 5), ZXGI32(args, 6))
                       ? 1
                       : 0);
}

void F_FontAddSprite(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AddFromSprite(result, args,
                  [&](int32_t sprite)
                  { return Font_AddSprite(sprite, ZXGI32(args, 1), ZXGI32(args, 2), ZXGI32(args, 3)); });
}

void F_FontAddSpriteExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Argument 1 is text listing the characters, where font_add_sprite takes the number of the
    // first one.
    AddFromSprite(result, args,
                  [&](int32_t sprite)
                  { return Font_AddSpriteExt(sprite, ZXGS(args, 1), ZXGI32(args, 2), ZXGI32(args, 3)); });
}

void F_FontReplaceSprite(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Arguments 0 and 1 are taken by ReplaceFromSprite, so the lambda starts at 2.
    ReplaceFromSprite(
        result, args,
        [&](int32_t index, int32_t sprite)
        { return Font_ReplaceSprite(index, sprite, ZXGI32(args, 2), ZXGI32(args, 3), ZXGI32(args, 4)); });
}

void F_FontReplaceSpriteExt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    ReplaceFromSprite(
        result, args,
        [&](int32_t index, int32_t sprite)
        { return Font_ReplaceSpriteExt(index, sprite, ZXGS(args, 2), ZXGI32(args, 3), ZXGI32(args, 4)); });
}

void F_FontDelete(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t index = ZXGI32(args, 0);
    if (!Font_Exists(index))
    {
        Error_Report("Trying to delete non-existing font.", false);
        result.SetReal(0);
        return;
    }
    result.SetReal(Font_Delete(index) ? 1 : 0);
}

// The font rows of the "Resource.." family, in the family's fixed order:
// compiled game code calls built-ins by index.
const FunctionTableEntry kFontFunctions[] = {
    {"font_name", F_FontName, 1, 0},
    {"font_exists", F_FontExists, 1, 0},
    {"font_get_name", F_FontName, 1, 0},
    {"font_get_fontname", F_FontGetFontname, 1, 0},
    {"font_get_size", F_FontGetSize, 1, 0},
    {"font_get_bold", F_FontGetBold, 1, 0},
    {"font_get_italic", F_FontGetItalic, 1, 0},
    {"font_get_first", F_FontGetFirst, 1, 0},
    {"font_get_last", F_FontGetLast, 1, 0},
    {"font_add", F_FontAdd, 6, 0},
    {"font_replace", F_FontReplace, 7, 0},
    {"font_add_sprite", F_FontAddSprite, 4, 0},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4, 0},
    {"font_replace_sprite", F_FontReplaceSprite, 5, 0},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, 0},
    {"font_delete", F_FontDelete, 1, 0},
};

// The number beside each function in the table matches the arguments it reads: 7 for font_replace,
// which reads args 0 to 6. Change the two together.
void InitFunctions_Fonts()
{
    Function_AddTable(kFontFunctions);
}
