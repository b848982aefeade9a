// Numbered text and binary files and the legacy file. Text and binary files
// are BufferedFiles held whole in memory; the legacy file is a C stream.
// Every name passes the save-area rules, the legacy file's included, so no
// file built-in reads or writes outside the bundle folder and the save area.

#include "lib/FileFunctions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "lib/BufferedFile.h"
#include "lib/FileAccess.h"
#include "lib/FileSupport.h"
#include "lib/SaveArea.h"

namespace
{

constexpr int kFileSlots = 32; // numbers 1 to 31; slot 0 is never handed out

// What a text number may be used for. TEXT_FREE has to stay 0: the zeroed static tables then start
// out with no text file open.
enum TextState
{
    TEXT_FREE = 0,
    TEXT_READING = 1,
    TEXT_WRITING = 2
};
// The values are those a script passes as the second argument of file_bin_open, so they cannot be
// renumbered without changing what scripts ask for.
enum BinMode
{
    BIN_READ = 0,
    BIN_WRITE = 1,
    BIN_READ_WRITE = 2
};

// One open numbered file. The slot owns both pointers, and CloseSlot gives both up together.
struct FileSlot
{
    char* name; // owned copy of the resolved path
    int mode;   // binary files: BinMode
    BufferedFile* file;
};

// The state shared by the built-ins below. Entry i of bin belongs with entry i of binUsed, and
// text with textState, so both halves must change together. A set binUsed entry means that
// bin[i].file is not null, which is why the binary built-ins use the file without testing it.
struct FileTables
{
    FileSlot bin[kFileSlots];
    uint8_t binUsed[kFileSlots];
    FileSlot text[kFileSlots];
    int textState[kFileSlots];
    // The legacy file.
    char* legacyName;
    FILE* legacyStream;
    // Non-zero exactly while legacyStream is open; LegacyOpen and LegacyClose change the two
    // together.
    int legacyState; // 0 none, 1 reading, 2 writing
};
FileTables g_Files;

const char* const kTooManyFiles = "Cannot open another file (maximum exceeded).";
const char* const kNotOpened = "File is not opened.";
const char* const kTextNotReading = "File is not opened for reading.";
const char* const kNotWriting = "File not opened for writing.";
// Close to kTextNotReading but not the same text; file_eof reports that one, while the legacy read
// functions report this one.
const char* const kLegacyNotReading = "File not opened for reading.";

// Control comes back after the report, so a caller must still set its answer and return by itself.
void Report(const char* text)
{
    Error_Report(text, false);
}

// Formats in two passes: the first only measures, the second writes into a string of that length.
// With "%g " and 2.5 the length is 4, for "2.5" and the space. The format must take exactly one
// double.
std::string Printed(const char* format, double value)
{
    const int length = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte in the size is for the closing zero, which lands on the string's own
    // terminator; without it the last character would be cut off.
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

// ---- slots ----

int FreeBinSlot()
{
    // Starts at 1 and takes the lowest free number, so a closed number is handed out again by a
    // later open. The slot is not marked here: it stays free until the caller sets binUsed.
    for (int i = 1; i < kFileSlots; ++i)
    {
        if (g_Files.binUsed[i] == 0) return i;
    }
    return -1;
}

int FreeTextSlot()
{
    for (int i = 1; i < kFileSlots; ++i)
    {
        if (g_Files.textState[i] == TEXT_FREE) return i;
    }
    return -1;
}

// The slot may still hold a name from a file_bin_open that failed after taking the slot's name, so
// the old copy is freed before the new one is stored.
void TakeName(FileSlot& slot, const std::string& path)
{
    MemoryManager::Free(slot.name);
    slot.name = String_Dup(path.c_str());
}

// A written file reaches the disk here; a write that fails must not go unseen.
void CloseFile(BufferedFile* file, const char* name)
{
    if (file != nullptr && !BufferedFile_Close(file))
        g_RunnerLog->Output("ERROR!!! :: Failed to write file: %s\n", name != nullptr ? name : "");
}

void CloseSlot(FileSlot& slot)
{
    // The file goes first because CloseFile may still print the name when the write fails.
    // Clearing both pointers lets a slot be closed again without touching freed memory.
    CloseFile(slot.file, slot.name);
    slot.file = nullptr;
    MemoryManager::Free(slot.name);
    slot.name = nullptr;
}

// The open binary file of a number, else null after the report.
FileSlot* BinSlot(const ScriptValue* args, const char* report)
{
    const int32_t number = ZXGI32(args, 0);
    // The range is tested before the number is used as an index, so 0, 32 or a negative number
    // from a script never reaches the table.
    if (number < 1 || number >= kFileSlots || g_Files.binUsed[number] == 0)
    {
        Report(report);
        return nullptr;
    }
    return &g_Files.bin[number];
}

// The text file of a number in the given state, else null after the report.
BufferedFile* TextFile(const ScriptValue* args, int state, const char* report)
{
    const int32_t number = ZXGI32(args, 0);
    // The state must match exactly: a file being written is refused for reading with the same
    // report as a number that is not open. On null the callers return without setting a result.
    if (number < 1 || number >= kFileSlots || g_Files.textState[number] != state)
    {
        Report(report);
        return nullptr;
    }
    return g_Files.text[number].file;
}

// Takes a free text slot for an open file, or closes it and reports.
void AnswerTextSlot(ScriptValue& result, BufferedFile* file, const std::string& path, int state)
{
    // Every path to this point has already checked FreeTextSlot, so the answer here is not -1. A
    // new caller must do the same before it opens the file, as -1 would index outside the table.
    const int slot = FreeTextSlot();
    TakeName(g_Files.text[slot], path);
    g_Files.text[slot].file = file;
    g_Files.textState[slot] = state;
    result.SetReal(slot);
}

// ---- the legacy stream, read as the C library's text mode reads: CR LF is one LF ----

int LegacyGetChar()
{
    // Looks one byte ahead after a CR. The bytes a, CR, LF, b are read as a, LF, b, while CR
    // followed by x gives the CR now and x on the next call. One byte at most is pushed back,
    // which is what ungetc guarantees.
    const int c = std::fgetc(g_Files.legacyStream);
    if (c != '\r') return c;
    const int next = std::fgetc(g_Files.legacyStream);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, g_Files.legacyStream);
    return c;
}

void LegacyWrite(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
    {
        // The stream does no conversion on this platform, so the CR is added by hand: "a\nb" goes
        // out as the four bytes a, CR, LF, b.
        if (*c == '\n') std::fputc('\r', g_Files.legacyStream);
        std::fputc(*c, g_Files.legacyStream);
    }
}

void LegacyClose()
{
    // Works with nothing open too, since the open functions call it without asking whether an
    // earlier file exists. Setting the state back to 0 makes later reads and writes report instead
    // of using a closed stream.
    if (g_Files.legacyStream != nullptr) std::fclose(g_Files.legacyStream);
    g_Files.legacyStream = nullptr;
    MemoryManager::Free(g_Files.legacyName);
    g_Files.legacyName = nullptr;
    g_Files.legacyState = 0;
}

// The caller must have called LegacyClose first, as the stream and name are overwritten here
// without being released. When the path is empty or the open fails, the state stays 0 and the next
// read or write reports it.
void LegacyOpen(const std::string& path, const char* mode, int state)
{
    if (path.empty()) return;
    // The mode matters for writing only. A file for reading is opened as bytes whatever mode is
    // given, and LegacyGetChar joins the line ends.
    FILE* stream =
        state == 2 ? LoadSave_OpenWriteStream(path.c_str(), mode) : LoadSave_OpenReadStream(path.c_str());
    if (stream == nullptr) return;
    g_Files.legacyStream = stream;
    g_Files.legacyName = String_Dup(path.c_str());
    g_Files.legacyState = state;
}

bool LegacyReady(int state, const char* report)
{
    // Reading and writing exclude each other, even though the writing modes "w+" and "a+" open the
    // stream for both.
    if (g_Files.legacyState == state) return true;
    Report(report);
    return false;
}

// The shared end of the text opens for writing and appending. The name as the script gave it is
// needed for the log when the path is empty, because there is then no path to print.
void WriteOpen(ScriptValue& result, const char* name, const std::string& path, const char* mode)
{
    if (path.empty())
    {
        // A refused name must not look like an open file whose writes are lost.
        g_RunnerLog->Output("ERROR!!! :: Failed to open file: %s\n", name != nullptr ? name : "");
        result.SetReal(-1.0);
        return;
    }
    // The file is opened before a slot is taken, so a failed open leaves the tables as they were.
    BufferedFile* file = BufferedFile_Open(path.c_str(), mode);
    if (file == nullptr)
    {
        g_RunnerLog->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        result.SetReal(-1.0);
        return;
    }
    AnswerTextSlot(result, file, path, TEXT_WRITING);
}

} // namespace

