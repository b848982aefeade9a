// The runner's JSON text through json-c, without the structures that hold
// it: numbers print in the runner's form, scalars convert to script values,
// and the text that scripts hand to json_decode is shaped into an object.
// The data structures' JSON form is data/DsJson.h.
#pragma once

#include <string>

struct json_object;
struct ScriptValue;

// A new json-c number that prints with "%lf" (1 as 1.000000); NaN and the
// infinities print as NaN, Infinity and -Infinity, which the reader takes
// back as the same numbers.
json_object* Json_NewNumber(double value);
// Appends the text such a number prints.
void Json_AppendNumber(std::string& out, double value);
// A scalar JSON value as a script value: booleans and numbers as reals,
// strings as strings, null (and objects and arrays) as undefined.
void Json_ToValue(json_object* json, ScriptValue* out);
// The printed text of a json-c value ("" for none).
std::string Json_PrintedText(json_object* json);
// The text as a JSON object: an object's text is parsed as it is, an array
// becomes the member "default" of an object, and anything else (also text
// that does not parse) a string member "default". Null when even that does
// not give an object.
json_object* Json_ParseAsObject(const std::string& text);
