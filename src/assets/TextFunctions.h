#pragma once
// The text built-ins of the "Graphic.." family: the font and alignments text
// is drawn with, measuring, and the eight drawing forms. A text to draw may be
// any value and is drawn as its text form; the measuring built-ins take a
// string. Separation -1 means the font's line height and width -1 no wrapping.

struct ScriptValue;
class CInstance;

void F_DrawSetFont(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSetHAlign(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawSetVAlign(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringWidth(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringHeight(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringWidthExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_StringHeightExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawText(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawTextExt(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawTextTransformed(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                           ScriptValue* args);
void F_DrawTextExtTransformed(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                              ScriptValue* args);
void F_DrawTextColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawTextTransformedColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                 ScriptValue* args);
void F_DrawTextExtColour(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_DrawTextExtTransformedColour(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args);

// Register this file's runs of the "Graphic.." family; the start-up list
// calls them in the family's order.
void InitFunctions_Text();
