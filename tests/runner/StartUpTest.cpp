// The staged start-up over containers written by the pack library: stage
// lines in order, the headless exit, unknown and damaged chunks, and a
// missing game file.

#include "runner/StartUp.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/BuiltInFunction.h"
#include "core/CompiledCode.h"
#include "core/CompiledUnit.h"
#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/UserVariable.h"
#include "graphics/AppSurface.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/DrawContext.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/PngWriter.h"
#include "graphics/Primitives2D.h"
#include "graphics/Surface.h"
#include "lib/SaveArea.h"
#include "objmodel/JsCall.h"
#include "objmodel/JsContext.h"
#include "objmodel/JsObject.h"
#include "platform/DialogProvider.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GLDevice.h"
#include "runner/CommandLine.h"
#include "runner/GameData.h"
#include "runner/ProcessEntry.h"
#include "support/CapturingConsole.h"
#include "support/GameFolders.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/platform/RecordedDisplayModes.h"
#include "tests/support/PackedGameTest.h"
#include "tools/pack/GameData.h"
#include "world/RoomChange.h"
#include "world/RoomList.h"

namespace
{

bool g_CreationCodeRan = false;
void CreationCode(CInstance*, CInstance*)
{
    g_CreationCodeRan = true;
}
CodeTableEntry g_CodeTable[] = {{"qbl_Room_r0_Create", CreationCode, nullptr}};

class StartUpTest : public packedtest::PackedGameTest
{
  protected:
    void SetUp() override
    {
        PackedGameTest::SetUp();
        UseCodeTable(g_CodeTable);
        g_CreationCodeRan = false;
    }

    // A game of one room whose creation code is code index 0, and one script.
    static pack::Game FixtureGame()
    {
        pack::Game game;
        game.header.gameName = "fixture";
        game.scripts = {pack::Script{"scr_hello", 0}};
        game.rooms = {pack::Room{.name = "r0", .creationCode = 0}};
        game.paths = {pack::Path{.name = "pLine", .points = {{0, 0, 100}, {10, 0, 100}}}};
        return game;
    }

    // True when the lines stand in the log in this order.
    bool InOrder(const std::vector<std::string>& lines) const
    {
        size_t at = 0;
        for (const std::string& line : lines)
        {
            at = log_.text.find(line, at);
            if (at == std::string::npos)
            {
                ADD_FAILURE() << "missing or out of order: " << line;
                return false;
            }
            at += line.size();
        }
        return true;
    }

