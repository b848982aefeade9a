/*
 * Builds vertex formats for scripts and turns them into device vertex declarations. A begin call
 * opens one format in g_VertexFormats, the add calls append elements to it one after another, and
 * the end call gives it a table slot, an id and a declaration. Draw code and scripts name a format
 * by that id, which is the slot number plus kVertexFormatIdBit. A registered format lives until
 * its last reference is released, so one that a script deleted can stay in its slot while
 * something else still holds it.
 */
#include "graphics/VertexFormat.h"

#include <cstdio>

#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "core/ValueInternal.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBatch.h"
#include "platform/gfx/GfxTypes.h"

VertexFormatTable g_VertexFormats;

namespace
{

// Per element type (index 1 to 6): bytes and declaration type.
struct ElementType
{
    int32_t bytes;
    uint8_t declarationType;
};
// Row 0 is filler, so that a type number indexes the table directly.
constexpr ElementType kElementTypes[] = {{0, gfx::DeclType::Unused},  {4, gfx::DeclType::Float1},
                                         {8, gfx::DeclType::Float2},  {12, gfx::DeclType::Float3},
                                         {16, gfx::DeclType::Float4}, {4, gfx::DeclType::Color},
                                         {4, gfx::DeclType::UByte4}};

// Per usage (index 1 to 14): the declaration usage. Usages 5 and 6, and 7
// and 8, get declaration usages of their own: two elements of one
// declaration usage and index make a declaration the device refuses.
constexpr uint8_t kDeclarationUsages[] = {
    0,
    gfx::DeclUsage::Position,
    gfx::DeclUsage::Color,
    gfx::DeclUsage::Normal,
    gfx::DeclUsage::TexCoord,
    gfx::DeclUsage::BlendWeight,
    gfx::DeclUsage::BlendIndices,
    gfx::DeclUsage::PSize,
    gfx::DeclUsage::Tangent,
    gfx::DeclUsage::Binormal,
    gfx::DeclUsage::TessFactor,
    gfx::DeclUsage::PositionT,
    gfx::DeclUsage::Fog,
    gfx::DeclUsage::Depth,
    gfx::DeclUsage::Sample,
};
// Row 0 is filler, hence the extra one. A usage added without its row here stops the build instead
// of reading past the table.
static_assert(sizeof kDeclarationUsages == kVertexUsageCount + 1);

// A size of 0 marks a type outside the table, so the size check doubles as the bounds check for
// the index.
uint8_t DeclarationType(int32_t type)
{
    return VertexElement_Size(type) > 0 ? kElementTypes[type].declarationType
                                        : uint8_t(gfx::DeclType::Unused);
}

uint8_t DeclarationUsage(int32_t usage)
{
    return usage >= 1 && usage <= kVertexUsageCount ? kDeclarationUsages[usage] : uint8_t(0);
}

void Report(const char* name, const char* problem)
{
    // Longer messages are cut to 159 characters plus the terminator.
    char text[160];
    std::snprintf(text, sizeof text, "%s(): %s", name, problem);
    Error_Report(text, false);
}

int32_t SlotOf(const VertexFormat* format)
{
    return int32_t(format->id - kVertexFormatIdBit);
}

// The last hold is gone: vertices of the format still waiting in the batch
// are drawn first, so a format that takes the slot later never draws them.
void Destroy(VertexFormat* format)
{
    // The batch refers to its format by id, so this has to run while the slot, the id and the
    // declaration are all still in place.
    if (g_VertexBatch.kind >= 0 && g_VertexBatch.format == format->id) GraphicsFlush();
    VertexFormat_ReleaseDeclaration(format);
    VertexFormatTable& table = g_VertexFormats;
    int32_t slot = SlotOf(format);
    // The slot is cleared only if it really holds this format, so another format's entry is never
    // wiped. A cleared slot, and with it the id, is open to the next format registered.
    if (slot >= 0 && slot < table.length && table.slots[slot] == format) table.slots[slot] = nullptr;
    delete format;
}

// The format under construction, or null after the built-in's report.
VertexFormat* Building(const char* name)
{
    VertexFormatTable& table = g_VertexFormats;
    if (table.building == nullptr)
    {
        Report(name, "haven't started a new format.");
        return nullptr;
    }
    // The bit has been shifted out at the top: every bit of the mask is used up, and a further
    // element could not be told apart from the others.
    if (table.nextBit == 0)
    {
        Report(name, "Too many elements");
        return nullptr;
    }
    return table.building;
}

void AddNext(VertexFormat* format, int32_t type, int32_t usage)
{
    VertexFormat_AddElement(format, type, usage, g_VertexFormats.nextBit);
    g_VertexFormats.nextBit <<= 1;
}

} // namespace

