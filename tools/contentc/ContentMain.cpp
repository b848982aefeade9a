// Builds the game's container from the content manifest:
//   qb_contentc MANIFEST_FOLDER CONTAINER CODE_TABLE_SOURCE EMBED_SOURCE INDEX_HEADER [TABLE_SYMBOL]
// or checks the game's written lines and writes the header the scripts read:
//   qb_contentc --text TEXT_FOLDER DIALOG_TEXT_HEADER
// or checks the web pages the game opens and writes their header:
//   qb_contentc --urls URLS_FILE WEB_PAGES_HEADER
// or checks the names the game's units bind against the runtime's indexes of
// built-ins and built-in variables and writes their header and source:
//   qb_contentc --names NAMES_FILE BUILTINS_INDEX VARIABLES_INDEX HEADER SOURCE
// or checks the planet and land kinds of the manifest folder and writes their
// rows' header:
//   qb_contentc --kinds MANIFEST_FOLDER HEADER
// or writes the contact sheets of its generated art, one PNG per family:
//   qb_contentc --sheets MANIFEST_FOLDER SHEETS_FOLDER CACHE_FOLDER
// A manifest fault ends with a message naming the file and the entry, and
// writes nothing: a broken container never reaches the build. Outputs whose
// bytes did not change are left untouched, so nothing downstream rebuilds.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/contentc/CheckValue.h"
#include "tools/contentc/CodeTableSource.h"
#include "tools/contentc/GameBuild.h"
#include "tools/contentc/GameKinds.h"
#include "tools/contentc/GameNames.h"
#include "tools/contentc/Manifest.h"
#include "tools/contentc/Sheets.h"
#include "tools/contentc/TextTable.h"
#include "tools/contentc/UrlTable.h"

namespace
{

// Writes through a neighbouring file and a rename, so that a reader never
// sees half a file; skips the write when the file already holds the bytes.
void WriteIfChanged(const std::filesystem::path& path, const std::string& bytes)
{
    std::ifstream existing(path, std::ios::binary);
    if (existing && std::string(std::istreambuf_iterator<char>(existing), {}) == bytes) return;
    existing.close();
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

std::string ReadWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// --names: nothing is written unless every built-in the list names is registered.
void WriteGameNames(char** argv)
{
    const contentc::GameNames names = contentc::ReadGameNames(ReadWholeFile(argv[2]), argv[2]);
    contentc::CheckGameNamesRegistered(names, contentc::ReadRegisteredNames(ReadWholeFile(argv[3])),
                                       contentc::ReadRegisteredNames(ReadWholeFile(argv[4])), argv[2]);
    WriteIfChanged(argv[5], contentc::GameNamesHeader(names));
    WriteIfChanged(argv[6], contentc::GameNamesSource(names));
}

// --kinds: nothing is written unless both files and every name they give check.
void WriteGameKinds(char** argv)
{
    const std::filesystem::path folder = argv[2];
    WriteIfChanged(argv[3], contentc::GameKindsHeader(ReadWholeFile((folder / "planet-kinds.json").c_str()),
                                                      ReadWholeFile((folder / "land-kinds.json").c_str()),
                                                      contentc::ReadManifest(folder)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--sheets")
    {
        try
        {
            contentc::WriteSheets(contentc::ReadManifest(argv[2]), std::filesystem::path(argv[4]) / "art",
                                  argv[3]);
        }
        catch (const std::exception& error)
        {
            std::fprintf(stderr, "contentc: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    const bool textMode = argc == 4 && std::string(argv[1]) == "--text";
    const bool urlMode = argc == 4 && std::string(argv[1]) == "--urls";
    const bool namesMode = argc == 7 && std::string(argv[1]) == "--names";
    const bool kindsMode = argc == 4 && std::string(argv[1]) == "--kinds";
    if (!textMode && !urlMode && !namesMode && !kindsMode && argc != 6 && argc != 7)
    {
        std::fprintf(stderr, "usage: qb_contentc MANIFEST_FOLDER CONTAINER CODE_TABLE_SOURCE EMBED_SOURCE "
                             "INDEX_HEADER [TABLE_SYMBOL]\n       qb_contentc --text TEXT_FOLDER "
                             "DIALOG_TEXT_HEADER\n       qb_contentc --urls URLS_FILE WEB_PAGES_HEADER\n     "
                             "  qb_contentc --names "
                             "NAMES_FILE BUILTINS_INDEX VARIABLES_INDEX HEADER SOURCE\n     "
                             "  qb_contentc --kinds MANIFEST_FOLDER HEADER\n     "
                             "  qb_contentc --sheets MANIFEST_FOLDER "
                             "SHEETS_FOLDER CACHE_FOLDER\n");
        return 2;
    }
    try
    {
        if (textMode)
        {
            WriteIfChanged(argv[3], contentc::DialogTextHeader(contentc::ReadTextFolder(argv[2])));
            return 0;
        }
        if (urlMode)
        {
            WriteIfChanged(argv[3],
                           contentc::WebPagesHeader(contentc::ReadWebPages(ReadWholeFile(argv[2]), argv[2])));
            return 0;
        }
        if (namesMode)
        {
            WriteGameNames(argv);
            return 0;
        }
        if (kindsMode)
        {
            WriteGameKinds(argv);
            return 0;
        }
        const contentc::Manifest manifest = contentc::ReadManifest(argv[1]);
        const std::string indexHeader = contentc::ResourceIndexHeader(manifest);
        const std::filesystem::path containerPath = std::filesystem::absolute(argv[2]);
        contentc::BuiltGame built =
            contentc::BuildGame(manifest, containerPath.parent_path() / "content" / "cache");
        const std::vector<uint8_t> container = pack::PackGame(built.game);
        WriteIfChanged(containerPath, std::string(container.begin(), container.end()));
        WriteIfChanged(argv[3],
                       contentc::CodeTableSource(built.units, argc == 7 ? argv[6] : "g_GameCodeTable"));
        WriteIfChanged(argv[4],
                       contentc::EmbedSource(containerPath.string(),
                                             contentc::CheckValue(container.data(), container.size())));
        WriteIfChanged(argv[5], indexHeader);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "contentc: %s\n", error.what());
        return 1;
    }
    return 0;
}