    ConsoleCapture log_{g_RunnerLog};
};

TEST_F(StartUpTest, FixtureRunsThroughEveryStageAndHeadlessEndsAfterCreationCode)
{
    std::string path = Write(pack::PackGame(FixtureGame()));
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(InOrder({"Vesk Games Runner v1.0(999)[r32908]",
                         "RunnerLoadGame: " + path,
                         "IFF wad found\n",
                         "Get Resolution\n",
                         "Get Header Information\n",
                         "InitQBLFunctions\n",
                         "HighScore..",
                         "SavePrePend = ", // the high scores are read from the save area
                         "Game..Math..",
                         "Fini\n",
                         "ID_STRG\n",
                         "Create Window\n",
                         "Init Graphics\n",
                         "GR_D3D_Init()\n",
                         "IO Init\n",
                         "Process Messages\n",
                         "Splash!\n",
                         "Start Frame\n",
                         "Part Create Textures\n",
                         "Debug Init Remote Interface\n",
                         "VM Init\n",
                         "Create Score Form\n",
                         "Create Load Form\n",
                         "Create Error Form\n",
                         "Do The Work\n",
                         "LoadGameData()\n",
                         "initialise everything!\n",
                         "Process Chunk: GEN8",
                         "Process Chunk: ROOM",
                         "Process Chunk: AUDO   0\n",
                         "PrepareGame()\n",
                         "Script_Prepare() \n",
                         "Finished PrepareGame() \n",
                         "Run_Start\n",
                         "StartGame()\n",
                         "StartGame() - DONE\n",
                         "Entering main loop.\n"}));
    EXPECT_EQ(log_.text.find("unknown Chunk"), std::string::npos);
    EXPECT_TRUE(g_CreationCodeRan);
    EXPECT_EQ(codetest::ExitCodes(), std::vector<int>{0}); // headless: the room's creation code ran
    EXPECT_EQ(Script_Find("scr_hello"), 0);
    EXPECT_EQ(g_GameHeader.gameName, "fixture");
}

TEST_F(StartUpTest, UnknownChunkIsLoggedAndFailsTheLoadAfterTheOtherChunks)
{
    pack::Game game = FixtureGame();
    game.chunkOrder.insert(game.chunkOrder.begin() + 2, "ZZZZ");
    game.customChunks["ZZZZ"] = [](pack::ContainerWriter& w) { w.U32(7); };
    Write(pack::PackGame(game));
    EXPECT_FALSE(StartUp());
    EXPECT_TRUE(
        InOrder({"unknown Chunk ZZZZ:1515870810\n", "Process Chunk: SCPT", "Failed to load the game\n"}));
    EXPECT_EQ(Script_Find("scr_hello"), 0); // read all the same
    EXPECT_FALSE(g_CreationCodeRan);
}

TEST_F(StartUpTest, ContainersThatAreNotWholeFailBothPassesSayingWhy)
{
    const std::vector<uint8_t> packed = pack::PackGame(FixtureGame());
    const uint32_t held = static_cast<uint32_t>(packed.size() - 8);
    auto withLength = [&](uint32_t length)
    {
        std::vector<uint8_t> bytes = packed;
        pack::PutU32At(bytes, 4, length);
        return bytes;
    };
    std::vector<uint8_t> truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    const std::string text = "this is a note, not a game\n";
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string logged;
    } cases[] = {
        {"length word 8 too large", withLength(held + 8),
         "length word says " + std::to_string(held + 8) + " bytes, but " + std::to_string(held) +
             " follow it\n"},
        {"length word 0", withLength(0),
         "length word says 0 bytes, but " + std::to_string(held) + " follow it\n"},
        {"truncated", truncated,
         "length word says " + std::to_string(held) + " bytes, but " + std::to_string(truncated.size() - 8) +
             " follow it\n"},
        {"plain text", std::vector<uint8_t>(text.begin(), text.end()), "length word says"},
        {"five bytes",
         {'F', 'O', 'R', 'M', 0},
         "The game data holds only 5 bytes, too few for a container\n"},
        {"empty", {}, "The game data is empty\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log_.Clear();
        std::vector<uint8_t> bytes = c.bytes;
        EXPECT_FALSE(Code_Load(bytes.data(), bytes.size()));
        EXPECT_FALSE(LoadChunks(bytes.data(), bytes.size()));
        EXPECT_NE(log_.text.find(c.logged), std::string::npos) << log_.text;
        EXPECT_EQ(log_.text.find("Process Chunk"), std::string::npos);
        EXPECT_EQ(log_.text.find("Get Header Information"), std::string::npos);
        EXPECT_EQ(Script_Number(), 0);
    }
}

TEST_F(StartUpTest, AnEmptyGameFileFailsTheLoad)
{
    std::string path = Write({});
    EXPECT_FALSE(StartUp());
    EXPECT_TRUE(InOrder({"Loaded File " + path + "(0)\n", "Get Resolution\n", "The game data is empty\n",
                         "Failed to load the game\n"}));
    EXPECT_EQ(log_.text.find("Create Window"), std::string::npos);
}

// A whole container with no header holds no game: the start ends before the
// window, saying why, instead of running an empty game.
TEST_F(StartUpTest, AContainerWithoutAHeaderFailsTheLoadSayingSo)
{
    pack::Game headerless = FixtureGame();
    std::erase(headerless.chunkOrder, "GEN8");
    const std::vector<uint8_t> emptyHeader = {'F', 'O', 'R', 'M', 8, 0, 0, 0, 'G', 'E', 'N', '8', 0, 0, 0, 0};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"only FORM", {'F', 'O', 'R', 'M', 0, 0, 0, 0}},
        {"a header chunk of size 0", emptyHeader},
        {"every chunk but the header", pack::PackGame(headerless)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log_.Clear();
        Write(c.bytes);
        EXPECT_FALSE(StartUp());
        EXPECT_TRUE(InOrder({"Get Resolution\n", "The game data holds no game header (GEN8)\n",
                             "Failed to load the game\n"}));
        EXPECT_EQ(log_.text.find("Create Window"), std::string::npos);
        EXPECT_FALSE(g_CreationCodeRan);
        Function_Free();
        RunnerFreeGame();
    }
}

