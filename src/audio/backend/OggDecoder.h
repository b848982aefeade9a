// One Ogg Vorbis stream open in the decoder: over an in-memory image read
// through the Ogg_Mem* callbacks, or over a file. Samples come out as 16-bit
// little-endian values, channels interleaved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The decoder's invalid-stream answer (of PcmTotal on a stream it cannot measure).
constexpr int64_t kOggInvalidStream = -131;

// An in-memory image and the read position of a stream over it.
struct OggImageReader
{
    const uint8_t* image = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
};

// The decoder's callbacks over an OggImageReader (the data source). Reads
// and seeks never leave the image.
size_t Ogg_MemRead(void* buffer, size_t size, size_t count, void* source);
int Ogg_MemSeek(void* source, int64_t offset, int whence);
int Ogg_MemClose(void* source);
long Ogg_MemTell(void* source);

class OggDecoder
{
  public:
    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // 0 once open, else the decoder's error code; the reader must outlive the stream.
    int OpenMemory(OggImageReader* reader);
    // 0 once open; -1 when the file does not open; else the decoder's code.
    int OpenFile(const char* path);
    void Close();

    int Channels() const;
    int Rate() const;
    int64_t PcmTotal();
    // Bytes decoded into buffer (0 at the end, negative on a decoder error).
    long Read(void* buffer, int length);
    int TimeSeek(int64_t milliseconds);
    // The position in sample frames, and a seek to one.
    int64_t PcmTell();
    int PcmSeek(int64_t frame);
    int RawSeek(int64_t offset);

  private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    bool open_ = false;
};
