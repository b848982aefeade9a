// Readers of files a game finds in its save area, each run in a fresh game
// folder and save area of its own that go when the input is done:
// - zip_unzip: the input is an archive in the save area, extracted into a
//   folder there; nothing may be written anywhere else.
// - ds_map_secure_load: the input is a secure map file's body behind this
//   machine's header (and, once, the whole file as it is); a map it loads
//   saves and loads again.
// - file_text_read_real: the input is a text file read number by number, as
//   a game's loop of file_text_read_real and file_text_readln reads it, and
//   then by the reader those built-ins use, each number of which must be
//   exactly the bytes it consumed.

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ScriptValue.h"
#include "data/DsHandles.h"
#include "data/DsSecureMap.h"
#include "lib/Base64.h"
#include "lib/BufferedFile.h"
#include "lib/FileFunctions.h"
#include "lib/Zip.h"
#include "platform/MachineId.h"
#include "support/BuiltInCall.h"
#include "support/ScratchPath.h"
#include "tests/fuzz/FuzzGameFolder.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;
namespace fs = std::filesystem;

double RealOf(const HeldValue& value)
{
    fuzz::Check(value.Kind() == VALUE_KIND_REAL);
    return value.real;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// ---- zip_unzip ----

// True when every file and folder under the tree is the archive, a folder on
// the way to the save area, or lies inside the extraction folder, and none
// is a link.
bool OnlyExtractedInside(const fuzz::GameFolder& area)
{
    const fs::path save = fs::path(area.save).parent_path();
    const fs::path out = save / "out";
    std::error_code error;
    for (fs::recursive_directory_iterator it(area.root, error), end; !error && it != end; it.increment(error))
    {
        const fs::path& path = it->path();
        if (it->is_symlink()) return false;
        const bool onTheWay = path == area.game || path == save.parent_path() || path == save;
        const auto [outEnd, pathAt] = std::mismatch(out.begin(), out.end(), path.begin(), path.end());
        if (!onTheWay && path != save / "in.zip" && outEnd != out.end()) return false;
    }
    return !error;
}

bool UnzipArchive(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            const fuzz::GameFolder area;
            area.WriteSave("in.zip", data, size);
            const double entries = RealOf(CallBuiltIn(F_ZipUnzip, {"in.zip", "out"}));
            fuzz::Check(entries >= 0 && OnlyExtractedInside(area));
            return entries > 0;
        });
}

struct ZipEntry
{
    const char* name;
    std::string bytes;
    zip_int32_t method = ZIP_CM_DEFLATE;
};

// An archive of the entries as libzip writes it; a name ending in "/" is a
// folder entry.
Bytes Archive(std::initializer_list<ZipEntry> entries)
{
    const std::string path = ScratchPath("qb_fuzz_zip_seed").string();
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (archive == nullptr) return {};
    for (const ZipEntry& entry : entries)
    {
        if (std::string(entry.name).ends_with('/'))
        {
            zip_dir_add(archive, entry.name, ZIP_FL_ENC_UTF_8);
            continue;
        }
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name, source, ZIP_FL_ENC_UTF_8);
        if (index >= 0) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.method, 0);
    }
    if (zip_close(archive) != 0) zip_discard(archive);
    Bytes bytes = ReadBytes(path);
    fs::remove(path);
    return bytes;
}

Bytes FromBase64(const char* text)
{
    Bytes bytes(std::strlen(text) / 4 * 3 + 4);
    bytes.resize(
        static_cast<size_t>(Base64_Decode(text, static_cast<int32_t>(bytes.size()), bytes.data(), false)));
    return bytes;
}

std::vector<Bytes> ZipSeeds()
{
    return {Archive({{"a.txt", "A"}, {"sub/", ""}, {"sub/b.txt", "BB"}, {"empty.txt", ""}}),
            Archive({{"level.json", "{\"rows\":[1,2,3]}", ZIP_CM_STORE}}),
            Archive({{"data/notes.txt", std::string(200, 'n') + "end"}, {"../up.txt", "refused"}}),
            // A stored entry of 16 bytes whose directory record claims 754 MB.
            FromBase64(
                "UEsDBAoAAAAAAO5Njl1f693sEAAAABAAAAAKgAAAbGV2ZWwuanNvbnsicm93cyI6WzEsMiwzXX1QSwECPwMKAAAAAADu"
                "TY5dX+vd7BAAAAAQAAAtCgAAAAAAAAAAAAAAtoEAAAAAbGV2ZWwuanNvblBLBQYAAAAAAQABADgAAAA4AAAAAAA=")};
}

// ---- ds_map_secure_load ----

const char kMachineId[] = "fuzz-machine-0123456789abcdef";

double LoadMap(const char* name)
{
    return RealOf(CallBuiltIn(F_DsMapSecureLoad, {name}));
}

