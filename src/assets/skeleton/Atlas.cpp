/*
 * Parses atlas text into pages and regions and has the caller's hooks make and release the page
 * textures. Create feeds the text line by line to an AtlasReader, which opens a page, collects its
 * regions and fields, and completes it at a blank line or the end of the text. Texture coordinates
 * are worked out only then, because they depend on the final page size. CreateFromFile adds file
 * reading and the image folder, while CreateSingle builds an atlas without any text.
 */
#include "assets/skeleton/Atlas.h"

#include <charconv>

namespace skel
{

namespace
{

constexpr size_t kMaxPages = 256;
constexpr size_t kMaxRegions = 65536;
constexpr int32_t kMaxEdge = 65535;

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Carriage returns are cut at the end only, which lets files with CRLF line ends parse.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// "a, b" as two whole numbers in [0, kMaxEdge].
bool ReadPair(std::string_view value, int32_t& a, int32_t& b)
{
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) return false;
    const std::string_view first = Trim(value.substr(0, comma)), second = Trim(value.substr(comma + 1));
    const auto [endA, errorA] = std::from_chars(first.data(), first.data() + first.size(), a);
    const auto [endB, errorB] = std::from_chars(second.data(), second.data() + second.size(), b);
    // Both ends must be reached, so "12px" or a third number is refused. The outputs may already
    // be written when this returns false.
    return errorA == std::errc{} && errorB == std::errc{} && endA == first.data() + first.size() &&
           endB == second.data() + second.size() && a >= 0 && b >= 0 && a <= kMaxEdge && b <= kMaxEdge;
}

// Reads one text into one atlas. It keeps references to the atlas, folder and hooks, so all three
// must outlive it. A region count equal to pageFirstRegion_ means the current page has no region
// yet.
class AtlasReader
{
  public:
    AtlasReader(Atlas& atlas, const std::string& folder, const AtlasHooks& hooks)
        : atlas_(atlas), folder_(folder), hooks_(hooks)
    {
    }

    bool Read(std::string_view text, std::string& error)
    {
        size_t lineNumber = 0;
        while (!text.empty())
        {
            const size_t end = text.find('\n');
            const std::string_view raw = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
            ++lineNumber;
            if (!ReadLine(raw, error))
            {
                // ReadLine gives only the reason; the line number, counted from 1, is put in front
                // here.
                error = "atlas line " + std::to_string(lineNumber) + ": " + error;
                return false;
            }
        }
        // The last page needs no blank line after it.
        return FinishPage(error);
    }

