#include "graphics/ImageDecode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

#include <gif_lib.h>
#include <png.h>
// The JPEG library's header needs the standard types declared first.
#include <jpeglib.h>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "graphics/Bitmap.h"
#include "lib/DecodeLimit.h"
#include "platform/ResidentMemory.h"
#include "platform/UninitializedVector.h"

namespace
{

void LogDebug(const char* text)
{
    if (g_RunnerLog) g_RunnerLog->Output("%s", text);
}

bool SizeOk(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= kImageMaxEdge && height <= kImageMaxEdge;
}

// Every format asks before it makes the 32-bit pixels its header claims.
bool PixelsAllowed(const char* format, uint64_t width, uint64_t height, size_t inputBytes)
{
    return DecodeLimit_Allows(format, inputBytes, width * height * 4);
}

// Where a decoder puts its pixels once it knows the size: a memory-manager
// block for the format's own entry point, the caller's words for
// Image_Decode, so that no decode copies a whole image to hand it over.
class PixelTarget
{
  public:
    PixelTarget() = default;
    explicit PixelTarget(std::vector<uint32_t>* words) : words_(words) {}
    PixelTarget(const PixelTarget&) = delete;
    PixelTarget& operator=(const PixelTarget&) = delete;

    // Zero-filled: what a decode leaves unwritten is transparent black.
    uint32_t* Make(uint32_t width, uint32_t height)
    {
        const size_t count = size_t(width) * size_t(height);
        if (words_ != nullptr)
        {
            words_->assign(count, 0);
            return words_->data();
        }
        block_ = static_cast<uint32_t*>(MemoryManager::Alloc(uint32_t(count * 4), __FILE__, __LINE__, true));
        return block_;
    }
    // A failed decode leaves nothing behind.
    void Drop()
    {
        if (words_ != nullptr) words_->clear();
        MemoryManager::Free(block_);
        block_ = nullptr;
    }
    uint32_t* Block() const { return block_; }

  private:
    std::vector<uint32_t>* words_ = nullptr;
    uint32_t* block_ = nullptr;
};

// libpng keeps no text, suggested palette or unknown chunk for the runner
// (1 is its count for none), and inflates no compressed chunk past this.
constexpr png_uint_32 kPngChunksKept = 1;
constexpr png_alloc_size_t kPngChunkBytesMost = png_alloc_size_t{1} << 20;
// Deflate's best: a 258-byte match in two bits.
constexpr uint64_t kDeflateMostExpansion = 1032;

// ---- PNG ----

struct PngReadState
{
    bool error = false;
    const uint8_t* data = nullptr;
    size_t size = 0, cursor = 0;
    int width = -1, height = -1;
    png_structp png = nullptr;
    png_infop info = nullptr, endInfo = nullptr;
    UninitializedVector<uint8_t> pixels;    // every row is read whole
    std::vector<uint32_t>* words = nullptr; // when set, the rows go here instead
    std::vector<png_bytep> rows;
};

// Libpng reports through these; a read past the data is an error, never a read.
void PngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (count > state->size - state->cursor) png_error(png, "read past the end of the data");
    std::memcpy(out, state->data + state->cursor, count);
    state->cursor += count;
}
void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

void PngDestroy(PngReadState* state)
{
    if (state->png) png_destroy_read_struct(&state->png, &state->info, &state->endInfo);
    state->png = nullptr;
}

// Of the ancillary chunks only tRNS changes the pixels: libpng skips every
// other one unread, where it would otherwise take a text, palette or profile
// chunk whole, at whatever length the chunk declares, before reading a byte
// of it. What libpng still keeps for a decode is capped as well.
void PngSetLimits(png_structp png)
{
    png_set_user_limits(png, kImageMaxEdge, kImageMaxEdge);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_cache_max(png, kPngChunksKept);
    png_set_chunk_malloc_max(png, kPngChunkBytesMost);
}

