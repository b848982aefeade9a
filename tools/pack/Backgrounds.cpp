/*
 * Builds a chunk writer that owns the given backgrounds, so it can run after the caller's list is
 * gone, and writes one record per filled slot.
 */
#include "tools/pack/Backgrounds.h"

namespace pack
{

ChunkBodyWriter Backgrounds(std::vector<std::optional<Background>> backgrounds)
{
    return [backgrounds = std::move(backgrounds)](ContainerWriter& w)
    {
        w.ResourceList(
            backgrounds.size(), [&](size_t i) { return backgrounds[i].has_value(); },
            [&](size_t i)
            {
                const Background& b = *backgrounds[i];
                w.String(b.name);
                w.Bool(b.transparent);
                w.Bool(b.smooth);
                w.Bool(b.preload);
                // The entry itself may stand in a later chunk; its shared label is patched once
                // placed.
                if (b.pageEntry < 0)
                    w.U32(0);
                else
                    w.Offset(TexturePageEntryLabel(w, size_t(b.pageEntry)));
            });
    };
}

} // namespace pack
