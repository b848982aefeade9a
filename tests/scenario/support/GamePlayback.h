#pragma once
// Fixture of the whole-game playbacks: the game runs as the game tests run
// it (fake clock, fixed seed, a save area of its own), with its keys read
// from a key script of scenario/playback through the runner's playback.

#include <filesystem>
#include <string>

#include "core/RunnerOptions.h"
#include "game/support/GameHarness.h"
#include "graphics/GraphicsTestSupport.h"
#include "runner/InputRecording.h"
#include "runner/Window.h"
#include "tests/support/PlaybackScript.h"

namespace gametest
{

class GamePlayback : public GameHarness
{
  protected:
    void TearDown() override
    {
        IO_RecordClose();
        GameHarness::TearDown();
        // A game sizes the window and the application surface for its display
        // and leaves the drawing state as its rooms set it; the next test of
        // the process starts from a fresh one.
        Window_ResetState();
        graphicstest::ResetGraphics();
    }

    // The key script's records become the step input from the next step on.
    // Before Start, the runner opens them as it starts; later, at once.
    void UsePlayback(const std::string& scriptName)
    {
        std::filesystem::path playback = dir_ / (scriptName + ".rec");
        std::string error;
        ASSERT_TRUE(
            PlaybackScript_Convert(std::filesystem::path(QB_PLAYBACK_SCRIPTS) / scriptName, playback, &error))
            << error;
        g_RunnerOptions.playbackInput = true;
        g_RunnerOptions.inputFileName = playback.string();
        IO_RecordOpen();
    }
};

} // namespace gametest