// Deflate turns one byte into at most about 1032, so a file whose remaining
// bytes could never inflate to the filtered rows its header claims is
// refused at once. That is all this can say: a 1-bit image inflates its rows
// 1032:1 and then widens every bit to 32, so what the pixels may cost is left
// to the decode limit.
bool PngDataCanHold(const PngReadState* state, png_uint_32 width, png_uint_32 height, int depth)
{
    const uint64_t bitsPerPixel = uint64_t(png_get_channels(state->png, state->info)) * uint64_t(depth);
    const uint64_t rowBytes = 1 + (uint64_t(width) * bitsPerPixel + 7) / 8; // the filter byte first
    return uint64_t(height) * rowBytes / kDeflateMostExpansion <= state->size - state->cursor;
}

// The rows of the image in the caller's words, else in the state's bytes.
uint8_t* PngRowsBase(PngReadState* state, png_uint_32 width, png_uint_32 height)
{
    if (state->words != nullptr)
    {
        state->words->resize(size_t(width) * height);
        return reinterpret_cast<uint8_t*>(state->words->data());
    }
    state->pixels.resize(size_t(width) * 4 * height);
    // A texture page is 16 MiB of rows written once, each first touch a fault
    // of its own: in large pages that is eight faults, not four thousand.
    Platform_AdviseLargePages(state->pixels.data(), state->pixels.size());
    return state->pixels.data();
}

// Reads the header and sets up the transforms into 8-bit BGRA; with `pixels` also the image.
bool PngRun(PngReadState* state, bool pixels)
{
    if (state->size < 8 || png_sig_cmp(state->data, 0, 8) != 0)
    {
        LogDebug("Not a PNG");
        LogDebug("ReadPNG :: a PNG error occured");
        state->error = true;
        return false;
    }
    state->cursor = 8;
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, PngError, PngWarning);
    if (state->png) state->info = png_create_info_struct(state->png);
    if (state->info) state->endInfo = png_create_info_struct(state->png);
    if (!state->endInfo)
    {
        PngDestroy(state);
        state->error = true;
        return false;
    }
    if (setjmp(png_jmpbuf(state->png)))
    {
        PngDestroy(state);
        state->error = true;
        LogDebug("ReadPNG :: a PNG error occured");
        return false;
    }
    PngSetLimits(state->png);
    png_set_read_fn(state->png, state, PngRead);
    png_set_sig_bytes(state->png, 8);
    png_read_info(state->png, state->info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(state->png, state->info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    if (!PngDataCanHold(state, width, height, depth))
        png_error(state->png, "too little image data for the size");
    if (!PixelsAllowed("PNG image", width, height, state->size))
        png_error(state->png, "past the decode limit");
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(state->png);
    bool transparency = png_get_valid(state->png, state->info, PNG_INFO_tRNS) != 0;
    // Every caller reads four bytes a pixel: missing alpha is made opaque, 16-bit channels cut to 8.
    if (!transparency && (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_GRAY ||
                          colourType == PNG_COLOR_TYPE_PALETTE))
        png_set_filler(state->png, 0xFFFF, PNG_FILLER_AFTER);
    png_set_expand(state->png);
    png_set_strip_16(state->png);
    png_set_bgr(state->png);
    png_set_interlace_handling(state->png);
    png_read_update_info(state->png, state->info);
    state->width = int(width);
    state->height = int(height);
    if (!pixels) return true;
    size_t rowBytes = png_get_rowbytes(state->png, state->info);
    if (rowBytes != size_t(width) * 4) png_error(state->png, "unexpected row length");
    uint8_t* const base = PngRowsBase(state, width, height);
    state->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state->rows[y] = base + y * rowBytes;
    png_read_image(state->png, state->rows.data());
    png_read_end(state->png, state->endInfo);
    return true;
}

struct ImageDecodeContext
{
    PngReadState* cached = nullptr;
};
ImageDecodeContext g_imageDecode;

// ---- JPEG ----

struct JpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void JpegMessage(j_common_ptr) {}
void JpegNothing(j_decompress_ptr) {}
// At the end of the data the decoder gets an end-of-image marker, never more bytes.
boolean JpegFill(j_decompress_ptr info)
{
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    info->src->next_input_byte = kEnd;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}
void JpegSkip(j_decompress_ptr info, long count)
{
    if (count <= 0) return;
    size_t n = size_t(count);
    if (n > info->src->bytes_in_buffer) n = info->src->bytes_in_buffer;
    info->src->next_input_byte += n;
    info->src->bytes_in_buffer -= n;
}

// Every 8 x 8 block of every component takes at least one bit of Huffman
// code for its DC value, so data of fewer bits than the frame has blocks
// cannot be the image its header claims. Arithmetic coding can spend far
// less than a bit on a block, so it has no such floor: its files are held by
// the decode limit alone, as every file is.
bool JpegDataCanHold(const jpeg_decompress_struct& info, size_t size)
{
    if (info.arith_code) return true;
    uint64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i)
        blocks += uint64_t(info.comp_info[i].width_in_blocks) * info.comp_info[i].height_in_blocks;
    return blocks / 8 <= size;
}

