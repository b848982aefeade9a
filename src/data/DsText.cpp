/*
 * Turns stacks, queues, lists, priority queues, grids and maps into text and rebuilds them. All
 * but the map go through a CStream: a header number for the structure, the counts, then the values
 * through DS_WriteValue, the whole as hex. Reading takes the same fields in the same order and
 * checks header and counts before it touches the container, so a refusal leaves the old contents.
 * The map has a form of its own, without a header, made by AppendField and taken apart by
 * ReadField.
 */
#include "data/DsText.h"

#include <cstring>

#include "core/MemoryManager.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/ValueText.h"
#include "data/DsGrid.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "data/DsPriority.h"
#include "data/DsQueue.h"
#include "data/DsStack.h"
#include "data/DsStorage.h"
#include "data/Stream.h"
#include "data/ValueSerialise.h"

namespace
{

// Writes the kind, then the payload. An array writes its row count, then for each row its length
// and its values, by calling itself one level deeper. A kind with no case of its own leaves only
// its number.
void WriteValue(CStream* stream, const ScriptValue& value, int depth)
{
    uint32_t kind = value.kind;
    // Only a cyclic array gets this deep; it is cut off as undefined.
    if (kind == VALUE_KIND_ARRAY && depth >= kValueNestingLimit) kind = VALUE_KIND_UNDEFINED;
    stream->WriteInteger(static_cast<int32_t>(kind));
    switch (kind)
    {
    case VALUE_KIND_REAL:
        stream->WriteReal(value.real);
        break;
    case VALUE_KIND_STRING:
        stream->WriteString(value.GetText());
        break;
    case VALUE_KIND_ARRAY:
    {
        const SharedArray* array = value.arr;
        int32_t rows = array ? array->rowCount : 0;
        stream->WriteInteger(rows);
        for (int32_t r = 0; r < rows; ++r)
        {
            stream->WriteInteger(array->rows[r].length);
            for (int32_t c = 0; c < array->rows[r].length; ++c)
                WriteValue(stream, array->rows[r].items[c], depth + 1);
        }
        break;
    }
    default:
        break;
    }
}

// Each record takes at least its 4-byte kind, so a count that the bytes left
// cannot hold is damaged text, not a reason to allocate. The counts come from
// the text, so the product is checked: a grid's width x height x 4 can pass
// 64 bits.
bool CountFits(const CStream* stream, int64_t count, int64_t recordsPerItem = 1)
{
    // At one record per item, 40 bytes left admit a count of 10 and refuse 11.
    int64_t bytes = 0;
    return count >= 0 && !__builtin_mul_overflow(count, 4 * recordsPerItem, &bytes) &&
           bytes <= stream->Remaining();
}

// Takes over text: it is freed here once the slot is set, so callers must not use it afterwards. A
// null text becomes the empty string.
void StringInto(ScriptValue& slot, char* text)
{
    slot.SetString(text != nullptr ? text : "");
    MemoryManager::Free(text);
}

void ReadValue(ScriptValue& slot, CStream* stream, bool legacy, int depth)
{
    // Released first, since the default case below sets only the kind.
    slot.Clear();
    uint32_t kind = static_cast<uint32_t>(stream->ReadInteger());
    if (legacy)
    {
        // A legacy record holds a real and a string whatever its kind. Both are read even though
        // one is dropped, or the next record would start in the wrong place. Any kind but string
        // comes back as a real.
        double real = stream->ReadReal();
        char* text = stream->ReadString();
        if (kind == VALUE_KIND_STRING)
            StringInto(slot, text);
        else
        {
            MemoryManager::Free(text);
            slot.SetReal(real);
        }
        return;
    }
    switch (kind)
    {
    case VALUE_KIND_REAL:
        slot.SetReal(stream->ReadReal());
        return;
    case VALUE_KIND_STRING:
        StringInto(slot, stream->ReadString());
        return;
    case VALUE_KIND_ARRAY:
    {
        int32_t rows = stream->ReadInteger();
        if (depth >= kValueNestingLimit || !CountFits(stream, rows))
        {
            // Too deep a nesting or a bad row count gives an array of no rows. Jumping to the end
            // leaves no bytes, so no later count above zero can pass CountFits.
            stream->SetPosition(stream->GetSize());
            rows = 0;
        }
        SharedArray* array = SharedArray_MakeRows(slot, rows);
        for (int32_t r = 0; r < rows; ++r)
        {
            int32_t length = stream->ReadInteger();
            if (!CountFits(stream, length))
            {
                // Rows already read stay in the array; the rest are left unread.
                stream->SetPosition(stream->GetSize());
                return;
            }
            ScriptValue* items = SharedArray_SizeRow(array, r, length);
            // Rows are always in the current layout, even under the legacy flag.
            for (int32_t c = 0; c < length; ++c)
                ReadValue(items[c], stream, false, depth + 1);
        }
        return;
    }
    default:
        // The number comes from the text, so it is sanitised before the slot carries it. No
        // payload is read, as WriteValue wrote none.
        slot.kind = Value_SanitiseReadKind(kind);
        return;
    }
}

// A new stream filled from the text, its header read.
struct TextReader
{
    CStream stream;
    int32_t header;
    explicit TextReader(const char* text)
    {
        stream.FromHex(text);
        header = stream.ReadInteger();
    }
};

char* FinishText(CStream& stream)
{
    // Null is replaced by an allocated empty text, so the caller can free either answer alike.
    char* text = stream.ToHex();
    return text != nullptr ? text : String_Dup("");
}

// Storage of exactly n slots, each the real 0, in place of what items held.
void FreshSlots(ScriptValue*& items, int32_t oldCount, int32_t n)
{
    DsSlots_Free(items, oldCount);
    if (n > 0) DsSlots_Grow(items, n);
}

} // namespace

