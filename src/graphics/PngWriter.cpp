/*
 * Encodes RGBA pixels as a PNG image in memory with libpng; one entry point returns the bytes, the
 * other hands them on to be written as a file. Both check their input, then run WritePng with
 * AppendData, which adds each piece libpng produces to the byte vector passed along as the io
 * pointer. WritePng works in stages, each under its own setjmp, and a stage runs only when those
 * before it succeeded.
 */
#include "graphics/PngWriter.h"

#include <png.h>

#include <vector>

#include "core/Console.h"
#include "lib/FileAccess.h"

namespace
{

void Log(const char* text)
{
    if (g_RunnerLog) g_RunnerLog->Output("%s", text);
}

void FlushNothing(png_structp) {}
// libpng requires that an error handler does not return. The jump lands in the setjmp of the
// RunStage call in progress, so calls that can raise an error belong inside a stage.
void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// One stage of the write; a libpng error inside it logs `failure` and answers false.
template <class Stage> bool RunStage(png_structp png, const char* failure, Stage stage)
{
    // setjmp answers 0 when it is set and 1 when PngError jumps back. It is set anew for each
    // stage because a jump into a function that has returned is undefined.
    if (setjmp(png_jmpbuf(png)))
    {
        Log(failure);
        return false;
    }
    stage();
    return true;
}

// Writes the image through libpng's write function `write` with `io` as its
// target; failures are logged.
bool WritePng(png_rw_ptr write, void* io, const uint8_t* pixels, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    bool ok = false;
    if (!png)
    {
        Log("[write_png_file] png_create_write_struct failed\n");
    }
    else if (!info)
    {
        Log("[write_png_file] png_create_info_struct failed\n");
    }
    else
    {
        ok = RunStage(png, "[write_png_file] Error during init_io\n",
                      [&] { png_set_write_fn(png, io, write, FlushNothing); });
        ok = ok && RunStage(png, "[write_png_file] Error during writing header\n",
                            [&]
                            {
                                png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                                             PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                                             PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
                                png_write_info(png, info);
                            });
        if (ok)
        {
            // Row y starts at byte y * width * 4: with a width of 10, row 2 starts at byte 80.
            rows.resize(size_t(height));
            for (int y = 0; y < height; ++y)
                rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(y) * size_t(width) * 4);
        }
        ok = ok && RunStage(png, "[write_png_file] Error during writing bytes",
                            [&] { png_write_image(png, rows.data()); });
        ok = ok && RunStage(png, "[write_png_file] Error during end of write",
                            [&] { png_write_end(png, nullptr); });
    }
    // Reached on success and failure alike; libpng accepts a null png or info here.
    png_destroy_write_struct(&png, &info);
    return ok;
}

void AppendData(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

} // namespace

void write_png_file(const char* name, const uint8_t* pixels, int width, int height)
{
    if (!name || !pixels || width <= 0 || height <= 0) return;
    // Encoded whole before the file is touched: a failure leaves no partial file.
    std::vector<uint8_t> image;
    if (!WritePng(AppendData, &image, pixels, width, height)) return;
    // Replaced whole: a disk that fills up leaves the old image as it was.
    LoadSave_WriteFile(name, image.data(), uint32_t(image.size()));
}

std::vector<uint8_t> PNG_Encode(const uint8_t* pixels, int width, int height)
{
    std::vector<uint8_t> out;
    // A late stage can fail after bytes were appended, so they are dropped.
    if (!pixels || width <= 0 || height <= 0 || !WritePng(AppendData, &out, pixels, width, height))
        out.clear();
    return out;
}
