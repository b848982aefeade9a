#pragma once
// Shader compiling as the runner asks for it. This runner draws with the
// fixed-function pipeline only: compiling always fails with an error text,
// no profile exists, and device caps report no shader support.

#include <cstddef>
#include <string>

#include "platform/gfx/GfxTypes.h"

namespace gfx
{

class Device;

extern const char* const kShaderUnsupportedText;

// Fails with NotAvailable; `errors` receives kShaderUnsupportedText.
Result CompileShader(const char* source, size_t length, const char* entryPoint, const char* profile,
                     std::string* errors);
// The best shader profile of a device: none ("").
const char* VertexShaderProfile(Device* device);
const char* PixelShaderProfile(Device* device);

} // namespace gfx
