// Secure map files: a ds_map stored as its JSON text in base64 behind an
// 80-character header derived from the machine identifier, so that a load on
// another machine answers -1. The header is not a check of the body: anyone
// can read, change or rebuild such a file; it only ties the file to the
// machine it was written on.
#pragma once

#include <cstdint>
#include <string>

struct ScriptValue;
class CInstance;

constexpr int kDsSecureHeaderLength = 80;

// The 80 lower-case hexadecimal characters of this machine's header.
std::string DsSecure_MakeHeader();
// True when the first 80 bytes equal this machine's header.
bool DsSecure_HeaderMatches(const char* header);

// ds_map_secure_save(map, name): always the real 0.
void F_DsMapSecureSave(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// ds_map_secure_load(name): a new map's handle, or -1.
void F_DsMapSecureLoad(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Register this file's runs of the "DS.." family, called in
// the family's fixed order.
void InitFunctions_DsMapSecure();