// The save area's copy wins over the bundle's. A name found in neither place gives the save-area
// path, so a file made under it lands there.
std::string File_OpenName(const char* name)
{
    if (LoadSave_SaveFileExists(name) || !LoadSave_BundleFileExists(name)) return SaveFileName(name);
    return BundleFileName(name);
}

// Walks all slots, slot 0 and unused ones included, which also frees names left behind by failed
// opens. On the first call the zeroed tables hold null files and names, and CloseSlot has to
// accept those.
void File_ResetTables()
{
    for (int i = 0; i < kFileSlots; ++i)
    {
        if (g_Files.bin[i].file != nullptr)
        {
            // This must come before CloseSlot, which hands the file to BufferedFile_Close and then
            // forgets the pointer.
            g_Files.bin[i].file->writable = 0;
        }
        if (g_Files.text[i].file != nullptr) g_Files.text[i].file->writable = 0;
        CloseSlot(g_Files.bin[i]);
        CloseSlot(g_Files.text[i]);
        g_Files.binUsed[i] = 0;
        g_Files.textState[i] = TEXT_FREE;
    }
    LegacyClose();
    FindList_Clear();
}

// Differs from File_ResetTables in leaving the files' writable flag alone, so a file still open
// for writing is closed just as file_text_close or file_bin_close would close it.
void File_Shutdown()
{
    for (int i = 1; i < kFileSlots; ++i)
    {
        if (g_Files.binUsed[i] != 0) CloseSlot(g_Files.bin[i]);
        if (g_Files.textState[i] != TEXT_FREE) CloseSlot(g_Files.text[i]);
        g_Files.binUsed[i] = 0;
        g_Files.textState[i] = TEXT_FREE;
    }
    LegacyClose();
}

