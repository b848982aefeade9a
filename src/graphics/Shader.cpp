#include "graphics/Shader.h"

#include "core/BuiltInFunction.h"

ShaderErrorContext g_ShaderError;

namespace
{

// Stands in for making a shader the one drawing uses.
void F_ShaderSet(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for going back to drawing without a shader.
void F_ShaderReset(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for finding a shader's uniform by name.
void F_ShaderGetUniform(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for finding a shader's sampler stage by name.
void F_ShaderGetSamplerIndex(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting an integer uniform of one to four values.
void F_ShaderSetUniformI(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting an integer uniform array.
void F_ShaderSetUniformIArray(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a float uniform of one to four values.
void F_ShaderSetUniformF(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for setting a float uniform array.
void F_ShaderSetUniformFArray(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for uploading the world matrix as a uniform.
void F_ShaderSetUniformMatrix(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for uploading an array of matrices as a uniform.
void F_ShaderSetUniformMatrixArray(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for asking whether a shader compiled.
void F_ShaderIsCompiled(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for asking whether the device runs shaders.
void F_ShadersAreSupported(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for binding a texture to a sampler stage.
void F_TextureSetStage(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a texture's texel width.
void F_TextureGetTexelWidth(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// Stands in for a texture's texel height.
void F_TextureGetTexelHeight(ScriptValue&, CInstance*, CInstance*, int, ScriptValue*) {}

// The shader rows of the "Shaders.." family, before the vertex-format rows:
// compiled game code calls built-ins by index.
const FunctionTableEntry kShaderFunctions[] = {
    {"shader_set", F_ShaderSet, 1, 0},
    {"shader_reset", F_ShaderReset, 0, 0},
    {"shader_get_uniform", F_ShaderGetUniform, 2, 0},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2, 0},
    {"shader_set_uniform_i", F_ShaderSetUniformI, -1, 0},
    {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2, 0},
    {"shader_set_uniform_f", F_ShaderSetUniformF, -1, 0},
    {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2, 0},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1, 0},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2, 0},
    {"shader_is_compiled", F_ShaderIsCompiled, 1, 0},
    {"shaders_are_supported", F_ShadersAreSupported, 0, 0},
    {"texture_set_stage", F_TextureSetStage, 2, 0},
    {"texture_get_texel_width", F_TextureGetTexelWidth, 1, 0},
    {"texture_get_texel_height", F_TextureGetTexelHeight, 1, 0},
};

} // namespace

void InitFunctions_Shaders()
{
    Function_AddTable(kShaderFunctions);
}
