#include "core/CompiledCode.h"

bool g_UseCompiledCode = true;
