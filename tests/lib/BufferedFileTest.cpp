/*
 * Exercises buffered files and the whole-file helpers against real folders supplied by the
 * FileTest fixture: game_ holds the bundle, and save_ receives what is written. A file is opened
 * from disk or from memory, read or written through its buffer, and then closed; for a written
 * file, closing is the step that puts the bytes on disk. Paths join as game_ + "/name" but save_ +
 * "name", since save_ already ends in a separator.
 */
#include "lib/BufferedFile.h"
#include "FileTestSupport.h"
#include "core/MemoryManager.h"
#include "lib/FileAccess.h"

#include <cstdlib>
#include <cstring>

namespace
{

using BufferedFileTest = FileTest;

TEST_F(BufferedFileTest, ByteOrderMarkIsSkippedInTextModeOnly)
{
    // The last hex escape ends at 'h' only because that is no hex digit; a text starting with a to
    // f would be swallowed into it.
    WriteFile(game_ + "/bom.txt", "\xEF\xBB\xBFhi");
    BufferedFile* text = BufferedFile_Open("bom.txt", "rt");
    BufferedFile* bytes = BufferedFile_Open("bom.txt", "rb");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(BufferedFile_GetChar(text), 'h');
    // Bytes come back as 0 to 255, so 0xEF is not negative.
    EXPECT_EQ(BufferedFile_GetChar(bytes), 0xEF);
    BufferedFile_Close(text);
    BufferedFile_Close(bytes);
    EXPECT_EQ(BufferedFile_Open("missing.txt", "rb"), nullptr);
}

TEST_F(BufferedFileTest, BundleCopyWinsForAShortName)
{
    WriteFile(game_ + "/both.txt", "bundle");
    WriteFile(save_ + "both.txt", "save");
    BufferedFile* file = BufferedFile_Open("both.txt", "r");
    ASSERT_NE(file, nullptr);
    // Six bytes are read; the seventh stays zero and ends the string for the comparison.
    char got[7] = {};
    EXPECT_EQ(BufferedFile_Read(got, 1, 6, file), 6);
    EXPECT_STREQ(got, "bundle");
    BufferedFile_Close(file);
}

TEST_F(BufferedFileTest, WrittenFileReachesTheDiskAtClose)
{
    BufferedFile* file = BufferedFile_Open("out/new.txt", "w");
    ASSERT_NE(file, nullptr);
    // The count is of bytes written, not given. The lone \n grows to \r\n while the existing \r\n
    // stays as it is, so six characters become seven.
    EXPECT_EQ(BufferedFile_WriteText(file, "a\nb\r\nc"), 7);
    EXPECT_EQ(BufferedFile_WriteText(file, "\n"), 2);
    EXPECT_EQ(BufferedFile_WriteText(file, ""), 0);
    EXPECT_FALSE(Exists(save_ + "out/new.txt"));
    EXPECT_TRUE(BufferedFile_Close(file));
    EXPECT_EQ(ReadFile(save_ + "out/new.txt"), "a\r\nb\r\nc\r\n");

    // "a" on a missing file: an empty writable file, written empty.
    BufferedFile* empty = BufferedFile_Open("empty.txt", "a");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size, 0);
    BufferedFile_Close(empty);
    EXPECT_TRUE(Exists(save_ + "empty.txt"));
    EXPECT_EQ(ReadFile(save_ + "empty.txt"), "");

    // "a" on an existing file appends.
    BufferedFile* more = BufferedFile_Open("out/new.txt", "a");
    BufferedFile_Write("!", 1, 1, more);
    BufferedFile_Close(more);
    EXPECT_EQ(ReadFile(save_ + "out/new.txt"), "a\r\nb\r\nc\r\n!");
}

