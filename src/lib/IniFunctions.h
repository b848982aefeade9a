// The ini built-ins: one current INI file at a time for scripts, and the
// cores that compiled game code calls directly.
#pragma once

#include <string>

#include "lib/FileFunctions.h"

class IniFile;

// The current INI of the script built-ins, or null.
IniFile* Ini_Current();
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

FILE_BUILTIN(F_IniOpenFromString);
FILE_BUILTIN(F_IniOpen);
FILE_BUILTIN(F_IniClose);
FILE_BUILTIN(F_IniReadString);
FILE_BUILTIN(F_IniReadReal);
FILE_BUILTIN(F_IniWriteString);
FILE_BUILTIN(F_IniWriteReal);
FILE_BUILTIN(F_IniKeyExists);
FILE_BUILTIN(F_IniSectionExists);
FILE_BUILTIN(F_IniKeyDelete);
FILE_BUILTIN(F_IniSectionDelete);