// Every header chunk is read, but the built-ins are registered once: a
// container of many small header chunks would otherwise add the whole table
// of thousands of records again for each.
TEST_F(StartUpTest, ManyHeaderChunksRegisterTheBuiltInsOnce)
{
    std::vector<uint8_t> single = pack::PackGame(FixtureGame());
    ASSERT_TRUE(Code_Load(single.data(), single.size()));
    const int registered = Function_Count();
    ASSERT_GT(registered, 0);
    Function_Free();

    pack::Game repeated = FixtureGame();
    repeated.chunkOrder.insert(repeated.chunkOrder.begin(), 3, "GEN8");
    std::vector<uint8_t> bytes = pack::PackGame(repeated);
    log_.Clear();
    ASSERT_TRUE(Code_Load(bytes.data(), bytes.size()));
    EXPECT_EQ(Function_Count(), registered);
    size_t headers = 0;
    for (size_t at = log_.text.find("Get Header Information\n"); at != std::string::npos;
         at = log_.text.find("Get Header Information\n", at + 1))
        ++headers;
    EXPECT_EQ(headers, 4u);
}

// The header registers only into an empty table, so the end of a pass must
// empty it: a game started by a change of game with a return target runs
// without native extensions, and would otherwise keep the previous game's
// external_define and external_call.
TEST_F(StartUpTest, TheEndOfAPassLetsTheNextGameRegisterItsOwnBuiltIns)
{
    Write(pack::PackGame(FixtureGame()));
    ASSERT_TRUE(RunnerLoadGame());
    ASSERT_TRUE(Code_Load(g_GameData.base, g_GameData.size));
    int index = -1;
    ASSERT_TRUE(Function_Find("external_define", &index));
    ShutDown();
    EXPECT_EQ(Function_Count(), 0);

    g_ProcessEntry.startedWithReturnTarget = true;
    Write(pack::PackGame(FixtureGame()));
    EXPECT_TRUE(RunnerLoadGame());
    EXPECT_TRUE(Code_Load(g_GameData.base, g_GameData.size));
    g_ProcessEntry.startedWithReturnTarget = false;
    EXPECT_GT(Function_Count(), 0);
    EXPECT_FALSE(Function_Find("external_define", &index));
    EXPECT_FALSE(Function_Find("external_call", &index));
}

TEST_F(StartUpTest, UnprintableTagBytesAreLoggedEscaped)
{
    const std::string tag = std::string("\x1b[2J", 4);
    pack::Game game = FixtureGame();
    game.chunkOrder.insert(game.chunkOrder.begin() + 2, tag);
    game.customChunks[tag] = [](pack::ContainerWriter& w) { w.U32(7); };
    std::vector<uint8_t> bytes = pack::PackGame(game);
    ASSERT_TRUE(Code_Load(bytes.data(), bytes.size()));
    EXPECT_FALSE(LoadChunks(bytes.data(), bytes.size()));
    EXPECT_NE(log_.text.find("Process Chunk: \\x1B[2J   4\n"), std::string::npos) << log_.text;
    EXPECT_NE(log_.text.find("unknown Chunk \\x1B[2J:"), std::string::npos);
    EXPECT_EQ(log_.text.find('\x1b'), std::string::npos);
}

