/*
 * Renders requests for generated art into RGBA frames, reusing pixels cached on disk where it can.
 * DrawGenerated groups the requests by family, compares each family's key with its cache file, and
 * gathers the requests of stale families into one list for the worker threads. Each request goes
 * through DrawRequest to DrawFrame, which runs the generator on a bordered cairo surface, and
 * TakeFrame, which checks the border and converts the pixels. Caches are written only after all
 * drawing has succeeded. Cache files hold bare pixels, so reading, writing and key making must go
 * through a family's requests in the same order.
 */
#include "tools/contentc/GeneratedArt.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "content/art/Generators.h"
#include "tools/contentc/CacheKey.h"

namespace contentc
{
namespace
{

// Room around the frame that a generator must leave empty.
constexpr int kBorder = 2;

const art::Generator& GeneratorOf(const ArtRequest& request)
{
    const art::Generator* generator = art::FindGenerator(request.call.name);
    if (generator == nullptr)
        throw ManifestError(request.label + ": unknown generator \"" + request.call.name + "\"");
    return *generator;
}

// Straight-alpha RGBA of the frame inside the border; throws when any
// border pixel holds ink.
Image TakeFrame(cairo_surface_t* surface, int width, int height, const std::string& label)
{
    // Cairo may hold back drawing, so it must be flushed before its pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo chooses the row length in bytes, so rows are found by stride and not by width times
    // four.
    const int stride = cairo_image_surface_get_stride(surface);
    const int fullWidth = width + 2 * kBorder, fullHeight = height + 2 * kBorder;
    // Starts fully transparent, which lets the loop skip pixels without ink.
    Image image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0)};
    for (int y = 0; y < fullHeight; ++y)
    {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < fullWidth; ++x)
        {
            // An ARGB32 pixel is a 32-bit word in the machine's own byte order, so shifts find the
            // channels on any platform.
            const uint32_t pixel = row[x];
            const uint32_t alpha = pixel >> 24;
            // With a frame 10 wide and a border of 2, x runs from 0 to 13 and columns 2 to 11 are
            // kept.
            const bool inside = x >= kBorder && y >= kBorder && x < width + kBorder && y < height + kBorder;
            if (!inside)
            {
                // Even the faint edge of an antialiased shape counts as ink here.
                if (alpha != 0)
                    throw ManifestError(label + ": the art draws outside its " + std::to_string(width) + "x" +
                                        std::to_string(height) + " frame");
                continue;
            }
            uint8_t* out = &image.rgba[(size_t(y - kBorder) * size_t(width) + size_t(x - kBorder)) * 4];
            // Also keeps the division by alpha below from dividing by zero.
            if (alpha == 0) continue;
            // Cairo keeps alpha premultiplied; the pages hold it straight.
            const auto straight = [alpha](uint32_t v)
            { return uint8_t(std::min<uint32_t>(255, (v * 255 + alpha / 2) / alpha)); };
            // Adding half of alpha rounds to nearest: red 64 at alpha 128 gives (64 * 255 + 64) /
            // 128 = 128.
            out[0] = straight((pixel >> 16) & 0xFF);
            out[1] = straight((pixel >> 8) & 0xFF);
            out[2] = straight(pixel & 0xFF);
            out[3] = uint8_t(alpha);
        }
    }
    return image;
}

// The cairo handles are freed by hand, so a failure is first kept as text, then the handles are
// released, and only then is ManifestError thrown.
Image DrawFrame(const art::Generator& generator, const ArtRequest& request, int frame)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, request.width + 2 * kBorder,
                                                          request.height + 2 * kBorder);
    // If the surface could not be made, cairo still returns an object, in an error state that
    // passes to this context and shows up in the status check after drawing.
    cairo_t* cr = cairo_create(surface);
    // Puts the generator's (0, 0) at the frame's top left corner, so that ink spilling over an
    // edge lands in the border.
    cairo_translate(cr, kBorder, kBorder);
    const art::Params params(request.call.params);
    // The seed comes from the name alone, so all frames of a request share it and differ by the
    // frame number. Renaming an entry changes its seed.
    const art::Frame job{.name = request.name,
                         .width = request.width,
                         .height = request.height,
                         .xorigin = request.xorigin,
                         .yorigin = request.yorigin,
                         .frame = frame,
                         .frames = request.frames,
                         .colour = art::FromHex(request.colour),
                         .params = params,
                         .seed = art::SeedOf(request.name)};
    std::string failure;
    try
    {
        generator.draw(cr, job);
        // Cairo calls do not throw; the context keeps its first error, so one check after the
        // drawing covers all of it.
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) failure = cairo_status_to_string(cairo_status(cr));
    }
    catch (const std::exception& error)
    {
        failure = error.what();
    }
    cairo_destroy(cr);
    if (!failure.empty())
    {
        cairo_surface_destroy(surface);
        throw ManifestError(request.label + ": generator \"" + request.call.name + "\" failed: " + failure);
    }
    // TakeFrame throws on ink in the border, and the surface has to be released on that path too.
    try
    {
        Image image = TakeFrame(surface, request.width, request.height, request.label);
        cairo_surface_destroy(surface);
        return image;
    }
    catch (...)
    {
        cairo_surface_destroy(surface);
        throw;
    }
}

