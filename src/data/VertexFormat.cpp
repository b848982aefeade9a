#include "data/VertexFormat.h"

// Stands in for the vertex-format table until formats are built.
VertexFormatRecord* GetVertexFormat(uint32_t)
{
    return nullptr;
}

void VertexFormat_FreeAll() {}
