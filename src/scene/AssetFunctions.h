// The lookups by name over every kind of resource, last in the "Resource.."
// family: the index, and the kind, of the resource with a name.
#pragma once

// Registers the asset lookup rows of the "Resource.." family.
void InitFunctions_Assets();
