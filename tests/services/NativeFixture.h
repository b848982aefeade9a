// Test helper: the tests' native library (fixture/NativeFixture.c), copied
// into a folder of a test's game, and the tables it fills, emptied after.
#pragma once

#include <filesystem>
#include <string>

#include "core/RunnerOptions.h"
#include "data/AsyncEvents.h"
#include "services/Extension.h"
#include "services/ExternalLibrary.h"
#include "tests/support/ErrorCatchingTest.h"
#include "tests/support/GameFolders.h"

constexpr const char* kNativeFixtureName = "native_fixture.so";

// Copies the library into `folder` (made when missing); answers the copy's path.
inline std::string CopyNativeFixture(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    const std::string path = (std::filesystem::path(folder) / kNativeFixtureName).string();
    std::filesystem::copy_file(QB_NATIVE_FIXTURE, path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

// A game folder holding the library; every definition, package and posted
// event is gone afterwards.
class NativeLibraryTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        folders_ = std::make_unique<GameFolders>();
        libraryPath_ = CopyNativeFixture(folders_->game);
    }
    void TearDown() override
    {
        Extension_Reset();
        ExternalFunctions_Clear();
        Async_ClearRequests();
        g_RunnerOptions.extensionsOff = false;
        g_RunnerOptions.anyLibraryPath = false;
        folders_.reset();
        ErrorCatchingTest::TearDown();
    }

    std::unique_ptr<GameFolders> folders_;
    std::string libraryPath_;
};
