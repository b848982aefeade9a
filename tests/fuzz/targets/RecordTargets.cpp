// Byte records read back: buffer contents loaded into every kind of buffer and
// read as every type and as saved values, and the input-playback file. The
// seeds are buffers of saved values and recordings of a few steps of input.

#include <algorithm>
#include <memory>

#include "core/RunnerOptions.h"
#include "core/ScriptValue.h"
#include "data/Buffer.h"
#include "runner/InputRecording.h"
#include "runner/InputState.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

// ---- buffers ----

// What a buffer input starts with; the bytes to load follow it. The buffer
// and the offsets are the script's part, kept to 16 bits: a grow buffer grows
// to any destination a script names, which is the script's own affair.
struct BufferLoad
{
    uint8_t kind;      // eBuffer_Fixed to eBuffer_VBuffer, taken modulo 5
    uint8_t alignment; // a power of two, taken as its exponent
    uint16_t size;     // the buffer's size before the load
    int16_t sourceOffset;
    int16_t count; // -1: up to the end
    int16_t destinationOffset;
    uint16_t unused;
};
static_assert(sizeof(BufferLoad) == 12);

std::unique_ptr<IBuffer> MakeBuffer(const BufferLoad& load)
{
    const auto kind = static_cast<BufferKind>(load.kind % 5);
    const int32_t alignment = 1 << (load.alignment % 10);
    if (kind == eBuffer_Fast) return std::make_unique<Buffer_Fast>(load.size, kind, alignment);
    return std::make_unique<Buffer_Standard>(load.size, kind, alignment);
}

// Reads of one type from the start, and again from a little before the end on
// past it, so a wrap buffer goes round and every other kind runs off its end.
// The values between take the same paths as the first few: reading every one
// of a 64 KB buffer cost up to 60,000 reads an input and held the target to a
// few hundred inputs a second.
constexpr int32_t kReadsFromEachStart = 16;

// Answers whether a read was refused, as the end refuses one in every kind
// but wrap.
bool ReadFrom(IBuffer& buffer, int type, int32_t start)
{
    buffer.Seek(0, start);
    for (int32_t n = 0; n < kReadsFromEachStart; ++n)
    {
        ScriptValue item;
        const int answer = buffer.Read(type, item);
        item.Free();
        if (answer != 0) return true;
    }
    return false;
}

void ReadEveryType(IBuffer& buffer, const BufferLoad& load)
{
    // The alignment the buffer keeps, not the one asked for: a fast buffer
    // aligns nothing, and one asked for 512 masks it to 1.
    const int32_t alignment = buffer.GetKind() == eBuffer_Fast ? 1 : buffer.GetAlignment();
    for (int type = 0; type <= 14; ++type)
    {
        const int32_t step = std::max({IBuffer::ByteSizeOfType(type), alignment, 1});
        ReadFrom(buffer, type, 0);
        const bool refused =
            ReadFrom(buffer, type, std::max(0, buffer.GetSize() - kReadsFromEachStart / 2 * step));
        // Each read moves on at least a step, so every kind but wrap refuses
        // one of the sixteen: none refused means the reads stopped short.
        fuzz::Check(refused || buffer.GetKind() == eBuffer_Wrap);
        for (int32_t offset :
             {int32_t{load.sourceOffset}, int32_t{load.destinationOffset}, buffer.GetSize() - 1})
        {
            ScriptValue item;
            buffer.Peek(offset, type, item);
            item.Free();
        }
    }
}

bool LoadBuffer(const uint8_t* data, size_t size)
{
    BufferLoad load{};
    if (size < sizeof load) return false;
    std::memcpy(&load, data, sizeof load);
    auto block = fuzz::ExactCopy(data + sizeof load, size - sizeof load);
    std::unique_ptr<IBuffer> buffer = MakeBuffer(load);
    const bool loaded = buffer->LoadFromMemory(block.get(), static_cast<int32_t>(size - sizeof load),
                                               load.sourceOffset, load.count, load.destinationOffset);
    ReadEveryType(*buffer, load);
    // Saved values read back, as a game save reads them.
    buffer->Seek(0, 0);
    for (int n = 0; n < 4; ++n)
    {
        ScriptValue value;
        value.ReadFromBuffer(buffer.get());
        value.Free();
    }
    return loaded;
}

std::vector<Bytes> BufferSeeds()
{
    Buffer_Standard saved(0, eBuffer_Grow, 1);
    ScriptValue array, text = ScriptValue::String("save");
    array.MakeRealArray({1, 2});
    for (const ScriptValue* value : {&array, &text})
        value->WriteToBuffer(&saved);
    ScriptValue::Real(-8.25).WriteToBuffer(&saved);
    saved.Write(eBuffer_U16, ScriptValue::Real(513));
    saved.Write(eBuffer_F32, ScriptValue::Real(0.5));
    saved.Write(eBuffer_Text, text);
    array.Free();
    text.Free();
    std::vector<Bytes> seeds;
    // Every kind at a small alignment and at 512, which a buffer masks to 1.
    for (uint8_t kind = 0; kind < 5; ++kind)
        for (uint8_t alignment : {uint8_t(kind % 3), uint8_t{9}})
        {
            const BufferLoad load{kind, alignment, uint16_t(saved.GetPosition()), 0, -1, 0, 0};
            Bytes seed(sizeof load);
            std::memcpy(seed.data(), &load, sizeof load);
            seed.insert(seed.end(), saved.GetData(), saved.GetData() + saved.GetPosition());
            seeds.push_back(seed);
        }
    return seeds;
}

// ---- the input-playback file ----

bool PlayBack(const uint8_t* data, size_t size)
{
    const std::string file = fuzz::InputFile(data, size);
    Input_ResetState();
    g_RunnerOptions.playbackInput = true;
    g_RunnerOptions.inputFileName = file;
    IO_RecordOpen();
    const bool playing = IO_PlaybackActive();
    for (size_t step = 0; step <= size / kInputRecordSize + 1; ++step)
    {
        IO_Update();
        IO_KeyboardString_Get();
    }
    IO_RecordClose();
    g_RunnerOptions.playbackInput = false;
    g_RunnerOptions.inputFileName.clear();
    Input_ResetState();
    return playing && size >= kInputRecordSize;
}

std::vector<Bytes> PlaybackSeeds()
{
    Bytes recording;
    Input_ResetState();
    for (int step = 0; step < 4; ++step)
    {
        if (step == 1) IO_KeyDownMessage('P', 0, false);
        if (step == 2) IO_ButtonDownMessage(1, 40, 30);
        if (step == 3) IO_CharMessage('x');
        IO_Update();
        uint8_t record[kInputRecordSize];
        InputRecord_Encode(record);
        recording.insert(recording.end(), record, record + kInputRecordSize);
    }
    Input_ResetState();
    return {recording};
}

const fuzz::Registration kTargets{
    {"buffer", LoadBuffer, BufferSeeds},
    {"input_playback", PlayBack, PlaybackSeeds},
};

} // namespace