// ---- binary files ----

void F_FileBinOpen(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    const int32_t mode = ZXGI32(args, 1);
    const int slot = FreeBinSlot();
    if (slot < 0)
    {
        Report(kTooManyFiles);
        result.SetReal(-1.0);
        return;
    }
    const std::string path = File_OpenName(name);
    TakeName(g_Files.bin[slot], path);
    // A mode other than 0 or 1 counts as reading and writing: a script's 7 opens with "rw" and is
    // stored below as BIN_READ_WRITE.
    const char* letters = mode == BIN_READ ? "rb" : (mode == BIN_WRITE ? "wb" : "rw");
    BufferedFile* file = path.empty() ? nullptr : BufferedFile_Open(path.c_str(), letters);
    if (file == nullptr)
    {
        g_RunnerLog->Output("Error opening binary file %s\n", name != nullptr ? name : "");
        result.SetReal(-1.0);
        return;
    }
    g_Files.bin[slot].file = file;
    g_Files.bin[slot].mode = mode == BIN_READ || mode == BIN_WRITE ? mode : BIN_READ_WRITE;
    // Marked used only now that the file is open. The failing path above returns earlier and
    // leaves the number free, with only the name kept until the slot is next taken.
    g_Files.binUsed[slot] = 1;
    result.SetReal(slot);
}

