#include "net/HttpFunctions.h"

#include "core/BuiltInFunction.h"

// Stands in for an HTTP POST request.
void F_HttpPostString(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for an HTTP GET request.
void F_HttpGet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for an HTTP download into a file.
void F_HttpGetFile(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for an HTTP request of any method.
void F_HttpRequest(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// The http rows of the "File.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kHttpFunctions[] = {
    {"http_post_string", F_HttpPostString, 2, 0},
    {"http_get", F_HttpGet, 1, 0},
    {"http_get_file", F_HttpGetFile, 2, 0},
    {"http_request", F_HttpRequest, 4, 0},
};

void InitFunctions_Http()
{
    Function_AddTable(kHttpFunctions);
}
