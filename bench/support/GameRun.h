#pragma once
// Starting the game more than once in one process: every table a start
// fills emptied before the next start, and a started game ended again.

#include "audio/AudioSystem.h"
#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/CompiledCode.h"
#include "core/Constant.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/UserVariable.h"
#include "core/Variable.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBatch.h"
#include "runner/CoreHooks.h"
#include "runner/GameData.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/StartUp.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"

namespace gamebench
{

// Every table a start fills, empty again.
inline void ResetRunner()
{
    Error_ResetState();
    Error_SetExitHook([](int) {});
    Function_Free();
    Script_Clear();
    Code_Reset();
    Code_Constant_Free();
    Variable_BuiltIn_Free();
    Variable_ResetUserState();
    CompiledCode_Free();
    Object_Free();
    g_RunRoom = nullptr;
    Options_Reset();
    GameHeader_Reset();
    Runner_InstallHooks();
    Variable_BuiltIn_Init();
    g_GameData = GameDataContext{};
}

inline void FreeGame()
{
    g_Running = false;
    EndGame();
    Sound_End();
    Room_Free();
    RunnerFreeGame();
    VertexBatch_Reset();
    GraphicsDevice_Reset();
}

} // namespace gamebench
