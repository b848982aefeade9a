#pragma once
// A game folder (the bundle folder) and a save area for the fuzz targets of
// readers that take files, set up for one input and emptied for the next.
// The tree is made once per process in the temporary folder and removed when
// the process ends: the environment text naming the save area is set once
// too, as the C library keeps every text it replaces, so a new tree per input
// would grow the process without end.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/GameHeader.h"
#include "lib/SaveArea.h"
#include "lib/WorkingDirectory.h"
#include "tests/fuzz/FuzzTarget.h"

namespace fuzz
{

class GameFolder
{
  public:
    GameFolder() : root(Tree().path), game(root + "/game"), save(root + "/data/FuzzGame/")
    {
        Empty();
        std::filesystem::create_directories(game);
        std::filesystem::create_directories(save);
        g_GameHeader.gameName = "FuzzGame";
        Variable_FreeWorkingDirectory();
        Variable_InitWorkingDirectory((game + "/data.win").c_str());
        SaveArea_Reset();
    }
    ~GameFolder()
    {
        SaveArea_Reset();
        Variable_FreeWorkingDirectory();
        g_GameHeader.gameName.clear();
        Empty();
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // Writes a file of the save area.
    void WriteSave(const std::string& name, const void* bytes, size_t size) const
    {
        std::ofstream(save + name, std::ios::binary)
            .write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }

    const std::string root;
    const std::string game; // without "/"
    const std::string save; // with "/"

  private:
    struct Folders
    {
        std::string path;
        Folders()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "qb_fuzz_game_XXXXXX").string();
            Check(mkdtemp(pattern.data()) != nullptr);
            path = pattern;
            setenv("XDG_DATA_HOME", (path + "/data").c_str(), 1);
        }
        ~Folders()
        {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    };
    static const Folders& Tree()
    {
        static const Folders folders;
        return folders;
    }
    void Empty() const
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(root, error))
            std::filesystem::remove_all(entry.path(), error);
    }
};

} // namespace fuzz
