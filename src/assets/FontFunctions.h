// The font built-ins of the "Resource.." family. Until fonts can be read,
// made and changed by scripts, each routine leaves its result undefined.
#pragma once

// Registers the font rows of the "Resource.." family.
void InitFunctions_Fonts();
