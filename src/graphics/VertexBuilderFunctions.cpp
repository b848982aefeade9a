// The vertex buffer built-ins and the three buffer built-ins that read vertex
// buffers. The 13 writers, submit and freeze come in two forms: validating
// (the default) and release mode's fast ones, which skip the checks and the
// element search but stay inside the buffer's memory: a bad index, a frozen
// buffer, no format begun or too few arguments write nothing.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "core/ValueInternal.h"
#include "data/BufferTable.h"
#include "graphics/Texture.h"
#include "graphics/VertexBatch.h"
#include "graphics/VertexBuilder.h"
#include "graphics/VertexFormat.h"

using value_detail::TruncateToInt32;
using value_detail::TruncateToInt64;

namespace
{

// Reads the real member whatever the value's kind, so the argument must hold a real; in the
// validating routines Buffer_CheckArgs makes sure of it first. The fraction is cut off: 2.9 gives
// 2.
int32_t Whole(const ScriptValue& value)
{
    return TruncateToInt32(value.real);
}

void ReportWith(const char* prefix, const char* problem, bool fatal)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s%s", prefix, problem);
    Error_Report(text, fatal);
}

// The buffer an index argument names; null after the report when there is
// none, or when it is frozen and the built-in refuses frozen buffers.
VertexBufferRecord* RecordArg(const ScriptValue& value, bool refuseFrozen, const char* report)
{
    VertexBufferRecord* record = GetVertexBufferRecord(Whole(value));
    if (record == nullptr || (refuseFrozen && record->frozen))
    {
        Error_Report(report, true);
        return nullptr;
    }
    return record;
}

// The texture a submit draws with: a texture id in use, else none (-1 and
// any number that names no texture).
D3DTextureRecord* SubmitTexture(intptr_t value)
{
    // The range is tested on the full-width value before the cast; otherwise 4294967297 would
    // shrink to 1 and name another texture.
    return value >= 0 && value <= INT32_MAX ? GR_Texture_Get(static_cast<int32_t>(value)) : nullptr;
}

// ---- creating, beginning, ending, deleting ----

constexpr int32_t kDefaultCapacity = 32768;
constexpr int32_t kSmallestCapacity = 256;

void F_VertexCreateBuffer(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    result.SetReal(-1.0);
    if (argc != 0)
        Error_Report("vertex_create_buffer: Illegal argument count", true);
    else
        result.SetReal(CreateVertexBufferRecord(kDefaultCapacity));
}

void F_VertexCreateBufferExt(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (Buffer_CheckArgs(argc, args, "R", "vertex_create_buffer: ", true))
        result.SetReal(CreateVertexBufferRecord(std::max(Whole(args[0]), kSmallestCapacity)));
}

void F_VertexDeleteBuffer(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (!Buffer_CheckArgs(argc, args, "R", "vertex_delete_buffer: ", true)) return;
    // Frozen buffers may be deleted too, so RecordArg is told not to refuse them. The answer stays
    // -1 even when the delete succeeds.
    if (RecordArg(args[0], false, "vertex_delete_buffer: Invalid vertex buffer specified"))
        VertexBuilder_Delete(Whole(args[0]));
}

// Both arguments are checked before the record changes, so a bad format leaves earlier vertices
// and any build in progress as they were. A second vertex_begin without vertex_end starts over
// from the first byte.
void F_VertexBegin(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (!Buffer_CheckArgs(argc, args, "RR", "vertex_begin: ", true)) return;
    VertexBufferRecord* record = RecordArg(args[0], true, "vertex_begin: Illegal vertex buffer specified.");
    if (record == nullptr) return;
    VertexFormat* format = VertexFormat_FromScript(args[1].real);
    if (format == nullptr)
        Error_Report("vertex_begin: Illegal vertex format specified.", true);
    else
        VertexBuilder_Begin(record, format);
}

