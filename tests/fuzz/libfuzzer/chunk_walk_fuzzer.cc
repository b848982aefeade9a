// libFuzzer entry of the chunk walk (built by scripts/fuzz-chunk-walk with
// clang, -fsanitize=fuzzer,address).

#include "tests/fuzz/ChunkWalkTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chunkwalk::RunOnce(data, size);
    return 0;
}
