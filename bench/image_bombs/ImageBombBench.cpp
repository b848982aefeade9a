// Small files that claim gigabytes of pixels, through the image decoder and
// the vector-sprite loader: what each costs in time and in peak resident
// memory. Each bomb runs once per start, in its own process (name it on the
// command line), so the peaks do not mix:
//   bench_image_bombs gif|jpeg|png|vectormask|vectorgif
// gif: a 16384 x 16384 screen holding one 1 x 1 image; jpeg: an
// arithmetic-coded grey image of 16384 x 16384; png: a 1-bit grey image of
// 16384 x 16384 whose rows are all there; vectormask: a vector sprite whose
// one mask is 16384 x 16384; vectorgif: a vector sprite whose bitmap item is
// the gif bomb.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "assets/Sprite.h"
#include "core/Console.h"
#include "graphics/ImageDecode.h"
#include "platform/Headless.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/assets/VectorSpriteWriter.h"

namespace
{

using Clock = std::chrono::steady_clock;

// A line of /proc/self/status in kilobytes: VmRSS now, VmHWM the peak.
double StatusMegabytes(const char* field)
{
    double kilobytes = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r"))
    {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::strncmp(line, field, length) == 0) kilobytes = std::atof(line + length + 1);
        std::fclose(status);
    }
    return kilobytes / 1024.0;
}

// Starts the peak afresh, so that making the input is not counted.
void ResetPeak()
{
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

template <typename Load> void Measure(const char* name, const fixtures::Bytes& input, Load load)
{
    ResetPeak();
    const double before = StatusMegabytes("VmRSS");
    const auto start = Clock::now();
    const bool loaded = load(input);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: %zu bytes in; %s after %.3f s; peak resident memory +%.1f MB\n", name, input.size(),
                loaded ? "loaded" : "refused", seconds, StatusMegabytes("VmHWM") - before);
}

bool Decode(const fixtures::Bytes& input)
{
    DecodedImage image;
    return Image_Decode(input.data(), input.size(), &image);
}

bool LoadVector(const fixtures::Bytes& input)
{
    CSprite sprite;
    return sprite.LoadVectorCopy(input.data(), input.size(), 0, 0);
}

vectortest::Sprite GifBitmapSprite()
{
    using namespace vectortest;
    Sprite sprite;
    sprite.version = 6;
    sprite.items = {SolidRectangle(1, {255, 0, 0, 255}, 0, 0, 200, 200),
                    Bitmap{.id = 9, .kind = 4, .image = fixtures::GifScreenBomb(16384, 16384)}};
    sprite.bounds = {0, 200, 0, 200};
    sprite.frames = {{Instance{}}};
    return sprite;
}

struct Bomb
{
    const char* name;
    void (*run)();
};

constexpr Bomb kBombs[] = {
    {"gif", [] { Measure("gif", fixtures::GifScreenBomb(16384, 16384), Decode); }},
    {"jpeg", [] { Measure("jpeg", fixtures::JpegArithmeticBomb(16384, 16384), Decode); }},
    {"png", [] { Measure("png", fixtures::PngOneBitBomb(16384), Decode); }},
    {"vectormask", []
     { Measure("vectormask", vectortest::Write(vectortest::MaskedFrames(1, 1, 16384, 16384)), LoadVector); }},
    {"vectorgif", [] { Measure("vectorgif", vectortest::Write(GifBitmapSprite()), LoadVector); }},
};

} // namespace

int main(int argc, char** argv)
{
    Platform_SetHeadless(true);
    for (int i = 1; i < argc; ++i)
        for (const Bomb& bomb : kBombs)
            if (std::strcmp(argv[i], bomb.name) == 0) bomb.run();
    return 0;
}