void F_FileBinRewrite(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    FileSlot* slot = BinSlot(args, "Trying to rewrite unopened file.");
    if (slot == nullptr) return;
    // CloseFile rather than CloseSlot, because the name must survive to open the same path again
    // on the next line.
    CloseFile(slot->file, slot->name);
    slot->file = BufferedFile_Open(slot->name, "wb+");
    // From here on file_bin_read_byte refuses this number, whatever mode the file was first opened
    // with.
    slot->mode = BIN_WRITE;
    if (slot->file == nullptr)
    {
        // The file can no longer be made: the number is closed rather than left without a file.
        g_RunnerLog->Output("Error opening binary file %s\n", slot->name);
        CloseSlot(*slot);
        // Subtracting the start of the table turns the slot pointer back into its number: a
        // pointer to bin[3] gives 3.
        g_Files.binUsed[slot - g_Files.bin] = 0;
    }
}

void F_FileBinClose(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    FileSlot* slot = BinSlot(args, "Trying to close unopened file.");
    if (slot == nullptr) return;
    CloseSlot(*slot);
    // CloseSlot does not touch the used flag. Left set, it would let later calls through to a null
    // file.
    g_Files.binUsed[slot - g_Files.bin] = 0;
}

void F_FileBinPosition(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (FileSlot* slot = BinSlot(args, kNotOpened))
        result.SetReal(static_cast<double>(BufferedFile_Position(slot->file)));
}

void F_FileBinSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (FileSlot* slot = BinSlot(args, kNotOpened)) result.SetReal(static_cast<double>(slot->file->size));
}

void F_FileBinSeek(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    FileSlot* slot = BinSlot(args, kNotOpened);
    if (slot == nullptr) return;
    BufferedFile_Seek(slot->file, Arg_GetInt64(args, 1), 0);
}

void F_FileBinReadByte(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    FileSlot* slot = BinSlot(args, kNotOpened);
    if (slot == nullptr) return;
    uint8_t byte = 0;
    // The mode is tested first, so a file open for writing is refused without a read being tried.
    // A failed read, such as one at the end of the data, is reported and answers 0, which looks
    // the same to the script as a real zero byte.
    if (slot->mode == BIN_WRITE || BufferedFile_Read(&byte, 1, 1, slot->file) != 1)
    {
        Report("Error reading byte.");
        byte = 0;
    }
    result.SetReal(byte);
}

void F_FileBinWriteByte(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    FileSlot* slot = BinSlot(args, kNotOpened);
    if (slot == nullptr) return;
    // Only the low eight bits are kept: 300 is written as 44, and -1 as 255.
    const uint8_t byte = static_cast<uint8_t>(ZXGI32(args, 1) & 0xFF);
    // On a file opened for reading the byte is dropped without a report.
    if (slot->mode != BIN_READ) BufferedFile_Write(&byte, 1, 1, slot->file);
}

// ---- text files ----

void F_FileTextOpenFromString(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // Checked before anything is opened, because AnswerTextSlot relies on a free slot.
    if (FreeTextSlot() < 0)
    {
        Report(kTooManyFiles);
        result.SetReal(-1.0);
        return;
    }
    if (args[0].Kind() != VALUE_KIND_STRING)
    {
        g_RunnerLog->Output("ERROR!!! :: wrong type for filename\n");
        result.SetReal(-1.0);
        return;
    }
    const char* text = args[0].GetText();
    // The length runs to the first zero byte, and a null text counts as empty, since strlen may
    // not be given null.
    const int64_t length = text != nullptr ? static_cast<int64_t>(std::strlen(text)) : 0;
    AnswerTextSlot(result, BufferedFile_OpenFromMemory(text, length, true), "", TEXT_READING);
}

