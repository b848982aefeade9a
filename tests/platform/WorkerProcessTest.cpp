// The worker child: it answers one request after another in one process,
// answers nothing when it dies or hangs, and is then replaced; it holds no
// descriptor of the program, and is reaped with nothing left open.

#include "platform/WorkerProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace
{

using namespace std::chrono_literals;

size_t OpenDescriptors()
{
    auto fds = std::filesystem::directory_iterator("/proc/self/fd");
    return size_t(std::distance(fds, std::filesystem::directory_iterator()));
}

// Children that other tests left to end unreaped.
void ReapOthers()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0)
    {
    }
}

// No child has ended unreaped (other tests' workers may still run).
void ExpectNoChildLeft()
{
    EXPECT_LE(waitpid(-1, nullptr, WNOHANG), 0);
}

std::string ProcessId(const std::string&)
{
    return std::to_string(getpid());
}

std::string ProcessIdOrDeath(const std::string& request)
{
    if (request == "die") std::abort();
    return ProcessId(request);
}

TEST(WorkerProcessTest, AnswersOnlyWhatTheChildFinished)
{
    struct Case
    {
        const char* what;
        std::string (*serve)(const std::string&);
        std::optional<std::string> answer;
        // Only the child that hangs waits out its time; the others end by
        // themselves, however busy the machine.
        std::chrono::milliseconds limit = 30s;
    };
    const Case cases[] = {
        {"large answer", [](const std::string& r) { return std::string(1 << 20, r[0]); },
         std::string(1 << 20, 'q')},
        {"empty answer", [](const std::string&) { return std::string(); }, std::string()},
        {"child dies", [](const std::string&) -> std::string { std::abort(); }, std::nullopt},
        {"child exits", [](const std::string&) -> std::string { _exit(3); }, std::nullopt},
        {"child hangs",
         [](const std::string&) -> std::string
         {
             for (;;)
                 pause();
         },
         std::nullopt, 300ms},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReapOthers();
        const size_t before = OpenDescriptors();
        {
            WorkerProcess worker(c.serve);
            EXPECT_EQ(worker.Ask("q", c.limit), c.answer);
        }
        EXPECT_EQ(OpenDescriptors(), before);
        ExpectNoChildLeft();
    }
}

TEST(WorkerProcessTest, OneChildAnswersRequestAfterRequestUntilItDies)
{
    ReapOthers();
    const size_t before = OpenDescriptors();
    {
        WorkerProcess worker(ProcessIdOrDeath);
        const std::optional<std::string> first = worker.Ask("a", 30s);
        ASSERT_TRUE(first.has_value());
        EXPECT_NE(*first, std::to_string(getpid()));
        EXPECT_EQ(worker.Ask("b", 30s), first) << "the same child answers again";
        EXPECT_EQ(worker.Ask("die", 30s), std::nullopt);
        ExpectNoChildLeft();
        const std::optional<std::string> fresh = worker.Ask("c", 30s);
        ASSERT_TRUE(fresh.has_value());
        EXPECT_NE(*fresh, *first) << "a fresh child follows the dead one";
    }
    EXPECT_EQ(OpenDescriptors(), before);
    ExpectNoChildLeft();
}

// A pipe whose write end the child would hold open: its reader sees the end
// as soon as the program closes its own copy.
TEST(WorkerProcessTest, TheChildHoldsNoDescriptorOfTheProgram)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    WorkerProcess worker(ProcessId);
    ASSERT_TRUE(worker.Ask("a", 30s).has_value());
    close(pipeEnds[1]);
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    char byte;
    EXPECT_EQ(read(pipeEnds[0], &byte, 1), 0);
    close(pipeEnds[0]);
}

// A process forked from the owner asks a child of its own, never the owner's.
TEST(WorkerProcessTest, AForkedProcessAsksAChildOfItsOwn)
{
    WorkerProcess worker(ProcessId);
    const std::optional<std::string> owners = worker.Ask("a", 30s);
    ASSERT_TRUE(owners.has_value());
    const pid_t forked = fork();
    if (forked == 0)
    {
        const std::optional<std::string> own = worker.Ask("b", 30s);
        _exit(own && *own != *owners && *own != std::to_string(getpid()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(forked, &status, 0), forked);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(worker.Ask("c", 30s), owners) << "the owner's child is still there";
}

} // namespace
