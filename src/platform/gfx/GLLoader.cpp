/*
 * Fills the GLFunctions table by expanding the header's function list into one lookup and null
 * check per entry.
 */
#include "platform/gfx/GLLoader.h"

namespace gfx
{

bool GLFunctions::Load(void* (*lookup)(const char* name), const char** missing)
{
#define QB_GL_LOAD(upper, name)                                                                              \
    name = reinterpret_cast<PFNGL##upper##PROC>(lookup("gl" #name));                                         \
    if (!name)                                                                                               \
    {                                                                                                        \
        if (missing) *missing = "gl" #name;                                                                  \
        return false;                                                                                        \
    }
    // Stops at the first name not found: earlier entries are set, later ones untouched, so the
    // table is usable only after true.
    QB_GL_FUNCTIONS(QB_GL_LOAD)
#undef QB_GL_LOAD
    return true;
}

} // namespace gfx
