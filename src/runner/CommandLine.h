// The command line: the token reader with its quoting rules, which fills the
// argument list that parameter_count and parameter_string read, and the
// options.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The longest token kept (the token buffer holds 4096 bytes with its NUL);
// a longer token is cut there, and reading goes on after its end.
constexpr size_t kTokenMax = 4095;

// Reads the token at or after `position` of `line`: bytes 1 to 32 separate
// tokens outside double quotes; a quote toggles the quoted state and is not
// copied. Answers the position of the byte that ended the token, and an
// empty token at the end of the text. With `addToList` the token is appended
// to the argument list.
size_t NextCommandLineToken(const char* line, size_t position, std::string& token, bool addToList);

// Splits a command-line text into its tokens (without adding them to the list).
std::vector<std::string> CommandLine_Split(const char* line);

// Resets the settings that every pass starts from, then applies every option
// of the text. A null text changes nothing further.
void ParseCommandLine(const char* line);
// The same for a command line that is already split into tokens (the
// process's own arguments, or the line a change of game builds): no text is
// ever quoted and split again.
void ParseCommandLineTokens(const std::vector<std::string>& tokens);
