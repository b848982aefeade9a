// The buffer table: scripts and the runner name buffers by index. The table
// owns its buffers; an emptied slot is reused by the next creation.
#pragma once

#include <cstdint>

#include "data/Buffer.h"

struct BufferTable
{
    IBuffer** slots = nullptr;
    int32_t length = 0;
};
extern BufferTable g_BufferTable;

// The lowest empty slot; a full table grows to 32 slots, then doubles.
int32_t AllocBufferIndex();
// The buffer of an index, or null.
IBuffer* GetIBuffer(int32_t index);
// Kinds 0, 1, 2 and 4 make a standard buffer, 3 a fast one; any other kind
// is a fatal runtime error. Answers the index.
int32_t CreateBuffer(int32_t size, int32_t kind, int32_t alignment);
// Enters a buffer made elsewhere; answers its index.
int32_t Buffer_AddToTable(IBuffer* buffer);
void DeleteBuffer(int32_t index);
// Deletes every buffer, frees the table and forgets pending async groups.
void Buffer_ResetAll();

// The checks every buffer built-in makes, as reports that start with the
// prefix (non-fatal unless asked): the argument count against the pattern's
// length and each argument's kind ('R' a real, 'S' a string, '*' anything);
// and the buffer an index argument names (null after "Illegal Buffer Index").
bool Buffer_CheckArgs(int argc, const ScriptValue* args, const char* pattern, const char* prefix = "",
                      bool fatal = false);
IBuffer* Buffer_Arg(const ScriptValue& value, const char* prefix = "");

// Registers the buffer rows of the "Buffers.." family, in their fixed order;
// the surface rows follow them (graphics/BufferSurface.h).
void InitFunctions_Buffer();
