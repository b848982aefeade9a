#include "net/HttpFunctions.h"

void F_HttpPostString(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_HttpGet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_HttpGetFile(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
void F_HttpRequest(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}