// Returns 0 for an unknown type, which callers can use as a validity test.
int32_t VertexElement_Size(int32_t type)
{
    return type >= kVertexTypeFloat1 && type <= kVertexTypeUByte4 ? kElementTypes[type].bytes : 0;
}

// Looks up any registered format, including one that a script has deleted but that is still held
// elsewhere. VertexFormat_FromScript is the lookup that hides those.
VertexFormat* GetVertexFormat(uint32_t id)
{
    // Without this check a small id would wrap around in the unsigned subtraction below.
    if (id < kVertexFormatIdBit) return nullptr;
    uint32_t slot = id - kVertexFormatIdBit;
    const VertexFormatTable& table = g_VertexFormats;
    return slot < uint32_t(table.length) ? table.slots[slot] : nullptr;
}

VertexFormat* VertexFormat_FromScript(double id)
{
    int64_t whole = value_detail::TruncateToInt64(id);
    // The range is checked before narrowing to 32 bits. Otherwise 4294967296 plus a valid id would
    // wrap round and find that format.
    if (whole < 0 || whole > int64_t(UINT32_MAX)) return nullptr;
    VertexFormat* format = GetVertexFormat(uint32_t(whole));
    return format != nullptr && !format->freed ? format : nullptr;
}

// Packs the element directly behind the previous ones, without padding. Adding Float3, Color and
// Float2 with bits 1, 2 and 4 gives offsets 0, 12 and 16, a size of 24 and a mask of 7. A full
// format is left unchanged.
void VertexFormat_AddElement(VertexFormat* format, int32_t type, int32_t usage, uint32_t bit)
{
    if (format->count >= kMaxVertexElements) return;
    VertexElement& element = format->elements[format->count++];
    element.offset = uint32_t(format->size);
    element.type = type;
    element.usage = usage;
    element.bit = bit;
    format->mask |= bit;
    format->size += VertexElement_Size(type);
}

// Takes the lowest empty slot and grows the table by one only when there is none. With slots 0 and
// 2 in use, the format gets slot 1 and the id kVertexFormatIdBit + 1.
void RegisterVertexFormat(VertexFormat* format)
{
    VertexFormatTable& table = g_VertexFormats;
    int32_t slot = 0;
    while (slot < table.length && table.slots[slot] != nullptr)
        ++slot;
    if (slot == table.length)
    {
        MemoryManager::Resize(&table.slots, uint32_t(table.length + 1) * sizeof(VertexFormat*), __FILE__,
                              __LINE__);
        ++table.length;
    }
    table.slots[slot] = format;
    format->id = uint32_t(slot) + kVertexFormatIdBit;
}

// The out array needs room for count + 1 entries, because the end marker follows the last element.
void VertexFormat_DeclarationElements(const VertexFormat& format, gfx::VertexElement* out)
{
    for (int32_t i = 0; i < format.count; ++i)
    {
        const VertexElement& element = format.elements[i];
        uint8_t index = 0;
        // Counts the earlier elements of the same usage, so repeated usages get distinct indices:
        // three texture coordinates become 0, 1 and 2, whatever stands between them.
        for (int32_t before = 0; before < i; ++before)
            if (format.elements[before].usage == element.usage) ++index;
        gfx::VertexElement& declared = out[i];
        declared = gfx::VertexElement{}; // stream 0, method DEFAULT
        declared.offset = uint16_t(element.offset);
        declared.type = DeclarationType(element.type);
        declared.usage = DeclarationUsage(element.usage);
        declared.usageIndex = index;
    }
    out[format.count] = gfx::kDeclEnd;
}

