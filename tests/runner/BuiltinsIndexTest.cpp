// The generated index of built-in functions names, for every registration,
// the source line of its own table row: a maintainer following it lands on
// the row that registered the name, whether the row spells the name in
// quotes or through a text constant (or, for a row a template makes, on the
// row of the file that spells the name), and a name registered by two tables
// leads to two rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using SourceLines = std::vector<std::string>;

const SourceLines& LinesOf(const std::string& file, std::map<std::string, SourceLines>& cache)
{
    auto [entry, added] = cache.try_emplace(file);
    if (added)
    {
        std::ifstream in(std::filesystem::path(QB_SOURCE_ROOT) / file);
        for (std::string line; std::getline(in, line);)
            entry->second.push_back(line);
    }
    return entry->second;
}

// True when `line` is a table row whose first field is `name`: the name in
// quotes, or a constant that the file defines as the name.
bool RegistersName(const std::string& line, const SourceLines& file, const std::string& name)
{
    if (line.find("{\"" + name + "\",") != std::string::npos) return true;
    const std::string definition = "[] = \"" + name + "\";";
    for (const std::string& candidate : file)
    {
        const size_t at = candidate.find(definition);
        if (at == std::string::npos) continue;
        const size_t start = candidate.find_last_of(" \t", at) + 1;
        if (line.find("{" + candidate.substr(start, at - start) + ",") != std::string::npos) return true;
    }
    return false;
}

} // namespace

TEST(BuiltinsIndexTest, EveryRegistrationPointsAtItsOwnRow)
{
    std::ifstream index(QB_BUILTINS_INDEX);
    ASSERT_TRUE(index) << QB_BUILTINS_INDEX;
    std::map<std::string, SourceLines> cache;
    std::set<std::pair<std::string, std::string>> seen;
    int entries = 0;
    for (std::string entry; std::getline(index, entry); ++entries)
    {
        std::istringstream fields(entry);
        std::string name, place;
        fields >> name >> place;
        const size_t colon = place.rfind(':');
        ASSERT_NE(colon, std::string::npos) << entry;
        const SourceLines& file = LinesOf(place.substr(0, colon), cache);
        const size_t line = std::stoul(place.substr(colon + 1));
        ASSERT_TRUE(line >= 1 && line <= file.size()) << entry;
        EXPECT_TRUE(RegistersName(file[line - 1], file, name)) << entry << ": " << file[line - 1];
        EXPECT_TRUE(seen.emplace(name, place).second) << entry << " is the row of two registrations";
    }
    EXPECT_GT(entries, 2000);
}
