/*
 * Rasterises one font entry into a single RGBA image and the glyph records that point into it. The
 * entry's face, weight and slant pick a font file, which FreeType opens and sets to the wanted
 * size. A first pass over the characters renders each glyph, gives it a cell and keeps its ink; a
 * second pass, once the image height is known, copies the ink in and writes the records. One
 * FreeType library, started on first use, serves all calls.
 */
#include "tools/contentc/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace contentc
{
namespace
{

// Cells run left to right and wrap to a new row at this width; the height grows with the rows.
constexpr int kImageWidth = 512;

struct FaceFiles
{
    FontFace face;
    const char* folder;
    const char* regular;
    const char* bold;
    const char* italic;
    const char* boldItalic;
};

// The outline faces have no slanted cut; their italic is slanted by a
// transform instead.
constexpr FaceFiles kFaceFiles[] = {
    {FontFace::LeagueSpartan, "/usr/share/fonts/opentype/league-spartan/", "LeagueSpartan-Regular.otf",
     "LeagueSpartan-Bold.otf", "LeagueSpartan-Regular.otf", "LeagueSpartan-Bold.otf"},
    {FontFace::Jura, "/usr/share/fonts/opentype/jura/", "Jura-Regular.otf", "Jura-Bold.otf",
     "Jura-Regular.otf", "Jura-Bold.otf"},
    {FontFace::Terminus, "/usr/share/fonts/opentype/terminus/", "terminus-normal.otb", "terminus-bold.otb",
     "terminus-oblique.otb", "terminus-bold-oblique.otb"},
};

// Ties FreeType's start and shutdown to one object's lifetime. If the start fails, the constructor
// throws and the destructor doesn't run.
struct Library
{
    FT_Library handle = nullptr;
    Library()
    {
        if (FT_Init_FreeType(&handle) != 0) throw std::runtime_error("fonts: FreeType cannot start");
    }
    ~Library() { FT_Done_FreeType(handle); }
};

// A face of fixed bitmap sizes takes the strike nearest the wanted size.
void SetSize(FT_Face face, int size, const std::string& owner)
{
    if (FT_IS_SCALABLE(face))
    {
        // A width of 0 tells FreeType to use the height for both.
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) == 0) return;
    }
    else if (face->num_fixed_sizes > 0)
    {
        // The strict comparison keeps the earlier strike on a tie: for size 14 with strikes of 12
        // and 16, both are 2 away and 12 stays.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::abs(face->available_sizes[i].height - size) <
                std::abs(face->available_sizes[best].height - size))
                best = i;
        if (FT_Select_Size(face, best) == 0) return;
    }
    // Reached when FreeType refuses the size, and also when the face is neither scalable nor has
    // any strikes.
    throw ManifestError(owner + ": the face has no size " + std::to_string(size));
}

} // namespace

std::filesystem::path FaceFile(FontFace face, bool bold, bool italic)
{
    for (const FaceFiles& files : kFaceFiles)
        if (files.face == face)
            return std::filesystem::path(files.folder) / (bold ? (italic ? files.boldItalic : files.bold)
                                                               : (italic ? files.italic : files.regular));
    // A face without a row in the table gives an empty path.
    return {};
}

