#pragma once
// Fuzz targets: each runs one input through one reader of outside input and
// answers whether the reader accepted it, and brings the starting inputs it starts from,
// built from the test fixtures. The files in targets/ register their targets
// by name; the libFuzzer entry (libfuzzer/FuzzMain.cc) runs the one it is
// named, and FuzzTargetsTest runs every seed of every target in the ordinary
// builds, so the starting inputs stay ones the readers accept. A target may
// also bring damaged inputs of known shapes that its reader must refuse.

#include <stdlib.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ChunkData.h"
#include "core/Console.h"
#include "core/Error.h"
#include "platform/Headless.h"
#include "tests/support/ContainerChunks.h"

namespace fuzz
{

using Bytes = std::vector<uint8_t>;

struct Target
{
    const char* name;
    bool (*run)(const uint8_t* data, size_t size);
    std::vector<Bytes> (*seeds)();
    // Damaged inputs of known shapes, and inputs just past the reader's
    // bounds, which it must refuse: they start the fuzzer where a refusal is
    // decided. None when null.
    std::vector<Bytes> (*refusedSeeds)() = nullptr;
};

inline std::vector<Target>& Targets()
{
    static std::vector<Target> targets;
    return targets;
}

// Registers a file's targets while the program starts.
struct Registration
{
    Registration(std::initializer_list<Target> targets) { Targets().insert(Targets().end(), targets); }
};

inline const Target* Find(std::string_view name)
{
    for (const Target& target : Targets())
        if (name == target.name) return &target;
    return nullptr;
}

// The input in a block of exactly its size (at least one byte, so the
// pointer is never null), so a memory checker sees any access past it.
inline std::unique_ptr<uint8_t[]> ExactCopy(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    if (size != 0) std::memcpy(copy.get(), data, size);
    return copy;
}

// The input as a text: its bytes up to the first NUL, and the NUL.
inline std::unique_ptr<char[]> ExactText(const uint8_t* data, size_t size)
{
    const size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data, length);
    text[length] = '\0';
    return text;
}

inline Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A file of this process's own folder holding the input, for a reader that
// takes a file; the folder goes when the process ends.
inline std::string InputFile(const uint8_t* data, size_t size)
{
    struct Folder
    {
        std::string path;
        Folder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "qb_fuzz_XXXXXX").string();
            path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string(".");
        }
        ~Folder()
        {
            std::error_code error;
            if (path != ".") std::filesystem::remove_all(path, error);
        }
    };
    static const Folder folder;
    const std::string path = folder.path + "/input";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

using containers::FindChunk;

// A broken promise of a reader (an image with no pixels, say): stops the run
// where a fuzzer or a test sees it.
inline void Check(bool promise)
{
    if (!promise) __builtin_trap();
}

class SilentConsole : public tagIConsole
{
  public:
    void OutputV(const char*, va_list) override {}
};

// Runs a reader headless, with both consoles silent and an error that would
// end the process ending nothing; the consoles come back afterwards.
template <typename Read> bool Quietly(Read read)
{
    static SilentConsole silent;
    tagIConsole* const runnerLog = g_RunnerLog;
    tagIConsole* const gameOutput = g_GameOutput;
    g_RunnerLog = &silent;
    g_GameOutput = &silent;
    Platform_SetHeadless(true);
    Error_SetExitHook([](int) {});
    const bool accepted = read();
    Error_ResetState();
    Error_SetExitHook(nullptr);
    g_RunnerLog = runnerLog;
    g_GameOutput = gameOutput;
    return accepted;
}

} // namespace fuzz
