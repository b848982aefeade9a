// The real executable, run as a player or a script would run it.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/FileText.h"
#include "tools/pack/GameData.h"

namespace
{

struct GameRun
{
    int exitCode = -1; // -1 when it was stopped or ended by a signal
    std::string output;
};

// The environment of this process with the settings given put in place of
// any of the same names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& settings)
{
    std::vector<std::string> all = settings;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string_view text = *entry;
        const std::string_view name = text.substr(0, text.find('=') + 1);
        if (std::none_of(settings.begin(), settings.end(),
                         [&](const std::string& s) { return s.starts_with(name); }))
            all.emplace_back(text);
    }
    return all;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs the program with its arguments, straight through exec (no shell), in
// this environment with the settings given, and collects what it prints on
// standard output and standard error. A run that outlasts the limit is
// killed.
GameRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& settings = {},
                   std::chrono::seconds limit = std::chrono::seconds(120))
{
    std::vector<std::string> argvTexts{program};
    argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Pointers(argvTexts);
    std::vector<std::string> environmentTexts = EnvironmentWith(settings);
    std::vector<char*> environment = Pointers(environmentTexts);

    GameRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned == 0)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::array<char, 4096> chunk{};
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{out[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, int(left.count())) == 0)
            {
                kill(child, SIGKILL);
                run.output += "\n[stopped after " + std::to_string(limit.count()) + " s]";
                break;
            }
            const ssize_t read = ::read(out[0], chunk.data(), chunk.size());
            if (read <= 0) break;
            run.output.append(chunk.data(), static_cast<size_t>(read));
        }
        int status = 0;
        waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out[0]);
    return run;
}

// The game is built at the top of the build folder, one level above the
// test executables.
std::filesystem::path ProgramFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

GameRun RunGame(const std::vector<std::string>& arguments, const std::vector<std::string>& settings = {},
                std::chrono::seconds limit = std::chrono::seconds(120))
{
    return RunProgram((ProgramFolder() / "palelantern").string(), arguments, settings, limit);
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

// A whole container with no header holds no game: the run ends with 1 and its
// log says why, where it would otherwise run an empty game for ever.
TEST_F(ExecutableTest, AContainerWithoutAHeaderEndsWithExitCodeOneSayingSo)
{
    const std::vector<uint8_t> onlyForm = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    const std::string path = (dir_ / "game.win").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(onlyForm.data()), static_cast<std::streamsize>(onlyForm.size()));
    const std::filesystem::path log = dir_ / "log.txt";
    const GameRun run = RunGame({"-headless", "-game", path, "-debugoutput", log.string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(FileText(log).find("The game data holds no game header (GEN8)\n"), std::string::npos)
        << FileText(log);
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

// The built program runs the game stored in it: a "data.win" beside it
// would be run instead (read from disk at every start, -debug ignored).
TEST_F(ExecutableTest, TheBuiltProgramHasNoGameFileBesideIt)
{
    ASSERT_TRUE(std::filesystem::exists(ProgramFolder() / "palelantern"));
    EXPECT_FALSE(std::filesystem::exists(ProgramFolder() / "data.win"));
}

// The game itself from a key script, in real time: start-up, the title menu,
// a start key, the opening story and the two tutorial pages, on to flight A,
// where the headless run ends with 0 once the flight's room is made. A key
// that did not act would leave the game waiting on a page until the run is
// stopped (the limit is for a busy machine: the run itself is some 200
// steps). The save area is the test's own; the game's output (a file only
// once the game prints something) reports no error.
TEST_F(ExecutableTest, APlaybackGoesFromStartUpThroughTheStoryToTheFlight)
{
#ifdef QB_SANITIZE
    // The checked program's leak report at exit makes its code 1; the normal
    // build runs the whole game this way.
    GTEST_SKIP() << "left to the normal build";
#endif
    const std::string playback = (dir_ / "startup_story.rec").string();
    const GameRun made =
        RunProgram(QB_MAKE_PLAYBACK, {std::string(QB_PLAYBACK_SCRIPTS) + "/startup_story.keys", playback});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::filesystem::path output = dir_ / "output.txt";
    const GameRun run = RunGame({"-headless", "-playback", playback, "-output", output.string()},
                                {"XDG_DATA_HOME=" + (dir_ / "data").string()}, std::chrono::seconds(240));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FileText(output).find("ERROR"), std::string::npos) << FileText(output);
}

} // namespace
