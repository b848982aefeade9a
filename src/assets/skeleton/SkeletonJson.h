#pragma once
// Reads our skeleton JSON (README.md) into SkeletonData. Every index, count
// and nesting level is checked; a refused text answers null and the reason.

#include <memory>
#include <string>
#include <string_view>

#include "assets/skeleton/Atlas.h"
#include "assets/skeleton/SkeletonData.h"

namespace skel
{

// Regions of attachments are looked up in `atlas`, which must outlive the data.
std::unique_ptr<SkeletonData> SkeletonJson_Read(std::string_view text, const Atlas& atlas,
                                                std::string& error);

} // namespace skel