TEST_F(StartUpTest, OptionsOfAnotherLayoutVersionLoadWithTheDefaults)
{
    pack::Game game = FixtureGame();
    game.options.flaggedVersion = 3;
    game.options.fullScreen = true;
    std::vector<uint8_t> bytes = pack::PackGame(game);
    ASSERT_TRUE(Code_Load(bytes.data(), bytes.size()));
    EXPECT_TRUE(LoadChunks(bytes.data(), bytes.size()));
    EXPECT_FALSE(g_RunnerOptions.fullScreen);
    EXPECT_EQ(log_.text.find("Failed to read chunk"), std::string::npos);
}

// Where the fixture's one PATH record starts.
size_t PathRecord(const std::vector<uint8_t>& bytes)
{
    return pack::GetU32At(bytes, pack::FindChunk(bytes, "PATH")->offset + 4);
}

TEST_F(StartUpTest, DamagedChunksFailTheLoadNamingTheChunk)
{
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* logged;
    } cases[] = {
        {"size past the end",
         [](std::vector<uint8_t>& b)
         { pack::PutU32At(b, pack::FindChunk(b, "ROOM")->offset - 4, 0x7FFFFFFF); },
         "Chunk ROOM at"},
        {"script count past the chunk",
         [](std::vector<uint8_t>& b) { pack::PutU32At(b, pack::FindChunk(b, "SCPT")->offset, 1000000); },
         "Failed to read chunk SCPT\n"},
        {"options constant count past the chunk",
         [](std::vector<uint8_t>& b)
         { pack::PutU32At(b, pack::FindChunk(b, "OPTN")->offset + 60, 0x40000000); },
         "Failed to read chunk OPTN\n"},
        {"header text outside the container",
         [](std::vector<uint8_t>& b)
         { pack::PutU32At(b, pack::FindChunk(b, "GEN8")->offset + 0x28, 0xFFFFFF00); },
         "Failed to read chunk GEN8\n"},
        {"path count past the chunk",
         [](std::vector<uint8_t>& b) { pack::PutU32At(b, pack::FindChunk(b, "PATH")->offset, 1000000); },
         "Failed to read chunk PATH\n"},
        {"path record outside the container",
         [](std::vector<uint8_t>& b)
         { pack::PutU32At(b, pack::FindChunk(b, "PATH")->offset + 4, 0xFFFFFFF0); },
         "Failed to read chunk PATH\n"},
        {"path name outside the container",
         [](std::vector<uint8_t>& b)
         { pack::PutU32At(b, PathRecord(b), static_cast<uint32_t>(b.size()) - 2); },
         "Failed to read chunk PATH\n"},
        {"path points past the container",
         [](std::vector<uint8_t>& b) { pack::PutU32At(b, PathRecord(b) + 16, 0x15555556); },
         "Failed to read chunk PATH\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log_.Clear();
        std::vector<uint8_t> bytes = pack::PackGame(FixtureGame());
        c.damage(bytes);
        bool early = Code_Load(bytes.data(), bytes.size());
        bool walked = LoadChunks(bytes.data(), bytes.size());
        EXPECT_FALSE(early && walked);
        EXPECT_NE(log_.text.find(c.logged), std::string::npos) << log_.text;
    }
}

// As a -headless run does: the GL driver, drawing without a window.
TEST_F(StartUpTest, AHeadlessStartMakesTheGLDeviceAndPresents)
{
    Write(pack::PackGame(FixtureGame()));
    GR_SetDriverFactory(gfx::CreateGLDriver);
    ScriptedMessageBoxes boxes;
    bool started = StartUp();
    GR_SetDriverFactory(gfx::CreateRecordingDriver);
    if (codetest::ExitCodes() == std::vector<int>{-1}) GTEST_SKIP() << "no headless OpenGL 3.3 context";
    ASSERT_TRUE(started);
    EXPECT_TRUE(InOrder({"Init Graphics\n", "GR_D3D_Init()\n", "Create D3D9 interface\n",
                         "Graphics initialisation end...\n", "Background_InitTextures()\n", "IO Init\n"}));
    auto* device = dynamic_cast<gfx::GLDevice*>(GR_D3DDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->ContextKind(), "EGL surfaceless");
    EXPECT_EQ(g_GraphicsDevice.sceneDepth, 1); // the "Start Frame" stage opened it
    EXPECT_TRUE(End_Frame(true));
}