void F_FileTextOpenRead(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    if (FreeTextSlot() < 0)
    {
        Report(kTooManyFiles);
        result.SetReal(-1.0);
        return;
    }
    // Looks in the save area first and then in the bundle, so a file the game has saved hides the
    // bundled one of the same name.
    const std::string path = LoadSave_ExistingFileName(name);
    BufferedFile* file = path.empty() ? nullptr : BufferedFile_Open(path.c_str(), "rt");
    if (file == nullptr)
    {
        g_RunnerLog->Output("ERROR!!! :: Failed to open file: %s\n",
                            path.empty() ? (name != nullptr ? name : "") : path.c_str());
        result.SetReal(-1.0);
        return;
    }
    AnswerTextSlot(result, file, path, TEXT_READING);
}

void F_FileTextOpenWrite(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    if (FreeTextSlot() < 0)
    {
        Report(kTooManyFiles);
        result.SetReal(-1.0);
        return;
    }
    // Only the write rule is asked, so a bundled file of the same name is left alone. A refused
    // name arrives in WriteOpen as an empty path.
    WriteOpen(result, name, SaveFileName(name), "w");
}

void F_FileTextOpenAppend(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    if (FreeTextSlot() < 0)
    {
        Report(kTooManyFiles);
        result.SetReal(-1.0);
        return;
    }
    const std::string path = SaveFileName(name);
    // Appending to a file that only the bundle has starts from a copy of it.
    if (!path.empty() && !LoadSave_FileExists(path.c_str()) && LoadSave_BundleFileExists(name))
    {
        uint32_t size = 0;
        // Without the copy, "a+" would start a new file, and as reading prefers the save area, the
        // bundled text would disappear from view. A bundled "A" with "B" appended has to read back
        // as "AB".
        if (uint8_t* bytes = LoadSave_ReadBundleFile(name, &size))
        {
            LoadSave_WriteFile(path.c_str(), bytes, size);
            MemoryManager::Free(bytes);
        }
    }
    WriteOpen(result, name, path, "a+");
}

void F_FileTextClose(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const int32_t number = ZXGI32(args, 0);
    if (number < 1 || number >= kFileSlots)
    {
        Report("Trying to close text file that has not been opened.");
        return;
    }
    // A number in range that is already free passes quietly, unlike in file_bin_close; only a
    // number outside 1 to 31 is reported.
    if (g_Files.textState[number] != TEXT_FREE) CloseSlot(g_Files.text[number]);
    g_Files.textState[number] = TEXT_FREE;
}

void F_FileTextEof(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (BufferedFile* file = TextFile(args, TEXT_READING, kTextNotReading))
        result.SetReal(BufferedFile_Eof(file) ? 1.0 : 0.0);
}

void F_FileTextEoln(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (BufferedFile* file = TextFile(args, TEXT_READING, kTextNotReading))
        result.SetReal(BufferedFile_Eoln(file) ? 1.0 : 0.0);
}

// A byte 0xFF inside the file is text like any other (a letter of a Latin-1
// file, or part of a binary blob): only the end of the data ends reading, as
// dropping the value that marks the end would lose such bytes. Likewise in
// file_text_readln.
void F_FileTextReadString(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    BufferedFile* file = TextFile(args, TEXT_READING, kTextNotReading);
    if (file == nullptr) return;
    std::string line;
    // The end is tested before each character is fetched, so what BufferedFile_GetChar returns
    // inside the loop is data and not an end marker.
    while (!BufferedFile_Eof(file))
    {
        const int c = BufferedFile_GetChar(file);
        // With "ab\ncd" the first call answers "ab" and a second one "", as it meets the same line
        // end at once. A script has to call file_text_readln to move on to "cd".
        if (c == '\r' || c == '\n')
        {
            // The line end stays for file_text_readln.
            BufferedFile_Seek(file, -1, 1);
            break;
        }
        line += static_cast<char>(c);
    }
    result.SetString(line.c_str());
}