// The family's cache key: the shared kit, the family's source and every
// call the family serves, in request order.
uint64_t FamilyKey(const std::string& family, const std::vector<const ArtRequest*>& requests)
{
    const std::filesystem::path folder = QB_CONTENT_ART_DIR;
    CacheKey key;
    // The kit goes into each family's key, so an edit to it makes all the families stale.
    for (const char* shared : {"ArtKit.h", "ArtKit.cpp"})
        key.AddFile(folder / shared);
    key.AddFile(folder / family);
    for (const ArtRequest* r : requests)
    {
        // The name seeds the drawing, so it affects the pixels as much as the sizes do.
        key.Add(r->name);
        for (int64_t n : {r->width, r->height, r->xorigin, r->yorigin, r->frames, int(r->colour)})
            key.Add(n);
        key.Add(r->call.name);
        for (const auto& [name, value] : r->call.params)
        {
            key.Add(name);
            key.Add(value);
        }
    }
    return key.value;
}

// The cached frames of a family when the cache holds its key and exactly
// the frames asked for; otherwise nothing (the family is drawn again).
std::optional<std::vector<std::vector<Image>>> ReadFamily(const std::filesystem::path& path, uint64_t key,
                                                          const std::vector<const ArtRequest*>& requests)
{
    std::optional<std::vector<uint8_t>> pixels = ReadCached(path, key);
    if (!pixels) return std::nullopt;
    size_t expected = 0;
    for (const ArtRequest* r : requests)
        expected += size_t(r->width) * size_t(r->height) * 4 * size_t(r->frames);
    // Slicing below trusts the sizes in the requests, so the total must match first. Two frames of
    // 16x8 need 16 * 8 * 4 * 2 = 1024 bytes.
    if (pixels->size() != expected) return std::nullopt;
    std::vector<std::vector<Image>> frames;
    // Runs on across requests without a reset, because the frames lie end to end with nothing
    // between them.
    auto at = pixels->begin();
    for (const ArtRequest* r : requests)
    {
        std::vector<Image>& images = frames.emplace_back();
        // Widening the first factor makes the whole product wide, and the signed type suits
        // iterator arithmetic.
        const auto bytesPerFrame = ptrdiff_t(r->width) * r->height * 4;
        for (int f = 0; f < r->frames; ++f, at += bytesPerFrame)
            images.push_back(Image{r->width, r->height, std::vector<uint8_t>(at, at + bytesPerFrame)});
    }
    return frames;
}

// Stores no sizes or counts; ReadFamily recovers them from the requests, so `frames` must follow
// the order used for the key.
void WriteFamily(const std::filesystem::path& path, uint64_t key,
                 const std::vector<const std::vector<Image>*>& frames)
{
    std::vector<uint8_t> pixels;
    for (const std::vector<Image>* images : frames)
        for (const Image& image : *images)
            pixels.insert(pixels.end(), image.rgba.begin(), image.rgba.end());
    WriteCached(path, key, pixels);
}

// Runs `work(i)` for i in 0..count on every core; the first error is
// rethrown once all workers stop.
template <typename Work> void OnEveryCore(size_t count, const Work& work)
{
    std::atomic<size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    // hardware_concurrency may answer 0, hence the floor of one worker. With a count of 0 that
    // worker starts and ends without calling `work`.
    const size_t workers =
        std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), unsigned(count)));
    std::vector<std::thread> threads;
    for (size_t w = 0; w < workers; ++w)
        threads.emplace_back(
            [&]
            {
                // The atomic increment gives each index to one worker only, and a slow item does
                // not hold up the others.
                for (size_t i = next++; i < count; i = next++)
                {
                    try
                    {
                        work(i);
                    }
                    catch (...)
                    {
                        // An exception leaving a thread would end the program, so it is stored for
                        // the caller. The lock is needed because several workers may fail at once.
                        std::lock_guard lock(failureLock);
                        if (!failure) failure = std::current_exception();
                        // Workers find no further index and stop, after finishing the items they
                        // already hold.
                        next = count;
                    }
                }
            });
    // After the joins no worker can touch `failure`, so it is read without the lock.
    for (std::thread& thread : threads)
        thread.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace

