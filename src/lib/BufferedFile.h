// A script's open file, held whole in memory from its open to its close: a
// read file is loaded at once, and a written file reaches the disk in one
// piece when it is closed.
#pragma once

#include <cstdint>

struct BufferedFile
{
    // The bytes: a memory-manager block that grows to exactly what is written.
    uint8_t* data;
    int64_t size;
    int64_t capacity;
    int64_t position; // never below 0; may lie past the end
    uint8_t text;     // opened in text mode
    char* name;       // the name to write to at close (writable files only)
    uint8_t writable;
};

// Opens a file by mode letters: "t" text, "r" read, "w" and "+" write, "a"
// read and write positioned at the end. A read looks in the bundle folder
// first, then in the save area. Null when the file was only to be read and
// is found in neither place, or is to be written and cannot be.
BufferedFile* BufferedFile_Open(const char* name, const char* mode);
// A read-only file whose bytes are a copy of the given ones (no name).
BufferedFile* BufferedFile_OpenFromMemory(const void* bytes, int64_t size, bool text);
// Writes a writable file under its name (write rule), then frees the record.
// False when a writable file could not be written.
bool BufferedFile_Close(BufferedFile* file);

int64_t BufferedFile_Position(const BufferedFile* file);
// Origin 0 start, 1 current position, 2 back from the end; answers the position.
int64_t BufferedFile_Seek(BufferedFile* file, int64_t offset, int origin);
bool BufferedFile_Eof(const BufferedFile* file);
// At the end, or the next byte is CR or LF (not consumed).
bool BufferedFile_Eoln(const BufferedFile* file);
// The next byte, advancing; at the end the position still advances and the
// answer is 255.
int BufferedFile_GetChar(BufferedFile* file);
// Skips white space, reads a decimal number (strtod syntax) that ends inside
// the file; answers the characters consumed (0, value 0 when there is none).
int BufferedFile_ReadReal(BufferedFile* file, double* value);
// Raw bytes at the position; answers the bytes moved.
int64_t BufferedFile_Read(void* destination, int64_t elementSize, int64_t count, BufferedFile* file);
int64_t BufferedFile_Write(const void* source, int64_t elementSize, int64_t count, BufferedFile* file);
// Writes a text with every LF that has no CR before it written as CR LF;
// answers the bytes written.
int64_t BufferedFile_WriteText(BufferedFile* file, const char* text);
