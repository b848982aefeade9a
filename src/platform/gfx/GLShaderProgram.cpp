/*
 * Links a pair of translated shaders into one GL program and feeds it the device's constant
 * registers. Build compiles both stages and records, for each stage, the constants that have a
 * uniform location in the linked program. Upload walks one stage's list, packs each constant's
 * values out of the register file and picks the GL setter by type and shape. Samplers are settled
 * once in Build and take no part in Upload.
 */
#include "platform/gfx/GLShaderProgram.h"

#include <algorithm>
#include <array>

namespace gfx
{

namespace
{

// On failure the shader is already deleted and 0 comes back, which GL never uses as a shader name,
// so the caller has nothing to free. A log longer than the buffer is cut short.
GLuint CompileStage(const GLFunctions& gl, GLenum kind, const std::string& text, std::string* error)
{
    GLuint shader = gl.CreateShader(kind);
    const char* source = text.c_str();
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[2048] = {};
    gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "pixel shader: ") + log;
    gl.DeleteShader(shader);
    return 0;
}

// The values of one constant from its registers: per element its registers,
// the first components of each.
template <class T, size_t Width> std::vector<T> Gather(const T (*file)[Width], const ShaderConstantInfo& c)
{
    std::vector<T> values;
    values.reserve(size_t(c.elements) * c.registersPerElement * c.componentsPerRegister);
    // A three-component constant in registers 5 and 6 gives file[5][0..2] and then file[6][0..2]:
    // six values with no gaps, the tight layout the GL array setters expect.
    for (uint32_t r = 0; r < c.registerCount; ++r)
        for (uint32_t k = 0; k < c.componentsPerRegister; ++k)
            values.push_back(file[c.registerIndex + r][k]);
    return values;
}

void UploadFloats(const GLFunctions& gl, GLint at, const ShaderConstantInfo& c, const float* v)
{
    auto n = GLsizei(c.elements);
    // True tells GL that the values of a matrix come row by row instead of column by column.
    GLboolean t = c.glTranspose ? GL_TRUE : GL_FALSE;
    // Columns and rows form one two-digit number, in the order of GL's own names: 4 columns and 3
    // rows make 43, UniformMatrix4x3fv. One column is a vector, which has no transposition. Other
    // shapes upload nothing.
    switch (c.glColumns * 10 + c.glRows)
    {
    case 11:
        return gl.Uniform1fv(at, n, v);
    case 12:
        return gl.Uniform2fv(at, n, v);
    case 13:
        return gl.Uniform3fv(at, n, v);
    case 14:
        return gl.Uniform4fv(at, n, v);
    case 22:
        return gl.UniformMatrix2fv(at, n, t, v);
    case 23:
        return gl.UniformMatrix2x3fv(at, n, t, v);
    case 24:
        return gl.UniformMatrix2x4fv(at, n, t, v);
    case 32:
        return gl.UniformMatrix3x2fv(at, n, t, v);
    case 33:
        return gl.UniformMatrix3fv(at, n, t, v);
    case 34:
        return gl.UniformMatrix3x4fv(at, n, t, v);
    case 42:
        return gl.UniformMatrix4x2fv(at, n, t, v);
    case 43:
        return gl.UniformMatrix4x3fv(at, n, t, v);
    case 44:
        return gl.UniformMatrix4fv(at, n, t, v);
    default:
        return;
    }
}

// The vector setters of one element type by component count, 1 to 4; other
// counts upload nothing.
template <typename Setter, typename T>
void UploadVectors(const GLFunctions& gl, GLint at, const ShaderConstantInfo& c, const T* v,
                   const std::array<Setter GLFunctions::*, 4>& setters)
{
    if (c.glRows < 1 || c.glRows > 4) return;
    (gl.*setters[size_t(c.glRows - 1)])(at, GLsizei(c.elements), v);
}

// Indexed by component count minus one. These are pointers to members because the entry points
// themselves are held in the GLFunctions passed in; one pointer type fits all four, as their
// signatures agree.
constexpr std::array<PFNGLUNIFORM1IVPROC GLFunctions::*, 4> kIntSetters = {
    &GLFunctions::Uniform1iv, &GLFunctions::Uniform2iv, &GLFunctions::Uniform3iv, &GLFunctions::Uniform4iv};
// GL has no setter for bool uniforms but accepts the unsigned ones for them, taking nonzero as
// true.
constexpr std::array<PFNGLUNIFORM1UIVPROC GLFunctions::*, 4> kBoolSetters = {
    &GLFunctions::Uniform1uiv, &GLFunctions::Uniform2uiv, &GLFunctions::Uniform3uiv,
    &GLFunctions::Uniform4uiv};

} // namespace

