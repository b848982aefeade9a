// The sprite built-ins of the "Resource.." family. Until sprites can be read,
// made and changed by scripts, each routine leaves its result undefined; the
// cache sizes and texture page entries, which sprites here never have,
// answer 0.
#pragma once

// Registers the sprite rows of the "Resource.." family.
void InitFunctions_Sprites();
