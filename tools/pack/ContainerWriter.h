#pragma once
// Low-level writer of a game-data container: one little-endian byte image
// that starts with "FORM" and its length, then chunks {tag, u32 size, data}.
//
// Offsets inside a container count from its first byte, and records often
// refer forward (a room record names its lists before they are written, a
// sprite names texture-page entries that stand in a later chunk). The writer
// therefore hands out labels: a label is placed at a position once and may be
// referred to before or after that; every reference is patched by Finish.
// Texts are string references into the string table (the STRG chunk): the
// writer collects each distinct text once and lays them out when the table is
// written (or at the end, when no table was written explicitly).
//
// Misuse (a label never placed, a chunk left open, a text first used after
// the string table was laid out) throws std::logic_error.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pack
{

using Label = size_t;

class ContainerWriter
{
  public:
    ContainerWriter();

    size_t Position() const { return bytes_.size(); }

    void U8(uint8_t value);
    void U16(uint16_t value);
    void U32(uint32_t value);
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value);
    void U64(uint64_t value);
    void Bool(bool value) { U32(value ? 1u : 0u); }
    void Bytes(const void* data, size_t size);
    void Align(size_t alignment = 4);

    // A string reference: the offset of the text's first byte in the string
    // table, whose length word stands just before it and a NUL after it.
    void String(std::string_view text);
    // A reference to a text, or 0 for no text.
    void OptionalString(const std::optional<std::string>& text);

    Label NewLabel();
    // The label of a name (the same label for every call with that name), so
    // that writers of different chunks can meet, e.g. "TPAG/3".
    Label NamedLabel(const std::string& name);
    void Place(Label label);
    void PlaceAt(Label label, size_t position);
    // A u32 holding the label's position plus `addend`.
    void Offset(Label label, int64_t addend = 0);
    // A u32 holding (label position + addend) - the position of this word.
    void RelativeOffset(Label label, int64_t addend = 0);

    void BeginChunk(std::string_view tag);
    void EndChunk();
    // A whole chunk of the given bytes.
    void RawChunk(std::string_view tag, const std::vector<uint8_t>& data);

    // A resource chunk body: u32 count, count u32 offsets, then each present
    // record (4-aligned) written by `write`; absent records leave offset 0.
    void ResourceList(size_t count, const std::function<bool(size_t)>& present,
                      const std::function<void(size_t)>& write);

    // Writes the STRG chunk: the count, the offsets of the length words, then
    // every text. Texts used later must already be in the table.
    void StringTableChunk();

    // Patches every reference and the FORM length; lays out the string table
    // at the end when none was written and some text was used.
    std::vector<uint8_t> Finish();

  private:
    struct Fixup
    {
        size_t at;
        Label label;
        int64_t addend;
        bool relative;
    };
    void PatchU32(size_t at, uint32_t value);
    Label TextLabel(std::string_view text);

    std::vector<uint8_t> bytes_;
    std::vector<std::optional<size_t>> labels_;
    std::map<std::string, Label> named_;
    std::vector<Fixup> fixups_;
    std::map<std::string, Label, std::less<>> texts_;
    std::vector<std::string> textOrder_;
    bool textsLaidOut_ = false;
    std::optional<size_t> openChunk_;
};

// Where a chunk of a written container stands: the offset of its data and its size.
struct ChunkSpan
{
    size_t offset;
    size_t size;
};
// The first chunk with this tag in a well-formed container, or nothing.
std::optional<ChunkSpan> FindChunk(const std::vector<uint8_t>& container, std::string_view tag);

void PutU32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
uint32_t GetU32At(const std::vector<uint8_t>& bytes, size_t at);

} // namespace pack
