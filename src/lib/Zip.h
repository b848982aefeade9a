// zip_unzip: extracts every file of a zip archive into a folder of the save
// area through libzip. Entries that would land outside the target folder
// (names with "..", absolute names) and links are refused, and extraction
// stops once the bytes written reach a cap.
#pragma once

#include <cstdint>

struct ScriptValue;
class CInstance;

// Cap on the bytes that one extraction writes.
constexpr uint64_t kUnzipDefaultCap = uint64_t(1) << 30;

struct UnzipContext
{
    uint64_t sizeCap = kUnzipDefaultCap;
};
extern UnzipContext g_Unzip;

// Writes every non-empty entry to target/name (write rule); answers the
// number of entries in the archive, 0 when it does not open.
int64_t Command_Unzip(const char* archivePath, const char* targetFolder);

// True for an entry name that stays inside the folder it is extracted to.
bool Unzip_IsSafeEntryName(const char* name);

void F_ZipUnzip(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the zip row of the "File.." family.
void InitFunctions_Zip();
