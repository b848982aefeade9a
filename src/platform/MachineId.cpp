/*
 * Reads the first line of a file whose path is a global that tests can change.
 */
#include "platform/MachineId.h"

#include <fstream>

namespace
{
const char* const kDefaultMachineIdFile = "/etc/machine-id";
std::string g_MachineIdFile = kDefaultMachineIdFile;
} // namespace

std::string Platform_GetMachineId()
{
    std::ifstream in(g_MachineIdFile);
    std::string line;
    if (!in || !std::getline(in, line)) return "NOT SUPPORTED";
    // getline removes only "\n", so a file with "\r\n" line ends would leave the "\r".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.empty() ? "NOT SUPPORTED" : line;
}

void Platform_SetMachineIdFile(const char* path)
{
    g_MachineIdFile = path != nullptr ? path : kDefaultMachineIdFile;
}
