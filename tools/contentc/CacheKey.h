#pragma once
// Cache keys of generated content: a 64-bit FNV-1a over the generator's
// source files and the call's parameters, and the small file store that
// keeps one generated result under its key.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace contentc
{

struct CacheKey
{
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size);
    void Add(const std::string& text); // with a terminator, so "ab","c" differs from "a","bc"
    void Add(int64_t number);
    // The bytes of a source file; throws when it cannot be read.
    void AddFile(const std::filesystem::path& path);
};

// The bytes kept under `key` at `path`, or nothing when the file is absent,
// damaged or holds another key.
std::optional<std::vector<uint8_t>> ReadCached(const std::filesystem::path& path, uint64_t key);
// Keeps `bytes` under `key` (zlib-packed). A cache that cannot be written
// only costs the next build its time, so failures are ignored.
void WriteCached(const std::filesystem::path& path, uint64_t key, const std::vector<uint8_t>& bytes);

} // namespace contentc
