// The machine identifier that binds secure map files to one machine: the
// systemd/D-Bus machine id, read from a file on every call.
#pragma once

#include <string>

// The first line of the machine-id file, without its line end. When the file
// cannot be read or its first line is empty, the text "NOT SUPPORTED", so
// every such machine shares one identifier.
std::string Platform_GetMachineId();

// Reads the identifier from another file (tests); null goes back to
// /etc/machine-id.
void Platform_SetMachineIdFile(const char* path);
