/*
 * Builds a running hash over inputs and keeps one packed result per file under that hash. A caller
 * feeds the key its inputs in a fixed order, tries the read, and on a miss generates the bytes and
 * writes them. The stored file is a fixed header followed by a zlib stream, and the reader checks
 * the header before unpacking.
 */
#include "tools/contentc/CacheKey.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace contentc
{
namespace
{

constexpr char kMagic[8] = {'Q', 'B', 'C', 'A', 'C', 'H', 'E', '1'};
constexpr size_t kHeader = 24; // magic, key, unpacked size

// Writes the low byte first whatever the host's order; GetU64 reverses it.
void PutU64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint64_t GetU64(const uint8_t* in)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(in[i]) << (8 * i);
    return v;
}

} // namespace

// The order of calls matters, since each byte is mixed into the product of those before it.
void CacheKey::Add(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        value = (value ^ bytes[i]) * 1099511628211ull;
}

void CacheKey::Add(const std::string& text)
{
    Add(text.data(), text.size());
    Add("", 1);
}

void CacheKey::Add(int64_t number)
{
    Add(&number, sizeof number);
}

// Only the contents enter the key, not the path, so moving a file keeps the key. Going through the
// text overload marks where one file ends.
void CacheKey::AddFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the generator source " + path.string());
    Add(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::optional<std::vector<uint8_t>> ReadCached(const std::filesystem::path& path, uint64_t key)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string file(std::istreambuf_iterator<char>(in), {});
    // The size test comes first: it keeps the comparison and both header reads within the file.
    if (file.size() < kHeader || std::memcmp(file.data(), kMagic, 8) != 0) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    if (GetU64(bytes + 8) != key) return std::nullopt;
    const uint64_t expected = GetU64(bytes + 16);
    // A damaged size must not make us reserve the whole memory.
    if (expected > (uint64_t(1) << 32)) return std::nullopt;
    std::vector<uint8_t> out(static_cast<size_t>(expected));
    uLongf size = uLongf(expected);
    // Size goes in as the room available and comes back as the bytes produced, so a stream that
    // unpacks short is refused too.
    if (uncompress(out.data(), &size, bytes + kHeader, uLong(file.size() - kHeader)) != Z_OK ||
        size != expected)
        return std::nullopt;
    return out;
}

void WriteCached(const std::filesystem::path& path, uint64_t key, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out(kMagic, kMagic + 8);
    PutU64(out, key);
    PutU64(out, bytes.size());
    uLongf packed = compressBound(uLong(bytes.size()));
    out.resize(kHeader + packed);
    // Packed goes in as the worst-case bound and comes back as the true length, to which the
    // buffer is then cut. Level 1 favours speed over size.
    if (compress2(out.data() + kHeader, &packed, bytes.data(), uLong(bytes.size()), 1) != Z_OK) return;
    out.resize(kHeader + packed);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // Writing beside the target and renaming keeps a half-written file from taking its name. The
    // inner block closes the stream before the rename.
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!file) return;
    }
    std::filesystem::rename(temporary, path, ignored);
}

} // namespace contentc
