/*
 * Brings a game from its data file to its first room, and holds the table from which the built-in
 * functions are registered. StartUp goes through its stages in a fixed order (load, window,
 * graphics, input, splash, debugger link, VM) and ends in DoTheWork, which loads and prepares the
 * game data and calls Run_Start. Run_Start resets the run state and enters the first room through
 * StartGame, then sets the clocks for the main loop. A stage that answers false ends the start-up
 * at once, and the false travels up to StartUp's caller. InitQBLFunctions walks FunctionFamilies()
 * in table order, on which the built-in indices depend.
 */
#include "runner/StartUp.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "assets/Background.h"
#include "assets/Font.h"
#include "assets/FontFunctions.h"
#include "assets/ParticleFunctions.h"
#include "assets/Particles.h"
#include "assets/Sprite.h"
#include "assets/TextFunctions.h"
#include "assets/TextureFunctions.h"
#include "audio/AudioFunctions.h"
#include "audio/LegacySoundFunctions.h"
#include "core/Console.h"
#include "core/GameHeader.h"
#include "core/MemoryManager.h"
#include "core/RunnerOptions.h"
#include "core/Script.h"
#include "core/ScriptValue.h"
#include "core/UserVariable.h"
#include "core/ValueBuiltins.h"
#include "core/VariableFunctions.h"
#include "data/BufferTable.h"
#include "data/DsFunctions.h"
#include "data/DsJson.h"
#include "graphics/AppSurface.h"
#include "graphics/BufferSurface.h"
#include "graphics/D3DFunctions.h"
#include "graphics/DisplayAdapters.h"
#include "graphics/DisplayFunctions.h"
#include "graphics/DrawFunctions.h"
#include "graphics/DrawState.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Primitives2D.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Shader.h"
#include "graphics/SurfaceFunctions.h"
#include "graphics/TextureRecord.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"
#include "graphics/VertexBuilder.h"
#include "graphics/VertexFormat.h"
#include "lib/DateFunctions.h"
#include "lib/FileFunctions.h"
#include "lib/HashFunctions.h"
#include "lib/IniFunctions.h"
#include "lib/MathFunctions.h"
#include "lib/RandomFunctions.h"
#include "lib/SaveArea.h"
#include "lib/StringFunctions.h"
#include "lib/Zip.h"
#include "net/HttpFunctions.h"
#include "net/NetworkFunctions.h"
#include "objmodel/JsHelperFunctions.h"
#include "physics/PhysicsFunctions.h"
#include "platform/Headless.h"
#include "platform/ResidentMemory.h"
#include "platform/window/PlatformWindow.h"
#include "runner/ActionShell.h"
#include "runner/DrawPixelFunctions.h"
#include "runner/GameData.h"
#include "runner/Gamepad.h"
#include "runner/HighScore.h"
#include "runner/InputBuiltins.h"
#include "runner/InputState.h"
#include "runner/InteractionFunctions.h"
#include "runner/MainLoop.h"
#include "runner/MessagePump.h"
#include "runner/PlatformControls.h"
#include "runner/Timing.h"
#include "runner/Window.h"
#include "runner/WindowGeometry.h"
#include "scene/AssetFunctions.h"
#include "scene/BackgroundFunctions.h"
#include "scene/SkeletonFunctions.h"
#include "scene/SpriteDrawFunctions.h"
#include "scene/SpriteFunctions.h"
#include "services/AchievementFunctions.h"
#include "services/Extension.h"
#include "services/ExternalFunctions.h"
#include "services/OpenUrl.h"
#include "services/OtherPlatformFunctions.h"
#include "services/PlatformEvents.h"
#include "services/PlatformServices.h"
#include "services/PlatformStubFunctions.h"
#include "services/SteamFunctions.h"
#include "vm/DebugLink.h"
#include "vm/DebugOutputFunctions.h"
#include "vm/Profiler.h"
#include "vm/VMExec.h"
#include "world/Action.h"
#include "world/Activation.h"
#include "world/Collision.h"
#include "world/EventFunctions.h"
#include "world/EventLists.h"
#include "world/GameSave.h"
#include "world/InstanceLifecycle.h"
#include "world/Motion.h"
#include "world/ObjectFunctions.h"
#include "world/PathFunctions.h"
#include "world/RoomChange.h"
#include "world/RoomFunctions.h"
#include "world/RoomList.h"
#include "world/RoomRequest.h"
#include "world/RunState.h"
#include "world/TileFunctions.h"
#include "world/TimeLine.h"

