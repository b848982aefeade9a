#include "physics/PhysicsAssert.h"

#include <cstdio>
#include <string>

#include "core/Error.h"

namespace
{
bool s_installed = false;
} // namespace

void Physics_InstallAssertReport()
{
    s_installed = true;
}

void Physics_AssertReport(bool condition, const wchar_t* expression)
{
    if (condition) return;
    char text[1024];
    // The report carries an extra message text that is always empty.
    if (std::snprintf(text, sizeof text, "%ls %s", expression != nullptr ? expression : L"", "") < 0)
        text[0] = '\0';
    Error_Report(text, false);
}
