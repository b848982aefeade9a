#pragma once
// A variable of the game's own code, an instance variable or a global: its
// slot number, fixed by its place in the game's list of names.

struct GameVar
{
    int slot;
};
