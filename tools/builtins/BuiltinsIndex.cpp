// Writes the index of every built-in function, one line each in registration
// order: "<name> <file>:<line>", the file and line of the name's table row.
// It runs the start-up registration itself, so the index follows the code:
// the registration says which table call added each name, the call names the
// table, and the row is the line of that table that spells the name, in
// quotes or through a text constant of the file. Looking inside the called
// table matters where two tables of a file register one name. A name the
// table does not spell (a row made by a template) points at the line of the
// file that does, else at the table call.
//
// Given a second output file, it writes there the name of every built-in
// variable, one a line in id order, from the standard registration.
//
// Usage: qb_builtins_index <source folder> <output file> [<variables file>]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/Variable.h"
#include "runner/BuiltInVariables.h"
#include "runner/StartUp.h"

namespace
{

// The compiler may name a file absolutely or relative to the build folder;
// the index names it from the source folder's "src/" on.
std::string BuiltinsIndexSourcePath(std::string_view compiled)
{
    size_t start = 0;
    for (size_t at = compiled.find("src/"); at != std::string_view::npos; at = compiled.find("src/", at + 1))
    {
        if (at == 0 || compiled[at - 1] == '/') start = at;
    }
    return std::string(compiled.substr(start));
}

using SourceLines = std::vector<std::string>;

const SourceLines& BuiltinsIndexLinesOf(const std::filesystem::path& folder, const std::string& file,
                                        std::map<std::string, SourceLines>& cache)
{
    auto [entry, added] = cache.try_emplace(file);
    if (added)
    {
        std::ifstream in(folder / file);
        for (std::string line; std::getline(in, line);)
            entry->second.push_back(line);
    }
    return entry->second;
}

// Lines [first, last) of a file, counted from 0.
struct LineRange
{
    size_t first, last;
};

// The lines of the table that the call on line `callLine` (1-based)
// registers, `Function_AddTable(kTable);`; the whole file when the call or
// the table's definition cannot be read.
LineRange BuiltinsIndexTableRange(const SourceLines& lines, unsigned callLine)
{
    const LineRange wholeFile{0, lines.size()};
    static const std::regex call(R"(Function_AddTable\((\w+)\))");
    std::smatch match;
    if (callLine == 0 || callLine > lines.size() || !std::regex_search(lines[callLine - 1], match, call))
        return wholeFile;
    const std::string definition = match[1].str() + "[] = {";
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].find(definition) == std::string::npos) continue;
        size_t end = i + 1;
        while (end < lines.size() && lines[end].rfind("};", 0) != 0)
            ++end;
        return {i, end};
    }
    return wholeFile;
}

// The identifier of a text constant `kName[] = "name";` of the file, or "".
std::string BuiltinsIndexConstantFor(const SourceLines& lines, const char* name)
{
    static const std::regex constant(R"re((\w+)\[\] = "([^"]*)";)re");
    const std::string quoted = "\"" + std::string(name) + "\";";
    for (const std::string& line : lines)
    {
        std::smatch match;
        if (line.find(quoted) != std::string::npos && std::regex_search(line, match, constant) &&
            match[2] == name)
            return match[1].str();
    }
    return "";
}

// The 1-based line of the row `{"name", ...` (or `{kName, ...` through the
// file's constant) among `range` of `lines`, or 0.
unsigned BuiltinsIndexRowLine(const SourceLines& lines, LineRange range, const char* name)
{
    std::vector<std::string> rows{"{\"" + std::string(name) + "\","};
    if (const std::string constant = BuiltinsIndexConstantFor(lines, name); !constant.empty())
        rows.push_back("{" + constant + ",");
    for (size_t i = range.first; i < range.last; ++i)
    {
        for (const std::string& row : rows)
            if (lines[i].find(row) != std::string::npos) return static_cast<unsigned>(i + 1);
    }
    return 0;
}

bool BuiltinsIndexWriteVariables(const char* path)
{
    Variable_BuiltIn_UseStandardRegistrations();
    Variable_BuiltIn_Init();
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < g_BuiltInVariableCount; ++i)
        out << Variable_BuiltIn_Name(i) << '\n';
    Variable_BuiltIn_Free();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: %s <source folder> <output file> [<variables file>]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    Function_Free();
    InitQBLFunctions();
    std::map<std::string, SourceLines> cache;
    std::ofstream out(argv[2], std::ios::binary);
    for (int i = 0; i < Function_Count(); ++i)
    {
        BuiltInFunction* record = nullptr;
        BuiltInRoutine routine = nullptr;
        int argumentCount = 0, flag = 0;
        Function_GetByIndex(i, &record, &routine, &argumentCount, &flag);
        const FunctionTableSite site = Function_GetSite(i);
        const std::string file = BuiltinsIndexSourcePath(site.file);
        const SourceLines& lines = BuiltinsIndexLinesOf(folder, file, cache);
        unsigned row = BuiltinsIndexRowLine(lines, BuiltinsIndexTableRange(lines, site.line), record->name);
        if (row == 0) row = BuiltinsIndexRowLine(lines, {0, lines.size()}, record->name);
        out << record->name << ' ' << file << ':' << (row != 0 ? row : site.line) << '\n';
    }
    Function_Free();
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc == 4 && !BuiltinsIndexWriteVariables(argv[3]))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
