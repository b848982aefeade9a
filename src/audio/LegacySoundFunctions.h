// The built-ins of the legacy sound system in the "Resource.." family. Until
// that system is built, each routine leaves its result undefined.
#pragma once

// Registers the legacy sound rows of the "Resource.." family.
void InitFunctions_LegacySounds();
