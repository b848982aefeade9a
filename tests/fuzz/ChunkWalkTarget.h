#pragma once
// One run of the container's two passes over arbitrary bytes, shared by the
// deterministic fuzz case and the libFuzzer target. The bytes are copied into
// a block of exactly their size, so a memory checker sees any read past it.

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Code.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/UserVariable.h"
#include "platform/Headless.h"
#include "runner/GameData.h"
#include "tools/pack/GameData.h"
#include "world/Object.h"
#include "world/RoomList.h"
#include "world/TimeLine.h"

namespace chunkwalk {

class SilentConsole : public tagIConsole {
public:
    void OutputV(const char*, va_list) override {}
};

inline void ResetState() {
    RunnerFreeGame();
    Room_Free();
    Object_Free();
    Script_Clear();
    TimeLine_Free();
    Code_Reset();
    Function_Free();
    Options_Reset();
    GameHeader_Reset();
    Error_ResetState();
}

// Answers whether both passes accepted the container; never reads outside it.
inline bool RunOnce(const uint8_t* data, size_t size) {
    static SilentConsole silent;
    tagIConsole* saved = g_RunnerLog;
    g_RunnerLog = &silent;
    Platform_SetHeadless(true);
    Error_SetExitHook([](int) {});
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size == 0 ? 1 : size]);
    if (size != 0) std::memcpy(exact.get(), data, size);
    ResetState();
    bool early = Code_Load(exact.get(), size);
    bool walked = LoadChunks(exact.get(), size);
    ResetState();
    Error_SetExitHook(nullptr);
    g_RunnerLog = saved;
    return early && walked;
}

// Seeds: fixture containers of the pack library with records in every chunk it writes.
inline std::vector<std::vector<uint8_t>> Corpus() {
    std::vector<std::vector<uint8_t>> corpus;
    pack::Game game;
    game.header.gameName = "fuzz";
    game.options.constants = {{"VersionMajor", "1"}};
    game.scripts = {pack::Script{"scr", 0}, std::nullopt};
    pack::Object object{.name = "obj", .points = {{1, 2}}};
    object.events[0] = {pack::ObjectEvent{0, 1}};
    game.objects = {object};
    pack::Room room{.name = "room", .caption = "c", .roomFormatVersion = 2};
    room.backgrounds = {pack::RoomBackground{}};
    room.views = {pack::RoomView{}};
    room.instances = {pack::RoomInstance{.object = 0, .id = 100001}};
    room.tiles = {pack::RoomTile{}};
    room.layers = {pack::RoomLayer{.kind = 2, .instanceIds = {100001}}, pack::RoomLayer{.kind = 3, .tiles = {{}}}};
    game.rooms = {room};
    game.timelines = {pack::TimeLine{"tl", {{0, 1}, {5, 2}}}};
    game.paths = {pack::Path{.name = "p", .points = {{0, 0, 100}, {10, 0, 50}}}};
    game.texturePageEntries = {pack::TexturePageEntry{.sourceWidth = 4, .page = 0}};
    game.textures = {pack::Texture{0, {0x89, 'P', 'N', 'G'}}};
    corpus.push_back(pack::PackGame(game));
    game.header.formatVersion = 8;
    corpus.push_back(pack::PackGame(game));
    game.header.formatVersion = 15;
    game.options.wordLayout = true;
    game.code.entries = {pack::CodeEntry{.name = "code", .bytecode = std::vector<uint8_t>(16, 0)}};
    corpus.push_back(pack::PackGame(game));
    return corpus;
}

}  // namespace chunkwalk
