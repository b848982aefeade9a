// The hash and base64 built-ins: base64 of texts, MD5 and SHA-1 of texts
// (as UTF-8 or as UTF-16 code units) and of files, and the network state.
// They are rows of the "Vesk.." family, after its virtual keys.
#pragma once

class CInstance;
struct ScriptValue;

void F_Base64Encode(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Base64Decode(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Md5StringUnicode(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Md5StringUtf8(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Md5File(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Sha1StringUnicode(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Sha1StringUtf8(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_Sha1File(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_OsIsNetworkConnected(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                            ScriptValue* args);

// Registers the nine built-ins above, in this order, each with flag 0.
void InitFunctions_Hash();
