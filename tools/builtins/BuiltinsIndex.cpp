// Writes the index of every built-in function, one line each in registration
// order: "<name> <file>:<line>", the file and line of the name's table row.
// It runs the start-up registration itself, so the index follows the code:
// the registration says which table call added each name, and the row is the
// line of that file that spells the name; a name the file does not spell
// (a row made by a template) points at the table call.
//
// Given a second output file, it writes there the name of every built-in
// variable, one a line in id order, from the standard registration.
//
// Usage: qb_builtins_index <source folder> <output file> [<variables file>]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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

// The 1-based line of the row `{"name", ...` in `lines`, or 0.
unsigned BuiltinsIndexRowLine(const SourceLines& lines, const char* name)
{
    const std::string row = "{\"" + std::string(name) + "\",";
    for (size_t i = 0; i < lines.size(); ++i)
    {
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
        const unsigned row = BuiltinsIndexRowLine(BuiltinsIndexLinesOf(folder, file, cache), record->name);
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
