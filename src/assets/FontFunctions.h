// The font built-ins of the "Resource.." family: queries of the font list,
// and fonts made, replaced and deleted by scripts.
#pragma once

// Both types appear below only behind references and pointers, so these declarations are enough
// and no other header is needed.
struct ScriptValue;
class CInstance;

// Registers the font rows of the "Resource.." family.
void InitFunctions_Fonts();

// The definitions work from result and args alone and leave self, other and argc unread. The
// caller therefore has to supply as many arguments as the function's table row states.
void F_FontExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontName(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontGetFontname(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontGetSize(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontGetBold(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontGetItalic(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontGetFirst(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontGetLast(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontAdd(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontReplace(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The two functions that add a sprite font answer -1 when the sprite does not exist; otherwise the
// answer comes from the font list.
void F_FontAddSprite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontAddSpriteExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The replace and delete functions answer 1 for success and 0 for failure, not a font index.
void F_FontReplaceSprite(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_FontReplaceSpriteExt(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);
void F_FontDelete(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
