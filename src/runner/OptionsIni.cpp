/*
 * Wraps one ini in two sets of accessors and passes them to the virtual-key and option readers.
 * The accessors hold the ini by reference, so they must not outlive it.
 */
#include "runner/OptionsIni.h"

#include <string>

#include "lib/IniFile.h"
#include "runner/Options.h"
#include "runner/VirtualKeys.h"

void OptionsIni_Apply(const IniFile& ini)
{
    VirtualKeyIniSource keys;
    keys.readInt = [&ini](const char* section, const char* key, int fallback)
    { return ini.ReadInt(section, key, fallback); };
    keys.readString = [&ini](const char* section, const char* key, const char* fallback)
    {
        const char* value = ini.ReadString(section, key, fallback);
        return std::string(value != nullptr ? value : "");
    };
    VirtualKeys_LoadIni(keys);
    // The platform's two ini hooks do nothing here.
    OptionsIniSource options;
    options.readInt = [&ini](const char* section, const char* key, int* value)
    {
        // A fallback of 0 would look like a stored 0, hence the separate lookup.
        if (ini.FindKey(section, key) == nullptr) return false;
        *value = ini.ReadInt(section, key, 0);
        return true;
    };
    ReadOptionsIni(options);
}
