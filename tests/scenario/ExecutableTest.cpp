// The real executable, run as a player or a script would run it.

#include <gtest/gtest.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/GameData.h"

namespace
{

struct GameRun
{
    int exitCode = -1;
    std::string output;
};

// Runs the executable with its arguments, straight through exec (no shell),
// and collects what it prints on standard output and standard error.
GameRun RunGame(const std::vector<std::string>& arguments)
{
    // The game is built at the top of the build folder, one level above the
    // test executables.
    std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "palelantern")
            .string();
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    GameRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned == 0)
    {
        std::array<char, 4096> chunk{};
        ssize_t read = 0;
        while ((read = ::read(out[0], chunk.data(), chunk.size())) > 0)
            run.output.append(chunk.data(), static_cast<size_t>(read));
        int status = 0;
        waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out[0]);
    return run;
}

class ExecutableTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A folder of its own: runs of the suite may overlap on one machine.
        std::string pattern = (std::filesystem::temp_directory_path() / "qb_executable_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

// Every way of not having a game ends the process with 1, never with a crash
// or as a normal end.
TEST_F(ExecutableTest, GamesThatCannotStartEndWithExitCodeOne)
{
    std::vector<uint8_t> packed = pack::PackGame(pack::Game{});
    std::vector<uint8_t> damaged = packed;
    pack::PutU32At(damaged, pack::FindChunk(damaged, "ROOM")->offset - 4, 0x7FFFFFFF);
    std::vector<uint8_t> unknownChunk = {'F', 'O', 'R', 'M', 12, 0, 0, 0, 'Z', 'Z',
                                         'Z', 'Z', 4,   0,   0,  0, 1, 2, 3,   4};
    std::vector<uint8_t> truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    std::vector<uint8_t> lengthZero = packed;
    pack::PutU32At(lengthZero, 4, 0);
    const std::string note = "a note, not a game\n";
    struct Case
    {
        const char* name;
        std::optional<std::vector<uint8_t>> bytes; // none: no file at all
    } cases[] = {
        {"missing file", std::nullopt},
        {"empty file", std::vector<uint8_t>{}},
        {"plain text", std::vector<uint8_t>(note.begin(), note.end())},
        {"truncated", truncated},
        {"length word 0", lengthZero},
        {"chunk size past the end", damaged},
        {"unknown chunk", unknownChunk},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = (dir_ / "game.win").string();
        std::filesystem::remove(path);
        if (c.bytes)
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(c.bytes->data()),
                       static_cast<std::streamsize>(c.bytes->size()));
        GameRun run = RunGame({"-headless", "-game", path});
        EXPECT_EQ(run.exitCode, 1) << run.output;
    }
}

// A headless run ends once the first room's creation code has run: with 0,
// and with everything the load read freed on the way out (the sanitizer
// build's leak check sees any block left behind).
TEST_F(ExecutableTest, HeadlessRunEndsAfterTheFirstRoomWithZero)
{
    pack::Game game;
    game.header.gameName = "headless";
    game.scripts = {pack::Script{"scr", 0}};
    game.objects = {pack::Object{.name = "obj"}};
    pack::Room room{.name = "r0", .creationCode = 0};
    room.instances = {pack::RoomInstance{.object = 0, .id = 100001}};
    game.rooms = {room, pack::Room{.name = "r1"}};
    std::vector<uint8_t> bytes = pack::PackGame(game);
    std::string path = (dir_ / "game.win").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    GameRun run = RunGame({"-headless", "-game", path});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

} // namespace
