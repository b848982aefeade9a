// The lander, nose to the right as the runner turns it, and its thruster
// flame. Damage frames add scorches, dents and sparks inside the hull, so
// the silhouette (and so the precise mask) keeps its size.
//
// At cruise zoom the craft is a few pixels across, so it is read by its
// light: a bright cockpit, a warm engine and a soft pale light that fills
// the silhouette's rim instead of a dark edge. The collision mask is the
// drawn alpha, so every light is kept to the pixels the craft's silhouette
// covers; only their colour and opacity change.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "content/art/Generators.h"

namespace art
{
namespace
{

const Rgb kHull{0.8, 0.85, 0.95};
const Rgb kHullShade{0.48, 0.54, 0.72};
const Rgb kLegs{0.7, 0.78, 0.92};
const Rgb kCockpit{0.55, 1.0, 1.0};
const Rgb kEngine{1.0, 0.72, 0.36};
const Rgb kLanderLight{0.7, 0.85, 1.0};
const Rgb kScorch{0.08, 0.06, 0.08};

// The engine's glow behind the hull: its reach also bounds the silhouette.
constexpr double kEngineGlowBack = 17, kEngineGlowRadius = 9;
// How far the pale light around the craft reaches from the origin, and
// how opaque it is at the rim of the silhouette.
constexpr double kLightRadius = 30;
constexpr double kRimLightAlpha = 0.55;
// How soon the light thins at the silhouette's soft edge: it is whole where
// the silhouette is a third opaque.
constexpr double kEdgeFade = 3;

// The hull about the origin: a rounded wedge, widest behind the cockpit.
void HullPath(cairo_t* cr, double cx, double cy)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx + 20, cy);
    cairo_curve_to(cr, cx + 16, cy - 10, cx + 2, cy - 14, cx - 12, cy - 12);
    cairo_curve_to(cr, cx - 17, cy - 8, cx - 17, cy + 8, cx - 12, cy + 12);
    cairo_curve_to(cr, cx + 2, cy + 14, cx + 16, cy + 10, cx + 20, cy);
    cairo_close_path(cr);
}

void Legs(cairo_t* cr, double cx, double cy, Rgb colour)
{
    SetColour(cr, colour);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double side : {-1.0, 1.0})
    {
        cairo_move_to(cr, cx - 4, cy + side * 9);
        cairo_line_to(cr, cx - 20, cy + side * 22);
        cairo_stroke(cr);
        // The foot pad, across the leg's end.
        cairo_move_to(cr, cx - 24, cy + side * 17);
        cairo_line_to(cr, cx - 24, cy + side * 26);
        cairo_stroke(cr);
    }
}

void Damage(cairo_t* cr, const Frame& f, double cx, double cy)
{
    Random random(f.seed + uint32_t(f.frame) * 977u);
    cairo_save(cr);
    HullPath(cr, cx, cy);
    cairo_clip(cr);
    for (int i = 0; i < f.frame * 2; ++i)
    {
        const double x = cx + random.Range(-14, 14), y = cy + random.Range(-9, 9);
        RadialGlow(cr, x, y, random.Range(3, 6), kScorch, {{0, 0.85}, {0.6, 0.5}, {1, 0}});
    }
    SetColour(cr, kHullShade, 0.9);
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < f.frame; ++i)
    {
        const double x = cx + random.Range(-12, 12), y = cy + random.Range(-8, 8);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, random.Range(2, 4), random.Range(0, M_PI), random.Range(M_PI, 2 * M_PI));
        cairo_stroke(cr);
    }
    for (int i = 0; i < f.frame * 2; ++i)
    {
        const double x = cx + random.Range(-13, 13), y = cy + random.Range(-8, 8);
        RadialGlow(cr, x, y, 2.2, kEngine, {{0, 1}, {0.5, 0.7}, {1, 0}});
    }
    cairo_restore(cr);
}

// The silhouette the collision mask is made from: the engine's glow, the
// legs and the hull. Only its alpha counts.
void Silhouette(cairo_t* cr, double cx, double cy)
{
    RadialGlow(cr, cx - kEngineGlowBack, cy, kEngineGlowRadius, kEngine, {{0, 0.9}, {0.5, 0.4}, {1, 0}});
    Legs(cr, cx, cy, kHullShade);
    HullPath(cr, cx, cy);
    cairo_fill(cr);
}

