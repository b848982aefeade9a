// Vertex formats: the layout of one vertex of a script-built vertex buffer
// (which elements, of which type and meaning, at which byte offset) and the
// device declaration the batch draws such vertices with. Scripts build a
// format element by element between vertex_format_begin and
// vertex_format_end; format ids carry bit 24 so that the batch tells them
// from its own FVF codes.
#pragma once

#include <cstdint>

namespace gfx
{
class VertexDeclaration;
struct VertexElement;
} // namespace gfx

// Element types (1 to 6) and usages (1 to 14) as scripts number them.
constexpr int32_t kVertexTypeFloat1 = 1;
constexpr int32_t kVertexTypeFloat2 = 2;
constexpr int32_t kVertexTypeFloat3 = 3;
constexpr int32_t kVertexTypeFloat4 = 4;
constexpr int32_t kVertexTypeColour = 5;
constexpr int32_t kVertexTypeUByte4 = 6;
constexpr int32_t kVertexUsagePosition = 1;
constexpr int32_t kVertexUsageColour = 2;
constexpr int32_t kVertexUsageNormal = 3;
constexpr int32_t kVertexUsageTexcoord = 4;
constexpr int32_t kVertexUsageCount = 14;

// Bytes of an element of the type; 0 outside 1 to 6.
int32_t VertexElement_Size(int32_t type);

struct VertexElement
{
    uint32_t offset = 0;
    int32_t type = 0;
    int32_t usage = 0;
    uint32_t bit = 0; // the element's own bit inside its format
};

// A format holds at most this many elements: one bit each in a 32-bit mask.
constexpr int32_t kMaxVertexElements = 32;

struct VertexFormat
{
    uint32_t id = 0; // table slot + kVertexFormatIdBit
    int32_t count = 0;
    VertexElement elements[kMaxVertexElements];
    gfx::VertexDeclaration* declaration = nullptr;
    uint32_t mask = 0; // every element's bit
    int32_t size = 0;  // bytes of one vertex: the end of the last element
    // The table's reference while scripts can name the format, and one for
    // each vertex buffer building or drawing with it: a format freed while
    // buffers use it stays, slot and declaration, until the last lets go.
    int32_t references = 1;
    bool freed = false; // freed by its script or the game's end: no script names it any more
};
// Format ids carry this bit; the rest is the index in the format table.
constexpr uint32_t kVertexFormatIdBit = 1u << 24;

struct VertexFormatTable
{
    VertexFormat** slots = nullptr;
    int32_t length = 0;
    VertexFormat* building = nullptr; // between vertex_format_begin and vertex_format_end
    uint32_t nextBit = 0;             // the next element's bit; 0 once 32 elements are in
};
extern VertexFormatTable g_VertexFormats;

// The format in the table under an id, freed by its script or not (the batch
// draws with it while buffers hold it); null for an id below the id bit, past
// the table or on an empty slot.
VertexFormat* GetVertexFormat(uint32_t id);
// The format a script value names: in the table and not freed.
VertexFormat* VertexFormat_FromScript(double id);

// Appends an element after the last one (no gaps) with the bit given.
void VertexFormat_AddElement(VertexFormat* format, int32_t type, int32_t usage, uint32_t bit);
// Enters a format in the lowest empty slot (the table grows by one when none
// is empty) and gives it the slot's id.
void RegisterVertexFormat(VertexFormat* format);
// The device elements of a format's declaration, the end mark included
// (count + 1 of them): usage indices count the earlier elements of the same
// usage.
void VertexFormat_DeclarationElements(const VertexFormat& format, gfx::VertexElement* out);
// Builds the declaration on the device; a device that refuses (or none)
// leaves the format without one.
void VertexFormat_CreateDeclaration(VertexFormat* format);
void VertexFormat_ReleaseDeclaration(VertexFormat* format);

// A vertex buffer takes and gives back its hold on a format.
void VertexFormat_AddRef(VertexFormat* format);
void VertexFormat_Release(VertexFormat* format);

// The script frees a format: scripts no longer name it; it goes when nothing
// holds it.
void FreeVertexFormat(VertexFormat* format);
// The end of a game: every format freed as above, nothing under construction.
void ResetVertexFormats();
// Shutdown: as ResetVertexFormats, and the table's storage goes when no
// vertex buffer holds a format any more.
void FreeAllVertexFormats();

// Registers the vertex-format rows of the "Shaders.." family.
void InitFunctions_VertexFormat();
