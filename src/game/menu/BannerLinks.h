#pragma once
// The presenter banner's click zones, left to right: the first 40 percent of
// its width opens nothing, the next 30 percent the studio's page, the last
// 30 percent the co-publisher's page.

namespace menu
{

// The page a click at `clickX` opens on a banner whose left edge is `left`
// and whose (scaled) width is `width`; null for none. The lines belong to
// the zone on their right.
const char* BannerPageAt(double clickX, double left, double width);

} // namespace menu