namespace
{

// external_define and external_call stay out while native extensions are
// off (the -steam option, or the game header's flag).
void RegisterExternalDefineCall()
{
    // The option is tested when the registrar runs, not when the static table is built, so a
    // registration goes by the options of that moment.
    if (!g_RunnerOptions.noNativeExtensions) InitFunctions_ExternalDefineCall();
}

} // namespace

// The built-in indices follow this table, so rows never move; each subsystem
// adds its registrars to its own row, in the family's fixed order.
const std::vector<FunctionFamily>& FunctionFamilies()
{
    // Built on the first call and kept, so the reference handed out stays valid. The order inside
    // a row counts as much as the order of the rows, since InitQBLFunctions calls the registrars
    // from left to right.
    static const std::vector<FunctionFamily> families = {
        {"HighScore..", {HighScore_LoadFile}},
        {"Game..",
         {InitFunctions_Motion, InitFunctions_Paths, InitFunctions_InstanceQuery,
          InitFunctions_InstanceLifecycle, InitFunctions_Activation, InitFunctions_RoomChange,
          InitFunctions_GameControl, InitFunctions_GameSave, InitFunctions_Sleep, InitFunctions_ShapeTests}},
        {"Math..",
         {InitFunctions_Values, InitFunctions_Random, InitFunctions_Numbers, InitFunctions_String,
          InitFunctions_Vectors}},
        {"Graphic..", {InitFunctions_Display,        InitFunctions_DrawEvent,
                       InitFunctions_DisplayWindows, InitFunctions_Window,
                       InitFunctions_ScreenSave,     InitFunctions_DrawGetPixel,
                       InitFunctions_Colour,         InitFunctions_BlendAndAlphaTest,
                       InitFunctions_Primitives,     InitFunctions_SpriteUvs,
                       InitFunctions_BackgroundUvs,  InitFunctions_FontUvs,
                       InitFunctions_SpriteTexture,  InitFunctions_BackgroundTexture,
                       InitFunctions_Textures,       InitFunctions_Text,
                       InitFunctions_SpriteDraw,     InitFunctions_BackgroundDraw,
                       InitFunctions_CornerId,       InitFunctions_Tiles,
                       InitFunctions_Surfaces,       InitFunctions_Skeletons,
                       InitFunctions_VectorSettings}},
        {"Action..",
         {Action_ResetParticles,
          InitFunctions_ActionPathOld,
          InitFunctions_ActionSetSprite,
          InitFunctions_ActionFontAndColour,
          InitFunctions_ActionMotion,
          InitFunctions_ActionInstances,
          InitFunctions_ActionSleep,
          InitFunctions_ActionTimelines,
          InitFunctions_ActionMessages,
          InitFunctions_ActionGame,
          InitFunctions_ActionIfs,
          InitFunctions_ActionIfQuestion,
          InitFunctions_ActionIfDice,
          InitFunctions_ActionIfMouse,
          InitFunctions_ActionCodeAndScore,
          InitFunctions_ActionHighscoreTable,
          InitFunctions_ActionLivesAndHealth,
          InitFunctions_ActionParticlesAndCd,
          InitFunctions_ActionSetCursor,
          InitFunctions_ActionDrawing,
          InitFunctions_ActionFullscreen,
          InitFunctions_ActionSnapshotAndEffect}},
        {"File..",
         {InitFunctions_File, InitFunctions_FileSystem, InitFunctions_Ini, InitFunctions_Http,
          InitFunctions_Json, InitFunctions_Zip}},
        {"Resource..",
         {InitFunctions_Sprites, InitFunctions_Backgrounds, InitFunctions_LegacySounds, InitFunctions_Fonts,
          InitFunctions_Script, InitFunctions_PathResources, InitFunctions_TimeLines, InitFunctions_Objects,
          InitFunctions_Rooms, InitFunctions_Assets}},
        {"Interaction..", {InitFunctions_Interaction}},
        {"3D..", {InitFunctions_3D}},
        {"Particle..", {InitFunctions_Particle}},
        {"Misc..",
         {InitFunctions_Events, RegisterExternalDefineCall, InitFunctions_External,
          InitFunctions_WindowHandles, InitFunctions_DebugOutput, InitFunctions_Application,
          InitFunctions_Alarms, InitFunctions_Variables, InitFunctions_Clipboard, InitFunctions_Date}},
        {"DS..", {InitDSFunctions}},
        {"Sound..", {InitFunctions_Sound}},
        {"Physics..", {InitFunctions_Physics, InitFunctions_PhysicsJoints, InitFunctions_PhysicsParticles}},
        {"Gamepad..", {InitFunctions_Gamepad}},
        {"Buffers..",
         {InitFunctions_Buffer, InitFunctions_BufferSurface, InitFunctions_BufferVertex,
          InitFunctions_VertexBuffer}},
        {"Networking..", {InitFunctions_Network}},
        {"Shaders..",
         {InitFunctions_Shaders, InitFunctions_VertexFormat, InitFunctions_Steam, InitPushFunctions}},
        {"Vesk..", {InitFunctions_Vesk,           InitFunctions_VirtualKeys,
                    InitFunctions_Hash,           InitFunctions_PlatformAchievements,
                    InitFunctions_CloudSaves,     InitFunctions_OpenUrl,
                    InitFunctions_Advertising,    InitFunctions_DeviceQueries,
                    InitFunctions_PicturePicker,  InitFunctions_GamesServiceMapping,
                    InitFunctions_DeviceMouse,    InitFunctions_SocialNetwork,
                    InitFunctions_SystemState,    InitFunctions_PowerAndAnalytics,
                    InitFunctions_PhoneTiles,     InitFunctions_CloudSaveService,
                    InitFunctions_Haptics,        InitFunctions_RunnerControls,
                    InitFunctions_OtherPlatforms, InitFunctions_Windows8}},
    };
    return families;
}

