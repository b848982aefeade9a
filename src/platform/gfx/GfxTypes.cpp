/*
 * Provides the shared helpers behind the graphics value types: rectangle checking, reference
 * counting, size arithmetic and number-to-name lookup. A device checks rectangles and works out
 * byte counts with these before it touches pixel or vertex memory, and log text gets its state
 * names through FindName and the tables below. The one piece of changing state is the count inside
 * a Resource, and a resource that sits in another one passes its counting on to that owner.
 */
#include "platform/gfx/GfxTypes.h"

#include "platform/gfx/GfxDevice.h"

namespace gfx
{

// A rectangle that sticks out is refused, not trimmed: on a 64 x 64 surface right = 65 returns
// false and leaves `out` unwritten, while right = 64 passes, because right and bottom are
// exclusive.
bool ClipRect(const Rect* rect, uint32_t width, uint32_t height, Rect* out)
{
    Rect r = rect ? *rect : Rect{0, 0, int32_t(width), int32_t(height)};
    if (r.left < 0 || r.top < 0 || r.right > int32_t(width) || r.bottom > int32_t(height) ||
        r.left >= r.right || r.top >= r.bottom)
        return false;
    *out = r;
    return true;
}

uint32_t Resource::AddRef()
{
    if (Resource* owner = Container()) return owner->AddRef();
    return ++refs_;
}

// A part with an owner must not reach the delete below. MemTexture, for one, keeps its level
// surfaces in unique_ptrs and frees them itself, so their references count on the texture.
uint32_t Resource::Release()
{
    if (Resource* owner = Container()) return owner->Release();
    if (--refs_ == 0)
    {
        delete this;
        // The object is gone by now, so a literal is returned instead of reading refs_.
        return 0;
    }
    return refs_;
}

uint32_t VertexCountOf(PrimitiveType type, uint32_t count)
{
    switch (type)
    {
    case PrimitiveType::PointList:
        return count;
    case PrimitiveType::LineList:
        return count * 2;
    case PrimitiveType::LineStrip:
        return count + 1;
    case PrimitiveType::TriangleList:
        return count * 3;
    // The first triangle takes three vertices and each later one adds a single vertex, so 4
    // triangles take 6. A count of 0 would still give 2, so the draw calls turn that away first.
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return count + 2;
    }
    // Reached by a number cast to PrimitiveType that is none of its values.
    return 0;
}

uint32_t BytesPerPixel(Format f)
{
    switch (f)
    {
    case Format::A4R4G4B4:
    case Format::R16F:
    case Format::D16:
        return 2;
    // A new two-byte format needs its own case above, or the row pitches built on this come out
    // twice too wide.
    default:
        return 4;
    }
}

bool IsDepthFormat(Format f)
{
    return f == Format::D16 || f == Format::D24S8 || f == Format::D24X8 || f == Format::D32;
}

namespace
{
struct NamedValue
{
    uint32_t value;
    const char* name;
};

template <size_t N> const char* FindName(const NamedValue (&table)[N], uint32_t value)
{
    for (const NamedValue& entry : table)
        if (entry.value == value) return entry.name;
    return "?";
}

// The numbers repeat enum RenderState by hand. They have gaps, so the table is searched and not
// indexed, and a state added to the enum without a row here shows up as "?".
constexpr NamedValue kRenderStateNames[] = {
    {7, "ZEnable"},
    {8, "FillMode"},
    {9, "ShadeMode"},
    {14, "ZWriteEnable"},
    {15, "AlphaTestEnable"},
    {19, "SrcBlend"},
    {20, "DestBlend"},
    {22, "CullMode"},
    {23, "ZFunc"},
    {24, "AlphaRef"},
    {25, "AlphaFunc"},
    {27, "AlphaBlendEnable"},
    {28, "FogEnable"},
    {29, "SpecularEnable"},
    {34, "FogColor"},
    {35, "FogTableMode"},
    {36, "FogStart"},
    {37, "FogEnd"},
    {38, "FogDensity"},
    {48, "RangeFogEnable"},
    {52, "StencilEnable"},
    {53, "StencilFail"},
    {54, "StencilZFail"},
    {55, "StencilPass"},
    {56, "StencilFunc"},
    {57, "StencilRef"},
    {58, "StencilMask"},
    {59, "StencilWriteMask"},
    {60, "TextureFactor"},
    {137, "Lighting"},
    {139, "Ambient"},
    {140, "FogVertexMode"},
    {141, "ColorVertex"},
    {143, "NormalizeNormals"},
    {145, "DiffuseMaterialSource"},
    {147, "AmbientMaterialSource"},
    {148, "EmissiveMaterialSource"},
    {168, "ColorWriteEnable"},
    {171, "BlendOp"},
};
constexpr NamedValue kSamplerStateNames[] = {
    {1, "AddressU"},  {2, "AddressV"},  {3, "AddressW"},  {4, "BorderColor"},
    {5, "MagFilter"}, {6, "MinFilter"}, {7, "MipFilter"},
};
constexpr NamedValue kStageStateNames[] = {
    {1, "ColorOp"},   {2, "ColorArg1"}, {3, "ColorArg2"},      {4, "AlphaOp"},
    {5, "AlphaArg1"}, {6, "AlphaArg2"}, {11, "TexCoordIndex"},
};
constexpr NamedValue kPrimitiveNames[] = {
    {1, "PointList"},    {2, "LineList"},      {3, "LineStrip"},
    {4, "TriangleList"}, {5, "TriangleStrip"}, {6, "TriangleFan"},
};
} // namespace

const char* RenderStateName(RenderState s)
{
    return FindName(kRenderStateNames, static_cast<uint32_t>(s));
}
const char* SamplerStateName(SamplerState s)
{
    return FindName(kSamplerStateNames, static_cast<uint32_t>(s));
}
const char* StageStateName(TextureStageState s)
{
    return FindName(kStageStateNames, static_cast<uint32_t>(s));
}
const char* PrimitiveTypeName(PrimitiveType t)
{
    return FindName(kPrimitiveNames, static_cast<uint32_t>(t));
}

} // namespace gfx