// Expects a newly made object, since it appends to the uniform and sampler lists without emptying
// them. On success the new program is left in use; on failure the GL objects made so far are
// deleted.
bool GLShaderProgram::Build(const GLFunctions& gl, const Shader& vertex, const Shader& pixel,
                            std::string* error)
{
    GLuint vs = CompileStage(gl, GL_VERTEX_SHADER, vertex.Code().glsl, error);
    if (!vs) return false;
    GLuint ps = CompileStage(gl, GL_FRAGMENT_SHADER, pixel.Code().glsl, error);
    if (!ps)
    {
        gl.DeleteShader(vs);
        return false;
    }
    program_ = gl.CreateProgram();
    gl.AttachShader(program_, vs);
    gl.AttachShader(program_, ps);
    gl.LinkProgram(program_);
    // A shader attached to a program is only marked for deletion, and GL frees it together with
    // the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(ps);
    GLint ok = 0;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        gl.GetProgramInfoLog(program_, sizeof log, nullptr, log);
        *error = std::string("shader link: ") + log;
        Delete(gl);
        return false;
    }
    // Uniform1i below writes to the program in use, so this one must be current first.
    gl.UseProgram(program_);
    pixelShift_ = gl.GetUniformLocation(program_, "qbPixelShift_");
    const Shader* stages[2] = {&vertex, &pixel};
    for (int s = 0; s < 2; ++s)
        for (const ShaderConstantInfo& c : stages[s]->Code().constants)
        {
            GLint location = gl.GetUniformLocation(program_, c.glName.c_str());
            // The linker drops uniforms that the shaders do not really use and reports -1 for
            // them. Skipping them here spares Upload the work and keeps unused samplers out of the
            // stage list.
            if (location < 0) continue;
            if (c.registerSet == RegisterSet::Sampler)
            {
                // A sampler's value is its texture unit, here the register index, so register 3
                // reads unit 3. The program keeps the value, so once is enough.
                gl.Uniform1i(location, GLint(c.registerIndex));
                samplerStages_.push_back(c.registerIndex);
                continue;
            }
            uniforms_[s].push_back({c, location});
        }
    // Both shaders may use the same register: 2, 0, 2 becomes 0, 2.
    std::sort(samplerStages_.begin(), samplerStages_.end());
    samplerStages_.erase(std::unique(samplerStages_.begin(), samplerStages_.end()), samplerStages_.end());
    return true;
}

// The class has no destructor that does this, so the owner must call it while the context exists.
// A second call does nothing.
void GLShaderProgram::Delete(const GLFunctions& gl)
{
    if (program_) gl.DeleteProgram(program_);
    program_ = 0;
}

void GLShaderProgram::Upload(const GLFunctions& gl, ShaderStage stage, const ShaderRegisters& registers) const
{
    for (const Uniform& u : uniforms_[stage == ShaderStage::Vertex ? 0 : 1])
    {
        const ShaderConstantInfo& c = u.info;
        switch (c.registerSet)
        {
        case RegisterSet::Float4:
            // The gathered vector is a temporary that lives until the whole statement ends, so its
            // pointer stays valid during the upload.
            UploadFloats(gl, u.location, c, Gather(registers.floats, c).data());
            break;
        case RegisterSet::Int4:
            UploadVectors(gl, u.location, c, Gather(registers.ints, c).data(), kIntSetters);
            break;
        case RegisterSet::Bool:
        {
            // A bool register holds a single value rather than four, so it is read directly and
            // reduced to 0 or 1.
            std::vector<GLuint> values;
            for (uint32_t r = 0; r < c.registerCount; ++r)
                values.push_back(registers.bools[c.registerIndex + r] != 0 ? 1u : 0u);
            UploadVectors(gl, u.location, c, values.data(), kBoolSetters);
            break;
        }
        // Build never records samplers among the uniforms.
        case RegisterSet::Sampler:
            break;
        }
    }
}

} // namespace gfx