TEST_F(StartUpTest, HeaderSizeBecomesTheApplicationSurfaceSize)
{
    GraphicsDevice_Reset();
    pack::Game game = FixtureGame();
    game.header.windowWidth = 800;
    game.header.windowHeight = 600;
    std::vector<uint8_t> bytes = pack::PackGame(game);
    ASSERT_TRUE(Code_Load(bytes.data(), bytes.size()));
    EXPECT_EQ(g_GraphicsDevice.surfaceWidth, 800);
    EXPECT_EQ(g_GraphicsDevice.surfaceHeight, 600);
    GraphicsDevice_Reset();
}

// game_restart ends the game and starts it again: the new game does not
// inherit the application surface or the GUI layer the game before set up.
TEST_F(StartUpTest, ARestartedGameStartsWithTheStartSurfaceAndGUISettings)
{
    pack::Game game = FixtureGame();
    game.header.windowWidth = 800;
    game.header.windowHeight = 600;
    Write(pack::PackGame(game));
    ASSERT_TRUE(StartUp());
    AppSurface_Prepare();
    const int32_t old = ApplicationSurface;
    ASSERT_TRUE(Surface_Exists(old));
    AppSurface_RequestResize(400, 300);
    AppSurface_Prepare();
    g_AppSurface.enabled = false;
    g_AppSurface.drawn = false;
    g_AppSurface.guiMaximise = true;
    g_AppSurface.guiScaleX = 2.0f;
    g_AppSurface.guiOffsetY = 10.0f;
    g_GraphicsDevice.guiWidth = 640;

    EndGame();
    StartGame();
    EXPECT_FALSE(Surface_Exists(old));
    EXPECT_EQ(ApplicationSurface, kNoApplicationSurface);
    EXPECT_EQ(g_GraphicsDevice.surfaceWidth, 800);
    EXPECT_EQ(g_GraphicsDevice.surfaceHeight, 600);
    EXPECT_TRUE(g_AppSurface.enabled);
    EXPECT_TRUE(g_AppSurface.drawn);
    EXPECT_FALSE(g_AppSurface.guiMaximise);
    EXPECT_EQ(g_AppSurface.guiScaleX, 1.0f);
    EXPECT_EQ(g_AppSurface.guiOffsetY, kGUIOffsetNotGiven);
    EXPECT_EQ(g_GraphicsDevice.guiWidth, -1);
    AppSurface_Reset();
}

TEST_F(StartUpTest, SplashIsLookedForBesideTheGameData)
{
    Write(pack::PackGame(FixtureGame()));
    ASSERT_TRUE(RunnerLoadGame());
    EXPECT_FALSE(SplashAvailable());
    std::ofstream(dir_ / "splash.png") << "png";
    EXPECT_TRUE(SplashAvailable());
}

