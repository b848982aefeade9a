#pragma once
// The payload of a kind-2 (skeleton) sprite record from word 18 on: the
// lengths of the skeleton JSON, the atlas text and the page image, the
// image's size, then the two texts scrambled as the runner unscrambles them
// and the image as it is.

#include <cstdint>
#include <string>
#include <vector>

namespace pack
{

std::vector<uint8_t> SkeletonSpriteData(const std::string& json, const std::string& atlas,
                                        const std::vector<uint8_t>& image, uint32_t width, uint32_t height);

} // namespace pack
