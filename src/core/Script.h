#pragma once
// The script list: the game's named, callable functions.

// The first slot whose name equals `name` byte for byte; empty slots skipped; -1 when none.
int Script_Find(const char* name);
