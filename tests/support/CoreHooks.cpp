// Every test program runs with core's hooks and tables installed as the
// process entry installs them, whatever it links and whoever starts it.

#include "runner/CoreHooks.h"

namespace {

const bool kCoreHooksInstalled = [] {
    Runner_InstallCoreHooks();
    return true;
}();

}  // namespace