// A JPEG has no transparency: its fourth channel is black ink, so each colour
// is what its ink and the black leave of white. Files with an Adobe marker
// store the inks inverted (255 for no ink).
uint32_t JpegCmykPixel(const uint8_t* cmyk, bool inverted)
{
    auto channel = [cmyk, inverted](uint32_t ink)
    {
        uint32_t black = cmyk[3];
        return inverted ? ink * black / 255 : (255 - ink) * (255 - black) / 255;
    };
    return 0xFF000000u | channel(cmyk[0]) << 16 | channel(cmyk[1]) << 8 | channel(cmyk[2]);
}

void JpegRowToPixels(const uint8_t* in, int components, bool inverted, uint32_t width, uint32_t* out)
{
    for (uint32_t x = 0; x < width; ++x, in += components)
    {
        if (components == 1)
            out[x] = 0xFF000000u + in[0] * 0x010101u;
        else if (components == 3)
            out[x] = 0xFF000000u | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
        else if (components == 4)
            out[x] = JpegCmykPixel(in, inverted);
    }
}

// The whole decode, pixels and the library's own working memory together,
// is held to the decode limit: the pixels are asked for first, and the
// library gets what remains for the whole-image buffers of progressive and
// multi-scan files (past it the decode fails).
bool JpegDecode(const void* data, size_t size, PixelTarget* target, int* width, int* height)
{
    if (!data || size == 0) return false;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegMessage;
    // Volatile: changed between setjmp and a possible longjmp.
    uint8_t* volatile row = nullptr;
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&info);
        target->Drop();
        MemoryManager::Free(row);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_source_mgr source{};
    source.next_input_byte = static_cast<const JOCTET*>(data);
    source.bytes_in_buffer = size;
    source.init_source = JpegNothing;
    source.fill_input_buffer = JpegFill;
    source.skip_input_data = JpegSkip;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = JpegNothing;
    info.src = &source;
    int header;
    do
        header = jpeg_read_header(&info, TRUE);
    while (header == JPEG_HEADER_TABLES_ONLY);
    // The size is checked before decompression starts, since starting sets
    // up the library's working memory for the whole image.
    const uint64_t pixelBytes = uint64_t(info.image_width) * info.image_height * 4;
    if (header != JPEG_HEADER_OK || !SizeOk(info.image_width, info.image_height) ||
        !JpegDataCanHold(info, size) ||
        !PixelsAllowed("JPEG image", info.image_width, info.image_height, size))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // At least a byte: the library reads 0 as no cap at all.
    info.mem->max_memory_to_use = long(std::max<uint64_t>(DecodeLimit_MostBytes(size) - pixelBytes, 1));
    jpeg_start_decompress(&info);
    const uint32_t w = info.output_width, h = info.output_height;
    const int components = info.output_components;
    row = static_cast<uint8_t*>(MemoryManager::Alloc(uint32_t(components) * w, __FILE__, __LINE__, true));
    uint32_t* const pixels = target->Make(w, h);
    while (info.output_scanline < h)
    {
        const uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        JpegRowToPixels(row, components, info.saw_Adobe_marker, w, pixels + size_t(y) * w);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    MemoryManager::Free(row);
    *width = int(w);
    *height = int(h);
    return true;
}

// ---- GIF ----

