// The background built-ins of the "Resource.." family. Until backgrounds can
// be read, made and changed by scripts, each routine leaves its result
// undefined; the background file forms are unsupported, as the sprite ones.
#pragma once

// Registers the background rows of the "Resource.." family.
void InitFunctions_Backgrounds();
