#include "assets/FontFunctions.h"

#include "core/BuiltInFunction.h"

namespace
{

// Stands in for the name of a font.
void F_FontName(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for whether a font exists.
void F_FontExists(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a font's font name.
void F_FontGetFontname(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a font's size.
void F_FontGetSize(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a font's bold flag.
void F_FontGetBold(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a font's italic flag.
void F_FontGetItalic(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a font's first character.
void F_FontGetFirst(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a font's last character.
void F_FontGetLast(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for adding a font from a system font.
void F_FontAdd(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for replacing a font with a system font.
void F_FontReplace(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a new font from a sprite's frames.
void F_FontAddSprite(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a new font from a sprite's frames and a character list.
void F_FontAddSpriteExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for replacing a font with a sprite's frames.
void F_FontReplaceSprite(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for replacing a font with a sprite's frames and a character list.
void F_FontReplaceSpriteExt(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for deleting a font.
void F_FontDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

} // namespace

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

void InitFunctions_Fonts()
{
    Function_AddTable(kFontFunctions);
}
