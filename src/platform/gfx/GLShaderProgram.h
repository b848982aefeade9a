#pragma once
// A vertex and a pixel shader linked into one GL program, and the upload of
// the device's constant registers into the program's uniforms.

#include <string>
#include <vector>

#include "platform/gfx/DeviceState.h"
#include "platform/gfx/GLLoader.h"

namespace gfx
{

class GLShaderProgram
{
  public:
    GLShaderProgram() = default;
    GLShaderProgram(const GLShaderProgram&) = delete;
    GLShaderProgram& operator=(const GLShaderProgram&) = delete;

    // Compiles and links the pair; false with the GL log in `error`.
    bool Build(const GLFunctions& gl, const Shader& vertex, const Shader& pixel, std::string* error);
    void Delete(const GLFunctions& gl);

    GLuint program() const { return program_; }
    GLint pixelShift() const { return pixelShift_; }
    // The sampler stages the program reads.
    const std::vector<uint32_t>& samplerStages() const { return samplerStages_; }
    // Hands the stage's registers to the program (which must be in use).
    void Upload(const GLFunctions& gl, ShaderStage stage, const ShaderRegisters& registers) const;

  private:
    struct Uniform
    {
        ShaderConstantInfo info;
        GLint location = -1;
    };

    GLuint program_ = 0;
    GLint pixelShift_ = -1;
    std::vector<Uniform> uniforms_[2]; // vertex, pixel
    std::vector<uint32_t> samplerStages_;
};

} // namespace gfx
