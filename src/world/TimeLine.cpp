#include "world/TimeLine.h"

// No timeline list is loaded yet, so no index names a timeline.
const char* TimeLine_Name(int) { return "<undefined>"; }
