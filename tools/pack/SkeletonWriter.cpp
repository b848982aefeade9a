/*
 * Builds the record in one growing buffer: five little-endian 32-bit words, then each text, copied
 * in and scrambled in place so the caller's strings stay untouched, then the image bytes.
 */
#include "tools/pack/SkeletonWriter.h"

#include "assets/skeleton/Scramble.h"

namespace pack
{

std::vector<uint8_t> SkeletonSpriteData(const std::string& json, const std::string& atlas,
                                        const std::vector<uint8_t>& image, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes;
    for (const uint32_t word :
         {uint32_t(json.size()), uint32_t(atlas.size()), uint32_t(image.size()), width, height})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(word >> shift));
    for (const std::string* text : {&json, &atlas})
    {
        // Kept as an offset because the insert may reallocate and invalidate earlier pointers.
        const size_t start = bytes.size();
        bytes.insert(bytes.end(), text->begin(), text->end());
        skel::Text_Scramble(bytes.data() + start, text->size());
    }
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

} // namespace pack