// Without a device, or when the device refuses the elements, the declaration field keeps its
// value. Release an existing declaration first, since success overwrites the pointer.
void VertexFormat_CreateDeclaration(VertexFormat* format)
{
    gfx::Device* device = GR_D3DDevice();
    if (device == nullptr) return;
    gfx::VertexElement elements[kMaxVertexElements + 1];
    VertexFormat_DeclarationElements(*format, elements);
    gfx::VertexDeclaration* declaration = nullptr;
    if (gfx::Succeeded(device->CreateVertexDeclaration(elements, &declaration)))
        format->declaration = declaration;
}

void VertexFormat_ReleaseDeclaration(VertexFormat* format)
{
    if (format->declaration == nullptr) return;
    format->declaration->Release();
    // Clearing the pointer makes a second call harmless and lets a declaration be created again
    // later.
    format->declaration = nullptr;
}

void VertexFormat_AddRef(VertexFormat* format)
{
    ++format->references;
}

// The format may be deleted here, so the caller must not touch it after giving up its hold.
void VertexFormat_Release(VertexFormat* format)
{
    if (--format->references == 0) Destroy(format);
}

// Ends the script's use of the format and drops one hold. Deleting twice has no effect the second
// time, so holds that belong to others are not taken away.
void FreeVertexFormat(VertexFormat* format)
{
    if (format->freed) return;
    // Must be set before the release, which may delete the format.
    format->freed = true;
    VertexFormat_Release(format);
}

// Formats that are still held elsewhere stay in their slots, marked as freed, until their last
// release.
void ResetVertexFormats()
{
    VertexFormatTable& table = g_VertexFormats;
    for (int32_t slot = 0; slot < table.length; ++slot)
        if (table.slots[slot] != nullptr) FreeVertexFormat(table.slots[slot]);
    // The format under construction is in no slot and has no declaration yet, so a plain delete is
    // enough.
    delete table.building;
    table.building = nullptr;
    table.nextBit = 0;
}

void FreeAllVertexFormats()
{
    ResetVertexFormats();
    VertexFormatTable& table = g_VertexFormats;
    // One surviving format keeps the whole table, because its id and its later removal both depend
    // on its slot.
    for (int32_t slot = 0; slot < table.length; ++slot)
        if (table.slots[slot] != nullptr) return;
    MemoryManager::Free(table.slots);
    table.slots = nullptr;
    table.length = 0;
}

// ---- built-ins ----

