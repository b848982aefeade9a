// The background built-ins of the "Resource.." family. Until backgrounds can
// be read, made and changed by scripts, each routine leaves its result
// undefined.
#pragma once

// Registers the background rows of the "Resource.." family.
void InitFunctions_Backgrounds();