void F_VertexEnd(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (!Buffer_CheckArgs(argc, args, "R", "vertex_end: ", true)) return;
    VertexBufferRecord* record = RecordArg(args[0], true, "vertex_end: Illegal vertex buffer specified.");
    if (record == nullptr) return;
    // A vertex in progress shows in the mask when validating writers wrote it and in the element
    // count when fast ones did, so both have to be zero. The build stays open after the report,
    // and the script can still write the missing elements.
    if (record->writtenMask != 0 || record->elementIndex != 0)
        Error_Report("vertex_end: Must finish writing vertex before end.", true);
    else
        VertexBuilder_End(record);
}

// ---- the element writers ----

enum class Encoding
{
    Floats,
    Colour, // a script colour and an alpha
    Argb,   // an ARGB word as it is
    UBytes,
};

// One row drives both forms of a writer. Its place in kWriters is the template argument W, from
// which the routines take the element to look for, the number of values and the encoding at
// compile time.
struct Writer
{
    const char* name;
    int32_t usage; // 0: any usage
    int32_t type;
    int32_t values;
    Encoding encoding;
};
// The order matters: kVertexBufferFunctions names the instances by number, F_VertexWrite<0> to
// F_VertexWrite<10>, so a row inserted or moved here would tie script names there to the wrong
// writer.
constexpr Writer kWriters[] = {
    {"vertex_position", kVertexUsagePosition, kVertexTypeFloat2, 2, Encoding::Floats},
    {"vertex_position_3d", kVertexUsagePosition, kVertexTypeFloat3, 3, Encoding::Floats},
    {"vertex_colour", kVertexUsageColour, kVertexTypeColour, 2, Encoding::Colour},
    {"vertex_argb", kVertexUsageColour, kVertexTypeColour, 1, Encoding::Argb},
    {"vertex_texcoord", kVertexUsageTexcoord, kVertexTypeFloat2, 2, Encoding::Floats},
    {"vertex_normal", kVertexUsageNormal, kVertexTypeFloat3, 3, Encoding::Floats},
    {"vertex_float1", 0, kVertexTypeFloat1, 1, Encoding::Floats},
    {"vertex_float2", 0, kVertexTypeFloat2, 2, Encoding::Floats},
    {"vertex_float3", 0, kVertexTypeFloat3, 3, Encoding::Floats},
    {"vertex_float4", 0, kVertexTypeFloat4, 4, Encoding::Floats},
    {"vertex_ubyte4", 0, kVertexTypeUByte4, 4, Encoding::UBytes},
};
constexpr int kWriterCount = int(std::size(kWriters));