namespace
{

// The splash image between its first drawn frame and FreeSplash. The texture may still read from
// `bytes`, so the two must live and go together.
struct SplashState
{
    std::vector<uint8_t> bytes;
    D3DTextureRecord* texture = nullptr;
    TextureImageInfo size;
    bool read = false;
};
SplashState& Splash()
{
    static SplashState splash;
    return splash;
}

// The splash stands in the bundle folder, beside the game data.
std::string SplashFileName()
{
    // An empty answer means there is no bundle folder; the file test and the stream both fail on
    // it, so no splash is shown. The name is appended directly, so the folder has to end in a
    // separator.
    std::string folder = GetBundleFolder();
    return folder.empty() ? std::string() : folder + "splash.png";
}

// Read whole once, made into a texture once; the later frames reuse both.
void LoadSplash(SplashState& splash)
{
    if (splash.read) return;
    // Set before the file is opened, so a missing, empty or undecodable image is tried once and
    // not again on each frame. `texture` then stays null, which Splash_DrawFrame takes as nothing
    // to draw.
    splash.read = true;
    std::ifstream file(SplashFileName(), std::ios::binary);
    if (!file) return;
    splash.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (splash.bytes.empty()) return;
    splash.texture = GR_D3DTexture_CreateFromImage(splash.bytes.data(), splash.bytes.size(), &splash.size,
                                                   kTextureFormatA8R8G8B8);
}

// The size the splash is fitted into: the window's client area, or the back
// buffer where there is no window.
void SplashTargetSize(float* width, float* height)
{
    PlatformRect client;
    // A client area of zero width or height counts as no window, since FitSplash divides by the
    // height and by an aspect made from the width.
    if (PlatformWindow_GetClientRect(&client) && client.Width() > 0 && client.Height() > 0)
    {
        *width = float(client.Width());
        *height = float(client.Height());
        return;
    }
    *width = float(g_GraphicsDevice.backBufferWidth);
    *height = float(g_GraphicsDevice.backBufferHeight);
}

struct SplashPlacement
{
    float left, top, right, bottom;
};

// The image fitted into the target, aspect kept and centred: bars at both
// sides of a wider target, above and below in a taller one.
SplashPlacement FitSplash(float targetWidth, float targetHeight, float imageWidth, float imageHeight)
{
    // All four sizes must be above 0; Splash_DrawFrame checks them before it calls.
    const float targetAspect = targetWidth / targetHeight, imageAspect = imageWidth / imageHeight;
    if (targetAspect > imageAspect)
    {
        // `a` is the share of the width that each side bar takes. A 1024x768 image in a 1920x1080
        // target gives 1.333 / 1.778 = 0.75, so a = 0.125: the image runs from x = 240 to 1680,
        // which is 1440 wide and 4:3 against the height of 1080.
        const float a = (1.0f - imageAspect / targetAspect) / 2.0f;
        return {a * targetWidth, 0.0f, (1.0f - a) * targetWidth, targetHeight};
    }
    if (imageAspect > targetAspect)
    {
        // The same for the bars above and below. A 4:3 image in a 600x800 target gives 0.75 /
        // 1.333 = 0.5625, so b = 0.21875: the image runs from y = 175 to 625, which is 450 high
        // for the width of 600.
        const float b = (1.0f - targetAspect / imageAspect) / 2.0f;
        return {0.0f, b * targetHeight, targetWidth, (1.0f - b) * targetHeight};
    }
    return {0.0f, 0.0f, targetWidth, targetHeight};
}

// Over the whole back buffer, a projection of the target in pixels (y down,
// as every 2-D projection here); the game's viewport and projection are put
// back after the quad.
void DrawSplashQuad(D3DTextureRecord* texture, float targetWidth, float targetHeight,
                    const SplashPlacement& at)
{
    const ViewArea keptArea = g_Transform.viewArea;
    int32_t keptViewport[4];
    // Copied element by element, because the viewport is an array and its values must outlive the
    // call that sets the new one.
    std::copy(std::begin(g_Transform.viewport), std::end(g_Transform.viewport), keptViewport);
    GR_SetViewport(0, 0, g_GraphicsDevice.backBufferWidth, g_GraphicsDevice.backBufferHeight);
    // The projection spans the target's size while the viewport spans the back buffer, so the two
    // may differ. With a 1920 wide client and a 1280 wide back buffer, x = 960 lands on pixel 640,
    // still the middle, and the proportions come out right once the buffer is stretched over the
    // window.
    GR_SetProjection2D(0.0f, 0.0f, targetWidth, targetHeight, 0.0f);
    constexpr float z = 1.0f;
    constexpr uint32_t white = 0xFFFFFFFF;
    // Four vertices of 24 bytes each: three floats of position, a 32-bit colour and two texture
    // coordinates. The strip order top left, top right, bottom left, bottom right makes two
    // triangles that share the diagonal; another order would fold the quad.
    auto* quad = reinterpret_cast<VertexPCT*>(VertexBatch_Reserve(kPrimitiveTriangleStrip, texture, 24, 4));
    quad[0] = VertexPCT{at.left, at.top, z, white, 0.0f, 0.0f};
    quad[1] = VertexPCT{at.right, at.top, z, white, 1.0f, 0.0f};
    quad[2] = VertexPCT{at.left, at.bottom, z, white, 0.0f, 1.0f};
    quad[3] = VertexPCT{at.right, at.bottom, z, white, 1.0f, 1.0f};
    // The quad is only batched until now. It must be drawn before the viewport and projection are
    // put back, or it would come out under the game's own settings.
    GraphicsFlush();
    // A viewport or view area without size was not set up yet, so there is nothing to put back.
    if (keptViewport[2] > 0 && keptViewport[3] > 0)
        GR_SetViewport(keptViewport[0], keptViewport[1], keptViewport[2], keptViewport[3]);
    if (keptArea.width > 0.0f && keptArea.height > 0.0f)
        GR_SetProjection2D(keptArea.x, keptArea.y, keptArea.width, keptArea.height, keptArea.angle);
}

// The splash is drawn once; after it nothing needs its bytes or its
// texture, and a texture made on demand reads the bytes it was made from,
// so both go together.
void FreeSplash(SplashState& splash)
{
    GR_D3DTexture_Delete(splash.texture);
    // The texture is deleted first, as it may refer to the bytes released here. The fresh state
    // also clears `read`, so a later pass in the same process loads the splash of its own game.
    splash = SplashState{};
}

void ShowSplash()
{
    // Left before any frame is drawn or setting changed, so a run without a splash goes straight
    // on to the next stage.
    if (Platform_IsHeadless() || !SplashAvailable()) return;
    const bool interpolation = GR_GetTextureInterpolation();
    // The image is usually scaled to the window, so it is drawn smoothed; the former setting is
    // put back after the last frame so that the game does not inherit this one.
    GR_SetTextureInterpolation(true);
    // Each round is a complete frame with its own start, clear and end, and the messages are
    // handled in between so that the window keeps responding. The black clear supplies the bars
    // that FitSplash leaves.
    for (int frame = 0; frame < 5; ++frame)
    {
        Start_Frame();
        GR_Draw_Clear(0xFF000000);
        Splash_DrawFrame(frame);
        End_Frame(true);
        ProcessMessages();
    }
    GR_SetTextureInterpolation(interpolation);
    // A negative frame draws nothing and releases the image.
    Splash_DrawFrame(-1);
}

// The game options' display codes, from 1; any other code leaves its field as
// it is (-1).
struct DisplayOptionSize
{
    int32_t width, height;
};
constexpr DisplayOptionSize kResolutionCodes[] = {{320, 240},  {640, 480},   {800, 600},
                                                  {1024, 768}, {1280, 1024}, {1600, 1200}};
constexpr int32_t kColourDepthCodes[] = {16, 32};
constexpr int32_t kFrequencyCodes[] = {60, 70, 85, 100, 120};

// Codes count from 1, so code 3 of kResolutionCodes is entry 2, 800x600, while 0, a negative code
// or 7 gives null. The lower bound is tested first, so a negative code is never converted to an
// unsigned size. N comes from the table itself, which can grow without a change here.
template <typename T, size_t N> const T* DisplayOptionEntry(const T (&values)[N], int32_t code)
{
    return code >= 1 && size_t(code) <= N ? &values[code - 1] : nullptr;
}

template <size_t N> int32_t DisplayOptionValue(const int32_t (&values)[N], int32_t code)
{
    const int32_t* value = DisplayOptionEntry(values, code);
    return value != nullptr ? *value : -1;
}

void ChangeDisplayModeFromOptions()
{
    const RunnerOptions& options = g_RunnerOptions;
    const DisplayOptionSize* size = DisplayOptionEntry(kResolutionCodes, options.resolutionCode);
    // Each field falls back on its own. Resolution code 0 with frequency code 2 and colour depth
    // code 2 asks for -1, -1, 70 and 32: the size stays and the other two change.
    Display_ChangeMode(size != nullptr ? size->width : -1, size != nullptr ? size->height : -1,
                       DisplayOptionValue(kFrequencyCodes, options.frequencyCode),
                       DisplayOptionValue(kColourDepthCodes, options.colourDepthCode));
}

// Stage line, then the stage.
void Stage(const char* line)
{
    // Written before the stage's work begins, so after a failure the last stage line in the log
    // tells how far the start-up came.
    g_RunnerLog->Output("%s", line);
}

// Only an explicit -debugger opens the link, and only with a token.
void OpenDebuggerLink()
{
    const RunnerOptions& options = g_RunnerOptions;
    if (options.debuggerPort < 0) return;
    DebugLinkSettings settings;
    settings.port = options.debuggerPort;
    settings.token = options.debuggerToken;
    // The token from the options wins and the environment is asked only when that one is empty.
    // The null test is needed because getenv answers null for an unset variable, which a
    // std::string cannot be assigned from.
    if (settings.token.empty())
        if (const char* fromEnvironment = std::getenv(kDebugTokenVariable)) settings.token = fromEnvironment;
    settings.pingPort = options.debuggerPort;
    settings.waitForDebugger = options.debuggerWait;
    Debug_OpenLink(settings);
}

} // namespace

