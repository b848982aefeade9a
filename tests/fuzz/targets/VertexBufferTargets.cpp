// Script buffers read as vertex buffers: a buffer of every kind holding the
// input's bytes becomes a vertex buffer of a format the input picks, whole
// and from an offset the input names, and the vertices go back into new and
// existing buffers from the first vertex and count the input names. The starting
// inputs are buffers of a few position and colour vertices.

#include <cstring>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/ScriptValue.h"
#include "data/BufferTable.h"
#include "graphics/VertexBuilder.h"
#include "graphics/VertexFormat.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

// What an input starts with; the buffer's bytes follow it. Offsets and
// counts are the script's part, kept to 16 bits.
struct VertexBufferInput
{
    uint8_t kind;     // eBuffer_Fixed to eBuffer_VBuffer, taken modulo 5
    uint8_t elements; // taken modulo 9
    uint8_t types[4]; // element types, taken modulo 6 (plus 1), repeated for more elements
    int16_t sourceOffset;
    int16_t count; // vertices of the conversion from the offset
    int16_t first; // the first vertex read back
    int16_t readCount;
    int16_t destinationOffset;
    uint16_t destinationSize;
};
static_assert(sizeof(VertexBufferInput) == 18);

VertexFormat* MakeFormat(const VertexBufferInput& input)
{
    auto* format = new VertexFormat;
    for (int i = 0; i < input.elements % 9; ++i)
        VertexFormat_AddElement(format, input.types[i % 4] % 6 + 1, i % kVertexUsageCount + 1, 1u << i);
    RegisterVertexFormat(format);
    return format;
}

void Call(const char* name, std::vector<double> numbers)
{
    int index = -1;
    if (!Function_Find(name, &index)) return;
    std::vector<ScriptValue> values;
    for (double number : numbers)
        values.push_back(ScriptValue::Real(number));
    std::vector<ScriptValue*> args;
    for (ScriptValue& value : values)
        args.push_back(&value);
    ScriptValue result;
    Function_CallByIndex(nullptr, nullptr, result, int(args.size()), index, args.data());
}

// Every byte a vertex buffer claims to hold is read, and its vertices go
// back into buffers.
void ReadBack(int32_t index, const VertexBufferInput& input, int32_t destination)
{
    const VertexBufferRecord* record = GetVertexBufferRecord(index);
    if (record == nullptr) return;
    int32_t bytes = VertexBuilder_Bytes(*record);
    fuzz::Check(bytes <= record->capacity && record->writeOffset <= record->capacity);
    volatile uint8_t sum = 0;
    for (int32_t i = 0; i < bytes; ++i)
        sum = uint8_t(sum + record->memory[i]);
    Call("buffer_create_from_vertex_buffer", {double(index), double(input.kind % 5), 1});
    Call("buffer_create_from_vertex_buffer_ext",
         {double(index), double(eBuffer_Fixed), 4, double(input.first), double(input.readCount)});
    Call("buffer_copy_from_vertex_buffer", {double(index), double(input.first), double(input.readCount),
                                            double(destination), double(input.destinationOffset)});
}

bool ConvertBuffer(const uint8_t* data, size_t size)
{
    VertexBufferInput input{};
    if (size < sizeof input) return false;
    std::memcpy(&input, data, sizeof input);
    const auto length = int32_t(size - sizeof input);
    auto block = fuzz::ExactCopy(data + sizeof input, size - sizeof input);
    return fuzz::Quietly(
        [&]
        {
            Function_Free();
            InitFunctions_BufferVertex();
            IBuffer* source = GetIBuffer(CreateBuffer(length, input.kind % 5, 1));
            if (length > 0) std::memcpy(source->GetData(), block.get(), size_t(length));
            source->MarkUsed(length);
            int32_t destination = CreateBuffer(input.destinationSize, (input.kind / 5) % 3, 1);
            VertexFormat* format = MakeFormat(input);
            int32_t whole = VertexBuilder_FromBuffer(*source, format);
            int32_t part = VertexBuilder_FromBufferExt(*source, format, input.sourceOffset, input.count);
            ReadBack(whole, input, destination);
            ReadBack(part, input, destination);
            VertexBuilder_FreeAll();
            FreeAllVertexFormats();
            Buffer_ResetAll();
            Function_Free();
            return part >= 0;
        });
}

std::vector<Bytes> ConversionSeeds()
{
    struct Vertex
    {
        float x, y;
        uint32_t colour;
    };
    const Vertex vertices[] = {{0, 0, 0xFF0000FF}, {10, 0, 0xFF00FF00}, {0, 10, 0xFFFF0000}};
    std::vector<Bytes> seeds;
    for (uint8_t kind = 0; kind < 5; ++kind)
    {
        const VertexBufferInput input{kind, 2, {1, 4, 2, 5}, int16_t(kind * 6 - 6), 3, 1, 2, 4, 64};
        Bytes seed(sizeof input);
        std::memcpy(seed.data(), &input, sizeof input);
        const auto* bytes = reinterpret_cast<const uint8_t*>(vertices);
        seed.insert(seed.end(), bytes, bytes + sizeof vertices);
        seeds.push_back(seed);
    }
    return seeds;
}

const fuzz::Registration kTargets{
    {"vertex_buffer", ConvertBuffer, ConversionSeeds},
};

} // namespace