bool LoadSecureMap(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            const fuzz::GameFolder area;
            const std::string machine = area.root + "/machine-id";
            std::ofstream(machine) << kMachineId << "\n";
            Platform_SetMachineIdFile(machine.c_str());
            area.WriteSave("as_is.dat", data, size);
            fuzz::Check(LoadMap("as_is.dat") >= -1);
            const std::string file =
                DsSecure_MakeHeader() + std::string(reinterpret_cast<const char*>(data), size);
            area.WriteSave("map.dat", file.data(), file.size());
            const double map = LoadMap("map.dat");
            fuzz::Check(map >= -1);
            if (map >= 0)
            {
                CallBuiltIn(F_DsMapSecureSave, {map, "again.dat"});
                fuzz::Check(LoadMap("again.dat") >= 0);
            }
            Platform_SetMachineIdFile(nullptr);
            Ds_ResetAll();
            return map >= 0;
        });
}

// The body of a secure file of the JSON text: the text and its zero byte in base64.
Bytes SecureBody(const std::string& json)
{
    std::string encoded(4 * (json.size() + 1) / 3 + 4, '\0');
    Base64_Encode(reinterpret_cast<const uint8_t*>(json.c_str()), static_cast<int32_t>(json.size() + 1),
                  encoded.data());
    return fuzz::BytesOf(encoded.c_str());
}

std::vector<Bytes> SecureMapSeeds()
{
    return {SecureBody("{ \"name\": \"pilot\", \"score\": 1.25 }"),
            SecureBody("{ \"list\": [ 2, \"two\", { \"deep\": true } ], \"none\": null }"),
            SecureBody("{ }")};
}

// ---- file_text_read_real ----

double CallOnFile(BuiltInRoutine routine, double file)
{
    return RealOf(CallBuiltIn(routine, {file}));
}

// A game's loop over a file of numbers, a line at a time.
void ReadNumbersAsAGame(size_t size)
{
    const double file = RealOf(CallBuiltIn(F_FileTextOpenRead, {"numbers.txt"}));
    fuzz::Check(file >= 1);
    for (size_t line = 0; line <= size && CallOnFile(F_FileTextEof, file) == 0; ++line)
    {
        (void)CallOnFile(F_FileTextReadReal, file);
        (void)CallBuiltIn(F_FileTextReadln, {file});
    }
    fuzz::Check(CallOnFile(F_FileTextEof, file) == 1);
    CallBuiltIn(F_FileTextClose, {file});
}

// Every number the reader takes is the whole of the bytes it passed after the
// white space, as the C library reads them on their own.
void CheckNumber(const BufferedFile& file, int64_t from, int consumed, double value)
{
    int64_t start = from;
    while (start < file.position && std::isspace(file.data[start]))
        ++start;
    fuzz::Check(file.position == from + consumed && file.position <= file.size && start < file.position);
    const std::string text(reinterpret_cast<const char*>(file.data) + start,
                           static_cast<size_t>(file.position - start));
    char* end = nullptr;
    const double again = std::strtod(text.c_str(), &end);
    fuzz::Check(end == text.c_str() + text.size());
    fuzz::Check(again == value || (std::isnan(again) && std::isnan(value)));
}

// The reader itself, passing a byte wherever no number starts; the count of
// numbers read.
int ReadNumbersDirectly(const std::string& path)
{
    BufferedFile* file = BufferedFile_Open(path.c_str(), "rt");
    fuzz::Check(file != nullptr);
    int numbers = 0;
    while (file->position < file->size)
    {
        const int64_t from = file->position;
        double value = 1.0;
        const int consumed = BufferedFile_ReadReal(file, &value);
        if (consumed == 0)
        {
            fuzz::Check(value == 0.0 && file->position == from);
            BufferedFile_GetChar(file);
            continue;
        }
        CheckNumber(*file, from, consumed, value);
        ++numbers;
    }
    BufferedFile_Close(file);
    return numbers;
}

bool ReadTextReals(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            const fuzz::GameFolder area;
            area.WriteSave("numbers.txt", data, size);
            ReadNumbersAsAGame(size);
            const int numbers = ReadNumbersDirectly(area.save + "numbers.txt");
            File_ResetTables();
            return numbers > 0;
        });
}

std::vector<Bytes> TextRealSeeds()
{
    return {fuzz::BytesOf("3.5 \r\n-2 1e3\r\n0x1Fp-2\r\n"),
            fuzz::BytesOf("\xEF\xBB\xBF  12.25\n\tinf nan -0\n"),
            fuzz::BytesOf("score 100\r\nlives: 3\r\n.5e\r\n")};
}

const fuzz::Registration kTargets{
    {"zip_unzip", UnzipArchive, ZipSeeds},
    {"ds_map_secure_load", LoadSecureMap, SecureMapSeeds},
    {"file_text_read_real", ReadTextReals, TextRealSeeds},
};

} // namespace