void InitQBLFunctions()
{
    for (const FunctionFamily& family : FunctionFamilies())
    {
        // Logged before the registrars run, so a failure among them can be placed in its family.
        g_RunnerLog->Output("%s", family.logText);
        for (auto registrar : family.registrars)
            registrar();
    }
    // The script object model's helper built-ins come after every family, so
    // the families' indices stay where they are.
    JS_RegisterHelperFunctions();
    g_RunnerLog->Output("Fini\n");
}

bool InitGraphics()
{
    // The display mode is changed before the device is set up, so the device starts out on the new
    // mode.
    if (g_RunnerOptions.changeDisplayMode) ChangeDisplayModeFromOptions();
    g_RunnerLog->Output("GR_D3D_Init()\n");
    // Needs the window, whose native handle is passed on, so Window_Create has to come first. On
    // failure no texture step is reached and StartUp ends.
    if (!GR_D3D_Init(PlatformWindow_NativeHandle(), Window_GetDefaultWidth(), Window_GetDefaultHeight(),
                     g_GameHeader.infoFlags))
        return false;
    GR_SetCirclePrecisionDefault();
    g_RunnerLog->Output("Background_InitTextures()\n");
    // The texture steps for backgrounds, sprites and fonts stand between GR_D3D_Init and
    // GR_D3D_InitDone, since they need a working device.
    Background_InitTextures();
    g_RunnerLog->Output("Sprite_InitTextures()\n");
    Sprite_InitTextures();
    g_RunnerLog->Output("Font_InitTextures()\n");
    Font_InitTextures();
    GR_D3D_InitDone();
    return true;
}

