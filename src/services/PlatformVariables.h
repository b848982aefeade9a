// The platform rows of the built-in variable table: os_type, os_device,
// os_version, os_browser, browser_width, browser_height. They come last.
#pragma once

#include "core/BuiltInVariableRows.h"

extern const BuiltInRowTable g_PlatformRows;
