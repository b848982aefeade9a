#pragma once
// The render-state block the draw built-ins change.

// Back to its defaults; nothing is kept yet.
void RenderStateBlock_Init();
