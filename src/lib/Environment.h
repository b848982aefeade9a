// What the process was started with, as scripts read it: the tokens of the
// pass's command line and the environment variables.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The tokens of the pass's command line, in order; at most 100 are kept. The
// runner's command-line reader fills the list.
struct ArgumentListContext
{
    std::vector<std::string> arguments;
};
extern ArgumentListContext g_ArgumentList;

constexpr size_t kArgumentListMax = 100;

// A new memory-manager copy of the variable's value, or null when it is unset.
char* GetEnvironmentVariableUTF8(const char* name);
