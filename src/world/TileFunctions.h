// The tile built-ins of the "Graphic.." family: they act on the run room's
// tiles, found by id. A missing tile reports "Tile does not exist." and a
// missing background "Background does not exist.", both non-fatal.
#pragma once

// Registers the tile rows of the "Graphic.." family, in the family's order.
void InitFunctions_Tiles();
