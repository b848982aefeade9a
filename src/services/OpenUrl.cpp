#include "services/OpenUrl.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"
#include "platform/Headless.h"
#include "platform/Process.h"

namespace
{

constexpr char kPlaceholder[] = "%1";
// Stands for the URL while the command line is split into words; URLs with
// control characters never reach the split, so it cannot meet a real one.
constexpr char kUrlMark = '\x01';
constexpr int kFileNameCapacity = 1024;

std::string& LauncherCommand()
{
    static std::string command;
    return command;
}

// The command that starts the browser: $BROWSER, the one set for this
// runner, else the desktop's opener when it is installed; "" when none.
std::string FindLauncher()
{
    const char* browser = std::getenv("BROWSER");
    if (browser != nullptr && browser[0] != '\0') return browser;
    if (!LauncherCommand().empty()) return LauncherCommand();
    return Platform_FindProgram("xdg-open").empty() ? std::string() : std::string("xdg-open");
}

double LaunchFailed(const char* logLine)
{
    g_RunnerLog->Output("%s", logLine);
    Error_Report("Could not launch openUrl", false);
    return 1.0;
}

bool StartsWithFileScheme(const std::string& url)
{
    constexpr char kFileScheme[] = "file:/";
    if (url.size() < sizeof(kFileScheme) - 1) return false;
    for (size_t i = 0; i + 1 < sizeof(kFileScheme); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kFileScheme[i]) return false;
    }
    return true;
}

// A name without a scheme (or with a drive letter) names a file of the game:
// the save area first, then the game's folder. "" when neither holds it.
bool ResolveGameFile(const std::string& name, std::string* path)
{
    char resolved[kFileNameCapacity] = {};
    if (LoadSave_SaveFileExists(name.c_str()))
        LoadSave_SaveFileName(resolved, kFileNameCapacity, name.c_str());
    else if (LoadSave_BundleFileExists(name.c_str()))
        LoadSave_BundleFileName(resolved, kFileNameCapacity, name.c_str());
    else
        return false;
    *path = resolved[0] != '\0' ? std::filesystem::absolute(resolved).string() : std::string();
    return true;
}

double OpenUrlText(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 1)
    {
        std::string path;
        if (!ResolveGameFile(url, &path))
        {
            Error_Report(
                "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved "
                "or included file.",
                false);
            return 0.0;
        }
        // "file:" and an absolute path make "file:/home/...": a "file://"
        // prefix would read the path's first folder as a host name.
        if (!path.empty()) return Platform_OpenURL(("file:" + path).c_str());
    }
    if (StartsWithFileScheme(url))
    {
        Error_Report("file URI protocol not support.", false);
        return 0.0;
    }
    return Platform_OpenURL(url.c_str());
}

// url_open takes exactly one argument; the _ext and _full forms take any
// number from one and use only the first.
template <bool ExactlyOne>
void F_UrlOpen(ScriptValue& result, CInstance*, CInstance*, int argc, ScriptValue* args)
{
    result.SetReal(0.0);
    if (ExactlyOne ? argc != 1 : argc < 1)
    {
        Error_Report("Illegal argument count", false);
        return;
    }
    if (args[0].Kind() != VALUE_KIND_STRING)
    {
        Error_Report("Illegal argument type", false);
        return;
    }
    const char* text = args[0].GetText();
    result.SetReal(OpenUrlText(text != nullptr ? text : ""));
}

void F_UrlGetDomain(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetString("localhost");
}

const FunctionTableEntry kOpenUrlFunctions[] = {
    {"Vesk_OpenURL", F_UrlOpen<true>, 1, 0},       {"Vesk_OpenURL_ext", F_UrlOpen<false>, 2, 0},
    {"Vesk_OpenURL_full", F_UrlOpen<false>, 3, 0}, {"url_open", F_UrlOpen<true>, 1, 0},
    {"url_open_ext", F_UrlOpen<false>, 2, 0},      {"url_open_full", F_UrlOpen<false>, 3, 0},
    {"url_get_domain", F_UrlGetDomain, 1, 0},
};

} // namespace

std::string OpenUrl_NormaliseSlashes(const std::string& url)
{
    std::string out;
    out.reserve(url.size());
    for (char c : url)
    {
        if (c == '\\') c = '/';
        const bool doubled = c == '/' && !out.empty() && out.back() == '/';
        if (doubled && (out.size() == 1 || out[out.size() - 2] != ':')) continue;
        out.push_back(c);
    }
    return out;
}

std::string OpenUrl_ExpandCommand(const std::string& command, const std::string& url)
{
    const size_t at = command.find(kPlaceholder);
    if (at == std::string::npos) return command + " \"" + url + "\"";
    const size_t after = at + sizeof(kPlaceholder) - 1;
    const bool quoted = at > 0 && command[at - 1] == '"' && after < command.size() && command[after] == '"';
    const std::string quote = quoted ? "" : "\"";
    return command.substr(0, at) + quote + url + quote + command.substr(after);
}

std::vector<std::string> OpenUrl_LauncherArguments(const std::string& command, const std::string& url)
{
    const std::string line = OpenUrl_ExpandCommand(command, std::string(1, kUrlMark));
    std::vector<std::string> words = Platform_SplitArguments(line.c_str());
    // The URL never names the program: a command that starts with it (or
    // holds nothing else) gives no arguments at all.
    if (words.empty() || words[0].find(kUrlMark) != std::string::npos) return {};
    for (std::string& word : words)
    {
        for (size_t at = word.find(kUrlMark); at != std::string::npos;
             at = word.find(kUrlMark, at + url.size()))
            word.replace(at, 1, url);
    }
    return words;
}

bool OpenUrl_IsSafe(const std::string& url)
{
    if (!url.empty() && url[0] == '-') return false;
    for (unsigned char c : url)
    {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

void OpenUrl_SetLauncherCommand(const char* command)
{
    LauncherCommand() = command != nullptr ? command : "";
}

double Platform_OpenURL(const char* url)
{
    const std::string target = OpenUrl_NormaliseSlashes(url != nullptr ? url : "");
    if (!OpenUrl_IsSafe(target)) return LaunchFailed("OpenURL: URL refused.");
    // A headless run has nobody to show a browser to: the address is logged.
    if (Platform_IsHeadless())
    {
        g_RunnerLog->Output("OpenURL: %s\n", target.c_str());
        return 0.0;
    }
    const std::string launcher = FindLauncher();
    if (launcher.empty()) return LaunchFailed("OpenURL: Failed to identify registry key.");
    const std::vector<std::string> argv = OpenUrl_LauncherArguments(launcher, target);
    if (argv.empty()) return LaunchFailed("OpenURL: Failed to get command line from registry key.");
    if (!Platform_RunProgram(argv, nullptr, false, nullptr))
        return LaunchFailed("OpenURL: ShellExecute failed.");
    return 0.0;
}

void InitFunctions_OpenUrl()
{
    Function_AddTable(kOpenUrlFunctions);
}
