// Shaders as the error report sees them: while a shader whose compilation
// failed is reported (event type -1), its name and the failed stage stay here.
#pragma once

struct ShaderErrorContext
{
    const char* name = nullptr; // the shader's name
    int errorStage = 0;         // 0 the vertex stage failed, 1 the fragment stage
};
extern ShaderErrorContext g_ShaderError;

// Registers the shader rows of the "Shaders.." family. Until shaders are
// built each routine leaves its result undefined.
void InitFunctions_Shaders();
