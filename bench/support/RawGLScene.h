/*
 * Sets up plain OpenGL state in one go and then issues little more per frame than the clear, the
 * vertex upload and the draws. Open has to succeed before the drawing members are used, because it
 * leaves the program, target, vertex array and buffer bound and the others rely on those bindings.
 * A caller makes its textures after Open, then for each frame clears, uploads the vertices, draws
 * ranges of them by texture and finishes. The scene owns the GL objects it makes and deletes them
 * together with its context.
 */
#pragma once
// The raw-GL side of the paired benchmarks: a headless context of its own,
// drawing position-colour-texture vertices (the runner's 24-byte layout) with
// one program, alpha blending and the runner's pixel projection into an
// off-screen target of the bench's size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/PairedRuns.h"
#include "platform/gfx/GLContext.h"
#include "platform/gfx/GLLoader.h"

namespace rawgl
{

// Order and sizes are tied to the attribute pointers in Open: position at byte 0, colour at 12,
// texture coordinates at 16, 24 bytes in all. A change here needs the same change there.
struct Vertex
{
    float x, y, z;
    // A 0xAARRGGBB word; on a little-endian machine its bytes lie as B, G, R, A, the order GL_BGRA
    // reads.
    uint32_t colour;
    float u, v;
};

class Scene
{
  public:
    // False, with the reason, when no headless context can be made.
    bool Open(uint32_t width, uint32_t height, std::string* error)
    {
        context_ = gfx::GLContext_CreateHeadless(error);
        if (!context_ || !gl.Load(context_->Lookup(), nullptr)) return false;
        const std::string vertex = VertexSource(width, height);
        program_ = gl.CreateProgram();
        gl.AttachShader(program_, Stage(GL_VERTEX_SHADER, vertex.c_str()));
        gl.AttachShader(program_, Stage(GL_FRAGMENT_SHADER, kFragment));
        gl.LinkProgram(program_);
        gl.UseProgram(program_);
        float projection[16];
        pairedruns::PixelProjection(projection, float(width), float(height));
        gl.UniformMatrix4fv(gl.GetUniformLocation(program_, "uProjection"), 1, GL_FALSE, projection);
        gl.Uniform1i(gl.GetUniformLocation(program_, "uTexture"), 0);
        gl.GenTextures(1, &target_);
        gl.BindTexture(GL_TEXTURE_2D, target_);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA,
                      GL_UNSIGNED_BYTE, nullptr);
        gl.GenFramebuffers(1, &framebuffer_);
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
        gl.Viewport(0, 0, GLsizei(width), GLsizei(height));
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.GenVertexArrays(1, &vao_);
        gl.BindVertexArray(vao_);
        gl.GenBuffers(1, &vbo_);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        gl.EnableVertexAttribArray(2);
        // GL_BGRA in place of a component count puts red and blue in their right places. GL
        // accepts it only for normalised data, so a byte of 255 reaches the shader as 1.0.
        gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                               reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
        return true;
    }
    // Open, or else the run skipped with the reason.
    bool OpenOrSkip(benchmark::State& state, uint32_t width, uint32_t height)
    {
        std::string error;
        if (Open(width, height, &error)) return true;
        state.SkipWithError(("no headless GL: " + error).c_str());
        return false;
    }
    // The body runs before the members are destroyed, so the context still exists while its
    // objects are deleted.
    ~Scene()
    {
        if (!context_) return;
        gl.DeleteBuffers(1, &vbo_);
        gl.DeleteVertexArrays(1, &vao_);
        gl.DeleteFramebuffers(1, &framebuffer_);
        gl.DeleteTextures(GLsizei(textures_.size()), textures_.data());
        gl.DeleteTextures(1, &target_);
        gl.DeleteProgram(program_);
        for (GLuint program : programs_)
            gl.DeleteProgram(program);
    }

    // A texture of ARGB words, filtered linearly or by the nearest texel.
    GLuint Texture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, bool linear = true)
    {
        const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
        GLuint t = 0;
        gl.GenTextures(1, &t);
        gl.BindTexture(GL_TEXTURE_2D, t);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA,
                      GL_UNSIGNED_BYTE, pixels.data());
        // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave
        // the texture incomplete, so a filter without them must be set.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        textures_.push_back(t);
        return t;
    }
    void Clear()
    {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    // The frame's vertices in one upload (the buffer orphaned first).
    void Upload(const std::vector<Vertex>& vertices)
    {
        const auto bytes = GLsizeiptr(vertices.size() * sizeof(Vertex));
        // New storage lets the driver keep the old one for draws still under way. The attribute
        // pointers refer to the buffer object, so they stay valid.
        gl.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    }
    // Both first and count are in vertices of the last Upload, so quad k, at six vertices each,
    // starts at 6k.
    void Draw(GLuint texture, GLint first, GLsizei count)
    {
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.DrawArrays(GL_TRIANGLES, first, count);
    }
    // Blocks until the GPU has done the work, so a timed frame that ends here includes the drawing
    // and not just the queuing of it.
    void Finish() { gl.Finish(); }
    // Draws with a program of the given sources from now on (the scene's own
    // is kept for deletion); answers the program, 0 when it does not link.
    GLuint UseProgram(const char* vertexSource, const char* fragmentSource)
    {
        GLuint program = gl.CreateProgram();
        gl.AttachShader(program, Stage(GL_VERTEX_SHADER, vertexSource));
        gl.AttachShader(program, Stage(GL_FRAGMENT_SHADER, fragmentSource));
        gl.LinkProgram(program);
        GLint linked = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            gl.DeleteProgram(program);
            return 0;
        }
        // Uniform values belong to a program, so the projection and texture unit Open set do not
        // carry over; the caller sets its own through gl.
        gl.UseProgram(program);
        programs_.push_back(program);
        return program;
    }

    gfx::GLFunctions gl;

  private:
    static std::string VertexSource(uint32_t width, uint32_t height)
    {
        // The added p.w / width and p.w / height cancel the half-pixel shift of PixelProjection.
        // At width 1280, x = 0 gives -1 - 1/1280 + 1/1280 = -1. Negating y puts pixel row 0 at -1,
        // the first row of the target in memory, and z = 0 becomes -1, just inside the clip
        // volume.
        return R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aTexCoord;
uniform mat4 uProjection;
out vec4 vColour;
out vec2 vTexCoord;
void main() {
  vec4 p = uProjection * vec4(aPosition, 1.0);
  gl_Position = vec4(p.x + p.w / )" +
               std::to_string(width) + ".0, -p.y + p.w / " + std::to_string(height) +
               R"(.0, 2.0 * p.z - p.w, p.w);
  vColour = aColour;
  vTexCoord = aTexCoord;
})";
    }
    static constexpr const char* kFragment = R"(#version 330 core
uniform sampler2D uTexture;
in vec4 vColour;
in vec2 vTexCoord;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vTexCoord) * vColour; })";

    GLuint Stage(GLenum kind, const char* source)
    {
        GLuint s = gl.CreateShader(kind);
        gl.ShaderSource(s, 1, &source, nullptr);
        gl.CompileShader(s);
        return s;
    }

    std::unique_ptr<gfx::GLContext> context_;
    GLuint program_ = 0, target_ = 0, framebuffer_ = 0, vao_ = 0, vbo_ = 0;
    std::vector<GLuint> textures_;
    std::vector<GLuint> programs_;
};

} // namespace rawgl
