/*
 * Keeps a script's file as one growing memory block with a read and write position. Opening loads
 * the bytes or starts an empty record, the reads and writes then touch memory alone, and the close
 * hands the whole block to the save code and frees the record. Since the position may lie past the
 * end, the readers check it against the size before they touch the data. Writes go through Reserve
 * first, which may move the block, so no pointer into the data may be kept across a write.
 */
#include "lib/BufferedFile.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "lib/FileAccess.h"

namespace
{

// Blocks are 32-bit sized; a file may not grow past what one block holds.
constexpr int64_t kLargestBlock = 0xFFFF0000;

// A null mode has no letters, so such an open neither reads nor writes and answers null.
bool HasLetter(const char* mode, char letter)
{
    return mode != nullptr && std::strchr(mode, letter) != nullptr;
}

// Makes room for size bytes in all, not size more. It changes the block and capacity but leaves
// the file's size to the caller; on false nothing has changed.
bool Reserve(BufferedFile* file, int64_t size)
{
    if (size <= file->capacity) return true;
    if (size > kLargestBlock) return false;
    // The file's size grows to exactly what is written; its block doubles so
    // that a run of single-byte writes stays linear.
    int64_t capacity = file->capacity > 0 ? file->capacity : 16;
    // A request for 100 bytes on an empty file goes 16, 32, 64, 128.
    while (capacity < size)
        capacity *= 2;
    // The last doubling can overshoot the limit; the cut still leaves room, as size was checked
    // against it above.
    if (capacity > kLargestBlock) capacity = kLargestBlock;
    MemoryManager::Resize(&file->data, static_cast<uint32_t>(capacity), __FILE__, __LINE__);
    file->capacity = capacity;
    return true;
}

// Where the number text strtod would read at first ends (or first itself
// when there is none): a sign, then a hexadecimal number after "0x", else a
// decimal one, an infinity or a NaN.
const char* NumberTextEnd(const char* first, const char* last)
{
    // from_chars takes no leading '+', and no "0x" in its hexadecimal form, so both are stepped
    // over by hand.
    const char* digits = first < last && (*first == '+' || *first == '-') ? first + 1 : first;
    if (last - digits > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        double ignored = 0.0;
        const std::from_chars_result hex = std::from_chars(digits + 2, last, ignored, std::chars_format::hex);
        // "0x" without a hexadecimal digit after it falls through to the decimal reading, which
        // takes just the "0".
        if (hex.ptr != digits + 2) return hex.ptr;
    }
    double ignored = 0.0;
    // A sign before another sign reads as no number.
    if (digits < last && (*digits == '+' || *digits == '-')) return first;
    // Only the end pointer counts here: for a number out of range it still lies past the digits,
    // and strtod settles the value.
    const std::from_chars_result decimal = std::from_chars(digits, last, ignored);
    return decimal.ptr == digits ? first : decimal.ptr;
}

BufferedFile* NewRecord()
{
    return new BufferedFile{nullptr, 0, 0, 0, 0, nullptr, 0};
}

} // namespace

