// The interpreter's hooks into core: it runs the code objects' bytecode, the
// debugger link receives what the consoles write, and the profiler times the
// sections core opens. Installed once at start-up.
#pragma once

void VM_InstallCoreHooks();
