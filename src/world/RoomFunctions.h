// The room built-ins of the "Resource.." family: reading, making and editing
// rooms. Until they are built, each routine leaves its result undefined.
#pragma once

// Registers the room rows of the "Resource.." family.
void InitFunctions_Rooms();
