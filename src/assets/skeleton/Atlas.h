#pragma once
// A texture atlas: pages (one texture each) and named regions on them, read
// from our atlas text (README.md). The page textures come from the hooks the
// caller passes, so this folder never touches the texture table itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skel
{

struct AtlasPage
{
    std::string name{};
    int32_t texture = -1; // the renderer object: a texture id, -1 for none
    int32_t width = 0, height = 0;
};

struct AtlasRegion
{
    std::string name{};
    AtlasPage* page = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0; // texture coordinates of the corners
    bool rotate = false;                // stored turned 90 degrees clockwise on the page
};

// What an atlas asks of its owner: make the texture of a page (setting its
// texture and size), let it go again, and read a whole file by path.
struct AtlasHooks
{
    std::function<void(AtlasPage&, const std::string& path)> createTexture;
    std::function<void(AtlasPage&)> disposeTexture;
    std::function<bool(const std::string& path, std::string& bytes)> readFile;
};

class Atlas
{
  public:
    ~Atlas();
    // Null with the reason in `error` when the text is not a well-formed
    // atlas. Page images are named relative to `folder`.
    static std::unique_ptr<Atlas> Create(std::string_view text, const std::string& folder,
                                         const AtlasHooks& hooks, std::string& error);
    static std::unique_ptr<Atlas> CreateFromFile(const std::string& path, const AtlasHooks& hooks,
                                                 std::string& error);
    // A one-page, one-region atlas made in code (attachments from sprites).
    static std::unique_ptr<Atlas> CreateSingle(AtlasPage page, AtlasRegion region);

    const AtlasRegion* FindRegion(std::string_view name) const;

    std::vector<std::unique_ptr<AtlasPage>> pages{};
    std::vector<AtlasRegion> regions{};

  private:
    std::function<void(AtlasPage&)> dispose_;
};

} // namespace skel
