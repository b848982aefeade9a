#include "platform/gfx/ShaderCompiler.h"

namespace gfx
{

const char* const kShaderUnsupportedText =
    "Shaders are not supported: this runner draws with the fixed-function pipeline only\n";

Result CompileShader(const char*, size_t, const char*, const char*, std::string* errors)
{
    if (errors) *errors = kShaderUnsupportedText;
    return Err::NotAvailable;
}

const char* VertexShaderProfile(Device*)
{
    return "";
}
const char* PixelShaderProfile(Device*)
{
    return "";
}

} // namespace gfx