// A splash of w x h pixels, red in its top half and blue in its bottom half,
// as a PNG file beside the game data.
void WriteSplash(const std::filesystem::path& folder, int width, int height)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(),
                        {uint8_t(y < height / 2 ? 0xFF : 0), 0, uint8_t(y < height / 2 ? 0 : 0xFF), 0xFF});
    const std::vector<uint8_t> png = PNG_Encode(rgba.data(), width, height);
    std::ofstream(folder / "splash.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// The splash fitted into the 320 x 240 back buffer of the headless GL
// device: aspect kept, centred, black bars where it does not reach.
TEST_F(StartUpTest, TheSplashIsDrawnFittedIntoTheWindow)
{
    constexpr int kWidth = 320, kHeight = 240;
    pack::Game game = FixtureGame();
    game.header.windowWidth = kWidth;
    game.header.windowHeight = kHeight;
    Write(pack::PackGame(game));
    GR_SetDriverFactory(gfx::CreateGLDriver);
    const bool started = StartUp();
    GR_SetDriverFactory(gfx::CreateRecordingDriver);
    if (codetest::ExitCodes() == std::vector<int>{-1}) GTEST_SKIP() << "no headless OpenGL 3.3 context";
    ASSERT_TRUE(started);
    struct Case
    {
        const char* name;
        int imageWidth, imageHeight;
        int left, top, right, bottom; // the image's pixels in the back buffer
    } cases[] = {
        {"twice the window's aspect: bars of a quarter above and below", 64, 24, 0, 60, 320, 180},
        {"half the window's aspect: bars of a quarter at both sides", 16, 24, 80, 0, 240, 240},
        {"the window's aspect: fills it", 32, 24, 0, 0, 320, 240},
    };
    constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteSplash(dir_, c.imageWidth, c.imageHeight);
        GR_Draw_Clear(0xFF000000);
        Splash_DrawFrame(0);
        Splash_DrawFrame(-1); // the next case reads its own file
        const std::vector<uint32_t> pixels = graphicstest::BackBufferPixels();
        ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
        auto at = [&](int x, int y) { return pixels[size_t(y) * kWidth + size_t(x)]; };
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        EXPECT_EQ(at(midX, c.top + 2), kRed);
        EXPECT_EQ(at(midX, c.bottom - 3), kBlue);
        EXPECT_EQ(at(c.left + 2, midY - 10), kRed);
        EXPECT_EQ(at(c.right - 3, midY + 10), kBlue);
        if (c.top > 0)
        {
            EXPECT_EQ(at(midX, c.top - 1), kBlack);
            EXPECT_EQ(at(midX, c.bottom), kBlack);
        }
        if (c.left > 0)
        {
            EXPECT_EQ(at(c.left - 1, midY - 10), kBlack);
            EXPECT_EQ(at(c.right, midY + 10), kBlack);
        }
    }
}

TEST_F(StartUpTest, AMissingOrUnreadableSplashDrawsNothing)
{
    gfx::RecordingDevice* device = graphicstest::InstallRecordingDevice();
    Write(pack::PackGame(FixtureGame()));
    ASSERT_TRUE(RunnerLoadGame());
    for (const char* contents : {"", "not a picture"})
    {
        SCOPED_TRACE(contents);
        if (*contents != '\0') std::ofstream(dir_ / "splash.png") << contents;
        Splash_DrawFrame(0);
        Splash_DrawFrame(1);
        Splash_DrawFrame(-1);
        GraphicsFlush();
        EXPECT_TRUE(device->CallsStartingWith("DrawPrimitive").empty());
    }
    graphicstest::RemoveRecordingDevice(device);
}

// The option store can ask for a display mode (the options the walk read
// for the game before): the mode is switched to before the device is made,
// and the device is made full screen in it.
TEST_F(StartUpTest, TheOptionsDisplayModeIsSwitchedToBeforeTheDeviceIsMade)
{
    struct Case
    {
        int32_t resolutionCode, colourDepthCode, frequencyCode;
        std::vector<PlatformDisplayMode> switches;
    } cases[] = {
        {3, 1, 9, {{800, 600, 16, 60}}}, // frequency code 9 names no rate: the current one
        {6, 0, 0, {}},                   // 1600 x 1200 is not offered
        {0, 0, 0, {}},                   // the current mode: nothing to switch
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resolutionCode);
        displaytest::RecordedDisplayModes modes({{1920, 1080, 32, 60}, {800, 600, 16, 60}});
        g_RunnerOptions.changeDisplayMode = true;
        g_RunnerOptions.resolutionCode = c.resolutionCode;
        g_RunnerOptions.colourDepthCode = c.colourDepthCode;
        g_RunnerOptions.frequencyCode = c.frequencyCode;
        ASSERT_TRUE(InitGraphics());
        EXPECT_EQ(modes.switches, c.switches);
        EXPECT_EQ(g_GraphicsDevice.fullScreen, !c.switches.empty());
        if (!c.switches.empty())
        {
            EXPECT_EQ(g_GraphicsDevice.backBufferWidth, c.switches[0].width);
        }
        GR_Shutdown();
        GraphicsDevice_Reset();
    }
    g_RunnerOptions.changeDisplayMode = false; // off, nothing is asked of the display
    displaytest::RecordedDisplayModes modes({{1920, 1080, 32, 60}, {800, 600, 16, 60}});
    g_RunnerOptions.resolutionCode = 3;
    ASSERT_TRUE(InitGraphics());
    EXPECT_TRUE(modes.switches.empty());
    GR_Shutdown();
}