void Craft(cairo_t* cr, const Frame& f, double cx, double cy)
{
    // A pale light about the craft, strongest at its middle, that lifts
    // the silhouette's rim off the dark.
    RadialGlow(cr, cx, cy, kLightRadius, kLanderLight, {{0, 0.9}, {0.45, kRimLightAlpha}, {1, 0.2}});
    RadialGlow(cr, cx - kEngineGlowBack, cy, kEngineGlowRadius, kEngine, {{0, 1}, {0.5, 0.75}, {1, 0.35}});
    Legs(cr, cx, cy, kLegs);
    cairo_pattern_t* shade = cairo_pattern_create_linear(cx, cy - 13, cx, cy + 13);
    cairo_pattern_add_color_stop_rgb(shade, 0, kHull.r, kHull.g, kHull.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, kHullShade.r, kHullShade.g, kHullShade.b);
    HullPath(cr, cx, cy);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // The engine bell at the back, hot at its mouth.
    cairo_rectangle(cr, cx - 19, cy - 5, 5, 10);
    cairo_pattern_t* bell = cairo_pattern_create_linear(cx - 19, cy, cx - 14, cy);
    cairo_pattern_add_color_stop_rgb(bell, 0, 1.0, 0.85, 0.55);
    cairo_pattern_add_color_stop_rgb(bell, 1, kHullShade.r, kHullShade.g, kHullShade.b);
    cairo_set_source(cr, bell);
    cairo_fill(cr);
    cairo_pattern_destroy(bell);
    // The cockpit: the brightest thing on the craft, with a glow of its own.
    RadialGlow(cr, cx + 8, cy, 9, kCockpit, {{0, 0.8}, {0.6, 0.35}, {1, 0}});
    cairo_save(cr);
    cairo_translate(cr, cx + 8, cy);
    cairo_scale(cr, 6, 4.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, kCockpit);
    cairo_fill(cr);
    RadialGlow(cr, cx + 9.5, cy - 1, 4.5, Rgb{1, 1, 1}, {{0, 1}, {0.5, 0.6}, {1, 0}});
    Damage(cr, f, cx, cy);
}

// A frame-sized layer drawn on its own surface, so its pixels can be read.
class LanderLayer
{
  public:
    LanderLayer(const Frame& f, const std::function<void(cairo_t*)>& draw)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.width, f.height))
    {
        cairo_t* cr = cairo_create(surface_);
        draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
    }
    ~LanderLayer() { cairo_surface_destroy(surface_); }
    LanderLayer(const LanderLayer&) = delete;
    LanderLayer& operator=(const LanderLayer&) = delete;

    // The pixel at (x, y) with its colour unpremultiplied.
    Rgba At(int x, int y) const
    {
        const unsigned char* row = cairo_image_surface_get_data(surface_) +
                                   size_t(y) * size_t(cairo_image_surface_get_stride(surface_));
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
        const double alpha = double(pixel >> 24) / 255;
        if (alpha == 0) return Rgba{};
        const auto channel = [&](int shift) { return double((pixel >> shift) & 0xFF) / 255 / alpha; };
        return Rgba{channel(16), channel(8), channel(0), alpha};
    }

  private:
    cairo_surface_t* surface_;
};

} // namespace

void DrawLander(cairo_t* cr, const Frame& f)
{
    const double cx = f.xorigin, cy = f.yorigin;
    const LanderLayer silhouette(f, [&](cairo_t* layer) { Silhouette(layer, cx, cy); });
    const LanderLayer craft(f, [&](cairo_t* layer) { Craft(layer, f, cx, cy); });
    // The silhouette goes down first, so a frame too small for the craft
    // still shows the spill; the lit craft then takes the frame's pixels.
    Silhouette(cr, cx, cy);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The craft's light, kept to the silhouette's pixels and at least as
    // opaque as it, so the mask the silhouette makes stays the same; towards
    // the silhouette's soft edge the light thins with it, so the edge glows
    // out instead of ending in a cut.
    PaintPixels(cr, f.width, f.height,
                [&](int x, int y)
                {
                    const Rgba outline = silhouette.At(x, y);
                    if (outline.a == 0) return Rgba{};
                    Rgba pixel = craft.At(x, y);
                    if (pixel.a == 0) pixel = Rgba{kLanderLight.r, kLanderLight.g, kLanderLight.b, 0};
                    pixel.a = std::max(pixel.a * std::min(1.0, outline.a * kEdgeFade), outline.a);
                    return pixel;
                });
    cairo_restore(cr);
}

void DrawThruster(cairo_t* cr, const Frame& f)
{
    const double rx = f.xorigin - 1.5, ry = f.yorigin - 1.5;
    cairo_save(cr);
    cairo_translate(cr, f.xorigin, f.yorigin);
    cairo_scale(cr, rx, ry);
    // The flame's hot end is towards the craft (the right), so its focus
    // sits right of the centre.
    cairo_pattern_t* flame = cairo_pattern_create_radial(0.55, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(flame, 0, 1, 0.98, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(flame, 0.25, kEngine.r, kEngine.g, kEngine.b, 0.9);
    cairo_pattern_add_color_stop_rgba(flame, 0.6, 0.9, 0.35, 0.35, 0.45);
    cairo_pattern_add_color_stop_rgba(flame, 1, 0.5, 0.2, 0.6, 0);
    cairo_set_source(cr, flame);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(flame);
    cairo_restore(cr);
}

} // namespace art
