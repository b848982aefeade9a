// The hash and base64 built-ins: base64 of texts, MD5 and SHA-1 of texts
// (as UTF-8 or as UTF-16 code units) and of files, and the network state.
// They belong to the platform family, which registers them in its order.
#pragma once

class CInstance;
struct ScriptValue;

#define HASH_BUILTIN(name) void name(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
HASH_BUILTIN(F_Base64Encode);
HASH_BUILTIN(F_Base64Decode);
HASH_BUILTIN(F_Md5StringUnicode);
HASH_BUILTIN(F_Md5StringUtf8);
HASH_BUILTIN(F_Md5File);
HASH_BUILTIN(F_Sha1StringUnicode);
HASH_BUILTIN(F_Sha1StringUtf8);
HASH_BUILTIN(F_Sha1File);
HASH_BUILTIN(F_OsIsNetworkConnected);
#undef HASH_BUILTIN

// Adds the nine built-ins above, in this order, each with flag 0.
void InitFunctions_Hash();
