#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace
{
const char* const kDefaultOpener = "xdg-open";
std::string g_DocumentOpener = kDefaultOpener;
// Children started without waiting; reaped when they have ended.
std::vector<pid_t> g_Unreaped;

void ReapEnded()
{
    for (size_t i = 0; i < g_Unreaped.size();)
    {
        int status = 0;
        pid_t answer = waitpid(g_Unreaped[i], &status, WNOHANG);
        if (answer == 0)
        {
            ++i;
        }
        else
        {
            g_Unreaped[i] = g_Unreaped.back();
            g_Unreaped.pop_back();
        }
    }
}

bool Spawn(const std::vector<std::string>& argv, const char* folder, pid_t* pid)
{
    std::vector<char*> words;
    for (const std::string& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder != nullptr && folder[0] != '\0') posix_spawn_file_actions_addchdir_np(&actions, folder);
    const int error = posix_spawnp(pid, words[0], &actions, nullptr, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}
} // namespace

std::vector<std::string> Platform_SplitArguments(const char* text)
{
    std::vector<std::string> words;
    if (text == nullptr) return words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if ((*c == ' ' || *c == '\t') && !quoted)
        {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += *c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool Platform_RunProgram(const std::vector<std::string>& argv, const char* folder, bool wait, void (*pump)())
{
    ReapEnded();
    if (argv.empty() || argv[0].empty()) return false;
    pid_t pid = 0;
    if (!Spawn(argv, folder, &pid)) return false;
    if (!wait)
    {
        g_Unreaped.push_back(pid);
        return true;
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (pump != nullptr) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool Platform_OpenDocument(const char* target, const char* folder)
{
    if (target == nullptr || target[0] == '\0') return false;
    // A target that starts with a dash would be read as an option of the opener.
    std::string argument = target[0] == '-' ? std::string("./") + target : std::string(target);
    return Platform_RunProgram({g_DocumentOpener, argument}, folder, false, nullptr);
}

void Platform_SetDocumentOpener(const char* program)
{
    g_DocumentOpener = program != nullptr ? program : kDefaultOpener;
}
