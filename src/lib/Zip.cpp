#include "lib/Zip.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/ScriptValue.h"
#include "lib/FileAccess.h"
#include "lib/FileFunctions.h"
#include "lib/SaveArea.h"

UnzipContext g_Unzip;

namespace
{

bool IsLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Reads the whole entry in pieces as they arrive, so an archive that claims
// more than it holds costs no more memory than it holds; false when a read
// fails or the entry ends before its size.
bool ReadEntry(zip_file_t* entry, zip_uint64_t size, std::vector<uint8_t>* bytes)
{
    constexpr zip_uint64_t kPiece = zip_uint64_t(1) << 16;
    while (bytes->size() < size)
    {
        const size_t done = bytes->size();
        const zip_uint64_t wanted = std::min(kPiece, size - done);
        bytes->resize(done + wanted);
        const zip_int64_t got = zip_fread(entry, bytes->data() + done, wanted);
        if (got <= 0) return false;
        if (static_cast<zip_uint64_t>(got) < wanted) std::printf("read underflow detected");
        bytes->resize(done + static_cast<size_t>(got));
    }
    return true;
}

// The archive is opened as every other read is, so a link planted in the
// save area never hands over an archive from outside it.
zip_t* OpenZipArchive(const char* archivePath)
{
    const int fd = LoadSave_OpenRead(archivePath);
    if (fd < 0) return nullptr;
    // On success the archive owns the descriptor and closes it with itself.
    zip_t* archive = zip_fdopen(fd, 0, nullptr);
    if (archive == nullptr) close(fd);
    return archive;
}

} // namespace

bool Unzip_IsSafeEntryName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\') return false;
    const std::string text(name);
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find_first_of("/\\", start);
        const std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

int64_t Command_Unzip(const char* archivePath, const char* targetFolder)
{
    zip_t* archive = OpenZipArchive(archivePath);
    if (archive == nullptr)
    {
        g_RunnerLog->Output("Unable to open %s for decompression\n", archivePath);
        return 0;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    uint64_t written = 0;
    for (zip_int64_t i = 0; i < count; ++i)
    {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(archive, index, ZIP_FL_UNCHANGED);
        if (!Unzip_IsSafeEntryName(name) || IsLink(archive, index))
        {
            g_RunnerLog->Output("UNZIP: Refused entry %s\n", name != nullptr ? name : "");
            continue;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) continue;
        if (stat.size == 0) continue;
        if (stat.size > g_Unzip.sizeCap - written || stat.size > 0xFFFF0000u)
        {
            g_RunnerLog->Output("UNZIP: Size limit reached at %s\n", name);
            break;
        }
        zip_file_t* entry = zip_fopen_index(archive, index, 0);
        if (entry == nullptr)
        {
            g_RunnerLog->Output("UNZIP: Failed to read compressed file entry %s\n", name);
            continue;
        }
        std::vector<uint8_t> block;
        const bool read = ReadEntry(entry, stat.size, &block);
        zip_fclose(entry);
        if (!read)
        {
            // A damaged entry is not written as a file padded with zeros.
            g_RunnerLog->Output("UNZIP: Failed to read compressed file entry %s\n", name);
        }
        else
        {
            const std::string target = std::string(targetFolder) + "/" + name;
            if (!LoadSave_WriteFile(target.c_str(), block.data(), static_cast<uint32_t>(block.size())))
            {
                g_RunnerLog->Output("UNZIP: Failed to write compressed file entry :o\n");
            }
            written += block.size();
        }
    }
    zip_close(archive);
    return count;
}

void F_ZipUnzip(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(0.0);
    const char* archiveName = ZXGS(args, 0);
    const char* folderName = ZXGS(args, 1);
    const std::string archive = File_OpenName(archiveName);
    const std::string folder = SaveFileName(folderName);
    // A refused target has no place in the save area to extract to.
    if (folder.empty()) return;
    result.SetReal(static_cast<double>(Command_Unzip(archive.c_str(), folder.c_str())));
}

// The zip rows of the "File.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kZipFunctions[] = {
    {"zip_unzip", F_ZipUnzip, 2, 0},
};

void InitFunctions_Zip()
{
    Function_AddTable(kZipFunctions);
}