// Tests only that the file is there, through the overload that reports errors instead of throwing.
// An image that cannot be decoded still passes, and ShowSplash then shows its black frames alone.
bool SplashAvailable()
{
    std::error_code error;
    return std::filesystem::is_regular_file(SplashFileName(), error);
}

// Below 0 the call releases the image; any other frame number draws the same picture, and the
// first such call loads it.
void Splash_DrawFrame(int frame)
{
    SplashState& splash = Splash();
    if (frame < 0)
    {
        FreeSplash(splash);
        return;
    }
    LoadSplash(splash);
    if (splash.texture == nullptr || splash.size.width == 0 || splash.size.height == 0) return;
    float width = 0.0f, height = 0.0f;
    SplashTargetSize(&width, &height);
    if (width <= 0.0f || height <= 0.0f) return;
    DrawSplashQuad(splash.texture, width, height,
                   FitSplash(width, height, float(splash.size.width), float(splash.size.height)));
}

// Each stage builds on earlier ones: Code_Load reads the block that RunnerLoadGame found, the
// window takes its size from the game header, and the graphics take the window's handle. Moving a
// stage up breaks that chain. After a false the caller still runs the full teardown, so nothing is
// released here.
bool StartUp()
{
    g_RunnerLog->Output(
        "\n***************************************\n*     Vesk Games Runner v%d.%d(%d)[r%d]    *\n"
        "***************************************\t \n",
        1, 0, 999, 32908);
    // Texture pages and their decoded images come and go in blocks of many
    // megabytes; each is to leave the resident size when it goes.
    Platform_ReturnLargeBlocksOnFree();
    if (!RunnerLoadGame()) return false;
    Stage("Get Resolution\n");
    if (!Code_Load(g_GameData.base, g_GameData.size))
    {
        g_RunnerLog->Output("Failed to load the game\n");
        return false;
    }
    Stage("Create Window\n");
    Window_Create(g_GameHeader.width, g_GameHeader.height);
    Stage("Init Graphics\n");
    if (!InitGraphics()) return false;
    Stage("IO Init\n");
    IO_Start();
    Stage("Process Messages\n");
    ProcessMessages();
    Stage("Splash!\n");
    ShowSplash();
    Stage("Start Frame\n");
    // ShowSplash ends every frame it starts, so a new one is opened here for the stages that
    // follow.
    Start_Frame();
    Stage("Part Create Textures\n");
    Particle_CreateShapeTextures();
    Stage("Debug Init Remote Interface\n");
    // Opened before DoTheWork, because StartGame and Run_Start ask whether a debugger is being
    // waited for.
    OpenDebuggerLink();
    Stage("VM Init\n");
    VM_Init();
    Stage("Create Score Form\n");
    Stage("Create Load Form\n");
    Stage("Create Error Form\n");
    Stage("Do The Work\n");
    return DoTheWork();
}