// Turns a script colour, red in its low byte, and an alpha from 0 to 1 into an ARGB word by
// swapping red and blue. Colour 0x112233 with alpha 0.5 gives 0x7F332211: 0.5 x 255 is 127.5, cut
// to 127.
uint32_t ColourWord(double colour, double alpha)
{
    auto bgr = uint32_t(TruncateToInt64(colour));
    float scaled = float(alpha) * 255.0f;
    // Written as a negated test so that NaN, like a negative alpha, gives 0; converting NaN to an
    // unsigned integer would be undefined. Above 255 the value is held at 255.
    uint32_t a = !(scaled >= 0.0f) ? 0u : scaled > 255.0f ? 255u : uint32_t(scaled);
    return a << 24 | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

// The element's bytes of the writer's values, stored at `at`.
template <int W> void Store(uint8_t* at, const ScriptValue* values)
{
    constexpr Writer writer = kWriters[W];
    if constexpr (writer.encoding == Encoding::Floats)
    {
        float floats[4];
        for (int i = 0; i < writer.values; ++i)
            floats[i] = float(values[i].real);
        std::memcpy(at, floats, sizeof(float) * size_t(writer.values));
    }
    else if constexpr (writer.encoding == Encoding::UBytes)
    {
        // Each number keeps its low eight bits and is not clamped: 256 is stored as 0 and -1 as
        // 255.
        for (int i = 0; i < 4; ++i)
            at[i] = uint8_t(TruncateToInt64(values[i].real));
    }
    else
    {
        // The ARGB number goes through 64 bits because an opaque colour such as 0xFF0000FF,
        // 4278190335, is more than an int32_t can hold.
        uint32_t word = writer.encoding == Encoding::Colour ? ColourWord(values[0].real, values[1].real)
                                                            : uint32_t(TruncateToInt64(values[0].real));
        std::memcpy(at, &word, sizeof word);
    }
}

// The first element the writer may fill that the vertex does not have yet;
// null after the report.
const VertexElement* FindElement(const Writer& writer, const VertexFormat& format, uint32_t written)
{
    bool present = false;
    for (int32_t i = 0; i < format.count; ++i)
    {
        const VertexElement& element = format.elements[i];
        // The type has to match; the usage matters only when the writer names one. So
        // vertex_float2 may fill a position or a texture coordinate made of two floats, while
        // vertex_texcoord skips the position.
        if (element.type != writer.type || (writer.usage != 0 && element.usage != writer.usage)) continue;
        // With two texture coordinates in a format, the first vertex_texcoord call fills the first
        // and the next call the second, as the bit of the first is set by then.
        if ((written & element.bit) == 0) return &element;
        present = true;
    }
    Error_Report(present ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                         : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n",
                 true);
    return nullptr;
}

// Elements may come in any order: each is stored at its own offset in the current vertex. The
// validating form moves writeOffset on only when the mask shows the vertex complete, so between
// its own calls the offset stays at the vertex's start.
template <int W> void F_VertexWrite(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    // The argument pattern is the tail of a string of five Rs. For vertex_colour, with 2 values,
    // it starts at index 2 and leaves RRR, the buffer and both values; for 4 values it starts at
    // 0.
    constexpr Writer writer = kWriters[W];
    result.SetReal(0.0);
    // The buffer and the writer's values, all reals.
    if (!Buffer_CheckArgs(argc, args, &"RRRRR"[4 - writer.values], "VERTEX BUILDER: ", true)) return;
    VertexBufferRecord* record = RecordArg(args[0], true, "VERTEX BUILDER: Illegal vertex buffer specified.");
    if (record == nullptr) return;
    const VertexFormat* format = record->building;
    if (format == nullptr)
    {
        Error_Report("VERTEX BUILDER: Must use vertex_begin() before writing to buffer", true);
        return;
    }
    const VertexElement* element = FindElement(writer, *format, record->writtenMask);
    if (element == nullptr) return;
    // Fast writes between validating ones may have moved the offset since the
    // vertex started, so room is made before every element.
    VertexBuilder_EnsureRoom(record, int64_t(record->writeOffset) + format->size);
    // The address is worked out after EnsureRoom, which may have moved the memory.
    Store<W>(record->memory + record->writeOffset + element->offset, args + 1);
    record->writtenMask |= element->bit;
    if (record->writtenMask != format->mask) return;
    record->writtenMask = 0;
    record->writeOffset += format->size;
    ++record->vertexCount;
}

// The buffer a fast routine works on: none for a bad index or a frozen buffer.
VertexBufferRecord* FastRecord(int argc, int needed, const ScriptValue* args)
{
    if (argc < needed) return nullptr;
    VertexBufferRecord* record = GetVertexBufferRecord(Whole(args[0]));
    return record != nullptr && !record->frozen ? record : nullptr;
}

// Appends elements in the order of the calls, with no look at the format's elements, so the script
// has to write them in format order. With a format of a 3D position and a colour,
// vertex_position_3d adds 12 bytes and vertex_colour 4; the second call brings elementIndex to 2,
// equal to elementsPerVertex, so one vertex of 16 bytes is counted.
template <int W>
void F_VertexWriteFast(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    constexpr Writer writer = kWriters[W];
    // A colour, an ARGB word or four unsigned bytes take 4 bytes however many numbers the script
    // passes.
    constexpr int32_t bytes = writer.encoding == Encoding::Floats ? 4 * writer.values : 4;
    result.SetReal(0.0);
    VertexBufferRecord* record = FastRecord(argc, 1 + writer.values, args);
    if (record == nullptr || record->building == nullptr) return;
    VertexBuilder_EnsureRoom(record, int64_t(record->writeOffset) + bytes);
    Store<W>(record->memory + record->writeOffset, args + 1);
    record->writeOffset += bytes;
    if (++record->elementIndex < record->elementsPerVertex) return;
    record->elementIndex = 0;
    ++record->vertexCount;
}

// ---- submitting and freezing ----

bool IsTextureValue(const ScriptValue& value)
{
    // A texture may arrive as a pointer or as one of the number kinds, which
    // Arg_GetPointerOrNumber is then asked to read; any other kind is refused.
    switch (value.Kind())
    {
    case VALUE_KIND_REAL:
    case VALUE_KIND_POINTER:
    case VALUE_KIND_INT32:
    case VALUE_KIND_INT64:
        return true;
    default:
        return false;
    }
}

void F_VertexSubmit(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (!Buffer_CheckArgs(argc, args, "RR*", "vertex_submit: ", true)) return;
    if (!IsTextureValue(args[2]))
    {
        Error_Report("vertex_submit: Illegal argument type", true);
        return;
    }
    VertexBufferRecord* record = RecordArg(args[0], false, "vertex_submit: Illegal vertex buffer specified.");
    if (record == nullptr) return;
    // While a build is open, vertexCount belongs to the new format and finished to the previous
    // build, so the two must not be drawn together.
    if (record->building != nullptr)
    {
        Error_Report("vertex_submit: Must finish with vertex_end() before submitting.", true);
        return;
    }
    int32_t kind = Whole(args[1]);
    // Kinds 1 to 5 pass; the triangle fan, 6, is refused here although the batch knows it.
    if (kind < kPrimitivePointList || kind > kPrimitiveTriangleStrip)
    {
        Error_Report("vertex_submit: Primitive type error.", true);
        return;
    }
    VertexBuilder_Submit(record, kind, SubmitTexture(Arg_GetPointerOrNumber(args, 2)));
}

// Frozen buffers pass, as they do in the validating form. A build still open isn't refused: the
// vertices counted so far are drawn in the format of the last finished build, and nothing is drawn
// when there is none.
void F_VertexSubmitFast(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (argc < 3) return;
    VertexBufferRecord* record = GetVertexBufferRecord(Whole(args[0]));
    int32_t kind = Whole(args[1]);
    // A negative kind is the batch's "nothing open": vertices reserved under
    // it would never be drawn and would lie in front of the next batch's.
    if (record != nullptr && kind >= 0)
        VertexBuilder_Submit(record, kind, SubmitTexture(Arg_GetPointerOrNumber(args, 2)));
}

void F_VertexFreeze(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (!Buffer_CheckArgs(argc, args, "R", "vertex_freeze: ", true)) return;
    VertexBufferRecord* record = RecordArg(args[0], true, "vertex_freeze: Illegal vertex buffer specified.");
    if (record == nullptr) return;
    // VertexBuilder_Freeze takes the finished format, so an open build has to end first. A buffer
    // without vertices passes this test and stays unfrozen, without a report.
    if (record->building != nullptr)
        Error_Report("vertex_freeze: must end the vertex builder first", true);
    else
        VertexBuilder_Freeze(record);
}

void F_VertexFreezeFast(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (VertexBufferRecord* record = FastRecord(argc, 1, args)) VertexBuilder_Freeze(record);
}

// ---- queries ----

void F_VertexGetNumber(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (!Buffer_CheckArgs(argc, args, "R", "vertex_get_number: ", true)) return;
    // Only whole vertices count, so one in progress is left out. A frozen buffer still answers,
    // because freezing keeps the count.
    if (VertexBufferRecord* record =
            RecordArg(args[0], false, "vertex_get_number: specified vertex buffer doesn't exists"))
        result.SetReal(record->vertexCount);
}

// Answers the bytes allocated, not the bytes written: 32768 right after vertex_create_buffer.
// Freezing leaves the number as it was, though the memory is gone by then.
void F_VertexGetBufferSize(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1.0);
    VertexBufferRecord* record = GetVertexBufferRecord(ZXGI32(args, 0));
    if (record == nullptr)
        Error_Raise("%s", "Vertex Buffer index is out of range");
    else
        result.SetReal(record->capacity);
}

