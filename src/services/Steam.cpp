#include "services/Steam.h"

void Steam_Update() {}
