// The libFuzzer entry of every fuzz target (built by scripts/fuzz with clang).
//   qb_fuzz --target=NAME [--seeds=FOLDER] [libFuzzer options and corpus folders]
// --seeds writes the target's seeds into the folder before the corpus is read.
// libFuzzer passes over options that start with "--".

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"

namespace
{

const fuzz::Target* g_Target = nullptr;

bool WriteSeeds(const std::vector<fuzz::Bytes>& seeds, const std::string& folder, const char* prefix)
{
    int n = 0;
    for (const fuzz::Bytes& seed : seeds)
    {
        std::ofstream file(folder + "/" + prefix + std::to_string(n++), std::ios::binary);
        file.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        if (!file) return false;
    }
    return true;
}

// The starting inputs, and the damaged ones the reader must refuse, which start the
// fuzzer near the shapes that once cost the readers most.
bool WriteSeeds(const fuzz::Target& target, const std::string& folder)
{
    return WriteSeeds(target.seeds(), folder, "seed") &&
           (target.refusedSeeds == nullptr || WriteSeeds(target.refusedSeeds(), folder, "refused"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::string_view name, seeds;
    for (int i = 1; i < *argc; ++i)
    {
        const std::string_view argument = (*argv)[i];
        if (argument.starts_with("--target=")) name = argument.substr(9);
        if (argument.starts_with("--seeds=")) seeds = argument.substr(8);
    }
    g_Target = fuzz::Find(name);
    if (g_Target == nullptr)
    {
        std::fprintf(stderr, "qb_fuzz: no target named \"%.*s\"; the targets are:\n", int(name.size()),
                     name.data());
        for (const fuzz::Target& target : fuzz::Targets())
            std::fprintf(stderr, "  %s\n", target.name);
        std::exit(2);
    }
    if (!seeds.empty() && !WriteSeeds(*g_Target, std::string(seeds)))
    {
        std::fprintf(stderr, "qb_fuzz: cannot write the starting inputs into %.*s\n", int(seeds.size()),
                     seeds.data());
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_Target->run(data, size);
    return 0;
}