TEST_F(StartUpTest, MissingGameFileShowsItsPathAndEndsWithExitCodeOne)
{
    ScriptedMessageBoxes boxes;
    std::string path = (dir_ / "absent.win").string();
    g_RunnerOptions.dataPath = path;
    EXPECT_FALSE(StartUp());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Unable to find game!!: " + path);
    EXPECT_EQ(codetest::ExitCodes(), std::vector<int>{1});
    EXPECT_NE(log_.text.find("FAILED to load File " + path), std::string::npos);
}

// The next game may be named by a file in the save area: a link planted
// there that leads out of the area is not followed, a real file loads.
TEST_F(StartUpTest, AGameFileInTheSaveAreaIsNotReadThroughALinkLeadingOut)
{
    ScriptedMessageBoxes boxes;
    const std::string outside = Write(pack::PackGame(FixtureGame()));
    GameFolders folders;
    std::filesystem::create_directories(folders.save);
    const std::string link = folders.save + "next.win";
    std::filesystem::create_symlink(outside, link);
    GetSavePrefix(); // found by the game that named the next one
    g_RunnerOptions.dataPath = link;
    EXPECT_FALSE(RunnerLoadGame());
    EXPECT_NE(log_.text.find("FAILED to load File " + link), std::string::npos);
    EXPECT_EQ(codetest::ExitCodes(), std::vector<int>{1});

    std::filesystem::remove(link);
    std::filesystem::copy_file(outside, link);
    g_RunnerOptions.dataPath = link;
    EXPECT_TRUE(RunnerLoadGame());
}

TEST_F(StartUpTest, MissingGameFileWithoutADisplayTellsStandardErrorWhy)
{
    std::string path = (dir_ / "absent.win").string();
    g_RunnerOptions.dataPath = path;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(StartUp());
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("Unable to find game!!: " + path + "\n"), std::string::npos) << written;
    EXPECT_EQ(codetest::ExitCodes(), std::vector<int>{1});
}

// Without a data path the player picks the game file; its name stays UTF-8.
TEST_F(StartUpTest, WithoutADataPathTheGameFileIsPicked)
{
    const std::string picked = (dir_ / "j\xC3\xA9u \xE6\x97\xA5.win").string();
    std::filesystem::rename(Write(pack::PackGame(FixtureGame())), picked);
    g_RunnerOptions.dataPath.reset();
    ScriptedDialogs dialogs;
    dialogs.Answer(DialogAnswer{DialogOutcome::Ok, picked, {}});
    ASSERT_TRUE(RunnerLoadGame());
    EXPECT_EQ(g_GameData.gameFileName, picked);
    EXPECT_NE(log_.text.find("Loaded File " + picked), std::string::npos);

    RunnerFreeGame();
    g_RunnerOptions.dataPath.reset();
    EXPECT_FALSE(RunnerLoadGame()); // cancelled: the run ends at once
    EXPECT_EQ(codetest::ExitCodes(), std::vector<int>{1});
    EXPECT_EQ(dialogs.Shown().size(), 2u);
}

// Only a game whose header switches the object model on builds the standard
// library; one without it starts with no library object at all.
TEST_F(StartUpTest, TheObjectModelFlagBuildsTheStandardLibrary)
{
    for (bool on : {false, true})
    {
        pack::Game game = FixtureGame();
        game.header.infoFlags = on ? kInfoScriptObjectModel : 0;
        std::vector<uint8_t> bytes = pack::PackGame(game);
        ASSERT_TRUE(Code_Load(bytes.data(), bytes.size()));
        ASSERT_TRUE(LoadChunks(bytes.data(), bytes.size())) << on;
        EXPECT_EQ(g_UserVariables.objectModelActive, on);
        EXPECT_EQ(g_JSWellKnown.objectPrototype != nullptr, on);
        EXPECT_EQ(JS_FindOwnValue(g_GlobalObject, "Math") != nullptr, on);
        if (on)
        {
            UnitValue builtIn;
            JS_Get(g_JSWellKnown.namespaceObject, &builtIn, "move_random");
            EXPECT_TRUE(JS_IsCallable(builtIn));
        }
        g_JSWellKnown = JsWellKnownObjects{};
        Function_Free();
        RunnerFreeGame();
    }
}