RasterisedFont RasteriseFont(const FontEntry& entry)
{
    const std::string owner = EntryLabel("fonts.json", entry.index, entry.name);
    // Built on the first call and kept until the program ends, so it outlives each face opened
    // below.
    static Library library;
    const std::filesystem::path file = FaceFile(entry.face, entry.bold, entry.italic);
    FT_Face face = nullptr;
    if (FT_New_Face(library.handle, file.c_str(), 0, &face) != 0)
        throw ManifestError(owner + ": cannot open the face " + file.string() +
                            " (is its font package installed?)");
    // Closes the face on every way out, including the throw in SetSize.
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> held(face, FT_Done_Face);
    SetSize(face, entry.size, owner);
    // Terminus is left out because its table row already names oblique files; slanting it too
    // would tilt it twice.
    if (entry.italic && FT_IS_SCALABLE(face) && entry.face != FontFace::Terminus)
    {
        // In 16.16 fixed point 0x3000 is 0.1875, so ink 16 pixels above the baseline moves 3
        // pixels to the right.
        FT_Matrix slant{0x10000, 0x3000, 0, 0x10000}; // about 10 degrees
        FT_Set_Transform(face, &slant, nullptr);
    }
    // FreeType's metrics are in 64ths of a pixel; adding 63 before the shift rounds up. An
    // ascender of 848 (13.25 pixels) gives 911 >> 6 = 14.
    const int ascender = int((face->size->metrics.ascender + 63) >> 6);
    const int lineHeight = std::max(1, int((face->size->metrics.height + 63) >> 6));

    RasterisedFont out;
    out.font = pack::Font{.name = entry.name,
                          .faceName = file.stem().string(),
                          .size = entry.size,
                          .bold = entry.bold,
                          .italic = entry.italic,
                          .first = uint16_t(entry.first),
                          .antialias = 2,
                          .last = entry.last};
    // x, y and width place the cell in the image; columns and rows are the size of the ink, and
    // left and top its offset from the pen and the baseline.
    struct Cell
    {
        int character, x, y, width, advance;
        int columns, rows, left, top;
    };
    std::vector<Cell> cells;
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    // Runs parallel to cells: inks[i] is the ink of cells[i], so both are pushed together or not
    // at all.
    std::vector<std::vector<uint8_t>> inks;
    int penX = 0, penY = 0;
    for (int c = entry.first; c <= entry.last; ++c)
    {
        // A character that fails to load gets neither cell nor glyph record, and the pen stays
        // where it was.
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        // Bitmap strikes come as one bit a pixel: widened to one byte.
        FT_Bitmap_Convert(library.handle, &slot->bitmap, &converted, 1);
        // Asked of the slot, because the converted bitmap is in grey mode whatever the source was.
        const bool mono = slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        const int advance = std::max(1, int((slot->advance.x + 63) >> 6));
        // The cell holds both the advance and the ink's right edge. With advance 7, left 1 and 8
        // columns it is 9 wide; a negative left counts as 0.
        const int width = std::max(advance, std::max(0, slot->bitmap_left) + int(converted.width));
        if (penX + width > kImageWidth)
        {
            penX = 0;
            penY += lineHeight;
        }
        std::vector<uint8_t> ink(converted.rows * converted.width);
        for (unsigned r = 0; r < converted.rows; ++r)
            for (unsigned k = 0; k < converted.width; ++k)
            {
                // The pitch can be negative or wider than the row, so the offset uses its absolute
                // value and not the column count.
                const uint8_t value = converted.buffer[r * unsigned(std::abs(converted.pitch)) + k];
                // Converted one-bit pixels are 0 or 1, which as alpha would be all but invisible;
                // they become 0 or 255.
                ink[r * converted.width + k] = mono ? (value ? 255 : 0) : value;
            }
        cells.push_back(Cell{c, penX, penY, width, advance, int(converted.width), int(converted.rows),
                             slot->bitmap_left, slot->bitmap_top});
        inks.push_back(std::move(ink));
        penX += width;
    }
    // penY is the top of the last row, so one line height is added: three rows of 20 leave penY at
    // 40 and give 60.
    const int height = std::max(1, penY + lineHeight);
    out.image = Image{kImageWidth, height, std::vector<uint8_t>(size_t(kImageWidth) * size_t(height) * 4, 0)};
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const Cell& cell = cells[i];
        for (int r = 0; r < cell.rows; ++r)
            for (int k = 0; k < cell.columns; ++k)
            {
                // The baseline lies ascender rows below the cell's top. With ascender 14 and top
                // 10, the first ink row lands 4 rows down. Ink with a negative left is moved right
                // to the cell's edge.
                const int x = cell.x + std::max(0, cell.left) + k, y = cell.y + ascender - cell.top + r;
                // Ink above or below the row is cut off, so that tall glyphs don't bleed into the
                // cells of neighbouring rows.
                if (x >= cell.x + cell.width || y < cell.y || y >= cell.y + lineHeight) continue;
                uint8_t* p = &out.image.rgba[(size_t(y) * kImageWidth + size_t(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = inks[i][size_t(r) * size_t(cell.columns) + size_t(k)];
            }
        out.font.glyphs.push_back(pack::FontGlyph{uint16_t(cell.character), int16_t(cell.x), int16_t(cell.y),
                                                  int16_t(cell.width), int16_t(lineHeight),
                                                  int16_t(cell.advance), 0});
    }
    FT_Bitmap_Done(library.handle, &converted);
    return out;
}

} // namespace contentc