namespace
{

// The result is -1 even on success; the id comes only from vertex_format_end.
void F_VertexFormatBegin(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    result.SetReal(-1.0);
    VertexFormatTable& table = g_VertexFormats;
    if (argc != 0)
        Report("vertex_format_begin", "Illegal argument count");
    else if (table.building != nullptr)
        Report("vertex_format_begin", "Can't start a new format, still creating another one.");
    else
    {
        table.building = new VertexFormat;
        table.nextBit = 1;
    }
}

void F_VertexFormatDelete(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(-1.0);
    if (argc != 1)
    {
        Error_Report("vertex_format_delete(): Illegal argument count", true);
        return;
    }
    if (args[0].kind != VALUE_KIND_REAL)
    {
        Error_Report("vertex_format_delete(): Illegal argument type", true);
        return;
    }
    // An unknown or already deleted id is ignored without a report.
    if (VertexFormat* format = VertexFormat_FromScript(args[0].real)) FreeVertexFormat(format);
}

void F_VertexFormatEnd(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    result.SetReal(-1.0);
    VertexFormatTable& table = g_VertexFormats;
    if (argc != 0)
    {
        Report("vertex_format_end", "Illegal argument count");
        return;
    }
    if (table.building == nullptr)
    {
        Report("vertex_format_end", "Can't end format, you haven't started one yet.");
        return;
    }
    VertexFormat* format = table.building;
    // Ownership passes from the building field to the table here, and the next begin call is
    // allowed again.
    table.building = nullptr;
    RegisterVertexFormat(format);
    VertexFormat_CreateDeclaration(format);
    // The id is returned whether or not the device accepted the declaration.
    result.SetReal(double(format->id));
}

// The element built-ins without arguments.
struct FixedElement
{
    const char* name;
    int32_t type;
    int32_t usage;
};
// The function table below picks these rows by position, as F_VertexFormatAddFixed<0> to <4>, so a
// reordering here must be matched there.
constexpr FixedElement kFixedElements[] = {
    {"vertex_format_add_position", kVertexTypeFloat2, kVertexUsagePosition},
    {"vertex_format_add_position_3d", kVertexTypeFloat3, kVertexUsagePosition},
    {"vertex_format_add_colour", kVertexTypeColour, kVertexUsageColour},
    {"vertex_format_add_normal", kVertexTypeFloat3, kVertexUsageNormal},
    {"vertex_format_add_textcoord", kVertexTypeFloat2, kVertexUsageTexcoord},
};

// Built-ins receive no data of their own, so the row is a template argument and each row gets its
// own function. A row outside the table fails to compile.
template <int Row>
void F_VertexFormatAddFixed(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue*)
{
    constexpr FixedElement element = kFixedElements[Row];
    result.SetReal(-1.0);
    if (argc != 0)
    {
        Report(element.name, "Illegal argument count");
        return;
    }
    if (VertexFormat* format = Building(element.name)) AddNext(format, element.type, element.usage);
}

// A real or a boolean as its number; false for any other kind.
bool CustomNumber(const ScriptValue& value, int32_t* out)
{
    if (value.Kind() == VALUE_KIND_BOOL)
        *out = value.real != 0.0 ? 1 : 0;
    else if (value.Kind() == VALUE_KIND_REAL)
        *out = value_detail::TruncateToInt32(value.real);
    else
        return false;
    return true;
}

void F_VertexFormatAddCustom(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    constexpr const char* kName = "vertex_format_add_custom";
    result.SetReal(-1.0);
    if (argc != 2)
    {
        Report(kName, "Illegal argument count");
        return;
    }
    // This report does not end the call. A boolean still goes through as 0 or 1, so true as the
    // type selects Float1, while other kinds stop at CustomNumber below.
    if (args[0].kind != VALUE_KIND_REAL || args[1].kind != VALUE_KIND_REAL)
        Report(kName, "incorrect formats.");
    int32_t type = 0, usage = 0;
    if (!CustomNumber(args[0], &type) || !CustomNumber(args[1], &usage)) return;
    if (type < kVertexTypeFloat1 || type > kVertexTypeUByte4)
    {
        Report(kName, "illegal types");
        return;
    }
    // Type and usage are both checked before Building is asked for the format, so a bad argument
    // leaves the format and its next bit as they were.
    if (usage < 1 || usage > kVertexUsageCount)
    {
        Report(kName, "illegal usage");
        return;
    }
    if (VertexFormat* format = Building(kName)) AddNext(format, type, usage);
}

// The vertex-format rows of the "Shaders.." family, after the shader rows:
// compiled game code calls built-ins by index.
const FunctionTableEntry kVertexFormatFunctions[] = {
    {"vertex_format_begin", F_VertexFormatBegin, 0, 0},
    {"vertex_format_delete", F_VertexFormatDelete, 1, 0},
    {"vertex_format_end", F_VertexFormatEnd, 0, 0},
    {"vertex_format_add_position", F_VertexFormatAddFixed<0>, 0, 0},
    {"vertex_format_add_position_3d", F_VertexFormatAddFixed<1>, 0, 0},
    {"vertex_format_add_colour", F_VertexFormatAddFixed<2>, 0, 0},
    {"vertex_format_add_normal", F_VertexFormatAddFixed<3>, 0, 0},
    {"vertex_format_add_textcoord", F_VertexFormatAddFixed<4>, 0, 0},
    {"vertex_format_add_custom", F_VertexFormatAddCustom, 2, 0},
};

} // namespace

void InitFunctions_VertexFormat()
{
    Function_AddTable(kVertexFormatFunctions);
}