// ---- from buffers ----

// The buffer and format arguments of a conversion; false after the report.
bool ConversionArgs(int argc, const ScriptValue* args, const char* pattern, const char* prefix,
                    IBuffer** buffer, VertexFormat** format)
{
    if (!Buffer_CheckArgs(argc, args, pattern, prefix, true)) return false;
    *buffer = GetIBuffer(Whole(args[0]));
    if (*buffer == nullptr)
    {
        ReportWith(prefix, "specified buffer doesn't exists", true);
        return false;
    }
    *format = VertexFormat_FromScript(args[1].real);
    if (*format == nullptr)
    {
        ReportWith(prefix, "specified vertex format doesn't exist", true);
        return false;
    }
    return true;
}

// Only VertexBuilder_FromBufferExt answers a negative index, when the vertices pass the largest
// buffer; the result then keeps the -1 set by the caller.
void AnswerConversion(ScriptValue& result, int32_t index, const char* prefix)
{
    if (index < 0)
        ReportWith(prefix, "could not create vertex buffer", true);
    else
        result.SetReal(index);
}

void F_VertexCreateBufferFromBuffer(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    constexpr const char* kPrefix = "vertex_create_buffer_from_buffer: ";
    result.SetReal(-1.0);
    IBuffer* buffer = nullptr;
    VertexFormat* format = nullptr;
    if (ConversionArgs(argc, args, "RR", kPrefix, &buffer, &format))
        AnswerConversion(result, VertexBuilder_FromBuffer(*buffer, format), kPrefix);
}

