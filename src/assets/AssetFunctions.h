// The lookups by name over every kind of resource, last in the "Resource.."
// family. asset_get_type stands in for the lookup of a kind by name and leaves
// its result undefined.
#pragma once

// Registers the asset lookup rows of the "Resource.." family.
void InitFunctions_Assets();
