/*
 * Holds the process-wide settings and resets them by assigning a default-constructed object.
 */
#include "core/RunnerOptions.h"

RunnerOptions g_RunnerOptions;

void Options_Reset()
{
    g_RunnerOptions = RunnerOptions{};
}