void F_VertexCreateBufferFromBufferExt(ScriptValue& result, CInstance*, CInstance*, int argc,
                                       ScriptValue* args)
{
    constexpr const char* kPrefix = "vertex_create_buffer_from_buffer_ext: ";
    result.SetReal(-1.0);
    IBuffer* buffer = nullptr;
    VertexFormat* format = nullptr;
    if (ConversionArgs(argc, args, "RRRR", kPrefix, &buffer, &format))
        AnswerConversion(result, VertexBuilder_FromBufferExt(*buffer, format, Whole(args[2]), Whole(args[3])),
                         kPrefix);
}

// ---- into buffers ----

// The vertices [first, first + count) of a vertex buffer that the buffer
// built-ins may read; null after the report. The count is cut to the
// vertices there are.
struct VertexRange
{
    VertexBufferRecord* record;
    int32_t first;
    int32_t count;
};

struct RangeTexts
{
    const char* missing;
    const char* frozen;
    const char* empty;
};
constexpr RangeTexts kCreateTexts{"Specified vertex buffer doesn't exist.",
                                  "Can't create buffer from frozen vertex buffer.",
                                  "Can't create buffer from empty vertex buffer."};
constexpr RangeTexts kCopyTexts{"Illegal Vertex Buffer Index", "Can't copy from frozen vertex buffer.",
                                "Can't copy from empty vertex buffer."};

// Null is tested first because the later tests read the record. A record that comes back is not
// frozen and has at least one vertex and a finished format, which is why CutRange, CopyRange and
// NewBufferFromRange rely on them without a test.
VertexBufferRecord* ReadableRecord(int32_t index, const char* prefix, const RangeTexts& texts)
{
    VertexBufferRecord* record = GetVertexBufferRecord(index);
    const char* problem = record == nullptr                                        ? texts.missing
                          : record->frozen                                         ? texts.frozen
                          : record->vertexCount < 1 || record->finished == nullptr ? texts.empty
                                                                                   : nullptr;
    if (problem == nullptr) return record;
    ReportWith(prefix, problem, false);
    return nullptr;
}

bool CutRange(VertexRange* range, const char* prefix)
{
    if (range->count < 1)
    {
        ReportWith(prefix, "Specified number of verts invalid.", false);
        return false;
    }
    // Once first lies inside the buffer, the subtraction below leaves at least 1. With 10
    // vertices, first 8 and count 5, the count becomes 2; subtracting also avoids the overflow
    // that first + count could bring.
    if (range->first < 0 || range->first >= range->record->vertexCount)
    {
        ReportWith(prefix, "Specified start vertex out of range.", false);
        return false;
    }
    range->count = std::min(range->count, range->record->vertexCount - range->first);
    return true;
}

