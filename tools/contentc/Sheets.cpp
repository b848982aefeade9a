/*
 * Lays generated sprites and backgrounds out in a grid of labelled cells and saves one PNG per art
 * family. WriteSheets turns the manifest entries that name a generator into art requests, has them
 * drawn through the cache and groups the results by family. WriteSheet then sizes and paints one
 * image, and DrawCell puts a single frame in it through a temporary cairo surface. The grouped
 * items only point at requests and frames held by WriteSheets, so those vectors must stay put
 * until the last sheet is written.
 */
#include "tools/contentc/Sheets.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "tools/contentc/GeneratedArt.h"

namespace contentc
{
namespace
{

constexpr int kCell = 192, kLabel = 16, kColumns = 8;

struct Sheeted
{
    const ArtRequest* request;
    MaskKind mask;
    const std::vector<Image>* frames;
};

// Cairo's ARGB32 wants native-endian 32-bit words with alpha on top and premultiplied colours,
// while Image holds straight RGBA bytes. The caller owns the surface and must destroy it.
cairo_surface_t* SurfaceOf(const Image& image)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            // Adding 127 before the division rounds to nearest: 200 at alpha 128 gives 25727 / 255
            // = 100, and alpha 255 leaves the value unchanged.
            const auto premultiply = [a = p[3]](uint8_t v) { return uint32_t((v * a + 127) / 255); };
            reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride))[x] =
                (uint32_t(p[3]) << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) |
                premultiply(p[2]);
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// One frame in its cell, scaled down to fit, with the mask's outline and
// the origin's cross over it.
void DrawCell(cairo_t* cr, const Sheeted& item, int frame, double left, double top)
{
    const ArtRequest& r = *item.request;
    const Image& image = (*item.frames)[size_t(frame)];
    // Four pixels stay free on either side and small art is never enlarged: a frame 368 wide gets
    // 184 / 368 = 0.5, one of 32 stays at 1.
    const double scale = std::min(1.0, double(kCell - 8) / std::max(r.width, r.height));
    cairo_save(cr);
    cairo_translate(cr, left + (kCell - r.width * scale) / 2, top + (kCell - r.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_surface_t* surface = SurfaceOf(image);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
    const std::vector<uint8_t> mask = CollisionMask(item.mask, image, r.xorigin, r.yorigin);
    // Pixels beyond the frame count as empty, so a mask that touches the frame's edge gets its
    // outline there too.
    const auto solid = [&](int x, int y)
    {
        return x >= 0 && y >= 0 && x < r.width && y < r.height &&
               mask[size_t(y) * size_t(r.width) + size_t(x)] != 0;
    };
    cairo_set_source_rgba(cr, 0.3, 1.0, 0.8, 0.8);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (solid(x, y) && (!solid(x - 1, y) || !solid(x + 1, y) || !solid(x, y - 1) || !solid(x, y + 1)))
                cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1.0, 0.35, 0.35);
    // Dividing by the scale cancels it, so the cross keeps its line width and arm length on the
    // sheet however far the art is shrunk.
    cairo_set_line_width(cr, 1.5 / scale);
    cairo_move_to(cr, r.xorigin - 6 / scale, r.yorigin);
    cairo_line_to(cr, r.xorigin + 6 / scale, r.yorigin);
    cairo_move_to(cr, r.xorigin, r.yorigin - 6 / scale);
    cairo_line_to(cr, r.xorigin, r.yorigin + 6 / scale);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.87, 0.96, 1.0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, left + 4, top + kCell + 12);
    const std::string label = item.frames->size() > 1 ? r.name + " #" + std::to_string(frame) : r.name;
    cairo_show_text(cr, label.c_str());
}

void WriteSheet(const std::vector<Sheeted>& items, const std::filesystem::path& path)
{
    size_t cells = 0;
    for (const Sheeted& item : items)
        cells += item.frames->size();
    const int columns = int(std::min<size_t>(kColumns, cells));
    // Rounds up, so that 17 cells take (17 + 7) / 8 = 3 rows.
    const int rows = int((cells + kColumns - 1) / kColumns);
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * kCell, rows * (kCell + kLabel));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 14 / 255.0, 0, 28 / 255.0);
    cairo_paint(cr);
    // Runs on across items, so frames of different sprites share rows: cell 9 falls in column 1 of
    // row 1, at 192, 208.
    size_t at = 0;
    for (const Sheeted& item : items)
        for (int frame = 0; frame < int(item.frames->size()); ++frame, ++at)
            DrawCell(cr, item, frame, double(at % kColumns) * kCell,
                     double(at / kColumns) * (kCell + kLabel));
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(sheet, path.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write the contact sheet " + path.string());
}

} // namespace

void WriteSheets(const Manifest& m, const std::filesystem::path& cacheFolder,
                 const std::filesystem::path& folder)
{
    std::vector<ArtRequest> requests;
    std::vector<MaskKind> masks;
    for (const SpriteEntry& e : m.sprites)
        if (e.generator)
        {
            requests.push_back(SpriteRequest(e));
            masks.push_back(e.mask);
        }
    for (const BackgroundEntry& e : m.backgrounds)
        if (e.generator)
        {
            requests.push_back(BackgroundRequest(e));
            masks.push_back(MaskKind::Full);
        }
    const std::vector<std::vector<Image>> frames = DrawGenerated(requests, cacheFolder);
    std::map<std::string, std::vector<Sheeted>> families;
    // The pointers are taken only now, when requests and frames have stopped growing; a later
    // push_back could move the elements.
    for (size_t i = 0; i < requests.size(); ++i)
        families[FamilyOf(requests[i])].push_back(Sheeted{&requests[i], masks[i], &frames[i]});
    std::filesystem::create_directories(folder);
    for (const auto& [family, items] : families)
        WriteSheet(items, folder / (std::filesystem::path(family).stem().string() + ".png"));
}

} // namespace contentc
