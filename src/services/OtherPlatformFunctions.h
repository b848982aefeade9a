// Built-ins of other platforms: consoles, Windows 8 features and local
// notifications, none of which exists on this one.
#pragma once

class CInstance;
struct ScriptValue;

// Answers -1 whatever it is given: the routine of every console built-in.
void F_PlatformNotSupported(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);

// The fixed answers of built-ins whose service this platform lacks, shared
// by the families of the platform block: the real 0, the empty text, and the
// result left as the caller set it.
void F_PlatformAnswerZero(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                          ScriptValue* args);
void F_PlatformAnswerEmptyText(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);
void F_PlatformNoAnswer(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// The console families, last of the platform block.
void InitFunctions_OtherPlatforms();
// The win8_* block, right after the platform block.
void InitFunctions_Windows8();
// The push_* notification block, registered with the shader family.
void InitPushFunctions();
