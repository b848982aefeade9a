#include "game/RunningObjectRow.h"

#include <string>

#include "core/Error.h"
#include "world/EventContext.h"

int RunningEventObject()
{
    return g_CurrentEventObject;
}

// The report names the running event and its object.
void ReportMissingRow(const char* table)
{
    Error_Report((std::string("the object has no row in its ") + table + " table").c_str(), false);
}
