/*
 * Gives scripts and compiled game code one INI at a time, held in a single owned pointer. Opening
 * by name or from text closes the INI already there, which saves it; reads, writes and deletions
 * then work on the object in memory, and closing saves it, frees it and hands back its text. The
 * script functions unpack their arguments and call either the direct cores or the IniFile object.
 * With no INI open, reads and changes report an error and carry on without one, while closing just
 * answers an empty text.
 */
#include "lib/IniFunctions.h"

#include <cstdio>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "core/ValueNumber.h"
#include "lib/IniFile.h"
#include "lib/StringFunctions.h"

namespace
{

const char* const kNoIniToRead = "Trying to read from undefined INI file";
const char* const kNoIniToChange = "Trying to change undefined INI file";

// Owned here: Ini_Open and MakeCurrent set it, Ini_Close and Ini_Reset delete it and put it back
// to null, so that no later call reaches a freed object.
IniFile* g_CurrentIni = nullptr;

// The current INI, or null after the report of `message`.
IniFile* CurrentOrReport(const char* message)
{
    // The report may return, so callers have to test the answer for null before they use it.
    if (g_CurrentIni == nullptr) Error_Report(message, false);
    return g_CurrentIni;
}

std::string PrintReal(double value)
{
    // The first call only measures, so a value of any size fits: 1e300 takes 308 characters. Six
    // decimals are kept, so 0.0000001 is stored as "0.000000" and reads back as 0.
    const int length = std::snprintf(nullptr, 0, "%f", value);
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", value);
    return text;
}

void MakeCurrent(IniFile* ini)
{
    Ini_Close();
    g_CurrentIni = ini;
}

} // namespace

void Ini_Open(const char* fileName)
{
    if (fileName == nullptr) return;
    // Closing comes before the new IniFile is built, because its constructor reads the file:
    // reopening the same name then finds the values that the close has just saved.
    Ini_Close();
    g_CurrentIni = new IniFile(fileName, false);
}

std::string Ini_Close()
{
    if (g_CurrentIni == nullptr) return "";
    std::string text = g_CurrentIni->Save();
    delete g_CurrentIni;
    g_CurrentIni = nullptr;
    return text;
}

double Ini_ReadReal(const char* section, const char* key, double defaultValue)
{
    IniFile* ini = CurrentOrReport(kNoIniToRead);
    if (ini == nullptr) return defaultValue;
    const IniKey* found = ini->FindKey(section, key);
    // Decimal only, whatever the locale: "0x10", "inf" and "nan" read as 0.
    return found != nullptr ? Value_ParseLeadingReal(found->value.c_str()) : defaultValue;
}

void Ini_WriteReal(const char* section, const char* key, double value)
{
    if (IniFile* ini = CurrentOrReport(kNoIniToRead))
        ini->WriteString(section, key, PrintReal(value).c_str());
}

void Ini_Reset()
{
    delete g_CurrentIni;
    g_CurrentIni = nullptr;
}

void F_IniOpenFromString(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* text = ZXGS(args, 0);
    IniFile* ini = new IniFile();
    // Null text counts as an empty INI and still replaces the current one, whereas Ini_Open with a
    // null name leaves the current one open.
    ini->LoadFromString(text != nullptr ? text : "");
    MakeCurrent(ini);
}

void F_IniOpen(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    Ini_Open(ZXGS(args, 0));
}

void F_IniClose(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetString(Ini_Close().c_str());
}

void F_IniReadString(ScriptValue& result, CInstance* self, CInstance* other, int, ScriptValue* args)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    IniFile* ini = CurrentOrReport(kNoIniToRead);
    // The result stays as the caller set it; ini_read_real answers its default here instead.
    if (ini == nullptr) return;
    if (const IniKey* found = ini->FindKey(section, key))
    {
        result.SetString(found->value.c_str());
    }
    else
    {
        // The default is handed to F_String as its only argument, and only when the key is
        // missing.
        F_String(result, self, other, 1, &args[2]);
    }
}

void F_IniReadReal(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    result.SetReal(Ini_ReadReal(section, key, ZXGR(args, 2)));
}

void F_IniWriteString(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    const char* value = ZXGS(args, 2);
    // The answer of WriteString is dropped, so a null section or key stores nothing and reports
    // nothing.
    if (IniFile* ini = CurrentOrReport(kNoIniToRead)) ini->WriteString(section, key, value);
}

void F_IniWriteReal(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    Ini_WriteReal(section, key, ZXGR(args, 2));
}

void F_IniKeyExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    if (IniFile* ini = CurrentOrReport(kNoIniToRead))
        result.SetReal(ini->FindKey(section, key) != nullptr ? 1.0 : 0.0);
}

void F_IniSectionExists(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* section = ZXGS(args, 0);
    if (IniFile* ini = CurrentOrReport(kNoIniToRead))
        result.SetReal(ini->FindSection(section) != nullptr ? 1.0 : 0.0);
}

void F_IniKeyDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    if (IniFile* ini = CurrentOrReport(kNoIniToChange)) ini->DeleteKey(section, key);
}

void F_IniSectionDelete(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* section = ZXGS(args, 0);
    if (IniFile* ini = CurrentOrReport(kNoIniToChange)) ini->DeleteSection(section);
}

// The ini rows of the "File.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kIniFunctions[] = {
    {"ini_open_from_string", F_IniOpenFromString, 1, 0},
    {"ini_open", F_IniOpen, 1, 0},
    {"ini_close", F_IniClose, 0, 0},
    {"ini_read_string", F_IniReadString, 3, 0},
    {"ini_read_real", F_IniReadReal, 3, 0},
    {"ini_write_string", F_IniWriteString, 3, 0},
    {"ini_write_real", F_IniWriteReal, 3, 0},
    {"ini_key_exists", F_IniKeyExists, 2, 0},
    {"ini_section_exists", F_IniSectionExists, 1, 0},
    {"ini_key_delete", F_IniKeyDelete, 2, 0},
    {"ini_section_delete", F_IniSectionDelete, 1, 0},
};

void InitFunctions_Ini()
{
    Function_AddTable(kIniFunctions);
}
