#pragma once
// The game's side of the compiled-code link: its code table, and the
// container stored inside the program, which the runner starts on when
// neither a "data.win" beside the program nor -game names another.

#include <cstddef>
#include <cstdint>

struct CompiledCodeLink;

// The stored container's bytes.
uint8_t* Game_StoredContainer();
size_t Game_StoredContainerSize();

// Fills the link from the game's tables.
void Game_ProvideLink(CompiledCodeLink* link);
// Makes Game_ProvideLink the runner's provider.
void Game_InstallLink();
