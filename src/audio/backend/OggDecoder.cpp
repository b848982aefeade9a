/*
 * Decodes Ogg Vorbis through Tremor, from a file or from an image in memory. For an image, Tremor
 * pulls its bytes through the Ogg_Mem callbacks, which move the position in the caller's
 * OggImageReader. One OggDecoder holds one stream at a time, and opening another closes the first.
 * The open_ flag guards the library calls, so a closed decoder answers 0 or an error code without
 * touching the stream.
 */
#include "audio/backend/OggDecoder.h"

#include <cstdio>
#include <cstring>

#include <tremor/ivorbisfile.h>

struct OggDecoder::Stream
{
    OggVorbis_File file{};
};

size_t Ogg_MemRead(void* buffer, size_t size, size_t count, void* source)
{
    auto* reader = static_cast<OggImageReader*>(source);
    const size_t left = reader->position < reader->length ? reader->length - reader->position : 0;
    // size x count may overflow for absurd asks; the image is the bound anyway.
    size_t wanted = left;
    // Ruling out 0 first keeps the division below legal. With 10 bytes left and size 4, 10 / 4 is
    // 2: a count of 2 copies 8 bytes, while a count of 3 copies all 10.
    if (size == 0 || count == 0)
        wanted = 0;
    else if (count <= left / size)
        wanted = size * count;
    if (wanted != 0) std::memcpy(buffer, reader->image + reader->position, wanted);
    reader->position += static_cast<uint32_t>(wanted);
    return wanted;
}

int Ogg_MemSeek(void* source, int64_t offset, int whence)
{
    auto* reader = static_cast<OggImageReader*>(source);
    // Images are at most 4 GB: the low 32 bits carry the whole offset.
    const uint32_t low = static_cast<uint32_t>(offset);
    // 64 bits wide, so the sum for SEEK_CUR cannot wrap round and pass the range check below.
    uint64_t position = 0;
    switch (whence)
    {
    case SEEK_SET:
        position = low;
        break;
    case SEEK_CUR:
        position = uint64_t{reader->position} + low;
        break;
    case SEEK_END:
        // An offset of 0 lands exactly on the end. One larger than the image gives length + 1,
        // which the check below refuses.
        position = low <= reader->length ? reader->length - low : uint64_t{reader->length} + 1;
        break;
    default:
        return -1;
    }
    // The end itself is a valid position. A refused seek parks the reader there, so reads that
    // follow return 0 bytes.
    if (position > reader->length)
    {
        reader->position = reader->length;
        return -1;
    }
    reader->position = static_cast<uint32_t>(position);
    return 0;
}

int Ogg_MemClose(void*)
{
    // Nothing to release: the image and its reader belong to the caller of OpenMemory.
    return 0;
}

long Ogg_MemTell(void* source)
{
    return static_cast<long>(static_cast<OggImageReader*>(source)->position);
}

OggDecoder::OggDecoder() : stream_(std::make_unique<Stream>()) {}

OggDecoder::~OggDecoder()
{
    Close();
}

int OggDecoder::OpenMemory(OggImageReader* reader)
{
    Close();
    const ov_callbacks callbacks = {Ogg_MemRead, Ogg_MemSeek, Ogg_MemClose, Ogg_MemTell};
    const int result = ov_open_callbacks(reader, &stream_->file, nullptr, 0, callbacks);
    open_ = result == 0;
    return result;
}

int OggDecoder::OpenFile(const char* path)
{
    Close();
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return -1;
    const int result = ov_open(file, &stream_->file, nullptr, 0);
    if (result != 0)
    {
        // A failed ov_open leaves the file with its caller, so it is closed here. After success
        // ov_clear closes it, which is why Close has no fclose.
        std::fclose(file);
        return result;
    }
    open_ = true;
    return 0;
}

void OggDecoder::Close()
{
    if (!open_) return;
    ov_clear(&stream_->file);
    open_ = false;
}

int OggDecoder::Channels() const
{
    const vorbis_info* info = open_ ? ov_info(&stream_->file, -1) : nullptr;
    return info != nullptr ? info->channels : 0;
}

int OggDecoder::Rate() const
{
    const vorbis_info* info = open_ ? ov_info(&stream_->file, -1) : nullptr;
    return info != nullptr ? static_cast<int>(info->rate) : 0;
}

int64_t OggDecoder::PcmTotal()
{
    return open_ ? ov_pcm_total(&stream_->file, -1) : kOggInvalidStream;
}

long OggDecoder::Read(void* buffer, int length)
{
    if (!open_) return OV_EINVAL;
    int bitstream = 0;
    // The index of the logical bitstream is dropped, so a change of channels or rate within a
    // chained file is not reported here.
    return ov_read(&stream_->file, static_cast<char*>(buffer), length, &bitstream);
}

int OggDecoder::TimeSeek(int64_t milliseconds)
{
    // Tremor takes this time as whole milliseconds, unlike vorbisfile, which takes seconds as a
    // double.
    return open_ ? ov_time_seek(&stream_->file, milliseconds) : OV_EINVAL;
}

int64_t OggDecoder::PcmTell()
{
    return open_ ? ov_pcm_tell(&stream_->file) : OV_EINVAL;
}

int OggDecoder::PcmSeek(int64_t frame)
{
    return open_ ? ov_pcm_seek(&stream_->file, frame) : OV_EINVAL;
}

int OggDecoder::RawSeek(int64_t offset)
{
    // The offset counts bytes of the compressed data, not sample frames as in PcmSeek.
    return open_ ? ov_raw_seek(&stream_->file, offset) : OV_EINVAL;
}
