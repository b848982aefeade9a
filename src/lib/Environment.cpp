/*
 * Holds the argument list and hands out environment values as copies, which later environment
 * changes cannot reach.
 */
#include "lib/Environment.h"

#include <cstdlib>

#include "core/ScriptValue.h"
#include "core/SharedString.h"

ArgumentListContext g_ArgumentList;

char* GetEnvironmentVariableUTF8(const char* name)
{
    if (name == nullptr) return nullptr;
    const char* value = std::getenv(name);
    return value != nullptr ? String_Dup(value) : nullptr;
}
