// The text form of the data structures: values written into a memory stream
// that is handed to scripts as upper-case hexadecimal, and read back the
// other way. The map has a readable form of its own (CDS_Map::WriteText).
#pragma once

#include <cstdint>

struct ScriptValue;
class CStream;

// Headers of the stream forms.
enum DsTextHeader : int32_t
{
    DS_TEXT_STACK = 101,
    DS_TEXT_QUEUE = 201,
    DS_TEXT_LIST = 301,
    DS_TEXT_PRIORITY = 501,
    DS_TEXT_GRID = 601,
};

// One value record, current layout: the whole kind word, then a real, a
// length-prefixed text or an array's rows.
void DS_WriteValue(CStream* stream, const ScriptValue& value);
// One value record into the slot (released first). The legacy layout is
// kind, real and text, always all three. Kind words are made safe to store:
// nested marks are dropped, so a read never makes a structure own another.
void DS_ReadValue(ScriptValue& slot, CStream* stream, bool legacy);