// Loads first and then prepares for writing, so "a" and "r+" keep the old content while "w" alone
// starts empty. A file to be read and written that is found nowhere also starts empty.
BufferedFile* BufferedFile_Open(const char* name, const char* mode)
{
    const bool reads = HasLetter(mode, 'r') || HasLetter(mode, 'a');
    const bool writes = HasLetter(mode, 'w') || HasLetter(mode, '+') || HasLetter(mode, 'a');
    BufferedFile* file = nullptr;
    if (reads)
    {
        uint32_t size = 0;
        uint8_t* bytes = LoadSave_ReadBundleFile(name, &size);
        if (bytes == nullptr) bytes = LoadSave_ReadSaveFile(name, &size);
        if (bytes != nullptr)
        {
            file = NewRecord();
            file->data = bytes;
            file->size = size;
            file->capacity = size > 0 ? size : 1;
            file->text = HasLetter(mode, 't') ? 1 : 0;
            // A text file's UTF-8 byte order mark is stepped over but stays in the data, so a
            // writable file saves it again.
            if (file->text != 0 && size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            {
                file->position = 3;
            }
        }
    }
    if (writes)
    {
        // The bytes reach the disk only at the close; a file that cannot be
        // written fails here, while the game can still hear of it.
        if (!LoadSave_CanWriteFile(name))
        {
            if (file != nullptr)
            {
                MemoryManager::Free(file->data);
                delete file;
            }
            return nullptr;
        }
        // Nothing was loaded: the new record has no block until the first write reserves one.
        if (file == nullptr)
        {
            file = NewRecord();
            file->text = HasLetter(mode, 't') ? 1 : 0;
        }
        else if (HasLetter(mode, 'a'))
        {
            file->position = file->size;
        }
        // The record owns this copy of the name, and the close frees it.
        file->name = String_Dup(name);
        file->writable = 1;
    }
    return file;
}

// With no bytes, or more than a block may hold, the answer is an empty file rather than null.
BufferedFile* BufferedFile_OpenFromMemory(const void* bytes, int64_t size, bool text)
{
    BufferedFile* file = NewRecord();
    file->text = text ? 1 : 0;
    if (size > 0 && Reserve(file, size))
    {
        std::memcpy(file->data, bytes, static_cast<size_t>(size));
        file->size = size;
    }
    return file;
}

// The record is gone after this call even when the save failed, so the caller can't try again with
// it. Just size bytes are written, not the spare capacity.
bool BufferedFile_Close(BufferedFile* file)
{
    if (file == nullptr) return false;
    bool saved = true;
    if (file->writable != 0)
        saved = LoadSave_WriteFile(file->name, file->data, static_cast<uint32_t>(file->size));
    MemoryManager::Free(file->name);
    MemoryManager::Free(file->data);
    delete file;
    return saved;
}

int64_t BufferedFile_Position(const BufferedFile* file)
{
    return file->position;
}

// Origins 0 and 1 stop at 0 but may pass the end. Origin 2 counts backwards and stays inside the
// file: in 10 bytes an offset of 3 gives position 7, a negative one 10, and 50 gives 0. Any other
// origin leaves the position alone.
int64_t BufferedFile_Seek(BufferedFile* file, int64_t offset, int origin)
{
    switch (origin)
    {
    case 0:
        file->position = offset > 0 ? offset : 0;
        break;
    case 1:
        file->position = file->position + offset > 0 ? file->position + offset : 0;
        break;
    case 2:
    {
        const int64_t back = offset < 0 ? 0 : (offset > file->size ? file->size : offset);
        file->position = file->size - back;
        break;
    }
    default:
        break;
    }
    return file->position;
}

bool BufferedFile_Eof(const BufferedFile* file)
{
    return file->position >= file->size;
}

bool BufferedFile_Eoln(const BufferedFile* file)
{
    if (BufferedFile_Eof(file)) return true;
    const uint8_t next = file->data[file->position];
    return next == '\r' || next == '\n';
}

// A stored byte of 255 looks the same as the end, so a caller has to ask BufferedFile_Eof before
// the read to tell them apart.
int BufferedFile_GetChar(BufferedFile* file)
{
    if (BufferedFile_Eof(file))
    {
        ++file->position;
        return 255;
    }
    return file->data[file->position++];
}

int BufferedFile_ReadReal(BufferedFile* file, double* value)
{
    *value = 0.0;
    int64_t at = file->position;
    while (at < file->size && std::isspace(file->data[at]))
        ++at;
    // A position past the end is pulled back to the size, which gives an empty text and so no
    // number.
    const char* text = reinterpret_cast<const char*>(file->data) + (at < file->size ? at : file->size);
    const char* last = reinterpret_cast<const char*>(file->data) + file->size;
    // strtod needs a terminated text: it gets a copy of the number's own
    // characters, never the rest of the file, so reading a file of numbers
    // one by one stays linear.
    const std::string number(text, NumberTextEnd(text, last));
    char* end = nullptr;
    const double parsed = std::strtod(number.c_str(), &end);
    const int64_t used = end - number.c_str();
    // Without a number the position stays put, before any white space that was looked over.
    if (used == 0) return 0;
    *value = parsed;
    // The count takes in the white space: for "  12.5 7" read from 0, at is 2 and used is 4, so 6
    // is answered and the next read starts at the second space.
    const int64_t consumed = at + used - file->position;
    file->position = at + used;
    return static_cast<int>(consumed);
}

// Counts bytes, not whole elements: three elements of 4 bytes with 10 bytes left move 10, the last
// one cut short.
int64_t BufferedFile_Read(void* destination, int64_t elementSize, int64_t count, BufferedFile* file)
{
    const int64_t wanted = elementSize * count;
    if (destination == nullptr || wanted < 1 || file->position >= file->size) return 0;
    const int64_t n = wanted < file->size - file->position ? wanted : file->size - file->position;
    std::memcpy(destination, file->data + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

int64_t BufferedFile_Write(const void* source, int64_t elementSize, int64_t count, BufferedFile* file)
{
    const int64_t n = elementSize * count;
    if (source == nullptr || n < 1) return 0;
    const int64_t end = file->position + n;
    if (!Reserve(file, end)) return 0;
    std::memcpy(file->data + file->position, source, static_cast<size_t>(n));
    file->position = end;
    // Writing over earlier bytes leaves the size as it is; it grows only when the write ends past
    // it.
    if (end > file->size) file->size = end;
    return n;
}

// Builds the whole text before one write, so it goes in complete or not at all. "a\nb" becomes 4
// bytes.
int64_t BufferedFile_WriteText(BufferedFile* file, const char* text)
{
    if (text == nullptr || text[0] == '\0') return 0;
    std::string out;
    for (const char* c = text; *c != '\0'; ++c)
    {
        // The test for the first character comes first, as c[-1] would lie before the text there.
        if (*c == '\n' && (c == text || c[-1] != '\r')) out += '\r';
        out += *c;
    }
    return BufferedFile_Write(out.data(), 1, static_cast<int64_t>(out.size()), file);
}
