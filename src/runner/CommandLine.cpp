/*
 * Turns a command line into the argument list and the runner's options. A text is first cut into
 * tokens by the quoting rules; a ready-made token list skips that step. The whole list is stored
 * as arguments before the tokens are walked as options, so options and their values show up among
 * the arguments too. The walk shares one read position with the option handlers, which lets an
 * option take the tokens after it. Settings land in g_RunnerOptions, with a few passed on to other
 * globals.
 */
#include "runner/CommandLine.h"

#include <cstdlib>
#include <cstring>

#include "core/Code.h"
#include "core/RunnerOptions.h"
#include "lib/Environment.h"
#include "platform/Headless.h"
#include "runner/Options.h"

namespace
{

// NUL is not a separator because it ends the text. Bytes above 127, such as those of UTF-8
// letters, stay part of the token.
bool IsSeparator(char c)
{
    auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

void AddArgument(const std::string& token)
{
    // Tokens beyond the limit are left out of the list only; the option walk reads its own vector
    // and still applies them.
    if (g_ArgumentList.arguments.size() < kArgumentListMax) g_ArgumentList.arguments.push_back(token);
}

// Settings not named here, such as trace, folder or dataPath, keep their value from an earlier
// pass. g_CodeExecutionEnabled mirrors codeExecution, so the two have to change together here and
// in -oldexec.
void ResetPassSettings()
{
    RunnerOptions& o = g_RunnerOptions;
    o.debug = false;
    o.extensionsOff = false;
    o.recordInput = false;
    o.playbackInput = false;
    o.codeExecution = true;
    g_CodeExecutionEnabled = true;
    o.noAudio = false;
    o.inAWindow = false;
    o.overlayFlags = 0;
}

// The launch arguments of a "qbplayer:" token: the text after "qbplayer://"
// (or "qbplayer:") without one trailing slash.
std::string LaunchArguments(const std::string& token)
{
    static const std::string kLong = "qbplayer://";
    static const std::string kShort = "qbplayer:";
    std::string rest =
        token.compare(0, kLong.size(), kLong) == 0 ? token.substr(kLong.size()) : token.substr(kShort.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    return rest;
}

// Options that only switch a setting on.
struct SwitchOption
{
    const char* token;
    bool RunnerOptions::*field;
};
const SwitchOption kSwitchOptions[] = {
    {"-trace", &RunnerOptions::trace},
    {"-ext", &RunnerOptions::extensionsOff},
    {"-anylibrary", &RunnerOptions::anyLibraryPath},
    {"-noaudio", &RunnerOptions::noAudio},
    {"-inawindow", &RunnerOptions::inAWindow},
    {"-steam", &RunnerOptions::noNativeExtensions},
    {"-software", &RunnerOptions::softwareDevice},
    {"-networkdebug", &RunnerOptions::networkDebug},
    {"-vanillaGFX", &RunnerOptions::plainGraphics},
    {"-compresstextures", &RunnerOptions::compressTextures},
    {"-manualvsync", &RunnerOptions::manualVsync},
    {"-debuggerwait", &RunnerOptions::debuggerWait},
};

// Options whose setting is the token after them.
struct TextOption
{
    const char* token;
    std::string RunnerOptions::*field;
};
const TextOption kTextOptions[] = {
    {"-dir", &RunnerOptions::folder},
    {"-output", &RunnerOptions::outputFile},
    {"-debugoutput", &RunnerOptions::debugOutputFile},
    {"-debuggertoken", &RunnerOptions::debuggerToken},
};

// Applies one token; `next` reads the following token (empty at the end).
template <class Next> void ApplyOption(const std::string& token, Next next)
{
    RunnerOptions& o = g_RunnerOptions;
    for (const SwitchOption& option : kSwitchOptions)
    {
        if (token == option.token)
        {
            o.*option.field = true;
            return;
        }
    }
    for (const TextOption& option : kTextOptions)
    {
        if (token == option.token)
        {
            // The following token is taken whatever it looks like: "-dir -trace" makes "-trace"
            // the folder and does not turn tracing on. At the end of the line the setting becomes
            // empty.
            o.*option.field = next();
            return;
        }
    }
    // The order of options matters: in "-game a.dat -debug" the data path is already set, so
    // -debug has no effect.
    if (token == "-debug")
    {
        // Only while no game data is known yet.
        if (!o.dataPath) Options_SetDebug(true);
    }
    else if (token == "-noerrors")
    {
        o.showErrors = false;
        o.noErrorsGiven = true;
    }
    else if (token == "-oldexec")
    {
        o.codeExecution = false;
        g_CodeExecutionEnabled = false;
    }
    else if (token == "-game")
    {
        o.dataPath = next();
    }
    else if (token == "-exit")
    {
        o.exitTarget = next();
    }
    else if (token == "-record")
    {
        o.recordInput = true;
        o.inputFileName = next();
    }
    else if (token == "-intel")
    {
        o.adapterWorkaround1 = true;
        o.adapterWorkaround2 = true;
    }
    else if (token == "-audiodebug")
    {
        o.overlayFlags |= kOverlayAudioDebug;
    }
    else if (token == "-playback")
    {
        o.playbackInput = true;
        o.inputFileName = next();
    }
    else if (token == "-headless")
    {
        o.headless = true;
        Platform_SetHeadless(true);
    }
    else if (token == "-debugger")
    {
        // atoi answers 0 for a missing token or one that does not start with a number.
        o.debuggerPort = std::atoi(next().c_str());
    }
    else if (token == "-profiledump")
    {
        // Two values follow, read in separate statements so that the file name is taken before the
        // period.
        o.profileDumpFile = next();
        o.profileDumpPeriod = std::atoi(next().c_str());
    }
    else if (token.compare(0, 9, "qbplayer:") == 0)
    {
        o.launchArguments = LaunchArguments(token);
    }
    else if (token == "-sleepmargin")
    {
        o.sleepMargin = std::atoi(next().c_str());
        o.sleepMarginGiven = true;
    }
    else if (token == "-multivb")
    {
        o.vertexBufferGiven = true;
        o.singleVertexBuffer = false;
    }
    else if (token == "-novb")
    {
        o.vertexBufferGiven = true;
        o.noVertexBuffer = true;
    }
}

} // namespace

namespace
{

// Reads one token; `found` is false when only separators were left.
size_t ReadToken(const char* line, size_t position, std::string& token, bool& found)
{
    token.clear();
    while (line[position] != '\0' && IsSeparator(line[position]))
        ++position;
    // Decided before the quotes are read, so a pair of quotes with nothing inside counts as a
    // found, empty token and not as the end of the text.
    found = line[position] != '\0';
    bool quoted = false;
    for (; line[position] != '\0'; ++position)
    {
        char c = line[position];
        if (c == '"')
        {
            // Quotes may open and close inside a token: -a"b c"d is read as the single token -ab
            // cd. An unclosed quote runs to the end of the text.
            quoted = !quoted;
            continue;
        }
        if (!quoted && IsSeparator(c)) break;
        // Bytes past the limit are skipped while the loop goes on, so the tail of a long token
        // does not turn up as a token of its own.
        if (token.size() < kTokenMax) token.push_back(c);
    }
    return position;
}

} // namespace

size_t NextCommandLineToken(const char* line, size_t position, std::string& token, bool addToList)
{
    bool found;
    position = ReadToken(line, position, token, found);
    if (found && addToList) AddArgument(token);
    return position;
}

std::vector<std::string> CommandLine_Split(const char* line)
{
    std::vector<std::string> tokens;
    if (line == nullptr) return tokens;
    std::string token;
    bool found = true;
    for (size_t position = 0;;)
    {
        position = ReadToken(line, position, token, found);
        if (!found) break;
        tokens.push_back(token);
    }
    return tokens;
}

void ParseCommandLine(const char* line)
{
    ResetPassSettings();
    if (line == nullptr) return;
    ParseCommandLineTokens(CommandLine_Split(line));
}

void ParseCommandLineTokens(const std::vector<std::string>& tokens)
{
    ResetPassSettings();
    g_ArgumentList.arguments.clear();
    for (const std::string& token : tokens)
        AddArgument(token);
    size_t at = 0;
    // Shares `at` with the loop below, so a token read as a value is not applied as an option
    // afterwards.
    auto next = [&]() { return at < tokens.size() ? tokens[at++] : std::string(); };
    while (at < tokens.size())
    {
        const std::string& token = tokens[at++];
        ApplyOption(token, next);
    }
}