// Copies the range's bytes into the buffer at the offset, as buffer_copy
// copies: growing a grow or empty buffer, wrapping in a wrap buffer.
void CopyRange(const VertexRange& range, IBuffer* buffer, int32_t offset)
{
    const VertexBufferRecord& record = *range.record;
    int64_t size = record.finished->size;
    int32_t held = VertexBuilder_Bytes(record);
    // Both ends are held to the bytes written. Of 10 vertices of 24 bytes, first 8 and count 2
    // read 48 bytes from 192; with only 200 bytes held, 8 bytes are read.
    int32_t from = int32_t(std::min<int64_t>(range.first * size, held));
    int32_t count = int32_t(std::min<int64_t>(range.count * size, held - from));
    bool grow = buffer->GetKind() == eBuffer_Grow || buffer->GetSize() == 0;
    CopyMemoryToBuffer(buffer, record.memory, held, from, count, offset, grow,
                       buffer->GetKind() == eBuffer_Wrap, false);
}

bool AlignmentArg(const ScriptValue& value, const char* prefix, int32_t* alignment)
{
    *alignment = Whole(value);
    if (*alignment >= 1 && *alignment <= 1024) return true;
    ReportWith(prefix, "Illegal alignment size", false);
    return false;
}

void NewBufferFromRange(ScriptValue& result, const VertexRange& range, int32_t kind, int32_t alignment,
                        const char* prefix)
{
    // Worked out in 64 bits: 100 million vertices of 36 bytes are 3.6 billion bytes, more than an
    // int32_t holds. Such a size takes the same path as a buffer that could not be created.
    int64_t bytes = int64_t(range.count) * range.record->finished->size;
    int32_t index = bytes <= INT32_MAX ? CreateBuffer(int32_t(bytes), kind, alignment) : -1;
    if (index < 0)
    {
        ReportWith(prefix, "Error occurred created buffer", false);
        return;
    }
    CopyRange(range, GetIBuffer(index), 0);
    result.SetReal(index);
}

void F_BufferCreateFromVertexBuffer(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    constexpr const char* kPrefix = "buffer_create_from_vertex_buffer: ";
    result.SetReal(-1.0);
    if (!Buffer_CheckArgs(argc, args, "RRR", kPrefix)) return;
    VertexBufferRecord* record = ReadableRecord(Whole(args[0]), kPrefix, kCreateTexts);
    int32_t alignment = 0;
    // The whole buffer needs no CutRange, since ReadableRecord lets only buffers with at least one
    // vertex through.
    if (record != nullptr && AlignmentArg(args[2], kPrefix, &alignment))
        NewBufferFromRange(result, {record, 0, record->vertexCount}, Whole(args[1]), alignment, kPrefix);
}

void F_BufferCreateFromVertexBufferExt(ScriptValue& result, CInstance*, CInstance*, int argc,
                                       ScriptValue* args)
{
    constexpr const char* kPrefix = "buffer_create_from_vertex_buffer_ext: ";
    result.SetReal(-1.0);
    if (!Buffer_CheckArgs(argc, args, "RRRRR", kPrefix)) return;
    VertexBufferRecord* record = ReadableRecord(Whole(args[0]), kPrefix, kCreateTexts);
    int32_t alignment = 0;
    // The alignment is tested before the range, so with both wrong only the alignment is reported.
    if (record == nullptr || !AlignmentArg(args[2], kPrefix, &alignment)) return;
    VertexRange range{record, Whole(args[3]), Whole(args[4])};
    if (CutRange(&range, kPrefix)) NewBufferFromRange(result, range, Whole(args[1]), alignment, kPrefix);
}

// Sets no result. The arguments are the vertex buffer, the first vertex, the vertex count, the
// destination buffer and the offset in it; the source is tested before the destination is looked
// up.
void F_BufferCopyFromVertexBuffer(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    constexpr const char* kPrefix = "buffer_copy_from_vertex_buffer: ";
    VertexBufferRecord* record = ReadableRecord(ZXGI32(args, 0), kPrefix, kCopyTexts);
    if (record == nullptr) return;
    VertexRange range{record, ZXGI32(args, 1), ZXGI32(args, 2)};
    if (!CutRange(&range, kPrefix)) return;
    IBuffer* destination = GetIBuffer(ZXGI32(args, 3));
    if (destination == nullptr)
        ReportWith(kPrefix, "Illegal Destination Buffer Index", false);
    else
        CopyRange(range, destination, ZXGI32(args, 4));
}