TEST_F(BufferedFileTest, PositionsEndsAndNumbers)
{
    const char text[] = "  12.5e1x\r\n-3";
    BufferedFile* file = BufferedFile_OpenFromMemory(text, sizeof text - 1, true);
    double value = 0;
    // The count includes the two leading spaces: 2 + 6 characters of 12.5e1.
    EXPECT_EQ(BufferedFile_ReadReal(file, &value), 8);
    EXPECT_EQ(value, 125.0);
    // With no number at 'x' the value is set to 0 and the position stays, so the next GetChar
    // still sees the 'x'.
    EXPECT_EQ(BufferedFile_ReadReal(file, &value), 0);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(BufferedFile_GetChar(file), 'x');
    EXPECT_TRUE(BufferedFile_Eoln(file));
    // Origin 2 counts back from the end: 13 - 2 = 11, the start of "-3".
    EXPECT_EQ(BufferedFile_Seek(file, 2, 2), 11);
    EXPECT_EQ(BufferedFile_ReadReal(file, &value), 2);
    EXPECT_EQ(value, -3.0);
    EXPECT_TRUE(BufferedFile_Eof(file));
    EXPECT_EQ(BufferedFile_GetChar(file), 255);
    // Reading at the end answers 255 and still advances, from 13 to 14.
    EXPECT_EQ(BufferedFile_Position(file), 14);
    // A target before the start or beyond the end answers 0.
    EXPECT_EQ(BufferedFile_Seek(file, -100, 1), 0);
    EXPECT_EQ(BufferedFile_Seek(file, 100, 2), 0);
    BufferedFile_Close(file);

    // A number may not run past the end of the file's bytes.
    BufferedFile* cut = BufferedFile_OpenFromMemory("7", 1, true);
    EXPECT_EQ(BufferedFile_ReadReal(cut, &value), 1);
    EXPECT_EQ(value, 7.0);
    BufferedFile_Close(cut);
}

// A number reads as strtod reads it from the same place, in every form it
// takes: signs, exponents cut short, hexadecimal, infinities and NaNs.
TEST_F(BufferedFileTest, NumbersReadAsStrtodReadsThem)
{
    const char* const texts[] = {"+5",       "-.5e-3x", "1e",  "1e+",       "0x1Ap-1",    "-0X10g",
                                 "0x",       "0xg",     "inf", "-Infinity", "nan(ab_1)z", "nan(",
                                 "+-1",      "--1",     ".",   "1-1-1",     "1e999",      "1e-999",
                                 "00012.50", "e5",      "",    "+",         "0x.8",       "1.e2"};
    for (const char* text : texts)
    {
        char* end = nullptr;
        const double expected = std::strtod(text, &end);
        // A partial form uses only its valid front: "1e+" and "0x" each use one character, while
        // "0x1Ap-1" uses all seven and gives 13.
        const auto used = int(end - text);
        BufferedFile* file = BufferedFile_OpenFromMemory(text, int64_t(std::strlen(text)), true);
        double value = 0;
        EXPECT_EQ(BufferedFile_ReadReal(file, &value), used) << text;
        if (used > 0)
        {
            // Compared bit by bit because a NaN never equals itself, and == would not tell -0 from
            // 0.
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
        }
        BufferedFile_Close(file);
    }
}

TEST_F(BufferedFileTest, WholeFileAccess)
{
    // The size is passed explicitly, since the data begins with a zero byte. The folders a/b are
    // created on the way.
    EXPECT_TRUE(LoadSave_WriteFile("a/b/c.bin", "\0\1\2", 3));
    EXPECT_TRUE(LoadSave_SaveFileExists("a/b/c.bin"));
    EXPECT_FALSE(LoadSave_BundleFileExists("a/b/c.bin"));
    uint32_t size = 0;
    uint8_t* block = LoadSave_ReadSaveFile("a/b/c.bin", &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(block[2], 2);
    // The caller owns the block and returns it to the memory manager.
    MemoryManager::Free(block);
    EXPECT_EQ(LoadSave_ReadBundleFile("a/b/c.bin", &size), nullptr);
    // A name that climbs out of the save folder is refused and nothing is written.
    EXPECT_FALSE(LoadSave_WriteFile("../escape.bin", "x", 1));
    EXPECT_FALSE(Exists(root_ + "/escape.bin"));
    // A folder is not a file.
    std::filesystem::create_directories(save_ + "folder");
    EXPECT_FALSE(LoadSave_SaveFileExists("folder"));
    EXPECT_FALSE(LoadSave_DeleteFile("folder"));
    EXPECT_TRUE(Exists(save_ + "folder"));
    EXPECT_TRUE(LoadSave_DeleteFile("a/b/c.bin"));
    EXPECT_FALSE(LoadSave_DeleteFile("a/b/c.bin"));
}

} // namespace
