// Copies between buffers and surfaces, and the two buffer built-ins that make
// them. They live with the surfaces they read and write; their rows follow
// the buffer rows of the "Buffers.." family.
#pragma once

#include <cstdint>

struct ScriptValue;
class CInstance;
class IBuffer;

// The surface's pixels into the buffer: rows of width x 4 bytes (blue, green,
// red, alpha), row r at offset + r * (width * 4 + gap); the gap bytes are left
// as they are. Nothing happens when the surface does not exist, a row would
// fall outside the buffer, or the pixels cannot be read.
void Buffer_GetSurface(IBuffer& buffer, int32_t surface, int32_t offset, int32_t gap);
// The buffer's bytes at offset into the surface, rows back to back; nothing
// when they do not all lie inside the buffer.
void Buffer_SetSurface(IBuffer& buffer, int32_t surface, int32_t offset);

void F_BufferGetSurface(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void F_BufferSetSurface(ScriptValue& result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// Registers the surface rows of the "Buffers.." family.
void InitFunctions_BufferSurface();
