#include "world/Instance.h"

// No path resources are loaded yet, so an instance never moves along one and
// never reaches its end.
bool CInstance::UpdatePath()
{
    return false;
}
