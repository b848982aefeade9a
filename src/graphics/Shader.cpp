#include "graphics/Shader.h"

ShaderErrorContext g_ShaderError;
