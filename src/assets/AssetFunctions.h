// The lookups by name over every kind of resource, last in the "Resource.."
// family. Until they are built, each routine leaves its result undefined.
#pragma once

// Registers the asset lookup rows of the "Resource.." family.
void InitFunctions_Assets();