void DS_WriteValue(CStream* stream, const ScriptValue& value)
{
    WriteValue(stream, value, 0);
}

void DS_ReadValue(ScriptValue& slot, CStream* stream, bool legacy)
{
    ReadValue(slot, stream, legacy, 0);
}

// ---- stack ----

char* CDS_Stack::WriteText() const
{
    CStream stream;
    stream.WriteInteger(DS_TEXT_STACK);
    stream.WriteInteger(count_);
    // Only the live elements are written; popped values still in their slots are left out.
    for (int32_t i = 0; i < count_; ++i)
        DS_WriteValue(&stream, items_[i]);
    return FinishText(stream);
}

bool CDS_Stack::ReadText(const char* text, bool legacy)
{
    TextReader reader(text);
    if (reader.header != DS_TEXT_STACK) return false;
    int32_t count = reader.stream.ReadInteger();
    if (!CountFits(&reader.stream, count)) return false;
    // The checks have passed, so the old contents can go. Clear has already freed the storage,
    // hence the old count of 0 for FreshSlots.
    Clear();
    FreshSlots(items_, 0, count);
    capacity_ = count;
    for (int32_t i = 0; i < count; ++i)
        DS_ReadValue(items_[i], &reader.stream, legacy);
    count_ = count;
    return true;
}

// ---- queue ----

char* CDS_Queue::WriteText() const
{
    CStream stream;
    stream.WriteInteger(DS_TEXT_QUEUE);
    stream.WriteInteger(tail_);
    stream.WriteInteger(head_);
    stream.WriteInteger(capacity_);
    // All capacity_ slots are written, not just those between head and tail, so the two indices
    // still point at the right slots after reading.
    for (int32_t i = 0; i < capacity_; ++i)
        DS_WriteValue(&stream, items_[i]);
    return FinishText(stream);
}

bool CDS_Queue::ReadText(const char* text, bool legacy)
{
    TextReader reader(text);
    if (reader.header != DS_TEXT_QUEUE) return false;
    int32_t tail = reader.stream.ReadInteger();
    int32_t head = reader.stream.ReadInteger();
    int32_t slots = reader.stream.ReadInteger();
    // Indices outside the slots would let later operations leave the storage.
    if (head < 0 || head > tail || tail > slots || !CountFits(&reader.stream, slots)) return false;
    Clear();
    // Storage is only enlarged here, so allocated_ may stay above capacity_, which takes the slot
    // count from the text.
    if (allocated_ < slots)
    {
        DsSlots_Grow(items_, slots);
        allocated_ = slots;
    }
    capacity_ = slots;
    for (int32_t i = 0; i < slots; ++i)
        DS_ReadValue(items_[i], &reader.stream, legacy);
    tail_ = tail;
    head_ = head;
    return true;
}

