/*
 * Keeps one list of GL functions, QB_GL_FUNCTIONS, and builds the rest from it by handing it
 * different macros. GLFunctions expands it into one function pointer per entry, and Load expands
 * it again to fill those pointers by name, so the two cannot drift apart. Code that draws calls
 * through the table, as in gl.CreateShader, once Load has returned true. To use another GL
 * function, add one line to the list with its name in capitals and in GL's own spelling without
 * the "gl"; each line but the last needs its closing backslash.
 */
#pragma once
// The OpenGL 3.3 core entry points the GL device uses, loaded into one table
// through the context's own lookup (EGL or SDL) instead of a loader library.

#include <GL/glcorearb.h>

namespace gfx
{

// clang-format off
#define QB_GL_FUNCTIONS(X) \
    X(GETSTRING, GetString)                               \
    X(GETINTEGERV, GetIntegerv)                           \
    X(GETERROR, GetError)                                 \
    X(ENABLE, Enable)                                     \
    X(DISABLE, Disable)                                   \
    X(VIEWPORT, Viewport)                                 \
    X(DEPTHRANGE, DepthRange)                             \
    X(SCISSOR, Scissor)                                   \
    X(CLEAR, Clear)                                       \
    X(CLEARCOLOR, ClearColor)                             \
    X(CLEARDEPTH, ClearDepth)                             \
    X(CLEARSTENCIL, ClearStencil)                         \
    X(COLORMASK, ColorMask)                               \
    X(DEPTHMASK, DepthMask)                               \
    X(STENCILMASK, StencilMask)                           \
    X(DEPTHFUNC, DepthFunc)                               \
    X(BLENDFUNC, BlendFunc)                               \
    X(BLENDEQUATION, BlendEquation)                       \
    X(BLENDCOLOR, BlendColor)                             \
    X(CULLFACE, CullFace)                                 \
    X(FRONTFACE, FrontFace)                               \
    X(POLYGONMODE, PolygonMode)                           \
    X(STENCILFUNC, StencilFunc)                           \
    X(STENCILOP, StencilOp)                               \
    X(PROVOKINGVERTEX, ProvokingVertex)                   \
    X(PIXELSTOREI, PixelStorei)                           \
    X(READPIXELS, ReadPixels)                             \
    X(FINISH, Finish)                                     \
    X(FLUSH, Flush)                                       \
    X(GENTEXTURES, GenTextures)                           \
    X(DELETETEXTURES, DeleteTextures)                     \
    X(BINDTEXTURE, BindTexture)                           \
    X(TEXIMAGE2D, TexImage2D)                             \
    X(TEXSUBIMAGE2D, TexSubImage2D)                       \
    X(TEXPARAMETERI, TexParameteri)                       \
    X(TEXPARAMETERIV, TexParameteriv)                     \
    X(ACTIVETEXTURE, ActiveTexture)                       \
    X(GENSAMPLERS, GenSamplers)                           \
    X(DELETESAMPLERS, DeleteSamplers)                     \
    X(BINDSAMPLER, BindSampler)                           \
    X(SAMPLERPARAMETERI, SamplerParameteri)               \
    X(SAMPLERPARAMETERFV, SamplerParameterfv)             \
    X(GENFRAMEBUFFERS, GenFramebuffers)                   \
    X(DELETEFRAMEBUFFERS, DeleteFramebuffers)             \
    X(BINDFRAMEBUFFER, BindFramebuffer)                   \
    X(FRAMEBUFFERTEXTURE2D, FramebufferTexture2D)         \
    X(FRAMEBUFFERRENDERBUFFER, FramebufferRenderbuffer)   \
    X(CHECKFRAMEBUFFERSTATUS, CheckFramebufferStatus)     \
    X(BLITFRAMEBUFFER, BlitFramebuffer)                   \
    X(DRAWBUFFER, DrawBuffer)                             \
    X(READBUFFER, ReadBuffer)                             \
    X(GENRENDERBUFFERS, GenRenderbuffers)                 \
    X(DELETERENDERBUFFERS, DeleteRenderbuffers)           \
    X(BINDRENDERBUFFER, BindRenderbuffer)                 \
    X(RENDERBUFFERSTORAGE, RenderbufferStorage)           \
    X(GENBUFFERS, GenBuffers)                             \
    X(DELETEBUFFERS, DeleteBuffers)                       \
    X(BINDBUFFER, BindBuffer)                             \
    X(BUFFERDATA, BufferData)                             \
    X(BUFFERSUBDATA, BufferSubData)                       \
    X(GENVERTEXARRAYS, GenVertexArrays)                   \
    X(DELETEVERTEXARRAYS, DeleteVertexArrays)             \
    X(BINDVERTEXARRAY, BindVertexArray)                   \
    X(VERTEXATTRIBPOINTER, VertexAttribPointer)           \
    X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray)   \
    X(DISABLEVERTEXATTRIBARRAY, DisableVertexAttribArray) \
    X(VERTEXATTRIB4F, VertexAttrib4f)                     \
    X(CREATESHADER, CreateShader)                         \
    X(SHADERSOURCE, ShaderSource)                         \
    X(COMPILESHADER, CompileShader)                       \
    X(GETSHADERIV, GetShaderiv)                           \
    X(GETSHADERINFOLOG, GetShaderInfoLog)                 \
    X(DELETESHADER, DeleteShader)                         \
    X(CREATEPROGRAM, CreateProgram)                       \
    X(ATTACHSHADER, AttachShader)                         \
    X(BINDATTRIBLOCATION, BindAttribLocation)             \
    X(BINDFRAGDATALOCATION, BindFragDataLocation)         \
    X(LINKPROGRAM, LinkProgram)                           \
    X(GETPROGRAMIV, GetProgramiv)                         \
    X(GETPROGRAMINFOLOG, GetProgramInfoLog)               \
    X(USEPROGRAM, UseProgram)                             \
    X(DELETEPROGRAM, DeleteProgram)                       \
    X(GETUNIFORMLOCATION, GetUniformLocation)             \
    X(UNIFORM1I, Uniform1i)                               \
    X(UNIFORM1F, Uniform1f)                               \
    X(UNIFORM1IV, Uniform1iv)                             \
    X(UNIFORM2F, Uniform2f)                               \
    X(UNIFORM3I, Uniform3i)                               \
    X(UNIFORM3F, Uniform3f)                               \
    X(UNIFORM4F, Uniform4f)                               \
    X(UNIFORM4FV, Uniform4fv)                             \
    X(UNIFORMMATRIX4FV, UniformMatrix4fv)                 \
    X(UNIFORMMATRIX3FV, UniformMatrix3fv)                 \
    X(UNIFORM1FV, Uniform1fv)                             \
    X(UNIFORM2FV, Uniform2fv)                             \
    X(UNIFORM3FV, Uniform3fv)                             \
    X(UNIFORM2IV, Uniform2iv)                             \
    X(UNIFORM3IV, Uniform3iv)                             \
    X(UNIFORM4IV, Uniform4iv)                             \
    X(UNIFORM1UIV, Uniform1uiv)                           \
    X(UNIFORM2UIV, Uniform2uiv)                           \
    X(UNIFORM3UIV, Uniform3uiv)                           \
    X(UNIFORM4UIV, Uniform4uiv)                           \
    X(UNIFORMMATRIX2FV, UniformMatrix2fv)                 \
    X(UNIFORMMATRIX2X3FV, UniformMatrix2x3fv)             \
    X(UNIFORMMATRIX2X4FV, UniformMatrix2x4fv)             \
    X(UNIFORMMATRIX3X2FV, UniformMatrix3x2fv)             \
    X(UNIFORMMATRIX3X4FV, UniformMatrix3x4fv)             \
    X(UNIFORMMATRIX4X2FV, UniformMatrix4x2fv)             \
    X(UNIFORMMATRIX4X3FV, UniformMatrix4x3fv)             \
    X(DRAWARRAYS, DrawArrays)
// clang-format on

struct GLFunctions
{
// Each entry becomes a typed pointer: X(GETSTRING, GetString) gives PFNGLGETSTRINGPROC GetString =
// nullptr. The list carries both spellings because the preprocessor cannot change case, and
// glcorearb.h names its pointer types in capitals. A wrong capital form fails to compile, since no
// such type exists, but a wrong second form compiles as long as nothing else uses it and shows
// only when Load looks the name up. The semicolon belongs to the macro because the list puts
// nothing between its entries.
#define QB_GL_MEMBER(upper, name) PFNGL##upper##PROC name = nullptr;
    // The members are declared in list order, which is also the order Load asks for them, so the
    // name it reports is the earliest absent one in the list. All of them start null, and calling
    // one before a successful Load would jump through a null pointer. Every entry is required:
    // Load has no notion of an optional function, so adding one that some contexts lack makes the
    // whole load fail there. Copying the struct copies plain pointers, and it holds nothing that
    // needs releasing.
    QB_GL_FUNCTIONS(QB_GL_MEMBER)
#undef QB_GL_MEMBER

    // Fills the table; false (with the first missing name) when an entry point is absent.
    bool Load(void* (*lookup)(const char* name), const char** missing);
};

} // namespace gfx
