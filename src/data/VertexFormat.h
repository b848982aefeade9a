#pragma once
// Vertex formats of the vertex buffers.

// Frees every vertex format and forgets the one being built; none exist yet.
void VertexFormat_FreeAll();
