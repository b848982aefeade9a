// The steam_* built-ins. Their registration starts the store client's
// binding first, then registers the eighty names in their fixed order.
#pragma once

void InitFunctions_Steam();
