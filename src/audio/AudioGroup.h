// What the audio system asks of the audio groups. The group table is not
// read yet, so every sound belongs to group 0 and every group counts as
// loaded.
#pragma once

// Stands in for the number of groups of the AGRP table: none is read yet.
int AudioGroup_Count();
// Stands in for the group table's loaded test: every group counts as loaded.
bool AudioGroup_IsLoaded(int group);
