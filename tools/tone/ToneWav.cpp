// Writes a WAV file of a sine tone, the input from which the build encodes
// the Ogg sounds of the tests and benchmarks:
//   qb_tone FILE RATE CHANNELS SECONDS

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tools/pack/SoundImages.h"

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: qb_tone FILE RATE CHANNELS SECONDS\n");
        return 2;
    }
    const int rate = std::atoi(argv[2]);
    const int channels = std::atoi(argv[3]);
    const double seconds = std::atof(argv[4]);
    const auto wav = pack::ToneWav(rate, channels, static_cast<int64_t>(seconds * rate));
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    return file ? 0 : 1;
}
