#include "data/VertexFormat.h"

void VertexFormat_FreeAll() {}
