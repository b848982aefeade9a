// The interpreter's hooks into core: it runs the code objects' bytecode, and
// the debugger link receives what the consoles write. Installed once at
// start-up.
#pragma once

void VM_InstallCoreHooks();
