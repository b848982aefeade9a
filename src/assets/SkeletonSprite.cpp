/*
 * Builds a sprite's shared skeleton data, either from the scrambled texts of a record or from an
 * atlas and JSON file pair. Both paths parse the atlas first, which calls back through the hooks
 * for page textures, and then parse the JSON against that atlas. Keep ties the two lifetimes
 * together, so live skeletons can outlast the sprite. If a constructor cannot finish its load, the
 * reason is logged and the data pointer stays null, which the listing methods take as nothing to
 * list. The closing functions convert seconds to frames at the room speed.
 */
#include "assets/SkeletonSprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/Sprite.h"
#include "assets/skeleton/Scramble.h"
#include "assets/skeleton/Skeleton.h"
#include "assets/skeleton/SkeletonJson.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "graphics/ImageDecode.h"
#include "graphics/RunRoomFacts.h"
#include "graphics/Texture.h"
#include "lib/FileAccess.h"

namespace
{

// A whole file: the save area first, then the game's own files.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    uint32_t size = 0;
    // The existence test settles the source: a save file that exists but cannot be read makes the
    // call fail, with no second try in the bundle. The block belongs to this function, which frees
    // it after copying.
    uint8_t* block = LoadSave_SaveFileExists(path.c_str()) ? LoadSave_ReadSaveFile(path.c_str(), &size)
                                                           : LoadSave_ReadBundleFile(path.c_str(), &size);
    if (block == nullptr) return false;
    bytes.assign(reinterpret_cast<const char*>(block), size);
    MemoryManager::Free(block);
    return true;
}

// A texture of a PNG image; false when it does not decode.
bool TextureFromPng(const uint8_t* data, size_t size, skel::AtlasPage& page, int32_t width, int32_t height)
{
    int decodedWidth = 0, decodedHeight = 0;
    uint8_t* pixels = PNG_DecodeCached(data, size, &decodedWidth, &decodedHeight, false);
    if (pixels == nullptr) return false;
    // The decoded buffer must stay until the texture has been made from it, so PNG_FreeCached
    // comes last. Pixels take 4 bytes each: a 64 x 32 image passes 8192 bytes.
    page.texture = GR_Texture_CreateFromPixels(uint32_t(decodedWidth), uint32_t(decodedHeight), pixels,
                                               size_t(decodedWidth) * size_t(decodedHeight) * 4);
    // A positive size from the caller overrides the page's size, while the texture keeps the
    // decoded one. Files pass 0 and so take the decoded size.
    page.width = width > 0 ? width : decodedWidth;
    page.height = height > 0 ? height : decodedHeight;
    PNG_FreeCached();
    return true;
}

// Works on a copy because the unscrambling is done in place and the source bytes are read-only.
std::string Unscrambled(std::span<const uint8_t> bytes)
{
    std::string text(bytes.begin(), bytes.end());
    skel::Text_Unscramble(reinterpret_cast<uint8_t*>(text.data()), text.size());
    return text;
}

} // namespace

skel::AtlasHooks CSkeletonSprite::Hooks() const
{
    skel::AtlasHooks hooks;
    // The lambda reads pending_ through this on each call, so pending_ must be right before an
    // atlas is created. A page whose image cannot be read or decoded is left as it was, and no
    // error is raised here.
    hooks.createTexture = [this](skel::AtlasPage& page, const std::string& path)
    {
        if (pending_.data != nullptr)
        {
            TextureFromPng(pending_.data, pending_.size, page, pending_.width, pending_.height);
            return;
        }
        std::string bytes;
        if (ReadWholeFile(path, bytes))
            TextureFromPng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), page, 0, 0);
    };
    // Textures stay in the texture table.
    hooks.disposeTexture = [](skel::AtlasPage&) {};
    hooks.readFile = ReadWholeFile;
    return hooks;
}

CSkeletonSprite::CSkeletonSprite(const SkeletonRecord& record)
{
    // The runner always draws with y down.
    skel::Bone_SetYDown(true);
    // Set before the atlas is created, since the texture hook runs from there. It points at the
    // record's bytes and does not copy them.
    pending_ = {record.image.data(), record.image.size(), record.imageWidth, record.imageHeight};
    const std::string atlasText = Unscrambled(record.atlas), jsonText = Unscrambled(record.json);
    atlas_ = skel::Atlas::Create(atlasText, "", Hooks(), error_);
    // Without an atlas the JSON is skipped, so error_ still holds the atlas's reason when it is
    // logged.
    if (atlas_ != nullptr) Keep(skel::SkeletonJson_Read(jsonText, *atlas_, error_));
    if (!IsValid()) g_RunnerLog->Output("Error: %s\n", error_.c_str());
}

