/*
 * Builds small archives with libzip, runs the unzip built-in on them and looks at what reached the
 * save area. WriteZip makes an archive in the game, save or an outside folder, Unzip calls the
 * built-in, and the tests compare the files on disk, the returned number and the log. Where an
 * archive opens and its target is allowed, the number expected is its entry count, whether or not
 * each entry was written, so a refused entry shows on disk and not in the result.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <fstream>

#include "FileTestSupport.h"
#include "lib/Zip.h"

namespace
{

struct Entry
{
    std::string name;
    std::string bytes;
    bool link = false;
};

void WriteZip(const std::string& path, const std::vector<Entry>& entries)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Entry& e : entries)
    {
        if (!e.name.empty() && e.name.back() == '/')
        {
            zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The archive frees the copy, but takes no block for an empty entry.
        char* copy = nullptr;
        if (!e.bytes.empty())
        {
            copy = static_cast<char*>(malloc(e.bytes.size()));
            memcpy(copy, e.bytes.data(), e.bytes.size());
        }
        // libzip reads the source only in zip_close, so the block has to live past this loop. The
        // last argument, 1, leaves freeing it to libzip, which uses free and so needs memory from
        // malloc.
        zip_source_t* source = zip_source_buffer(archive, copy, e.bytes.size(), 1);
        const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name;
        if (e.link)
        {
            // The upper 16 bits of the external attributes hold the Unix mode: S_IFLNK | 0777 is
            // 0xA1FF, stored as 0xA1FF0000. Without it the entry would be a plain file whose text
            // happens to be a path.
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             (S_IFLNK | 0777u) << 16);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

class ZipTest : public FileTest
{
  protected:
    double Unzip(const char* archive, const char* folder)
    {
        return CallBuiltIn(F_ZipUnzip, {archive, folder}).Real();
    }
    void TearDown() override
    {
        // Puts back the default context, so the size cap one test lowers does not reach the next.
        g_Unzip = UnzipContext{};
        FileTest::TearDown();
    }
};

TEST_F(ZipTest, ExtractsFilesIntoTheSaveArea)
{
    WriteZip(game_ + "/pack.zip", {{"a.txt", "A"}, {"sub/", ""}, {"sub/b.txt", "BB"}, {"empty.txt", ""}});
    // Four entries are counted although the directory entry holds no data and empty.txt leaves no
    // file behind.
    EXPECT_EQ(Unzip("pack.zip", "out"), 4.0);
    EXPECT_EQ(ReadFile(save_ + "out/a.txt"), "A");
    EXPECT_EQ(ReadFile(save_ + "out/sub/b.txt"), "BB");
    EXPECT_FALSE(Exists(save_ + "out/empty.txt"));
    // The save area's copy of an archive wins, and extraction overwrites.
    WriteZip(save_ + "pack.zip", {{"a.txt", "new"}});
    EXPECT_EQ(Unzip("pack.zip", "out"), 1.0);
    EXPECT_EQ(ReadFile(save_ + "out/a.txt"), "new");

    EXPECT_EQ(Unzip("missing.zip", "out"), 0.0);
    EXPECT_NE(log_.text.find("Unable to open " + save_ + "missing.zip for decompression"), std::string::npos);
    WriteFile(game_ + "/bad.zip", "PK not a zip");
    EXPECT_EQ(Unzip("bad.zip", "out"), 0.0);
}

TEST_F(ZipTest, TraversalAbsoluteAndLinkEntriesAreRefused)
{
    WriteZip(game_ + "/evil.zip", {{"../evil1.txt", "x"},
                                   {"sub/../../evil2.txt", "x"},
                                   {"..\\evil3.txt", "x"},
                                   {"/tmp/evil4.txt", "x"},
                                   {"link", "/etc/passwd", true},
                                   {"good.txt", "ok"}});
    EXPECT_EQ(Unzip("evil.zip", "out"), 6.0);
    EXPECT_EQ(ReadFile(save_ + "out/good.txt"), "ok");
    EXPECT_FALSE(Exists(save_ + "out/link"));
    EXPECT_FALSE(Exists(save_ + "evil1.txt"));
    EXPECT_FALSE(Exists(save_ + "evil2.txt"));
    EXPECT_FALSE(Exists("/tmp/evil4.txt"));
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2u); // the archive and good.txt
    // A target outside the save area extracts nothing.
    EXPECT_EQ(Unzip("evil.zip", "../elsewhere"), 0.0);
    EXPECT_FALSE(Exists(root_ + "/elsewhere"));
}

TEST_F(ZipTest, ExtractionNeverFollowsALinkOutOfTheSaveArea)
{
    const std::string outside = root_ + "/outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(save_ + "safe");
    std::filesystem::create_directory_symlink(outside, save_ + "out");
    std::filesystem::create_directory_symlink(outside, save_ + "safe/sub");
    WriteZip(game_ + "/pack.zip", {{"a.txt", "A"}, {"sub/b.txt", "B"}});
    // Both ways of resolving a path must give the same outcome. The link stands once as the target
    // folder itself, "out", and once below it, "safe/sub", where the plain a.txt beside it must
    // still be written.
    for (bool walk : {false, true})
    {
        SaveArea_Reset();
        g_SaveArea.resolveByWalk = walk;
        Unzip("pack.zip", "out");
        Unzip("pack.zip", "safe");
        EXPECT_TRUE(std::filesystem::is_empty(outside));
        EXPECT_EQ(ReadFile(save_ + "safe/a.txt"), "A");
        EXPECT_NE(log_.text.find("UNZIP: Failed to write compressed file entry :o"), std::string::npos);
    }
}

TEST_F(ZipTest, AnArchiveLinkedFromTheSaveAreaToOutsideIsNotRead)
{
    WriteZip(root_ + "/outside/pack.zip", {{"a.txt", "A"}});
    std::filesystem::create_directories(save_);
    std::filesystem::create_symlink(root_ + "/outside/pack.zip", save_ + "planted.zip");
    std::filesystem::create_directory_symlink(root_ + "/outside", save_ + "out");
    for (bool walk : {false, true})
    {
        // The first name is itself a link to the archive; the second reaches a real file through a
        // linked folder.
        for (const char* planted : {"planted.zip", "out/pack.zip"})
        {
            SCOPED_TRACE(std::string(planted) + (walk ? ", one component at a time" : ""));
            SaveArea_Reset();
            g_SaveArea.resolveByWalk = walk;
            EXPECT_EQ(Unzip(planted, "got"), 0.0);
            EXPECT_FALSE(Exists(save_ + "got"));
        }
    }
}

TEST_F(ZipTest, ExtractionStopsAtTheSizeCap)
{
    WriteZip(game_ + "/big.zip",
             {{"1.bin", std::string(60, 'a')}, {"2.bin", std::string(60, 'b')}, {"3.bin", "c"}});
    // 1.bin brings the total to 60, and 2.bin would make it 120, past the cap. 3.bin would fit by
    // itself at 61, so its absence shows that extraction stops there and does not skip ahead to
    // smaller entries.
    g_Unzip.sizeCap = 100;
    EXPECT_EQ(Unzip("big.zip", "out"), 3.0);
    EXPECT_TRUE(Exists(save_ + "out/1.bin"));
    EXPECT_FALSE(Exists(save_ + "out/2.bin"));
    EXPECT_FALSE(Exists(save_ + "out/3.bin"));
}

TEST_F(ZipTest, ADamagedEntryIsNotWritten)
{
    WriteZip(game_ + "/damaged.zip", {{"data.txt", std::string(4000, 'z')}});
    // Flip bytes inside the compressed data so the entry fails its check.
    std::string bytes = ReadFile(game_ + "/damaged.zip");
    // A local header is 30 bytes and the name data.txt 8, so with no extra field the data begins
    // at 38 and offsets 40 to 43 lie inside it. XOR with a nonzero value is certain to change each
    // byte.
    for (size_t i = 40; i < 44; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    WriteFile(game_ + "/damaged.zip", bytes);
    EXPECT_EQ(Unzip("damaged.zip", "out"), 1.0);
    EXPECT_FALSE(Exists(save_ + "out/data.txt"));
}

TEST(ZipNames, SafeEntryNames)
{
    for (const char* good : {"a.txt", "a/b.txt", "a/./b", "..a", "a..b/c"})
        EXPECT_TRUE(Unzip_IsSafeEntryName(good)) << good;
    // A component is refused when it is exactly "..", which is why "..a" passes above. A backslash
    // separates components like a slash does, and "a/.." is refused even though it would not leave
    // the folder.
    for (const char* bad : {"", "..", "../a", "a/../../b", "a\\..\\b", "/a", "\\a", "a/.."})
        EXPECT_FALSE(Unzip_IsSafeEntryName(bad)) << bad;
}

// The uncompressed size the archive's first central directory record claims.
void ClaimSize(const std::string& path, uint32_t size)
{
    std::string bytes = FileText(path);
    const size_t record = bytes.find("PK\x01\x02");
    ASSERT_NE(record, std::string::npos);
    // Offset 24 of a central directory record is its 4-byte uncompressed size, little-endian, so
    // the copy relies on a host of that byte order. The file keeps its length, so the archive's
    // other offsets stay right.
    std::memcpy(&bytes[record + 24], &size, sizeof size);
    std::ofstream(path, std::ios::binary) << bytes;
}

long PeakResidentKilobytes()
{
    // ru_maxrss is a high-water mark, in kilobytes on Linux. It does not fall when memory is
    // freed, so a brief large allocation during the extraction would still show afterwards.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(ZipTest, AnEntryClaimingMoreThanItHoldsCostsOnlyWhatItHolds)
{
    WriteZip(game_ + "/claims.zip", {{"level.json", "{\"rows\":[1,2,3]}"}});
    ClaimSize(game_ + "/claims.zip", 512u << 20);
    const long before = PeakResidentKilobytes();
    EXPECT_EQ(Unzip("claims.zip", "out"), 1.0);
    // The bound is 65536 KB, or 64 MiB, against the 512 MiB claimed: setting aside and touching
    // the claimed size would break it.
    EXPECT_LT(PeakResidentKilobytes() - before, 64L << 10);
    EXPECT_FALSE(Exists(save_ + "out/level.json"));
}

} // namespace
