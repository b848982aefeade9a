#pragma once
// A game folder (the current folder and the bundle folder) and a save area in
// a fresh temporary tree; the runner log is captured.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/BuiltInVariables.h"
#include "lib/FileFunctions.h"
#include "lib/IniFunctions.h"
#include "lib/SaveArea.h"
#include "platform/EnvironmentValue.h"
#include "runner/Console.h"
#include "runner/GameHeader.h"
#include "lib/BuiltInTestSupport.h"
#include "support/CapturingConsole.h"

class FileTest : public BuiltInTest {
protected:
    void SetUp() override
    {
        BuiltInTest::SetUp();
        char pattern[] = "/tmp/qb_files_test_XXXXXX";
        root_ = mkdtemp(pattern);
        game_ = root_ + "/game";
        save_ = root_ + "/data/TestGame/";
        std::filesystem::create_directories(game_);
        oldCurrent_ = std::filesystem::current_path();
        std::filesystem::current_path(game_);
        xdg_ = std::make_unique<EnvironmentValue>("XDG_DATA_HOME", (root_ + "/data").c_str());
        savedLog_ = g_RunnerLog;
        g_RunnerLog = &log_;
        g_GameHeader.gameName = "TestGame";
        Variable_FreeWorkingDirectory();
        Variable_InitWorkingDirectory((game_ + "/data.win").c_str());
        log_.Clear();
        SaveArea_Reset();
    }
    void TearDown() override
    {
        File_ResetTables();
        Ini_Reset();
        SaveArea_Reset();
        Variable_FreeWorkingDirectory();
        g_GameHeader.gameName.clear();
        g_RunnerLog = savedLog_;
        xdg_.reset();
        std::filesystem::current_path(oldCurrent_);
        std::filesystem::remove_all(root_);
        BuiltInTest::TearDown();
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    std::string root_;
    std::string game_;  // the current folder and the bundle folder, without "/"
    std::string save_;  // the save area, with "/"
    CapturingConsole log_;

private:
    std::filesystem::path oldCurrent_;
    std::unique_ptr<EnvironmentValue> xdg_;
    tagIConsole* savedLog_ = nullptr;
};