struct GifCursor
{
    const uint8_t* data;
    size_t size, position;
};

int GifRead(GifFileType* gif, GifByteType* out, int count)
{
    auto* cursor = static_cast<GifCursor*>(gif->UserData);
    size_t n = count > 0 ? size_t(count) : 0;
    if (n > cursor->size - cursor->position) n = cursor->size - cursor->position;
    std::memcpy(out, cursor->data + cursor->position, n);
    cursor->position += n;
    return int(n);
}

// The rows of an image in the order the file holds them: top to bottom, or
// interlaced in four passes.
std::vector<int> GifRowOrder(const GifImageDesc& d)
{
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    std::vector<int> order;
    order.reserve(size_t(d.Height));
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1)
            order.push_back(y);
    return order;
}

// The image's raster, grown row by row as the data yields rows, so a file
// claiming a large frame it does not hold costs no more than it holds.
bool GifReadRaster(GifFileType* gif, std::vector<uint8_t>* raster)
{
    const size_t width = size_t(gif->Image.Width);
    const std::vector<int> order = GifRowOrder(gif->Image);
    std::vector<uint8_t> read;
    for (size_t i = 0; i < order.size(); ++i)
    {
        read.resize((i + 1) * width);
        if (DGifGetLine(gif, read.data() + i * width, int(width)) == GIF_ERROR) return false;
    }
    if (!gif->Image.Interlace)
    {
        *raster = std::move(read);
        return true;
    }
    raster->assign(read.size(), 0);
    for (size_t i = 0; i < order.size(); ++i)
        std::memcpy(raster->data() + size_t(order[i]) * width, read.data() + i * width, width);
    return true;
}