CSkeletonSprite::CSkeletonSprite(const char* path)
{
    skel::Bone_SetYDown(true);
    const std::string text = path;
    const size_t separator = text.find_last_of("/\\");
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    size_t dot = text.find_last_of('.');
    // A dot inside a folder name is no extension. "pack.v2/hero" has its dot at 4, before the name
    // at 8, so the name is the whole "hero"; "skins/hero.json" splits into "skins/" and "hero".
    if (dot == std::string::npos || dot < nameStart) dot = text.size();
    // A path without a separator has the folder "".
    LoadFiles(text.substr(0, nameStart), text.substr(nameStart, dot - nameStart));
}

CSkeletonSprite::~CSkeletonSprite() = default;

void CSkeletonSprite::Keep(std::unique_ptr<skel::SkeletonData> data)
{
    if (data == nullptr) return;
    // Live skeletons may hold the data past this sprite; the atlas goes with the data's last holder.
    data_ = std::shared_ptr<skel::SkeletonData>(data.release(),
                                                [atlas = atlas_](skel::SkeletonData* held) { delete held; });
}

bool CSkeletonSprite::LoadFiles(const std::string& folder, const std::string& name)
{
    // A record's image left here would be given to the pages in place of their own files.
    pending_ = {};
    atlas_ = skel::Atlas::CreateFromFile(folder + name + ".atlas", Hooks(), error_);
    if (atlas_ == nullptr)
    {
        g_RunnerLog->Output("Error: %s\n", error_.c_str());
        return false;
    }
    if (!atlas_->regions.empty())
    {
        const skel::AtlasRegion& region = atlas_->regions.front();
        g_RunnerLog->Output("First region name: %s, x: %d, y: %d\n", region.name.c_str(), region.x, region.y);
    }
    const skel::AtlasPage& page = *atlas_->pages.front();
    g_RunnerLog->Output("First page name: %s, size: %d, %d\n", page.name.c_str(), page.width, page.height);
    std::string json;
    if (!ReadWholeFile(folder + name + ".json", json))
        error_ = "Unable to read skeleton file: " + folder + name + ".json";
    else
        Keep(skel::SkeletonJson_Read(json, *atlas_, error_));
    if (data_ == nullptr)
    {
        g_RunnerLog->Output("Error: %s\n", error_.c_str());
        return false;
    }
    g_RunnerLog->Output("Default skin name: %s\n",
                        data_->defaultSkin != nullptr ? data_->defaultSkin->name.c_str() : "");
    return true;
}

void CSkeletonSprite::ListAnimations(CDS_List& list) const
{
    if (data_ == nullptr) return;
    for (const skel::Animation& animation : data_->animations)
    {
        ScriptValue name = ScriptValue::String(animation.name.c_str());
        list.Add(name);
        name.Free();
    }
}

void CSkeletonSprite::ListSkins(CDS_List& list) const
{
    if (data_ == nullptr) return;
    for (const auto& skin : data_->skins)
    {
        ScriptValue name = ScriptValue::String(skin->name.c_str());
        list.Add(name);
        name.Free();
    }
}

void CSkeletonSprite::ListSlots(CDS_List& list) const
{
    if (data_ == nullptr) return;
    for (const skel::SlotData& slot : data_->slots)
    {
        const char* attachment = slot.attachmentName.empty() ? "(none)" : slot.attachmentName.c_str();
        // After the pair count, each pair is a key, a number and a string; the 0.0 is a filler
        // beside a string value. Each slot gets a new map, and this object keeps no track of it,
        // so releasing it falls to whoever receives the list.
        const int32_t map = DsMap_CreateFromPairs(3, "name", 0.0, slot.name.c_str(), "bone", 0.0,
                                                  data_->bones[size_t(slot.bone)].name.c_str(), "attachment",
                                                  0.0, attachment);
        list.Add(ScriptValue::Real(map));
    }
}

int32_t Skeleton_RoomSpeed()
{
    const RunRoomFacts room = RunRoom_Facts();
    return room.present ? room.speed : 30;
}

int32_t Skeleton_FramesOf(float seconds)
{
    // Adding 0.5 before truncating rounds to the nearest frame for positive times: 1.25 seconds at
    // speed 30 gives 37.5, then 38. The clamp must precede the cast, because converting an
    // out-of-range double to an integer is undefined.
    const double frames = std::trunc(double(Skeleton_RoomSpeed()) * double(seconds) + 0.5);
    return int32_t(std::clamp(frames, -2147483648.0, 2147483647.0));
}
