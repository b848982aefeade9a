/*
 * Builds a container as one growing byte vector in which references are filled in after the fact.
 * Offset and RelativeOffset write a zero word and record a fixup, Place gives a label its
 * position, and Finish joins the two by patching each recorded word. Texts follow the same path:
 * the first use of a text makes its label, and StringTableChunk places it. A text must be used
 * before that table is laid out, chunks do not nest, and chunk sizes and resource offsets are
 * patched directly because their positions are already known.
 */
#include "tools/pack/ContainerWriter.h"

#include <cstring>
#include <stdexcept>

namespace pack
{

ContainerWriter::ContainerWriter()
{
    Bytes("FORM", 4);
    U32(0); // the length of the rest, patched by Finish
}

void ContainerWriter::U8(uint8_t value)
{
    bytes_.push_back(value);
}

void ContainerWriter::U16(uint16_t value)
{
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
}

void ContainerWriter::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        U8(static_cast<uint8_t>(value >> (8 * i)));
}

void ContainerWriter::F32(float value)
{
    uint32_t word;
    // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000 and is
    // stored as 00 00 80 3F.
    std::memcpy(&word, &value, 4);
    U32(word);
}

void ContainerWriter::U64(uint64_t value)
{
    U32(static_cast<uint32_t>(value));
    U32(static_cast<uint32_t>(value >> 32));
}

void ContainerWriter::Bytes(const void* data, size_t size)
{
    const auto* from = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), from, from + size);
}

void ContainerWriter::Align(size_t alignment)
{
    while (bytes_.size() % alignment != 0)
        U8(0);
}

Label ContainerWriter::TextLabel(std::string_view text)
{
    auto found = texts_.find(text);
    if (found != texts_.end()) return found->second;
    // A text already in the table can still be referred to, since its label is placed; a new one
    // would have no place.
    if (textsLaidOut_)
        throw std::logic_error("pack: text used after the string table was written: " + std::string(text));
    Label label = NewLabel();
    texts_.emplace(std::string(text), label);
    textOrder_.emplace_back(text);
    return label;
}

void ContainerWriter::String(std::string_view text)
{
    Offset(TextLabel(text));
}

void ContainerWriter::OptionalString(const std::optional<std::string>& text)
{
    if (text)
        String(*text);
    else
        U32(0);
}

Label ContainerWriter::NewLabel()
{
    labels_.emplace_back();
    return labels_.size() - 1;
}

Label ContainerWriter::NamedLabel(const std::string& name)
{
    auto found = named_.find(name);
    if (found != named_.end()) return found->second;
    Label label = NewLabel();
    named_.emplace(name, label);
    return label;
}

void ContainerWriter::Place(Label label)
{
    PlaceAt(label, Position());
}

void ContainerWriter::PlaceAt(Label label, size_t position)
{
    if (labels_.at(label)) throw std::logic_error("pack: label placed twice");
    labels_[label] = position;
}

void ContainerWriter::Offset(Label label, int64_t addend)
{
    fixups_.push_back({Position(), label, addend, false});
    U32(0);
}

void ContainerWriter::RelativeOffset(Label label, int64_t addend)
{
    fixups_.push_back({Position(), label, addend, true});
    U32(0);
}

void ContainerWriter::BeginChunk(std::string_view tag)
{
    if (openChunk_) throw std::logic_error("pack: chunk begun inside another");
    if (tag.size() != 4) throw std::logic_error("pack: a chunk tag has four letters");
    Bytes(tag.data(), 4);
    openChunk_ = Position();
    U32(0);
}

void ContainerWriter::EndChunk()
{
    if (!openChunk_) throw std::logic_error("pack: no chunk to end");
    // The size leaves out its own word: with that word at 12 and ten data bytes, Position is 26
    // and 26 - 12 - 4 gives 10.
    PatchU32(*openChunk_, static_cast<uint32_t>(Position() - *openChunk_ - 4));
    openChunk_.reset();
}

void ContainerWriter::RawChunk(std::string_view tag, const std::vector<uint8_t>& data)
{
    BeginChunk(tag);
    Bytes(data.data(), data.size());
    EndChunk();
}

void ContainerWriter::ResourceList(size_t count, const std::function<bool(size_t)>& present,
                                   const std::function<void(size_t)>& write)
{
    U32(static_cast<uint32_t>(count));
    size_t slots = Position();
    for (size_t i = 0; i < count; ++i)
        U32(0);
    for (size_t i = 0; i < count; ++i)
    {
        if (!present(i)) continue;
        // Aligning first makes the patched offset point at the record and not at its padding.
        Align();
        PatchU32(slots + 4 * i, static_cast<uint32_t>(Position()));
        write(i);
    }
}

void ContainerWriter::StringTableChunk()
{
    BeginChunk("STRG");
    U32(static_cast<uint32_t>(textOrder_.size()));
    std::vector<Label> lengthWords;
    for (size_t i = 0; i < textOrder_.size(); ++i)
    {
        // Each text has two labels: this one for its length word, listed in the table, and the one
        // String refers to, four bytes further on.
        lengthWords.push_back(NewLabel());
        Offset(lengthWords.back());
    }
    for (size_t i = 0; i < textOrder_.size(); ++i)
    {
        const std::string& text = textOrder_[i];
        Align();
        Place(lengthWords[i]);
        U32(static_cast<uint32_t>(text.size()));
        Place(texts_.find(text)->second);
        Bytes(text.data(), text.size());
        U8(0);
    }
    Align();
    EndChunk();
    textsLaidOut_ = true;
}

std::vector<uint8_t> ContainerWriter::Finish()
{
    if (openChunk_) throw std::logic_error("pack: chunk left open");
    // Must come before the fixup loop: it places the text labels and adds fixups of its own.
    if (!textsLaidOut_ && !textOrder_.empty()) StringTableChunk();
    for (const Fixup& fixup : fixups_)
    {
        const auto& position = labels_.at(fixup.label);
        if (!position) throw std::logic_error("pack: reference to a label never placed");
        // Signed, so a label standing before its relative word gives a negative distance: 100 seen
        // from 120 is -20, stored in two's complement.
        int64_t value = static_cast<int64_t>(*position) + fixup.addend;
        if (fixup.relative) value -= static_cast<int64_t>(fixup.at);
        PatchU32(fixup.at, static_cast<uint32_t>(value));
    }
    PatchU32(4, static_cast<uint32_t>(bytes_.size() - 8));
    return bytes_;
}

void ContainerWriter::PatchU32(size_t at, uint32_t value)
{
    PutU32At(bytes_, at, value);
}

void PutU32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32At(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t{bytes.at(at + i)} << (8 * i);
    return value;
}

std::optional<ChunkSpan> FindChunk(const std::vector<uint8_t>& container, std::string_view tag)
{
    // The first chunk follows "FORM" and the length word.
    size_t at = 8;
    while (at + 8 <= container.size())
    {
        size_t size = GetU32At(container, at + 4);
        // A tag needs at least four characters, as memcmp reads that many. A match whose size
        // overruns the container is passed over.
        if (std::memcmp(container.data() + at, tag.data(), 4) == 0 && size <= container.size() - at - 8)
            return ChunkSpan{at + 8, size};
        at += 8 + size;
    }
    return std::nullopt;
}

} // namespace pack
