#pragma once
// A game folder (the current folder and the bundle folder) and a save area in
// a fresh temporary tree; the runner log is captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/Console.h"
#include "lib/FileFunctions.h"
#include "lib/IniFunctions.h"
#include "lib/SaveArea.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"
#include "support/ErrorCatchingTest.h"
#include "support/FileText.h"
#include "support/GameFolders.h"

class FileTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        folders_.emplace();
        root_ = folders_->root;
        game_ = folders_->game;
        save_ = folders_->save;
    }
    void TearDown() override
    {
        File_ResetTables();
        Ini_Reset();
        // Tests that walk names one component at a time set this for
        // themselves; the next test in the process starts with openat2.
        g_SaveArea.resolveByWalk = false;
        folders_.reset();
        ErrorCatchingTest::TearDown();
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& path) { return FileText(path); }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    std::string root_;
    std::string game_; // the current folder and the bundle folder, without "/"
    std::string save_; // the save area, with "/"
    ConsoleCapture log_{g_RunnerLog};

  private:
    std::optional<GameFolders> folders_;
};