bool DoTheWork()
{
    // A fixed seed makes std::rand give the same sequence on every start with the same C library.
    std::srand(2101988);
    if (!LoadGameData())
    {
        g_RunnerLog->Output("Failed to load the game\n");
        return false;
    }
    Variable_ResetGlobalDeclared();
    g_RunnerLog->Output("PrepareGame()\n");
    if (!PrepareGame()) return false;
    g_RunnerLog->Output("Run_Start\n");
    Run_Start();
    return true;
}

void StartGame()
{
    g_RunnerLog->Output("StartGame()\n");
    Object_BuildEventLists();
    // The run state is reset before the first room is entered, so values set by that room's start
    // code are not overwritten.
    g_RunState.score = 0;
    g_RunState.lives = -1;
    g_RunState.cursorSprite = -1;
    g_RunState.cursorImage = 0;
    g_RunState.transitionKind = 0;
    g_MainLoop.stepCount = 0;
    AppSurface_StartGame();
    Display_SetCursor(g_RunnerOptions.showCursor ? 0 : -1);
    // One empty slot for each room, which also drops the pointers of an earlier run. The count is
    // held at 0 or more because a negative number cast to size_t would ask for an enormous vector.
    g_RunRooms.assign(static_cast<size_t>(std::max(Room_Number(), 0)), nullptr);
    PersistentCarry_Clear();
    // When the extensions fail no room is entered and the closing log line is not written, but
    // Run_Start still goes on to the main loop.
    if (!Extension_Initialise()) return;
    // A game waiting for a debugger enters its first room when the debugger lets it go.
    if (!Debug_WaitsForDebugger()) StartGame_EnterFirstRoom();
    g_RunnerLog->Output("StartGame() - DONE\n");
    MemoryManager::DumpTotal();
}

