// The ini built-ins: one current INI file at a time for scripts, and the
// cores that compiled game code calls directly.
#pragma once

#include <string>

struct ScriptValue;
class CInstance;
class IniFile;

// Closes the current INI (saving it) and opens the named one; null does nothing.
void Ini_Open(const char* fileName);
// Saves and deletes the current INI; answers its text ("" with none open).
std::string Ini_Close();
// The key's value read as a leading decimal number (0 when it has none), else
// the default; reports with no INI open.
double Ini_ReadReal(const char* section, const char* key, double defaultValue);
// Writes the value printed with "%f"; reports with no INI open.
void Ini_WriteReal(const char* section, const char* key, double value);
// Deletes the current INI without saving it (tests and restarts).
void Ini_Reset();

void F_IniOpenFromString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniOpen(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniClose(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniReadString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniReadReal(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniWriteString(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniWriteReal(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniKeyExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniSectionExists(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniKeyDelete(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_IniSectionDelete(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the ini rows of the "File.." family.
void InitFunctions_Ini();
