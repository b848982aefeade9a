// Every test and benchmark program runs with the hooks and tables of the
// folders below the runner installed as the process entry installs them,
// whatever it links and whoever starts it.

#include "runner/CoreHooks.h"

namespace
{

const bool kRunnerHooksInstalled = []
{
    Runner_InstallHooks();
    return true;
}();

} // namespace