// ---- list ----

char* CDS_List::WriteText() const
{
    CStream stream;
    stream.WriteInteger(DS_TEXT_LIST);
    stream.WriteInteger(count_);
    for (int32_t i = 0; i < count_; ++i)
        DS_WriteValue(&stream, items_[i]);
    return FinishText(stream);
}

bool CDS_List::ReadText(const char* text, bool legacy)
{
    TextReader reader(text);
    if (reader.header != DS_TEXT_LIST) return false;
    int32_t count = reader.stream.ReadInteger();
    if (!CountFits(&reader.stream, count)) return false;
    Clear();
    if (capacity_ < count) GrowTo(count);
    for (int32_t i = 0; i < count; ++i)
        DS_ReadValue(items_[i], &reader.stream, legacy);
    count_ = count;
    return true;
}

// ---- priority queue ----

char* CDS_Priority::WriteText() const
{
    CStream stream;
    stream.WriteInteger(DS_TEXT_PRIORITY);
    stream.WriteInteger(count_);
    // The priorities come first as one run, then the values in the same order; an entry's two
    // halves are paired by their position in each run.
    for (int32_t i = 0; i < count_; ++i)
        DS_WriteValue(&stream, priorities_[i]);
    for (int32_t i = 0; i < count_; ++i)
        DS_WriteValue(&stream, values_[i]);
    return FinishText(stream);
}

bool CDS_Priority::ReadText(const char* text, bool legacy)
{
    TextReader reader(text);
    if (reader.header != DS_TEXT_PRIORITY) return false;
    int32_t count = reader.stream.ReadInteger();
    // Each entry has two records, so a count of 10 needs 80 bytes.
    if (!CountFits(&reader.stream, count, 2)) return false;
    Clear();
    FreshSlots(priorities_, 0, count);
    priorityCapacity_ = count;
    for (int32_t i = 0; i < count; ++i)
        DS_ReadValue(priorities_[i], &reader.stream, legacy);
    FreshSlots(values_, 0, count);
    valueCapacity_ = count;
    for (int32_t i = 0; i < count; ++i)
        DS_ReadValue(values_[i], &reader.stream, legacy);
    count_ = count;
    return true;
}

// ---- grid ----

namespace
{

// The text form holds the cells column by column. The walk is bounded by the
// cells that exist: a grid read as 2^31-1 wide and 0 high has none to visit.
template <typename Visit> void ForEachCellByColumn(int32_t width, int32_t height, Visit visit)
{
    if (width <= 0 || height <= 0) return;
    for (int32_t x = 0; x < width; ++x)
    {
        for (int32_t y = 0; y < height; ++y)
            visit(x, y);
    }
}

} // namespace

char* CDS_Grid::WriteText() const
{
    CStream stream;
    stream.WriteInteger(DS_TEXT_GRID);
    stream.WriteInteger(width_);
    stream.WriteInteger(height_);
    // Cells are stored row by row but written by column. In a grid 3 wide and 2 high, cell (1, 1)
    // is cells_[3 * 1 + 1], index 4, yet it is the fourth record written.
    ForEachCellByColumn(width_, height_,
                        [&](int32_t x, int32_t y) { DS_WriteValue(&stream, cells_[width_ * y + x]); });
    return FinishText(stream);
}

bool CDS_Grid::ReadText(const char* text, bool legacy)
{
    TextReader reader(text);
    if (reader.header != DS_TEXT_GRID) return false;
    int32_t width = reader.stream.ReadInteger();
    int32_t height = reader.stream.ReadInteger();
    // The product is taken in 64 bits, since two 32-bit sides can pass 32. This must come before
    // SetSize, which replaces the grid's dimensions.
    if (width < 0 || height < 0 || !CountFits(&reader.stream, static_cast<int64_t>(width) * height))
        return false;
    SetSize(width, height);
    ForEachCellByColumn(width_, height_,
                        [&](int32_t x, int32_t y) { DS_ReadValue(Cell(x, y), &reader.stream, legacy); });
    return true;
}

// ---- map ----