// ---- tables ----

// The routines release mode switches: validating and fast.
struct Switchable
{
    // Function_Replace goes by this name, so it has to match the name in kVertexBufferFunctions.
    const char* name;
    BuiltInRoutine checked;
    BuiltInRoutine fast;
};

// Expands to one row per entry of kWriters, each pairing the script name with the checked and fast
// instance of the same number, so name and routine can't drift apart here.
template <int... W> constexpr auto WriterRoutines(std::integer_sequence<int, W...>)
{
    return std::array<Switchable, sizeof...(W)>{
        Switchable{kWriters[W].name, F_VertexWrite<W>, F_VertexWriteFast<W>}...};
}
const auto kWriterRoutines = WriterRoutines(std::make_integer_sequence<int, kWriterCount>{});
constexpr Switchable kSubmit{"vertex_submit", F_VertexSubmit, F_VertexSubmitFast};
constexpr Switchable kFreeze{"vertex_freeze", F_VertexFreeze, F_VertexFreezeFast};

// The buffer rows that read vertex buffers, after the surface rows of the
// "Buffers.." family: compiled game code calls built-ins by index.
const FunctionTableEntry kBufferVertexFunctions[] = {
    {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3, 0},
    {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5, 0},
    {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5, 0},
};

// The vertex buffer rows, the last of the "Buffers.." family.
const FunctionTableEntry kVertexBufferFunctions[] = {
    {"vertex_create_buffer", F_VertexCreateBuffer, 0, 0},
    {"vertex_create_buffer_ext", F_VertexCreateBufferExt, 1, 0},
    {"vertex_delete_buffer", F_VertexDeleteBuffer, 1, 0},
    {"vertex_begin", F_VertexBegin, 2, 0},
    {"vertex_end", F_VertexEnd, 1, 0},
    {"vertex_position", F_VertexWrite<0>, 3, 0},
    {"vertex_position_3d", F_VertexWrite<1>, 4, 0},
    {"vertex_colour", F_VertexWrite<2>, 3, 0},
    {"vertex_argb", F_VertexWrite<3>, 2, 0},
    {"vertex_texcoord", F_VertexWrite<4>, 3, 0},
    {"vertex_normal", F_VertexWrite<5>, 4, 0},
    {"vertex_float1", F_VertexWrite<6>, 2, 0},
    {"vertex_float2", F_VertexWrite<7>, 3, 0},
    {"vertex_float3", F_VertexWrite<8>, 4, 0},
    {"vertex_float4", F_VertexWrite<9>, 5, 0},
    {"vertex_ubyte4", F_VertexWrite<10>, 5, 0},
    {"vertex_submit", F_VertexSubmit, 3, 0},
    {"vertex_freeze", F_VertexFreeze, 1, 0},
    {"vertex_get_number", F_VertexGetNumber, 1, 0},
    {"vertex_get_buffer_size", F_VertexGetBufferSize, 1, 0},
    {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2, 0},
    {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4, 0},
};

} // namespace

// The names have to be in the function table already. Records aren't touched, and the two forms
// follow a vertex in different fields, writtenMask and elementIndex, so a vertex begun in one form
// isn't completed by the other.
void VertexBuilder_SelectChecks(bool checks)
{
    auto install = [checks](const Switchable& row)
    { Function_Replace(row.name, checks ? row.checked : row.fast); };
    for (const Switchable& row : kWriterRoutines)
        install(row);
    install(kSubmit);
    install(kFreeze);
}

void InitFunctions_BufferVertex()
{
    Function_AddTable(kBufferVertexFunctions);
}

// Installs the validating forms, which stay until VertexBuilder_SelectChecks(false) replaces them.
void InitFunctions_VertexBuffer()
{
    Function_AddTable(kVertexBufferFunctions);
}
