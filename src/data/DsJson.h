// The data structures as JSON text through json-c, and the JSON built-ins
// that build them. A map becomes an object and a list an array by following
// the nested marks of their values; decoding builds new maps and lists and
// marks the values that hold them.
#pragma once

#include <cstdint>

struct json_object;
struct ScriptValue;
class CInstance;
class CDS_Map;
class CDS_List;

// A new json-c value for a script value (null for kinds JSON has no form for).
// A list or map that is already being converted further up prints as null,
// so a structure that holds itself cannot recurse without end.
json_object* Json_FromValue(const ScriptValue& value);
json_object* Json_FromMap(const CDS_Map* map);
json_object* Json_FromList(const CDS_List* list);
// Every element of every row, rows one after another.
json_object* Json_FromArray(const ScriptValue& array);
// Adds the object's members to the map (a present key keeps its value).
void Json_ObjectToMap(json_object* object, CDS_Map* map);
// A new registered map filled from the object; answers its handle.
int32_t Json_ObjectToNewMap(json_object* object);
// Replaces the manager-block text in *slot with the map's JSON text; nothing
// happens for a handle that names no map.
void Json_EncodeMapToText(int32_t handle, char** slot);
// Parses the text: -1 on a parse error; with a handle of 0 or more adds the
// members to that map and answers -1; with -1 answers a new map's handle.
int32_t Json_DecodeToMap(const char* text, int32_t handle);

void F_JsonEncode(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_JsonDecode(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the JSON rows of the "File.." family.
void InitFunctions_Json();