namespace
{

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHexByte(TextBuffer& out, uint8_t byte)
{
    char pair[3] = {kHex[byte >> 4], kHex[byte & 15], '\0'};
    out.Append(pair);
}

// A string field is its text as hex pairs; any other value its payload
// bytes from the most significant down, stopping once the rest are zero.
void AppendField(TextBuffer& out, const ScriptValue& value)
{
    if (value.kind == VALUE_KIND_STRING)
    {
        for (const char* p = value.GetText(); p != nullptr && *p != '\0'; ++p)
            AppendHexByte(out, static_cast<uint8_t>(*p));
        return;
    }
    uint8_t bytes[8];
    std::memcpy(bytes, &value.v64, 8);
    // Skips zero bytes at the low end. The real 1.0 is 3FF0 followed by twelve zero digits, so
    // lowest is 6 and only 3F and F0 are written; the real 0 writes an empty field.
    int lowest = 0;
    while (lowest < 8 && bytes[lowest] == 0)
        ++lowest;
    for (int i = 7; i >= lowest; --i)
        AppendHexByte(out, bytes[i]);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // A character that is no hex digit counts as 0 rather than stopping the read.
    return 0;
}

// Reads the field at p up to the next ':' or ',' or the end.
void ReadField(const char*& p, bool isString, ScriptValue& value)
{
    const char* end = p;
    while (*end != '\0' && *end != ':' && *end != ',')
        ++end;
    size_t pairs = static_cast<size_t>(end - p) / 2;
    if (isString)
    {
        char* text = static_cast<char*>(
            MemoryManager::Alloc(static_cast<uint32_t>(pairs + 1), __FILE__, __LINE__, true));
        for (size_t i = 0; i < pairs; ++i)
            text[i] = static_cast<char>(HexValue(p[2 * i]) << 4 | HexValue(p[2 * i + 1]));
        value.SetString(text);
        MemoryManager::Free(text);
    }
    else
    {
        // Bytes the field leaves out stay zero, restoring what AppendField trimmed: 3FF0 fills
        // bytes 7 and 6 and gives 1.0. Pairs past the eighth are ignored. The text tells only
        // strings from the rest, so any other value comes back as a real.
        uint8_t bytes[8] = {};
        for (size_t i = 0; i < pairs && i < 8; ++i)
            bytes[7 - i] = static_cast<uint8_t>(HexValue(p[2 * i]) << 4 | HexValue(p[2 * i + 1]));
        double real;
        std::memcpy(&real, bytes, 8);
        value.SetReal(real);
    }
    // Leaves p on the delimiter; the caller steps over it.
    p = end;
}

} // namespace

char* CDS_Map::WriteText() const
{
    TextBuffer out;
    bool first = true;
    ForEach(
        [&](const CDS_MapPair& entry)
        {
            if (!first) out.Append(",");
            first = false;
            // The digit is 1 for a string key plus 2 for a string value. The key "a" with the real
            // 1.0 gives 1:61:3FF0.
            char digit[2] = {static_cast<char>('0' + (entry.key.kind == VALUE_KIND_STRING ? 1 : 0) +
                                               (entry.value.kind == VALUE_KIND_STRING ? 2 : 0)),
                             '\0'};
            out.Append(digit);
            out.Append(":");
            AppendField(out, entry.key);
            out.Append(":");
            AppendField(out, entry.value);
        });
    return out.data != nullptr ? out.data : String_Dup("");
}

bool CDS_Map::ReadText(const char* text, bool)
{
    // The old entries go without destroying what marked values owned, as a
    // copy over the map would.
    RemoveAll();
    // A null text counts as success, with the old entries already removed.
    if (hash_ == nullptr || text == nullptr) return true;
    const char* p = text;
    while (*p != '\0')
    {
        // Only the low two bits of the digit are used. Each pass takes at least this character, so
        // the loop ends on malformed text too.
        int digit = *p++ - '0';
        if (*p == ':') ++p;
        ScriptValue key, value;
        ReadField(p, (digit & 1) != 0, key);
        if (*p == ':') ++p;
        ReadField(p, (digit & 2) != 0, value);
        Append(key, value, KeyHash(key));
        key.Clear();
        value.Clear();
        // Anything else up to the next entry is not the writer's form.
        while (*p != '\0' && *p != ',')
            ++p;
        if (*p == ',') ++p;
    }
    return true;
}
