/*
 * Derives one extent from the run room, caps it by the display, and resizes only on a difference.
 */
#include "world/GraphicsWindow.h"

#include <algorithm>

#include "graphics/AppSurface.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/Transform.h"
#include "world/Room.h"

void GR_Window_SizeToRoom()
{
    const CRoom* room = g_RunRoom;
    if (room == nullptr) return;
    // Held in 64 bits: ports a script set far out still reach past the desktop.
    int64_t w = room->width, h = room->height;
    if (room->viewsEnabled)
    {
        // A floor of 8 also serves when no view is enabled; ports at 0 and 640, each 320 wide,
        // give 960.
        w = h = 8;
        for (const CView& view : room->views)
            if (view.enabled)
            {
                w = std::max(w, int64_t(view.xport) + view.wport);
                h = std::max(h, int64_t(view.yport) + view.hport);
            }
    }
    // Capped before the casts below, so a far port cannot overflow 32 bits.
    w = std::min<int64_t>(w, Display_GetWidth());
    h = std::min<int64_t>(h, Display_GetHeight());
    if (w != g_AppSurface.createdWidth || h != g_AppSurface.createdHeight)
        GR_SetScreenSize(int32_t(w), int32_t(h));
}