// The values are matched to ArtRequest's fields by position. Several neighbours are plain ints, so
// a swapped pair would still compile.
ArtRequest SpriteRequest(const SpriteEntry& e)
{
    return ArtRequest{EntryLabel("sprites.json", e.index, e.name),
                      e.name,
                      e.width,
                      e.height,
                      e.xorigin,
                      e.yorigin,
                      e.frames,
                      e.colour.value_or(DefaultColour(e.name)),
                      e.generator.value_or(GeneratorCall{})};
}

// The origin is halved in integers: a width of 641 gives 320.
ArtRequest BackgroundRequest(const BackgroundEntry& e)
{
    return ArtRequest{EntryLabel("backgrounds.json", e.index, e.name),
                      e.name,
                      e.width,
                      e.height,
                      e.width / 2,
                      e.height / 2,
                      1,
                      e.colour.value_or(DefaultColour(e.name)),
                      e.generator.value_or(GeneratorCall{})};
}

std::string FamilyOf(const ArtRequest& request)
{
    return GeneratorOf(request).family;
}

// Draws on the calling thread without looking at the cache. DrawGenerated calls this from several
// threads at once, so generators must not share state that they change.
std::vector<Image> DrawRequest(const ArtRequest& request)
{
    const art::Generator& generator = GeneratorOf(request);
    std::vector<Image> frames;
    for (int frame = 0; frame < request.frames; ++frame)
        frames.push_back(DrawFrame(generator, request, frame));
    return frames;
}

std::vector<std::vector<Image>> DrawGenerated(const std::vector<ArtRequest>& requests,
                                              const std::filesystem::path& cacheFolder)
{
    // Holds indices into `requests`, ascending within each family, so results can be put back in
    // the caller's order. An unknown generator throws here, before any drawing.
    std::map<std::string, std::vector<size_t>> families;
    for (size_t i = 0; i < requests.size(); ++i)
        families[FamilyOf(requests[i])].push_back(i);
    // Sized up front so that workers can each fill their own element without a lock or a
    // reallocation.
    std::vector<std::vector<Image>> frames(requests.size());
    struct Pending
    {
        std::filesystem::path cache;
        uint64_t key;
        std::vector<size_t> members;
    };
    std::vector<Pending> redraw;
    // One flat list over all stale families, so the threads share out single requests and not
    // whole families.
    std::vector<size_t> toDraw;
    for (const auto& [family, members] : families)
    {
        std::vector<const ArtRequest*> list;
        for (size_t i : members)
            list.push_back(&requests[i]);
        const uint64_t key = FamilyKey(family, list);
        // A family "Ships.cpp" would use "Ships.cache", so two families must not differ only in
        // extension.
        const std::filesystem::path cache =
            cacheFolder / (std::filesystem::path(family).stem().string() + ".cache");
        if (auto cached = ReadFamily(cache, key, list))
        {
            // Cached entries follow the order of `list`, which was built from `members`, so the
            // same position serves both.
            for (size_t m = 0; m < members.size(); ++m)
                frames[members[m]] = std::move((*cached)[m]);
            continue;
        }
        redraw.push_back(Pending{cache, key, members});
        toDraw.insert(toDraw.end(), members.begin(), members.end());
    }
    // The first failure is rethrown from here, so the loop below is skipped and no stale family's
    // cache is replaced, not even for one that was fully drawn.
    OnEveryCore(toDraw.size(), [&](size_t i) { frames[toDraw[i]] = DrawRequest(requests[toDraw[i]]); });
    for (const Pending& family : redraw)
    {
        std::vector<const std::vector<Image>*> list;
        for (size_t i : family.members)
            list.push_back(&frames[i]);
        // Uses the key computed before drawing, with the frames in the same member order.
        WriteFamily(family.cache, family.key, list);
    }
    return frames;
}

} // namespace contentc
