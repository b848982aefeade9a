#pragma once
// The http built-ins that the "File.." family registers. Each answers the
// request's id, or -1 when nothing starts; the result arrives as the
// asynchronous Other event 62 ("HTTP").

struct ScriptValue;
class CInstance;

void F_HttpPostString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HttpGet(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HttpGetFile(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_HttpRequest(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the http rows of the "File.." family.
void InitFunctions_Http();
