#include "graphics/VertexBatch.h"

// Nothing is ever batched yet.
void GraphicsFlush() {}