  private:
    bool ReadLine(std::string_view raw, std::string& error)
    {
        const std::string_view line = Trim(raw);
        // A blank line closes the page; further blank lines find none open and do nothing.
        if (line.empty()) return FinishPage(error);
        const size_t colon = line.find(':');
        const bool indented = raw.front() == ' ' || raw.front() == '\t';
        // A line with a colon is a field if it is indented or the page has no region yet. After
        // the first region, an unindented line is a region name even with a colon in it.
        if (colon != std::string_view::npos && (indented || atlas_.regions.size() == pageFirstRegion_))
            return ReadField(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)), indented, error);
        if (!pageOpen_) return StartPage(line, error);
        if (atlas_.regions.size() >= kMaxRegions) return (error = "too many regions", false);
        // Pages are held by pointer, so this address stays good when the page list grows.
        atlas_.regions.push_back(AtlasRegion{.name = std::string(line), .page = atlas_.pages.back().get()});
        return true;
    }

    bool StartPage(std::string_view name, std::string& error)
    {
        if (atlas_.pages.size() >= kMaxPages) return (error = "too many pages", false);
        atlas_.pages.push_back(std::make_unique<AtlasPage>(AtlasPage{.name = std::string(name)}));
        pageOpen_ = true;
        pageFirstRegion_ = atlas_.regions.size();
        return true;
    }

    bool ReadField(std::string_view key, std::string_view value, bool regionField, std::string& error)
    {
        if (!pageOpen_) return (error = "a field before any page", false);
        // Until a region is named, even an indented field belongs to the page.
        if (!regionField || atlas_.regions.size() == pageFirstRegion_)
        {
            if (key == "size" && !ReadPair(value, pageWidth_, pageHeight_))
                return (error = "bad page size", false);
            return true; // other page fields (format, filter, repeat) carry nothing we use
        }
        AtlasRegion& region = atlas_.regions.back();
        if (key == "xy" && !ReadPair(value, region.x, region.y)) return (error = "bad region xy", false);
        if (key == "size" && !ReadPair(value, region.width, region.height))
            return (error = "bad region size", false);
        // Any value other than "true" leaves the region unturned.
        if (key == "rotate") region.rotate = value == "true";
        return true;
    }

    // The page's texture is made once its regions are known, and their
    // texture coordinates follow from the page's size.
    bool FinishPage(std::string& error)
    {
        if (!pageOpen_ || atlas_.pages.empty()) return true;
        AtlasPage& page = *atlas_.pages.back();
        page.width = pageWidth_;
        page.height = pageHeight_;
        // The hook sees the size from the text and may replace it. The size is checked afterwards,
        // so a page without a size field still works if the hook supplies one.
        if (hooks_.createTexture) hooks_.createTexture(page, folder_ + page.name);
        if (page.width <= 0 || page.height <= 0) return (error = "page " + page.name + " has no size", false);
        for (size_t i = pageFirstRegion_; i < atlas_.regions.size(); ++i)
        {
            AtlasRegion& region = atlas_.regions[i];
            // A turned region takes up its height across the page and its width down it: 30 by 10
            // at the origin of a 100 by 100 page gives u2 0.1 and v2 0.3.
            const int32_t w = region.rotate ? region.height : region.width;
            const int32_t h = region.rotate ? region.width : region.height;
            region.u = float(region.x) / float(page.width);
            region.v = float(region.y) / float(page.height);
            region.u2 = float(region.x + w) / float(page.width);
            region.v2 = float(region.y + h) / float(page.height);
        }
        // Cleared so that the next page cannot inherit this size.
        pageWidth_ = pageHeight_ = 0;
        pageFirstRegion_ = atlas_.regions.size();
        pageOpen_ = false;
        return true;
    }

    Atlas& atlas_;
    const std::string& folder_;
    const AtlasHooks& hooks_;
    bool pageOpen_ = false;
    size_t pageFirstRegion_ = 0;
    int32_t pageWidth_ = 0, pageHeight_ = 0;
};

} // namespace

Atlas::~Atlas()
{
    // Empty for an atlas from CreateSingle, whose texture is therefore not released here.
    if (dispose_)
        for (auto& page : pages)
            dispose_(*page);
}

std::unique_ptr<Atlas> Atlas::Create(std::string_view text, const std::string& folder,
                                     const AtlasHooks& hooks, std::string& error)
{
    auto atlas = std::make_unique<Atlas>();
    // Set before reading, so that if parsing fails, destroying the partial atlas still releases
    // the textures made so far.
    atlas->dispose_ = hooks.disposeTexture;
    AtlasReader reader(*atlas, folder, hooks);
    if (!reader.Read(text, error)) return nullptr;
    if (atlas->pages.empty()) return (error = "atlas has no page", nullptr);
    return atlas;
}

std::unique_ptr<Atlas> Atlas::CreateFromFile(const std::string& path, const AtlasHooks& hooks,
                                             std::string& error)
{
    std::string bytes;
    if (!hooks.readFile || !hooks.readFile(path, bytes))
        return (error = "Unable to read atlas file: " + path, nullptr);
    const size_t slash = path.find_last_of("/\\");
    // The slash is kept because page names are appended directly: "art/hero.atlas" gives "art/". A
    // bare file name gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return Create(bytes, folder, hooks, error);
}

std::unique_ptr<Atlas> Atlas::CreateSingle(AtlasPage page, AtlasRegion region)
{
    auto atlas = std::make_unique<Atlas>();
    atlas->pages.push_back(std::make_unique<AtlasPage>(std::move(page)));
    // Taken after the page has moved into the atlas; any page pointer the caller had set is
    // overwritten.
    region.page = atlas->pages.back().get();
    atlas->regions.push_back(std::move(region));
    return atlas;
}

const AtlasRegion* Atlas::FindRegion(std::string_view name) const
{
    // The first region of a name wins. The pointer holds only while `regions` is not changed.
    for (const AtlasRegion& region : regions)
        if (region.name == name) return &region;
    return nullptr;
}

} // namespace skel
