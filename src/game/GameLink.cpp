/*
 * Supplies the runner with the game's tables through a provider callback. Game_InstallLink
 * registers the callback, and Game_ProvideLink fills the link when called. The names come from the
 * registry behind Game_RegisteredNames.
 */
#include "game/GameLink.h"

#include "core/CompiledCode.h"
#include "core/RunnerOptions.h"
#include "game/CodeTable.h"
#include "game/GameUnit.h"

// Placed by the generated embedding file around the container's bytes.
extern "C" uint8_t qb_GameContainer[];
// Marks the position just past the last byte, so subtracting the start gives the size.
extern "C" uint8_t qb_GameContainerEnd[];

uint8_t* Game_StoredContainer()
{
    return qb_GameContainer;
}

size_t Game_StoredContainerSize()
{
    return size_t(qb_GameContainerEnd - qb_GameContainer);
}

void Game_ProvideLink(CompiledCodeLink* link)
{
    const RunnerOptions& options = g_RunnerOptions;
    // With a data path set, the container fields are left as the caller had them.
    if (!options.dataPath || options.dataPath->empty())
    {
        link->container = Game_StoredContainer();
        link->containerSize = uint32_t(Game_StoredContainerSize());
    }
    link->codeCount = g_GameCodeTableCount;
    link->codeTable = g_GameCodeTable;
    const GameNames names = Game_RegisteredNames();
    link->instanceSlotCount = names.instanceSlotCount;
    link->instanceSlotNames = names.instanceSlotNames;
    link->globalSlotCount = names.globalSlotCount;
    link->globalSlotNames = names.globalSlotNames;
    link->variableNames = names.variables;
    link->functionNames = names.functions;
}

void Game_InstallLink()
{
    CompiledCode_SetProvider(Game_ProvideLink);
}
