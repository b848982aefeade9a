/*
 * Defines the plain numbers and structs that callers and graphics devices exchange, with defaults
 * but almost no behaviour. Enum classes are used where a function takes one kind of number, and
 * plain enums inside namespaces where a value is stored as uint32_t or combined as bits.
 * PresentParams carries a request into device creation and reset, while Caps, DisplayMode and
 * AdapterIdentifier carry answers back. Failures travel as a negative Result.
 */
#pragma once
// Value types of the graphics device layer. The numbering of states, formats
// and flags is the one the runner's graphics code was written against, so its
// tables (blend codes, compare codes, FVF codes, format codes) pass straight
// through to the device.

#include <cstdint>

namespace gfx
{

using Result = int32_t;

namespace Err
{
constexpr Result Ok = 0;
// The codes have their top bit set, so the cast to int32_t makes them negative: 0x80004005 becomes
// -2147467259. Succeeded relies on this.
constexpr Result Fail = static_cast<int32_t>(0x80004005u);
constexpr Result OutOfMemory = static_cast<int32_t>(0x8007000Eu);
constexpr Result DeviceLost = static_cast<int32_t>(0x88760868u);
constexpr Result DeviceNotReset = static_cast<int32_t>(0x88760869u);
constexpr Result NotAvailable = static_cast<int32_t>(0x8876086Au);
constexpr Result InvalidCall = static_cast<int32_t>(0x8876086Cu);
} // namespace Err

// Any value from zero up counts as success, not just Ok.
inline bool Succeeded(Result r)
{
    return r >= 0;
}

// Render states (the values are the device's own state numbers).
enum class RenderState : uint32_t
{
    ZEnable = 7,
    FillMode = 8,
    ShadeMode = 9,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    FogColor = 34,
    FogTableMode = 35,
    FogStart = 36,
    FogEnd = 37,
    FogDensity = 38,
    RangeFogEnable = 48,
    StencilEnable = 52,
    StencilFail = 53,
    StencilZFail = 54,
    StencilPass = 55,
    StencilFunc = 56,
    StencilRef = 57,
    StencilMask = 58,
    StencilWriteMask = 59,
    TextureFactor = 60,
    Lighting = 137,
    Ambient = 139,
    FogVertexMode = 140,
    ColorVertex = 141,
    NormalizeNormals = 143,
    DiffuseMaterialSource = 145,
    AmbientMaterialSource = 147,
    EmissiveMaterialSource = 148,
    ColorWriteEnable = 168,
    BlendOp = 171,
};
// Array size that lets a state number serve directly as an index; the highest number listed above
// is 171.
constexpr uint32_t kRenderStateSlots = 256;

enum class SamplerState : uint32_t
{
    AddressU = 1,
    AddressV = 2,
    AddressW = 3,
    BorderColor = 4,
    MagFilter = 5,
    MinFilter = 6,
    MipFilter = 7,
};
constexpr uint32_t kSamplerStateSlots = 14;

enum class TextureStageState : uint32_t
{
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
    TexCoordIndex = 11,
};
constexpr uint32_t kStageStateSlots = 33;
constexpr uint32_t kMaxStages = 8;
// There are more samplers than blending stages, so a texture may be set on slots 0 to 15 although
// stage states cover 8 stages.
constexpr uint32_t kMaxSamplers = 16;
constexpr uint32_t kMaxLights = 8;

// The numbers are far apart, so they do not suit a small array as indices.
enum class TransformKind : uint32_t
{
    View = 2,
    Projection = 3,
    World = 256
};

enum class PrimitiveType : uint32_t
{
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};
// Vertices a draw of `count` primitives of `type` consumes.
uint32_t VertexCountOf(PrimitiveType type, uint32_t count);

namespace Blend
{
// Only the first value is written out and the rest count up from it, which makes the order part of
// the meaning: InvSrcAlpha comes out as 6. A name put in the middle would shift all those after
// it.
enum : uint32_t
{
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    SrcAlphaSat,
    BothSrcAlpha,
    BothInvSrcAlpha,
    BlendFactor,
    InvBlendFactor,
    SrcColor2,
    InvSrcColor2,
};
}
namespace BlendOp
{
enum : uint32_t
{
    Add = 1,
    Subtract,
    RevSubtract,
    Min,
    Max
};
}
namespace Compare
{
// Value minus one is a bit mask of the outcomes that pass, with 1 for less, 2 for equal and 4 for
// greater: LessEqual is 4, and 4 - 1 = 3 = 1 + 2.
enum : uint32_t
{
    Never = 1,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
}
namespace StencilOp
{
// The namespace keeps equal names apart: Zero is 2 here but 1 in Blend.
enum : uint32_t
{
    Keep = 1,
    Zero,
    Replace,
    IncrSat,
    DecrSat,
    Invert,
    Incr,
    Decr
};
}
namespace Cull
{
enum : uint32_t
{
    None = 1,
    CW,
    CCW
};
}
namespace Fill
{
enum : uint32_t
{
    Point = 1,
    Wireframe,
    Solid
};
}
namespace Shade
{
enum : uint32_t
{
    Flat = 1,
    Gouraud
};
}
namespace FogMode
{
enum : uint32_t
{
    None = 0,
    Exp,
    Exp2,
    Linear
};
}
namespace TexFilter
{
enum : uint32_t
{
    None = 0,
    Point,
    Linear,
    Anisotropic
};
}
namespace TexAddress
{
enum : uint32_t
{
    Wrap = 1,
    Mirror,
    Clamp,
    Border,
    MirrorOnce
};
}
namespace TexOp
{
enum : uint32_t
{
    Disable = 1,
    SelectArg1,
    SelectArg2,
    Modulate,
    Modulate2x,
    Modulate4x,
    Add
};
}
namespace TexArg
{
enum : uint32_t
{
    Diffuse = 0,
    Current = 1,
    Texture = 2,
    TFactor = 3
};
}
namespace MaterialSource
{
enum : uint32_t
{
    Material = 0,
    Color1 = 1,
    Color2 = 2
};
}

// Flexible vertex format bits.
namespace Fvf
{
// Flags are combined with a bitwise or. XYZ, Diffuse and Tex1 together give 0x2 + 0x40 + 0x100 =
// 0x142.
enum : uint32_t
{
    XYZ = 0x2,
    XYZRHW = 0x4,
    Normal = 0x10,
    Diffuse = 0x40,
    Specular = 0x80,
    Tex1 = 0x100
};
// Position kinds share one field, so mask first and then compare: 0x142 & 0xE is 0x2, which is
// XYZ.
constexpr uint32_t PositionMask = 0xE;
// The number of texture coordinate sets sits in bits 8 to 11: (0x142 & 0xF00) >> 8 is 1.
constexpr uint32_t TexCountMask = 0xF00;
} // namespace Fvf

enum class Format : uint32_t
{
    Unknown = 0,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    A4R4G4B4 = 26,
    D32 = 71,
    D24S8 = 75,
    D24X8 = 77,
    D16 = 80,
    R16F = 111,
    R32F = 114,
    DXT1 = 0x31545844,
    DXT2 = 0x32545844,
    DXT3 = 0x33545844,
    DXT4 = 0x34545844,
    DXT5 = 0x35545844,
};
uint32_t BytesPerPixel(Format f);
bool IsDepthFormat(Format f);

enum class Pool : uint32_t
{
    Default = 0,
    Managed = 1,
    SystemMem = 2,
    Scratch = 3
};

namespace Usage
{
enum : uint32_t
{
    RenderTarget = 1,
    DepthStencil = 2,
    WriteOnly = 8,
    Dynamic = 0x200
};
}
namespace Lock
{
enum : uint32_t
{
    ReadOnly = 0x10,
    NoSysLock = 0x800,
    NoOverwrite = 0x1000,
    // The recording device acts on this for pixels only when the lock covers the whole surface.
    Discard = 0x2000,
    NoDirtyUpdate = 0x8000
};
}
namespace ClearFlag
{
enum : uint32_t
{
    Target = 1,
    ZBuffer = 2,
    Stencil = 4
};
}

// Device creation behaviour bits and device types.
namespace Behaviour
{
enum : uint32_t
{
    FpuPreserve = 0x2,
    SoftwareVertexProcessing = 0x20,
    HardwareVertexProcessing = 0x40
};
}
enum class DeviceType : uint32_t
{
    Hal = 1,
    Ref = 2
};

// Present intervals, swap effects and raster capability bits the runner reads.
namespace PresentInterval
{
enum : uint32_t
{
    Default = 0,
    One = 1,
    Immediate = 0x80000000u
};
}
namespace SwapEffect
{
enum : uint32_t
{
    Discard = 1,
    Flip = 2,
    Copy = 3,
    FlipEx = 5
};
}
namespace RasterCaps
{
enum : uint32_t
{
    FogVertex = 0x80,
    FogTable = 0x100,
    FogRange = 0x10000
};
}

// Edges, not sizes: right and bottom lie one past the last pixel, so the width is right - left.
// Viewport below stores an origin and a size instead.
struct Rect
{
    int32_t left, top, right, bottom;
};
// `rect` (the whole width x height when null) when it lies inside and is not empty.
bool ClipRect(const Rect* rect, uint32_t width, uint32_t height, Rect* out);

struct Viewport
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

struct ColorValue
{
    float r = 0, g = 0, b = 0, a = 0;
};
struct Vector3f
{
    float x = 0, y = 0, z = 0;
};

struct Material
{
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
};

namespace LightType
{
enum : uint32_t
{
    Point = 1,
    Spot = 2,
    Directional = 3
};
}
struct Light
{
    uint32_t type = LightType::Directional;
    ColorValue diffuse, specular, ambient;
    Vector3f position, direction;
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};

struct LockedRect
{
    // Bytes from one row to the next, so row y of the locked area starts at bits + y * pitch.
    int32_t pitch = 0;
    void* bits = nullptr;
};

// Built by position in MemSurface::GetDesc, so the order of the fields must stay as it is or
// values land in the wrong ones. VertexBufferDesc and DisplayMode are filled the same way.
struct SurfaceDesc
{
    Format format = Format::Unknown;
    uint32_t usage = 0;
    Pool pool = Pool::Default;
    uint32_t multiSampleType = 0;
    uint32_t width = 0, height = 0;
};

struct VertexBufferDesc
{
    uint32_t size = 0, usage = 0, fvf = 0;
    Pool pool = Pool::Default;
};

// One element of a vertex declaration; a list ends with stream 0xFF.
namespace DeclType
{
enum : uint8_t
{
    Float1 = 0,
    Float2,
    Float3,
    Float4,
    Color,
    UByte4,
    Short2,
    Short4,
    UByte4N,
    Unused = 17
};
}
namespace DeclUsage
{
enum : uint8_t
{
    Position = 0,
    BlendWeight,
    BlendIndices,
    Normal,
    PSize,
    TexCoord,
    Tangent,
    Binormal,
    TessFactor,
    PositionT,
    Color,
    Fog,
    Depth,
    Sample
};
}
struct VertexElement
{
    uint16_t stream = 0, offset = 0;
    uint8_t type = DeclType::Unused, method = 0, usage = 0, usageIndex = 0;
};
// Put this last in every element list: MemDeclaration reads on until it meets stream 0xFF and has
// no other way to find the end.
constexpr VertexElement kDeclEnd{0xFF, 0, DeclType::Unused, 0, 0, 0};

struct PresentParams
{
    // The recording device replaces a zero width by 640 and a zero height by 480.
    uint32_t backBufferWidth = 0, backBufferHeight = 0;
    Format backBufferFormat = Format::A8R8G8B8;
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0, multiSampleQuality = 0;
    uint32_t swapEffect = SwapEffect::Copy;
    void* deviceWindow = nullptr; // an SDL_Window* made with the GL flag, or null
    bool windowed = true;
    // When this is false the recording device makes no depth surface and ignores the format below.
    bool enableAutoDepthStencil = true;
    Format autoDepthStencilFormat = Format::D24S8;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = PresentInterval::Immediate;
};

struct Caps
{
    DeviceType deviceType = DeviceType::Hal;
    uint32_t adapterOrdinal = 0;
    uint32_t rasterCaps = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t numSimultaneousRTs = 0;
    uint32_t vertexShaderVersion = 0, pixelShaderVersion = 0; // 0: no shader support
    uint32_t masterAdapterOrdinal = 0, adapterOrdinalInGroup = 0, numberOfAdaptersInGroup = 1;
    uint32_t maxPrimitiveCount = 0, maxVertexIndex = 0, maxStreams = 0;
};

struct DisplayMode
{
    uint32_t width = 0, height = 0, refreshRate = 0;
    Format format = Format::X8R8G8B8;
};

// The arrays start zeroed, so a field that a driver leaves alone reads as empty text.
struct AdapterIdentifier
{
    char driver[512] = {};
    char description[512] = {};
    char deviceName[32] = {};
    // Who made the driver and the driver's own version text (an OpenGL
    // driver's GL_VENDOR and GL_VERSION); empty when the driver has none.
    char vendor[256] = {};
    char version[256] = {};
};

struct RasterStatus
{
    bool inVBlank = true;
    uint32_t scanLine = 0;
};

// Names for logs and the recording device ("ZEnable", "SrcBlend", ...); "?" for unknown numbers.
const char* RenderStateName(RenderState s);
const char* SamplerStateName(SamplerState s);
const char* StageStateName(TextureStageState s);
const char* PrimitiveTypeName(PrimitiveType t);

} // namespace gfx