void StartGame_EnterFirstRoom()
{
    int32_t first = Room_First();
    // The test further down relies on StartRoom leaving RoomRequest below 0 unless the room's
    // start asked for another room. If room 0 asks for room 3, RoomRequest is 3 afterwards, so
    // room 0 is ended and room 3 started.
    RoomRequest = first;
    StartRoom(first, true);
    // A first room whose start asks for another room is left at once for it; once.
    if (RoomRequest >= 0)
    {
        // Copied before Room_End, since code that runs while the room ends may change RoomRequest.
        // A request made by the start of this second room is not followed here.
        int32_t next = RoomRequest;
        Room_End(false);
        StartRoom(next, false);
    }
}

void EnterMainLoop()
{
    MainLoop_ResetFrameClock();
    ProcessMessages();
    g_RunnerLog->Output("**********************************.\n");
    g_RunnerLog->Output("Entering main loop.\n");
    g_RunnerLog->Output("**********************************.\n");
    MemoryManager::DumpStats(0, "Current Memory Stats");
    // Taken last, after the messages and the memory report, so the time spent on them and on
    // loading does not count towards the first step.
    g_MainLoop.lastStepTime = Timing_GetTime();
}

void Run_Start()
{
    // StartGame runs only when no game is running; otherwise just the pause flag, the clocks and
    // the debugger or profiler choice are handled. The flag is set before the call, so code in the
    // first room already finds it true.
    if (!g_Running)
    {
        g_Running = true;
        StartGame();
    }
    // Set again because code run by StartGame may have changed it; the main loop is to be entered
    // with the flag true.
    g_Running = true;
    g_MainLoop.debuggerPaused = false;
    EnterMainLoop();
    const RunnerOptions& options = g_RunnerOptions;
    // Waiting for a debugger takes precedence: with both options given, the profiler is not
    // started here.
    if (Debug_WaitsForDebugger())
        Debug_BeginWaiting();
    else if (!options.profileDumpFile.empty())
        Profiler::Start(options.profileDumpFile.c_str(), options.profileDumpPeriod);
}
