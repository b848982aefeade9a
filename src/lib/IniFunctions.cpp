#include "lib/IniFunctions.h"

#include <cstdio>

#include "core/Error.h"
#include "core/ScriptValue.h"
#include "core/ValueNumber.h"
#include "lib/IniFile.h"
#include "lib/StringFunctions.h"

namespace {

const char* const kNoIniToRead = "Trying to read from undefined INI file";
const char* const kNoIniToChange = "Trying to change undefined INI file";

IniFile* g_CurrentIni = nullptr;

// The current INI, or null after the report of `message`.
IniFile* CurrentOrReport(const char* message)
{
    if (g_CurrentIni == nullptr) Error_Report(message, false);
    return g_CurrentIni;
}

std::string PrintReal(double value)
{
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

}  // namespace

IniFile* Ini_Current() { return g_CurrentIni; }

void Ini_Open(const char* fileName)
{
    if (fileName == nullptr) return;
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
    if (IniFile* ini = CurrentOrReport(kNoIniToRead)) ini->WriteString(section, key, PrintReal(value).c_str());
}

void Ini_Reset()
{
    delete g_CurrentIni;
    g_CurrentIni = nullptr;
}

FILE_BUILTIN(F_IniOpenFromString)
{
    const char* text = ZXGS(args, 0);
    IniFile* ini = new IniFile();
    ini->LoadFromString(text != nullptr ? text : "");
    MakeCurrent(ini);
}

FILE_BUILTIN(F_IniOpen) { Ini_Open(ZXGS(args, 0)); }

FILE_BUILTIN(F_IniClose) { result.SetString(Ini_Close().c_str()); }

FILE_BUILTIN(F_IniReadString)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    IniFile* ini = CurrentOrReport(kNoIniToRead);
    if (ini == nullptr) return;
    if (const IniKey* found = ini->FindKey(section, key)) {
        result.SetString(found->value.c_str());
    } else {
        F_String(result, self, other, 1, &args[2]);
    }
}

FILE_BUILTIN(F_IniReadReal)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    result.SetReal(Ini_ReadReal(section, key, ZXGR(args, 2)));
}

FILE_BUILTIN(F_IniWriteString)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    const char* value = ZXGS(args, 2);
    if (IniFile* ini = CurrentOrReport(kNoIniToRead)) ini->WriteString(section, key, value);
}

FILE_BUILTIN(F_IniWriteReal)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    Ini_WriteReal(section, key, ZXGR(args, 2));
}

FILE_BUILTIN(F_IniKeyExists)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    if (IniFile* ini = CurrentOrReport(kNoIniToRead)) result.SetReal(ini->FindKey(section, key) != nullptr ? 1.0 : 0.0);
}

FILE_BUILTIN(F_IniSectionExists)
{
    const char* section = ZXGS(args, 0);
    if (IniFile* ini = CurrentOrReport(kNoIniToRead)) result.SetReal(ini->FindSection(section) != nullptr ? 1.0 : 0.0);
}

FILE_BUILTIN(F_IniKeyDelete)
{
    const char* section = ZXGS(args, 0);
    const char* key = ZXGS(args, 1);
    if (IniFile* ini = CurrentOrReport(kNoIniToChange)) ini->DeleteKey(section, key);
}

FILE_BUILTIN(F_IniSectionDelete)
{
    const char* section = ZXGS(args, 0);
    if (IniFile* ini = CurrentOrReport(kNoIniToChange)) ini->DeleteSection(section);
}
