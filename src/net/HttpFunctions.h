#pragma once
// The http built-ins that the "File.." family registers.
// Until the HTTP requests are built each routine leaves its result undefined.

struct ScriptValue;
class CInstance;

void F_HttpPostString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HttpGet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HttpGetFile(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HttpRequest(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the http rows of the "File.." family.
void InitFunctions_Http();
