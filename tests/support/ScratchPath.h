// Test helper: a path under the system's temporary folder that no other test
// process shares, so the normal and sanitizer suites can run side by side.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path ScratchPath(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}