void F_FileTextReadReal(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    BufferedFile* file = TextFile(args, TEXT_READING, kTextNotReading);
    if (file == nullptr) return;
    // Starts at 0 so that the answer is defined even if the reader stores nothing.
    double value = 0.0;
    BufferedFile_ReadReal(file, &value);
    result.SetReal(value);
}

void F_FileTextReadln(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    BufferedFile* file = TextFile(args, TEXT_READING, kTextNotReading);
    if (file == nullptr) return;
    std::string line;
    while (!BufferedFile_Eof(file))
    {
        const int c = BufferedFile_GetChar(file);
        // Added before the test, so the line end is part of the answer. A last line without one is
        // returned up to the end of the data.
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    result.SetString(line.c_str());
}

void F_FileTextWriteString(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    BufferedFile* file = TextFile(args, TEXT_WRITING, kNotWriting);
    if (file == nullptr) return;
    BufferedFile_WriteText(file, ZXGS(args, 1));
}

void F_FileTextWriteReal(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    BufferedFile* file = TextFile(args, TEXT_WRITING, kNotWriting);
    if (file == nullptr) return;
    // The trailing space keeps numbers written one after another apart. "%g" gives six significant
    // digits, so 1234567 is written as "1.23457e+06 ".
    const std::string text = Printed("%g ", ZXGR(args, 1));
    BufferedFile_Write(text.data(), 1, static_cast<int64_t>(text.size()), file);
}

void F_FileTextWriteln(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (BufferedFile* file = TextFile(args, TEXT_WRITING, kNotWriting))
        BufferedFile_Write("\r\n", 1, 2, file);
}

// ---- the legacy file ----

void F_FileOpenRead(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    // The earlier legacy file is closed before the new name is looked up, so a failed open leaves
    // no file open rather than the old one. These open functions set no result; a script notices a
    // failure at its next read or write.
    LegacyClose();
    const std::string path = LoadSave_ExistingFileName(name);
    if (FileExistsA(path.c_str())) LegacyOpen(path, "r", 1);
}

void F_FileOpenWrite(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    LegacyClose();
    // A missing or empty name is reported here, while a refused one goes on to LegacyOpen and
    // simply leaves nothing open.
    if (name == nullptr || name[0] == '\0')
    {
        Report("Error opening file for writing.");
        return;
    }
    LegacyOpen(SaveFileName(name), "w+", 2);
}

void F_FileOpenAppend(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* name = ZXGS(args, 0);
    LegacyClose();
    if (name == nullptr || name[0] == '\0')
    {
        Report("Error opening file for appending.");
        return;
    }
    // Opens the save-area path as it is; the bundle's copy is not brought over first, as
    // file_text_open_append does.
    LegacyOpen(SaveFileName(name), "a+", 2);
}

void F_FileClose(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    LegacyClose();
}

void F_FileEof(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (!LegacyReady(1, kTextNotReading)) return;
    // The end is found by trying to read a byte and putting it back, because feof turns true only
    // after a read has already failed. An empty file therefore answers 1 straight away.
    const int c = std::fgetc(g_Files.legacyStream);
    if (c != EOF) std::ungetc(c, g_Files.legacyStream);
    result.SetReal(c == EOF ? 1.0 : 0.0);
}

void F_FileReadString(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (!LegacyReady(1, kLegacyNotReading)) return;
    std::string line;
    // The line end is consumed here, unlike in file_text_read_string: for "ab", CR, LF, "cd", two
    // calls in a row answer "ab" and "cd". A lone CR ends the line as well.
    for (int c = LegacyGetChar(); c != EOF && c != '\r' && c != '\n'; c = LegacyGetChar())
        line += static_cast<char>(c);
    result.SetString(line.c_str());
}

void F_FileReadReal(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (!LegacyReady(1, kLegacyNotReading)) return;
    double value = 0.0;
    // Leading blanks and line ends are skipped, and reading stops at the first character that
    // cannot belong to the number: "12.5abc" gives 12.5 and leaves "abc" for the next read. Text
    // that is no number answers 0.
    if (std::fscanf(g_Files.legacyStream, "%lf", &value) != 1) value = 0.0;
    result.SetReal(value);
}

void F_FileReadln(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    if (!LegacyReady(1, kLegacyNotReading)) return;
    std::string line;
    for (int c = LegacyGetChar(); c != EOF; c = LegacyGetChar())
    {
        // CR LF arrives from LegacyGetChar as one LF, so the line "ab" ending in CR LF is answered
        // as "ab\n".
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    result.SetString(line.c_str());
}

void F_FileWriteString(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!LegacyReady(2, kNotWriting)) return;
    const char* text = ZXGS(args, 0);
    // LegacyWrite reads until the closing zero and does not test for null, so a null text is
    // replaced here.
    LegacyWrite(text != nullptr ? text : "");
}

void F_FileWriteReal(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (!LegacyReady(2, kNotWriting)) return;
    // Ten characters is the least width, not the most: 3.14159 is written as "3.1416" after four
    // spaces, while 123456.5 takes eleven. The temporary string lives until LegacyWrite returns,
    // so its pointer stays valid during the call.
    LegacyWrite(Printed("%10.4f", ZXGR(args, 0)).c_str());
}

void F_FileWriteln(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*)
{
    // The single LF goes out as CR LF through LegacyWrite.
    if (LegacyReady(2, kNotWriting)) LegacyWrite("\n");
}

// The file rows of the "File.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
// Registering empties both file tables first.
const FunctionTableEntry kFileFunctions[] = {
    {"file_bin_open", F_FileBinOpen, 2, 0},
    {"file_bin_rewrite", F_FileBinRewrite, 1, 0},
    {"file_bin_close", F_FileBinClose, 1, 0},
    {"file_bin_position", F_FileBinPosition, 1, 0},
    {"file_bin_size", F_FileBinSize, 1, 0},
    {"file_bin_seek", F_FileBinSeek, 2, 0},
    {"file_bin_read_byte", F_FileBinReadByte, 1, 0},
    {"file_bin_write_byte", F_FileBinWriteByte, 2, 0},
    {"file_text_open_from_string", F_FileTextOpenFromString, 1, 0},
    {"file_text_open_read", F_FileTextOpenRead, 1, 0},
    {"file_text_open_write", F_FileTextOpenWrite, 1, 0},
    {"file_text_open_append", F_FileTextOpenAppend, 1, 0},
    {"file_text_close", F_FileTextClose, 1, 0},
    {"file_text_read_string", F_FileTextReadString, 1, 0},
    {"file_text_read_real", F_FileTextReadReal, 1, 0},
    {"file_text_readln", F_FileTextReadln, 1, 0},
    {"file_text_eof", F_FileTextEof, 1, 0},
    {"file_text_eoln", F_FileTextEoln, 1, 0},
    {"file_text_write_string", F_FileTextWriteString, 2, 0},
    {"file_text_write_real", F_FileTextWriteReal, 2, 0},
    {"file_text_writeln", F_FileTextWriteln, 1, 0},
    {"file_open_read", F_FileOpenRead, 1, 0},
    {"file_open_write", F_FileOpenWrite, 1, 0},
    {"file_open_append", F_FileOpenAppend, 1, 0},
    {"file_close", F_FileClose, 0, 0},
    {"file_read_string", F_FileReadString, 0, 0},
    {"file_read_real", F_FileReadReal, 0, 0},
    {"file_readln", F_FileReadln, 0, 0},
    {"file_eof", F_FileEof, 0, 0},
    {"file_write_string", F_FileWriteString, 1, 0},
    {"file_write_real", F_FileWriteReal, 1, 0},
    {"file_writeln", F_FileWriteln, 0, 0},
};

// Calling this again closes the numbered files and the legacy file that are still open, and clears
// the find list, before the table is registered.
void InitFunctions_File()
{
    File_ResetTables();
    Function_AddTable(kFileFunctions);
}