// Native extensions off, by the -steam option or by the game header's flag,
// leave external_define and external_call out of the registration; every
// other built-in keeps its place relative to the rest.
TEST_F(StartUpTest, WithoutNativeExtensionsExternalDefineAndCallAreNotRegistered)
{
    struct Case
    {
        const char* label;
        std::vector<std::string> commandLine;
        uint32_t infoFlags;
    };
    auto registered = [&](const Case& c)
    {
        // Each case starts from the default options: a switch left on by the
        // case before would hide whether this one turns it on.
        Options_Reset();
        ParseCommandLineTokens(c.commandLine);
        pack::Game game = FixtureGame();
        game.header.infoFlags = c.infoFlags;
        Write(pack::PackGame(game));
        EXPECT_TRUE(RunnerLoadGame()) << c.label;
        EXPECT_TRUE(Code_Load(g_GameData.base, g_GameData.size)) << c.label;
        std::vector<std::string> names;
        for (int i = 0; i < Function_Count(); ++i)
        {
            BuiltInFunction* record = nullptr;
            BuiltInRoutine routine = nullptr;
            int count = 0, flag = 0;
            Function_GetByIndex(i, &record, &routine, &count, &flag);
            names.push_back(record->name);
        }
        Function_Free();
        RunnerFreeGame();
        return names;
    };
    const std::vector<std::string> all = registered({"extensions on", {}, 0});
    std::vector<std::string> expected;
    for (const std::string& name : all)
        if (name != "external_define" && name != "external_call") expected.push_back(name);
    ASSERT_EQ(all.size(), expected.size() + 2);
    for (const Case& c : {Case{"-steam", {"-steam"}, 0}, Case{"header flag", {}, kInfoNoNativeExtensions}})
        EXPECT_EQ(expected, registered(c)) << c.label;
}

} // namespace

// The debug container's instance table leads through a record to a name;
// every step is checked against the container, so a damaged entry, or one
// past the table's real end, answers no name.
TEST(DebugContainerTest, InstanceNamesAreReadOnlyWhereTheyLieWhole)
{
    std::vector<uint8_t> bytes;
    const auto put = [&](uint32_t word)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    };
    const auto text = [&](const char* letters, bool withNul)
    {
        for (const char* c = letters; *c != 0; ++c)
            bytes.push_back(static_cast<uint8_t>(*c));
        if (withNul) bytes.push_back(0);
    };
    text("FORM", false), put(63);
    text("INST", false), put(55);
    put(1000);                            // a count far past the entries there are
    put(36), put(40), put(1000), put(44); // entries: records
    put(52), put(0xFFFFFF00u), put(68);   // records: name references
    put(11), text("lamp_Create", true);
    put(100), text("abc", false); // a length past the end, no NUL
    ASSERT_EQ(bytes.size(), 71u);
    ASSERT_TRUE(LoadDebugContainer(bytes));

    struct Case
    {
        uint32_t ordinal;
        const char* name;
    };
    for (const Case c : {Case{0, "lamp_Create"}, Case{1, nullptr}, Case{2, nullptr}, Case{3, nullptr},
                         Case{500, nullptr}, Case{1000, nullptr}})
    {
        SCOPED_TRACE(c.ordinal);
        const char* name = DebugContainer_InstanceName(c.ordinal);
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr);
        else
            EXPECT_STREQ(name, c.name);
    }
    ASSERT_TRUE(LoadDebugContainer({}));
    EXPECT_EQ(DebugContainer_InstanceName(0), nullptr) << "no debug container";
}
