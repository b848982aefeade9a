// Test helper: a game folder (the current folder and the bundle folder) and
// a save area in a fresh temporary tree, for one scope.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameHeader.h"
#include "lib/SaveArea.h"
#include "lib/WorkingDirectory.h"
#include "platform/EnvironmentValue.h"

// Builds a fresh temporary tree, points the process-wide folders, game name and XDG_DATA_HOME at
// it, and undoes this on destruction. Because that state is shared by the process, overlapping
// instances must end in reverse order of their making.
class GameFolders
{
  public:
    GameFolders()
    {
        // mkdtemp writes the unique name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/qb_game_folders_XXXXXX";
        root = mkdtemp(pattern);
        game = root + "/game";
        // Has to agree with XDG_DATA_HOME (root plus /data) and the game name set below; the
        // constructor creates only the game folder, not this one.
        save = root + "/data/TestGame/";
        std::filesystem::create_directories(game);
        // Read before the move into the game folder, or the destructor would return to a folder it
        // then deletes.
        oldCurrent_ = std::filesystem::current_path();
        std::filesystem::current_path(game);
        xdg_ = std::make_unique<EnvironmentValue>("XDG_DATA_HOME", (root + "/data").c_str());
        g_GameHeader.gameName = "TestGame";
        Variable_FreeWorkingDirectory();
        Variable_InitWorkingDirectory((game + "/data.win").c_str());
        SaveArea_Reset();
    }
    ~GameFolders()
    {
        SaveArea_Reset();
        Variable_FreeWorkingDirectory();
        g_GameHeader.gameName.clear();
        xdg_.reset();
        // Leaves the tree before it is removed, so the process is not left in a deleted current
        // folder.
        std::filesystem::current_path(oldCurrent_);
        std::filesystem::remove_all(root);
    }
    GameFolders(const GameFolders&) = delete;
    GameFolders& operator=(const GameFolders&) = delete;

    std::string root;
    std::string game; // without "/"
    std::string save; // with "/"

  private:
    std::filesystem::path oldCurrent_;
    std::unique_ptr<EnvironmentValue> xdg_;
};
