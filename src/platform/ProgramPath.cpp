/*
 * Reads the /proc/self/exe link once, on the first call, and answers from the kept text
 * afterwards.
 */
#include "platform/ProgramPath.h"

#include <filesystem>
#include <string>

const char* Platform_ProgramPath()
{
    static const std::string path = []
    {
        std::error_code error;
        std::filesystem::path found = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string() : found.string();
    }();
    return path.c_str();
}