// The first image's raster (frame size) and the transparent index before it; false when unreadable.
bool GifFirstImage(GifFileType* gif, std::vector<uint8_t>* raster, int* transparent)
{
    *transparent = -1;
    for (;;)
    {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == TERMINATE_RECORD_TYPE) return false;
        if (type == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
            while (block)
            {
                if (code == GRAPHICS_EXT_FUNC_CODE && block[0] == 4 && (block[1] & 1))
                    *transparent = block[4];
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
        const GifImageDesc& d = gif->Image;
        if (!SizeOk(uint32_t(d.Width), uint32_t(d.Height))) return false;
        return GifReadRaster(gif, raster);
    }
}

// The first image on its screen: the frame goes where it lies, the screen
// outside it stays transparent. The screen is the image's size, so the data
// must be able to pay for it by the decode limit before it is made.
bool GifDecode(const void* data, size_t size, PixelTarget* target, int* width, int* height)
{
    if (!data || size == 0) return false;
    GifCursor cursor{static_cast<const uint8_t*>(data), size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&cursor, GifRead, &error);
    if (!gif) return false;
    std::vector<uint8_t> raster;
    int transparent = -1;
    bool ok = false;
    const int w = gif->SWidth, h = gif->SHeight;
    if (SizeOk(uint32_t(w), uint32_t(h)) && PixelsAllowed("GIF image", uint32_t(w), uint32_t(h), size) &&
        GifFirstImage(gif, &raster, &transparent))
    {
        const GifImageDesc& frame = gif->Image;
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (map && map->Colors)
        {
            uint32_t* const screen = target->Make(uint32_t(w), uint32_t(h));
            for (int fy = 0; fy < frame.Height; ++fy)
                for (int fx = 0; fx < frame.Width; ++fx)
                {
                    const int x = frame.Left + fx, y = frame.Top + fy;
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const int index = raster[size_t(fy) * size_t(frame.Width) + size_t(fx)];
                    const GifColorType c =
                        index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
                    const uint32_t alpha = index == transparent ? 0 : 255;
                    screen[size_t(y) * size_t(w) + size_t(x)] =
                        alpha << 24 | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
                }
            *width = w;
            *height = h;
            ok = true;
        }
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// ---- DDS ----

uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

void Expand565(uint16_t c, int rgb[3])
{
    int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

// One 4 x 4 colour block into 16 BGRA words; `alphaBit` selects DXT1's three-colour mode.
void DecodeColourBlock(const uint8_t* block, bool dxt1, uint32_t out[16])
{
    uint16_t c0 = ReadU16(block), c1 = ReadU16(block + 2);
    int p[4][3];
    Expand565(c0, p[0]);
    Expand565(c1, p[1]);
    bool fourColours = !dxt1 || c0 > c1;
    uint32_t alpha[4] = {255, 255, 255, 255};
    for (int k = 0; k < 3; ++k)
    {
        if (fourColours)
        {
            p[2][k] = (2 * p[0][k] + p[1][k] + 1) / 3;
            p[3][k] = (p[0][k] + 2 * p[1][k] + 1) / 3;
        }
        else
        {
            p[2][k] = (p[0][k] + p[1][k]) / 2;
            p[3][k] = 0;
        }
    }
    if (!fourColours) alpha[3] = 0;
    uint32_t indices = ReadU32(block + 4);
    for (int i = 0; i < 16; ++i)
    {
        int n = (indices >> (2 * i)) & 3;
        out[i] = alpha[n] << 24 | uint32_t(p[n][0]) << 16 | uint32_t(p[n][1]) << 8 | uint32_t(p[n][2]);
    }
}

void DecodeAlphaDxt3(const uint8_t* block, uint32_t out[16])
{
    for (int i = 0; i < 16; ++i)
    {
        uint32_t a = (block[i / 2] >> (4 * (i & 1))) & 15;
        out[i] = (out[i] & 0x00FFFFFFu) | (a * 17) << 24;
    }
}

void DecodeAlphaDxt5(const uint8_t* block, uint32_t out[16])
{
    uint32_t a[8] = {block[0], block[1]};
    if (a[0] > a[1])
    {
        for (int i = 1; i < 7; ++i)
            a[i + 1] = ((7 - i) * a[0] + i * a[1] + 3) / 7;
    }
    else
    {
        for (int i = 1; i < 5; ++i)
            a[i + 1] = ((5 - i) * a[0] + i * a[1] + 2) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0x00FFFFFFu) | a[(bits >> (3 * i)) & 7] << 24;
}

// Value of a masked channel scaled to 0..255 (255 when the mask is empty and `full`).
uint32_t MaskedChannel(uint32_t pixel, uint32_t mask, bool full)
{
    if (!mask) return full ? 255 : 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / max;
}

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

} // namespace

// ---- PNG entry points ----

bool PNG_Decode(const void* data, size_t size, PngPixels* out)
{
    PngReadState state;
    state.data = static_cast<const uint8_t*>(data);
    state.size = data ? size : 0;
    state.pixels = std::move(out->pixels);
    const bool ok = PngRun(&state, true);
    PngDestroy(&state);
    out->pixels = std::move(state.pixels);
    out->width = ok ? uint32_t(state.width) : 0;
    out->height = ok ? uint32_t(state.height) : 0;
    return ok;
}

uint8_t* PNG_DecodeCached(const void* data, size_t size, int* width, int* height, bool scaled)
{
    (void)scaled; // this runner's image-scale divisor is 1
    if (!g_imageDecode.cached)
    {
        auto* state = new PngReadState;
        state->data = static_cast<const uint8_t*>(data);
        state->size = data ? size : 0;
        if (!PngRun(state, true))
        {
            delete state;
            *width = *height = -1;
            return nullptr;
        }
        g_imageDecode.cached = state;
    }
    *width = g_imageDecode.cached->width;
    *height = g_imageDecode.cached->height;
    return g_imageDecode.cached->pixels.data();
}

void PNG_FreeCached()
{
    if (!g_imageDecode.cached) return;
    PngDestroy(g_imageDecode.cached);
    delete g_imageDecode.cached;
    g_imageDecode.cached = nullptr;
}

bool PNG_GetSize(const void* data, size_t size, int* width, int* height, bool scaled)
{
    (void)scaled;
    bool ok = false;
    if (!g_imageDecode.cached)
    {
        PngReadState state;
        state.data = static_cast<const uint8_t*>(data);
        state.size = data ? size : 0;
        ok = PngRun(&state, false);
        PngDestroy(&state);
        *width = ok ? state.width : -1;
        *height = ok ? state.height : -1;
    }
    else
    {
        *width = *height = -1;
    }
    PNG_FreeCached();
    return ok;
}

// ---- JPEG ----

uint32_t* JPEG_Decode(const void* data, size_t size, int* width, int* height)
{
    PixelTarget target;
    return JpegDecode(data, size, &target, width, height) ? target.Block() : nullptr;
}

// ---- GIF ----

uint8_t* GIF_Decode(const void* data, size_t size, int* width, int* height)
{
    PixelTarget target;
    return GifDecode(data, size, &target, width, height) ? reinterpret_cast<uint8_t*>(target.Block())
                                                         : nullptr;
}

// ---- downscale ----

void Pixels_Downscale2x(int dw, int dh, uint32_t* dst, int sw, int sh, const uint32_t* src)
{
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    int64_t stepX = (int64_t(sw) << 16) / dw, stepY = (int64_t(sh) << 16) / dh;
    for (int y = 0; y < dh; ++y)
    {
        int sy = int((y * stepY) >> 16), sy1 = sy + 1 < sh ? sy + 1 : sy;
        for (int x = 0; x < dw; ++x)
        {
            int sx = int((x * stepX) >> 16), sx1 = sx + 1 < sw ? sx + 1 : sx;
            uint32_t a = src[sy * sw + sx], b = src[sy * sw + sx1], c = src[sy1 * sw + sx],
                     d = src[sy1 * sw + sx1];
            uint32_t out = 0;
            for (int k = 0; k < 32; k += 8)
                out |= ((((a >> k) & 255) + ((b >> k) & 255) + ((c >> k) & 255) + ((d >> k) & 255)) >> 2)
                       << k;
            dst[y * dw + x] = out;
        }
    }
}

// ---- DDS ----

bool DDS_Decode(const void* data, size_t size, DecodedImage* out)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 128 || std::memcmp(bytes, "DDS ", 4) != 0 || ReadU32(bytes + 4) != 124) return false;
    uint32_t height = ReadU32(bytes + 12), width = ReadU32(bytes + 16);
    uint32_t formatFlags = ReadU32(bytes + 80), fourCC = ReadU32(bytes + 84), bitCount = ReadU32(bytes + 88);
    uint32_t masks[4] = {ReadU32(bytes + 92), ReadU32(bytes + 96), ReadU32(bytes + 100),
                         ReadU32(bytes + 104)};
    if (!SizeOk(width, height) || !PixelsAllowed("DDS image", width, height, size)) return false;
    const uint8_t* pixels = bytes + 128;
    size_t available = size - 128;
    out->width = width;
    out->height = height;
    out->kind = ImageKind::Dds;
    // The pixels are allocated only once the data is known to hold them, so a
    // small file claiming a huge image costs nothing.
    if (formatFlags & 0x4)
    { // compressed by four-character code
        int kind = fourCC == FourCC('D', 'X', 'T', '1')                                             ? 1
                   : (fourCC == FourCC('D', 'X', 'T', '2') || fourCC == FourCC('D', 'X', 'T', '3')) ? 3
                   : (fourCC == FourCC('D', 'X', 'T', '4') || fourCC == FourCC('D', 'X', 'T', '5')) ? 5
                                                                                                    : 0;
        if (!kind) return false;
        size_t blockBytes = kind == 1 ? 8 : 16;
        size_t bw = (width + 3) / 4, bh = (height + 3) / 4;
        if (bw * bh * blockBytes > available) return false;
        out->pixels.assign(size_t(width) * height, 0);
        for (size_t by = 0; by < bh; ++by)
            for (size_t bx = 0; bx < bw; ++bx)
            {
                const uint8_t* block = pixels + (by * bw + bx) * blockBytes;
                uint32_t texels[16];
                DecodeColourBlock(kind == 1 ? block : block + 8, kind == 1, texels);
                if (kind == 3) DecodeAlphaDxt3(block, texels);
                if (kind == 5) DecodeAlphaDxt5(block, texels);
                for (int i = 0; i < 16; ++i)
                {
                    size_t x = bx * 4 + size_t(i % 4), y = by * 4 + size_t(i / 4);
                    if (x < width && y < height) out->pixels[y * width + x] = texels[i];
                }
            }
        return true;
    }
    if (!(formatFlags & 0x40) || (bitCount != 32 && bitCount != 24)) return false; // RGB only
    size_t bpp = bitCount / 8;
    if (size_t(width) * height * bpp > available) return false;
    out->pixels.assign(size_t(width) * height, 0);
    bool hasAlpha = (formatFlags & 0x1) && masks[3];
    for (size_t i = 0; i < size_t(width) * height; ++i)
    {
        const uint8_t* p = pixels + i * bpp;
        uint32_t v = bpp == 4 ? ReadU32(p) : uint32_t(p[0] | p[1] << 8 | p[2] << 16);
        out->pixels[i] = MaskedChannel(v, hasAlpha ? masks[3] : 0, true) << 24 |
                         MaskedChannel(v, masks[0], false) << 16 | MaskedChannel(v, masks[1], false) << 8 |
                         MaskedChannel(v, masks[2], false);
    }
    return true;
}

// ---- any format ----

ImageKind Image_Sniff(const void* data, size_t size)
{
    const auto* b = static_cast<const uint8_t*>(data);
    if (!b) return ImageKind::Unknown;
    if (size >= 8 && png_sig_cmp(b, 0, 8) == 0) return ImageKind::Png;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageKind::Jpeg;
    if (size >= 4 && std::memcmp(b, "GIF8", 4) == 0) return ImageKind::Gif;
    if (size >= 4 && std::memcmp(b, "DDS ", 4) == 0) return ImageKind::Dds;
    if (size >= 2 && b[0] == 'B' && b[1] == 'M') return ImageKind::Bmp;
    return ImageKind::Unknown;
}

bool Image_Decode(const void* data, size_t size, DecodedImage* out)
{
    *out = DecodedImage{};
    const ImageKind kind = Image_Sniff(data, size);
    int w = 0, h = 0;
    bool ok = false;
    switch (kind)
    {
    case ImageKind::Png:
    {
        PngReadState state;
        state.data = static_cast<const uint8_t*>(data);
        state.size = size;
        state.words = &out->pixels;
        ok = PngRun(&state, true);
        PngDestroy(&state);
        w = state.width, h = state.height;
        break;
    }
    case ImageKind::Jpeg:
    {
        PixelTarget target(&out->pixels);
        ok = JpegDecode(data, size, &target, &w, &h);
        break;
    }
    case ImageKind::Gif:
    {
        PixelTarget target(&out->pixels);
        ok = GifDecode(data, size, &target, &w, &h);
        break;
    }
    case ImageKind::Bmp:
    {
        TBitmap bitmap;
        ok = bitmap.LoadFromMemory(data, size) &&
             PixelsAllowed("BMP image", uint32_t(bitmap.GetWidth()), uint32_t(bitmap.GetHeight()), size) &&
             bitmap.ToPixels32(&out->pixels);
        w = bitmap.GetWidth(), h = bitmap.GetHeight();
        break;
    }
    case ImageKind::Dds:
        return DDS_Decode(data, size, out);
    case ImageKind::Unknown:
        break;
    }
    if (!ok)
    {
        *out = DecodedImage{};
        return false;
    }
    out->width = uint32_t(w);
    out->height = uint32_t(h);
    out->kind = kind;
    return true;
}

bool Image_GetInfo(const void* data, size_t size, uint32_t* width, uint32_t* height, ImageKind* kind)
{
    *kind = Image_Sniff(data, size);
    if (*kind == ImageKind::Png)
    {
        PngReadState state;
        state.data = static_cast<const uint8_t*>(data);
        state.size = size;
        bool ok = PngRun(&state, false);
        PngDestroy(&state);
        *width = uint32_t(state.width);
        *height = uint32_t(state.height);
        return ok;
    }
    DecodedImage image;
    if (!Image_Decode(data, size, &image)) return false;
    *width = image.width;
    *height = image.height;
    return true;
}
