// Writes the chunk-walk seeds (the pack library's fixture containers) into a
// folder, one file each, as the libFuzzer target's starting corpus.

#include <fstream>
#include <string>

#include "tests/fuzz/ChunkWalkTarget.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int n = 0;
    for (const auto& seed : chunkwalk::Corpus()) {
        std::ofstream file(std::string(argv[1]) + "/seed" + std::to_string(n++), std::ios::binary);
        file.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        if (!file) return 1;
    }
    return 0;
}
