// The in-flight controller's creation: the flight's state at every start and
// restart of a flight room (the stocks, the camera, the display layout, the
// hints and story flags, the tallies, the game-wide flight globals), the
// lander, the biome lists and the first alarms.

#include <string>

#include "core/ScriptArray.h"

#include "game/control/GameCompare.h"

namespace
{

// Globals.
const GameVar game = GlobalVar("game");
const GameVar rmult = GlobalVar("rmult");
const GameVar hideControls = GlobalVar("hideControls");
const GameVar flipped = GlobalVar("flipped");
const GameVar mutestate = GlobalVar("mutestate");
const GameVar smallPhone = GlobalVar("smallPhone");
const GameVar fullscreen = GlobalVar("fullscreen");
const GameVar desktop = GlobalVar("desktop");
const GameVar clearedA = GlobalVar("clearedA");
const GameVar clearedB = GlobalVar("clearedB");
const GameVar clearedC = GlobalVar("clearedC");
const GameVar clearedX = GlobalVar("clearedX");
const GameVar clearedZ = GlobalVar("clearedZ");
const GameVar hostile = GlobalVar("hostile");
const GameVar points = GlobalVar("points");
const GameVar threat = GlobalVar("threat");
const GameVar humans = GlobalVar("humans");
const GameVar resources = GlobalVar("resources");
const GameVar undamaged = GlobalVar("undamaged");
const GameVar fuelcount = GlobalVar("fuelcount");
const GameVar total = GlobalVar("total");
const GameVar colonytotal = GlobalVar("colonytotal");
const GameVar finalscore = GlobalVar("finalscore");
const GameVar maxInvSlots = GlobalVar("maxInvSlots");
const GameVar inventory = GlobalVar("inventory");
const GameVar items = GlobalVar("items");
const GameVar keyEsc = GlobalVar("keyEsc");
const GameVar keyAbandon = GlobalVar("keyAbandon");
const GameVar keyControls = GlobalVar("keyControls");
const GameVar keyHideControls = GlobalVar("keyHideControls");
const GameVar keyMute = GlobalVar("keyMute");
const GameVar keyNo = GlobalVar("keyNo");
const GameVar keyYes = GlobalVar("keyYes");

// The controller's own variables.
const GameVar screen_height = InstanceVar("screen_height");
const GameVar hitWidth = InstanceVar("hitWidth");
const GameVar buttonSize = InstanceVar("buttonSize");
const GameVar optionsY = InstanceVar("optionsY");
const GameVar confirmY = InstanceVar("confirmY");
const GameVar abortY = InstanceVar("abortY");
const GameVar modY = InstanceVar("modY");
const GameVar camtarg = InstanceVar("camtarg");
const GameVar currentzoom = InstanceVar("currentzoom");
const GameVar hull = InstanceVar("hull");
const GameVar maxhull = InstanceVar("maxhull");
const GameVar fuel = InstanceVar("fuel");
const GameVar maxfuel = InstanceVar("maxfuel");
const GameVar oxygen = InstanceVar("oxygen");
const GameVar maxoxygen = InstanceVar("maxoxygen");
const GameVar o2alpha = InstanceVar("o2alpha");
const GameVar fuelalpha = InstanceVar("fuelalpha");
const GameVar crash = InstanceVar("crash");
const GameVar shake = InstanceVar("shake");
const GameVar paused = InstanceVar("paused");
const GameVar uivisible = InstanceVar("uivisible");
const GameVar doomed = InstanceVar("doomed");
const GameVar fadeAlpha = InstanceVar("fadeAlpha");
const GameVar scorealpha = InstanceVar("scorealpha");
const GameVar introAlpha = InstanceVar("introAlpha");
const GameVar controlsAlpha = InstanceVar("controlsAlpha");
const GameVar fadeSpeed = InstanceVar("fadeSpeed");
const GameVar zoomVar = InstanceVar("zoomVar");
const GameVar controlsAlphaMax = InstanceVar("controlsAlphaMax");
const GameVar alarm12 = InstanceVar("alarm12");
const GameVar abandon = InstanceVar("abandon");
const GameVar tutScale = InstanceVar("tutScale");
const GameVar cellSize = InstanceVar("cellSize");
const GameVar fadeOK = InstanceVar("fadeOK");
const GameVar songTrack = InstanceVar("songTrack");
const GameVar strControls = InstanceVar("strControls");
const GameVar strHideControls = InstanceVar("strHideControls");
const GameVar strMute = InstanceVar("strMute");
const GameVar clickCount = InstanceVar("clickCount");
const GameVar col = InstanceVar("col");
const GameVar col2 = InstanceVar("col2");
const GameVar scanThreshold = InstanceVar("scanThreshold");
const GameVar barPosY = InstanceVar("barPosY");
const GameVar boxPosY = InstanceVar("boxPosY");
const GameVar titlePosY = InstanceVar("titlePosY");
const GameVar cellGraphic = InstanceVar("cellGraphic");
const GameVar barGraphic = InstanceVar("barGraphic");
const GameVar pulseGraphic = InstanceVar("pulseGraphic");
const GameVar iconSizeX = InstanceVar("iconSizeX");
const GameVar iconSizeY = InstanceVar("iconSizeY");
const GameVar lastdamage = InstanceVar("lastdamage");
const GameVar hullcorrected = InstanceVar("hullcorrected");
const GameVar turbo = InstanceVar("turbo");
const GameVar startx = InstanceVar("startx");
const GameVar starty = InstanceVar("starty");
const GameVar startangle = InstanceVar("startangle");
const GameVar startdir = InstanceVar("startdir");
const GameVar startspeed = InstanceVar("startspeed");
const GameVar invspace = InstanceVar("invspace");
const GameVar invbegin = InstanceVar("invbegin");
const GameVar tutcompass = InstanceVar("tutcompass");
const GameVar tutcompass2 = InstanceVar("tutcompass2");
const GameVar compassFade = InstanceVar("compassFade");
const GameVar compassAlpha = InstanceVar("compassAlpha");
const GameVar compasscount = InstanceVar("compasscount");
const GameVar compasscount2 = InstanceVar("compasscount2");
const GameVar tutcontrols = InstanceVar("tutcontrols");
const GameVar Zdialog = InstanceVar("Zdialog");
const GameVar gameover = InstanceVar("gameover");
const GameVar res_completed = InstanceVar("res_completed");
const GameVar planet = InstanceVar("planet");
const GameVar ResourcePlanetsHot = InstanceVar("ResourcePlanetsHot");
const GameVar ResourcePlanetsCold = InstanceVar("ResourcePlanetsCold");
const GameVar showinv = InstanceVar("showinv");
const GameVar i = InstanceVar("i");
const GameVar cr = InstanceVar("cr");
const GameVar cg = InstanceVar("cg");
const GameVar cb = InstanceVar("cb");
const GameVar tr = InstanceVar("tr");
const GameVar tg = InstanceVar("tg");
const GameVar tb = InstanceVar("tb");

// The hints and story flags that start at 1 (still to be given).
const GameVar kHintsToGive[] = {
    InstanceVar("tutoxygen"),        InstanceVar("tuthull"),        InstanceVar("tutfuel"),
    InstanceVar("tutedge"),          InstanceVar("tutsun"),         InstanceVar("tutnofuel"),
    InstanceVar("tutblackhole"),     InstanceVar("tutharvestmore"), InstanceVar("tutdialog1"),
    InstanceVar("tutdialog2"),       InstanceVar("tutdialog3"),     InstanceVar("tutdialog4"),
    InstanceVar("tutdialog5"),       InstanceVar("tutdialog6"),     InstanceVar("tutdialog7"),
    InstanceVar("tutdialogReavers"), InstanceVar("tutindicator"),   InstanceVar("Adialog1"),
    InstanceVar("Bdialog1"),         InstanceVar("Bdialog2"),       InstanceVar("Bdialog3"),
    InstanceVar("Bdialog4"),         InstanceVar("Bdialog5"),       InstanceVar("Bdialog6"),
    InstanceVar("Cdialog1"),         InstanceVar("Cdialog2"),       InstanceVar("Cdialog3"),
    InstanceVar("Cdialog4"),         InstanceVar("Cdialog5"),       InstanceVar("Cdialog6"),
    InstanceVar("Cdialog7"),
};

// The tallies per resource kind, in the order of the kinds.
const GameVar kTallies[] = {
    InstanceVar("res_conifer"),    InstanceVar("res_desert"), InstanceVar("res_forest"),
    InstanceVar("res_glacial"),    InstanceVar("res_bog"),    InstanceVar("res_volcanic"),
    InstanceVar("res_tropical"),   InstanceVar("res_bush"),   InstanceVar("res_grassland"),
    InstanceVar("res_rainforest"), InstanceVar("res_ocean"),  InstanceVar("res_fungus"),
    InstanceVar("res_humans"),
};

const VariableNameRecord& os_type = BuiltInVar("os_type");
const VariableNameRecord& alarm = BuiltInVar("alarm");
const VariableNameRecord& x = BuiltInVar("x");
const VariableNameRecord& y = BuiltInVar("y");
const VariableNameRecord& view_xview = BuiltInVar("view_xview");
const VariableNameRecord& view_yview = BuiltInVar("view_yview");
const VariableNameRecord& view_wview = BuiltInVar("view_wview");
const VariableNameRecord& view_hview = BuiltInVar("view_hview");
const VariableNameRecord& view_hport = BuiltInVar("view_hport");
const VariableNameRecord& background_x = BuiltInVar("background_x");
const VariableNameRecord& background_y = BuiltInVar("background_y");
const VariableNameRecord& background_color = BuiltInVar("background_color");
const FunctionNameRecord& randomize = BuiltIn("randomize");
const FunctionNameRecord& irandom = BuiltIn("irandom");
const FunctionNameRecord& clamp = BuiltIn("clamp");
const FunctionNameRecord& make_colour_rgb = BuiltIn("make_colour_rgb");
const FunctionNameRecord& draw_set_colour = BuiltIn("draw_set_colour");
const FunctionNameRecord& instance_nearest = BuiltIn("instance_nearest");
const FunctionNameRecord& instance_create = BuiltIn("instance_create");
const FunctionNameRecord& ds_list_create = BuiltIn("ds_list_create");
const FunctionNameRecord& ds_list_add = BuiltIn("ds_list_add");
const FunctionNameRecord& display_get_width = BuiltIn("display_get_width");
const FunctionNameRecord& virtual_key_add = BuiltIn("virtual_key_add");

void SetReal(CInstance* self, GameVar variable, double value)
{
    Var(self, variable) = ScriptValue::Real(value);
}
void SetText(CInstance* self, GameVar variable, const char* text)
{
    Var(self, variable) = ScriptValue::String(text);
}
double Flight()
{
    return Real(Global(game));
}
bool IsPhone(CInstance* self)
{
    const double system = Real(Get(self, os_type));
    return Equals(system, kOsIos) || Equals(system, kOsAndroid);
}

// Stocks: every tank and the hull start full at this; crashes cost the
// factor times the speed squared.
constexpr double kControllerFullStock = 250;
constexpr double kCrashFactor = 5;
// The intro fades by these per step (slow on the hand-laid flights); the
// camera's zoom per pixel of distance to the nearest planet.
constexpr double kIntroFade = 0.005;
constexpr double kIntroFadeGenerated = 0.05;
constexpr double kZoomPerPixel = 0.0085;
// The on-screen controls' opacity while shown.
constexpr double kControlsAlpha = 0.25;
// Steps to wait after a cleared flight before the ending.
constexpr double kEndingWaitSteps = 720;
// Planets within this distance (pixels) show edge indicators: hand-laid
// flights, generated ones.
constexpr double kScanThreshold = 2200;
constexpr double kScanThresholdGenerated = 2600;
// The touch buttons' side (pixels, times the display multiplier), the pause
// menu's rows as shares of the screen height, and the touch area's share of
// the width on small phones and on others.
constexpr double kTouchButtonSize = 60;
constexpr double kOptionsRow = 0.85;
constexpr double kConfirmRow = 0.9;
constexpr double kAbortRow = 0.95;
constexpr double kSmallPhoneHitWidth = 0.25;
constexpr double kHitWidth = 0.2;

// Phone builds: the touch layout of the pause menu and its seven keys.
void TouchLayout(CInstance* self, CInstance* other)
{
    SetReal(self, buttonSize, kTouchButtonSize * Real(Global(rmult)));
    const double height = Real(Var(self, screen_height));
    SetReal(self, optionsY, kOptionsRow * height);
    SetReal(self, confirmY, kConfirmRow * height);
    SetReal(self, abortY, kAbortRow * height);
    SetReal(self, modY, 0.25 * (height - Real(Var(self, optionsY))));
    const double size = Real(Var(self, buttonSize));
    struct TouchKey
    {
        GameVar handle;
        int key;
    };
    const TouchKey keys[] = {{keyEsc, 27},   {keyAbandon, 'H'}, {keyControls, 'J'}, {keyHideControls, 'P'},
                             {keyMute, 'M'}, {keyNo, 'G'},      {keyYes, 'K'}};
    for (const TouchKey& key : keys)
        Global(key.handle) = Call(virtual_key_add, self, other, 0, 0, size, size, key.key);
}

void Stocks(CInstance* self)
{
    for (GameVar stock : {hull, maxhull, fuel, maxfuel, oxygen, maxoxygen})
        SetReal(self, stock, kControllerFullStock);
    SetReal(self, o2alpha, 0);
    SetReal(self, fuelalpha, 0);
    SetReal(self, crash, kCrashFactor);
    SetReal(self, shake, 0);
    SetReal(self, paused, 0);
    SetReal(self, uivisible, 1);
    for (GameVar faded : {doomed, fadeAlpha, scorealpha})
        SetReal(self, faded, 0);
    SetReal(self, introAlpha, 1);
    SetReal(self, controlsAlpha, 0);
}

void Fades(CInstance* self, CInstance* other)
{
    SetReal(self, fadeSpeed, Below(Flight(), 5) ? kIntroFade : kIntroFadeGenerated);
    SetReal(self, zoomVar, kZoomPerPixel);
    if (Equals(Real(Global(hideControls)), 1)) SetReal(self, controlsAlpha, 0);
    if (Equals(Real(Global(hideControls)), 0)) SetReal(self, controlsAlpha, kControlsAlpha);
    SetReal(self, controlsAlphaMax, kControlsAlpha);
    SetReal(self, alarm12, kEndingWaitSteps);
    SetReal(self, abandon, 0);
    Var(self, tutScale) = Call(clamp, self, other, Global(rmult), 0, 2);
    SetReal(self, cellSize, Real(Global(rmult)) * 0.5);
    SetReal(self, fadeOK, AtLeast(Flight(), 4) ? 0 : 1);
}

// The music rotation starts at 1, or at a random place on a flight cleared
// before.
void MusicStart(CInstance* self, CInstance* other)
{
    SetReal(self, songTrack, 1);
    struct Flight
    {
        GameVar cleared;
        int spread;
    };
    const Flight flights[] = {{clearedA, 1}, {clearedB, 1}, {clearedC, 1}, {clearedX, 8}, {clearedZ, 10}};
    for (int k = 0; k < 5; ++k)
        if (Equals(::Flight(), k + 1) && Equals(Real(Global(flights[k].cleared)), 1))
            SetReal(self, songTrack, 1 + Real(Call(irandom, self, other, flights[k].spread)));
}

void Captions(CInstance* self)
{
    SetText(self, strControls, Equals(Real(Global(flipped)), 0) ? " Normal" : " Reverse");
    const bool shown = Equals(Real(Global(hideControls)), 0);
    SetText(self, strHideControls, shown ? " Yes" : " No");
    SetReal(self, controlsAlphaMax, shown ? kControlsAlpha : 0);
    const char* mutes[] = {" None", " Music", " Music & SFX"};
    for (int k = 0; k < 3; ++k)
        if (Equals(Real(Global(mutestate)), k)) SetText(self, strMute, mutes[k]);
    SetReal(self, clickCount, 0);
    SetReal(self, col, 185 + 198 * 256 + 204 * 65536);
    SetReal(self, col2, 144 + 169 * 256 + 181 * 65536);
    SetReal(self, scanThreshold, Below(Flight(), 4) ? kScanThreshold : kScanThresholdGenerated);
}

// The resource icons' scale of the pause overlay by display width, full
// screen (1) or windowed (0).
double IconSize(double displayWidth, int fullscreenMode)
{
    if (Below(displayWidth, 1440)) return fullscreenMode == 1 ? 0.33 : 0.3;
    if (AtMost(displayWidth, 2200)) return fullscreenMode == 1 ? 0.5 : 0.45;
    return fullscreenMode == 1 ? 0.66 : 0.6;
}

void HeadsUpLayout(CInstance* self, CInstance* other)
{
    const double scale = Real(Global(rmult));
    if (IsPhone(self))
    {
        SetReal(self, barPosY, 40 * scale);
        SetReal(self, boxPosY, 37 * scale);
        SetReal(self, titlePosY, 55 * scale);
    }
    else
    {
        const double port = Real(Get(self, view_hport, 0));
        SetReal(self, barPosY, port - 44 * scale);
        SetReal(self, boxPosY, port - 47 * scale);
        SetReal(self, titlePosY, port - 70 * scale);
    }
    SetReal(self, cellGraphic, res::sBarCellRetina);
    SetReal(self, barGraphic, res::sBarBoxRetina);
    SetReal(self, pulseGraphic, res::sBarPulseRetina);
    if (!Equals(Real(Global(desktop)), 1)) return;
    for (int mode : {1, 0})
    {
        if (!Equals(Real(Global(fullscreen)), mode)) continue;
        const double size = IconSize(Real(Call(display_get_width, self, other)), mode);
        SetReal(self, iconSizeX, size);
        SetReal(self, iconSizeY, size);
    }
}

void LanderStart(CInstance* self)
{
    struct Start
    {
        double x, y;
    };
    const Start starts[] = {{12000, 40730}, {15000, 37730}, {12000, 37730}};
    for (int k = 0; k < 3; ++k)
        if (Equals(Flight(), k + 1))
        {
            SetReal(self, startx, starts[k].x);
            SetReal(self, starty, starts[k].y);
        }
    SetReal(self, startangle, 90);
    SetReal(self, startdir, 90);
    SetReal(self, startspeed, 0);
    const bool earlyFlight = Below(Flight(), 3);
    SetReal(self, invspace, earlyFlight ? 74 : 69);
    SetReal(self, invbegin, Real(Global(rmult)) * (earlyFlight ? 95 : 85));
}

void HintsAndTallies(CInstance* self)
{
    for (GameVar hint : kHintsToGive)
        SetReal(self, hint, 1);
    SetReal(self, tutcontrols, 0);
    SetReal(self, tutcompass, 1);
    SetReal(self, tutcompass2, 0);
    SetReal(self, compassFade, 0);
    SetReal(self, compassAlpha, 0);
    SetReal(self, compasscount, 390);
    SetReal(self, compasscount2, 370);
    SetReal(self, Zdialog, 1);
    for (GameVar tally : kTallies)
        SetReal(self, tally, 0);
    SetReal(self, gameover, 0);
    SetReal(self, res_completed, 0);
    if (Equals(Flight(), 1)) SetReal(self, tutcompass, 0);
}

void FlightGlobals()
{
    for (GameVar reset : {hostile, points, threat, humans, resources})
        Global(reset) = ScriptValue::Real(0);
    Global(undamaged) = ScriptValue::Real(1);
    Global(fuelcount) = ScriptValue::Real(0);
    const int flight = Int(Global(game));
    constexpr double kTotals[] = {10, 10, 12, 12, 12};
    constexpr double kColonies[] = {1, 3, 3, 3, 3};
    const bool known = flight >= 1 && flight <= 5;
    Global(total) = ScriptValue::Real(known ? kTotals[flight - 1] : 0);
    Global(colonytotal) = ScriptValue::Real(known ? kColonies[flight - 1] : 0);
    Global(finalscore) = ScriptValue::Real(0);
}

void CreateLander(CInstance* self, CInstance* other)
{
    if (AtMost(Flight(), 3))
        Call(instance_create, self, other, Var(self, startx), Var(self, starty), res::oLander);
    else
        Call(instance_create, self, other, GetOf(res::oGenerationController, startx),
             Real(GetOf(res::oGenerationController, starty)) - 270, res::oLander);
}

void BiomeLists(CInstance* self, CInstance* other)
{
    Var(self, ResourcePlanetsHot) = Call(ds_list_create, self, other);
    Var(self, ResourcePlanetsCold) = Call(ds_list_create, self, other);
    for (int spawner : {res::oPlanetSpawnDesert, res::oPlanetSpawnVolcanic, res::oPlanetSpawnTropical,
                        res::oPlanetSpawnGrasslands, res::oPlanetSpawnRainforest, res::oPlanetSpawnBush})
        Call(ds_list_add, self, other, Var(self, ResourcePlanetsHot), spawner);
    const std::initializer_list<int> coldA = {res::oPlanetSpawnGlacial, res::oPlanetSpawnBog,
                                              res::oPlanetSpawnFungus, res::oPlanetSpawnOcean,
                                              res::oPlanetSpawnConifer};
    const std::initializer_list<int> coldOthers = {res::oPlanetSpawnConifer, res::oPlanetSpawnForest,
                                                   res::oPlanetSpawnGlacial, res::oPlanetSpawnBog,
                                                   res::oPlanetSpawnFungus,  res::oPlanetSpawnOcean};
    for (int spawner : Equals(Flight(), 1) ? coldA : coldOthers)
        Call(ds_list_add, self, other, Var(self, ResourcePlanetsCold), spawner);
}

// View 0 centred on the followed lander, and the three parallax layers after it.
void CentreView(CInstance* self)
{
    const int target = Int(Var(self, camtarg));
    Set(self, view_xview, Real(GetOf(target, x)) - Real(Get(self, view_wview, 0)) * 0.5, 0);
    Set(self, view_yview, Real(GetOf(target, y)) - Real(Get(self, view_hview, 0)) * 0.5, 0);
    const double centreX = Real(Get(self, view_xview, 0)) + Real(Get(self, view_wview, 0)) * 0.5;
    const double centreY = Real(Get(self, view_yview, 0)) + Real(Get(self, view_hview, 0)) * 0.5;
    constexpr double kDepths[] = {0.9, 0.93, 0.96};
    for (int layer = 0; layer < 3; ++layer)
    {
        Set(self, background_x, centreX * kDepths[layer], layer);
        Set(self, background_y, centreY * kDepths[layer], layer);
    }
}

// The resource kinds' descriptions: a title line and two or three lines,
// separated by CR LF. Small phones keep only the title without its colon.
struct Description
{
    const char* title;
    const char* lines[3];
};
constexpr Description kDescriptions[] = {
    {"Boreal Forest",
     {"Hearty spermatophytes with", "a tolerance for cold climates, ", "green throughout the seasons."}},
    {"Desert Ecosystem", {"An assortment of cactaceae, ", "desert dwelling arachnids and ", "reptiles."}},
    {"Temperate Forest", {"A verdant ecosystem of mammals,", "angiosperms, birds and", "arthropods."}},
    {"Glacial Ecosystem", {"Frigid waters, home to myriad", "blubbery mammals, crustaceans", "and fish."}},
    {"Bog Ecosystem", {"A thriving pool of arthropods,", "bacteria, amphibians and", "strange plantlife."}},
    {"Hydrothermal Life",
     {"Boiling hot liquids, home to", "many forms of bacteria,", "molluscs and annelids."}},
    {"Tropical Ecosystem",
     {"A collection home to an array", "of cycads, brilliantly colored", "birds and tidal life."}},
    {"Scrubland Ecosystem",
     {"Rugged shrubs, herbs and", "geophytes with hardy mammals,", "reptiles and birds of prey."}},
    {"Savanna Ecosystem",
     {"Herbaceous growth fit for", "grazing herbivores and mighty", "carnivores that hunt them."}},
    {"Rainforest Ecosystem",
     {"Lush jungle home to countless", "insects and microorganisms as ", "well as mammals and birds."}},
    {"Ocean Ecosystem",
     {"An incredibly diverse ecosystem", "filled with all manner of", "nekton and radiata."}},
    {"Fungal Life", {"Gigantic mushrooms and other", "spore-filled wonders!", nullptr}},
    {"Human Survivors",
     {"A ragtag band of humans who've", "fled the homeworld have joined", "your journey."}},
};

std::string DescriptionText(const Description& description, bool titleOnly)
{
    std::string text = description.title;
    if (titleOnly) return text;
    text += ":";
    for (const char* line : description.lines)
        if (line != nullptr) text += std::string("\r\n") + line;
    return text;
}

// global.name[row, 0] = value
void SetColumnZero(GameVar array, int row, const ScriptValue& value)
{
    ScriptValue::SetIndexed(Global(array), value, row * ARRAY_ROW_WIDTH);
}

void InventoryAndItems(CInstance* self)
{
    SetReal(self, showinv, 1);
    Global(maxInvSlots) = ScriptValue::Real(14);
    const UnitValue empty("");
    for (SetReal(self, i, 0); AtMost(Real(Var(self, i)), Real(Global(maxInvSlots))); Var(self, i) += 1.0)
        SetColumnZero(inventory, Int(Var(self, i)), empty);
    const bool titleOnly = Equals(Real(Global(smallPhone)), 1);
    for (int kind = 0; kind < 13; ++kind)
        SetColumnZero(items, kind, UnitValue(DescriptionText(kDescriptions[kind], titleOnly).c_str()));
}

void BackgroundColour(CInstance* self, CInstance* other)
{
    for (GameVar component : {cr, cg, cb, tr, tg, tb})
        SetReal(self, component, 0);
    Set(self, background_color,
        Call(make_colour_rgb, self, other, Var(self, cr), Var(self, cg), Var(self, cb)));
}

} // namespace

void qbl_Object_oController_Create_0(CInstance* self, CInstance* other)
{
    Run(res::SetupDisplay, self, other);
    SetReal(self, hitWidth, Equals(Real(Global(smallPhone)), 1) ? kSmallPhoneHitWidth : kHitWidth);
    if (IsPhone(self)) TouchLayout(self, other);
    Call(randomize, self, other);
    Run(res::StopLoops, self, other);
    SetReal(self, camtarg, res::oLander);
    Call(draw_set_colour, self, other, 16777215);
    SetReal(self, currentzoom, 2);
    Stocks(self);
    Fades(self, other);
    MusicStart(self, other);
    Captions(self);
    HeadsUpLayout(self, other);
    SetText(self, lastdamage, "Nothing");
    SetText(self, hullcorrected, "No");
    SetReal(self, turbo, 0);
    LanderStart(self);
    Set(self, alarm, 99, 0);
    Run(res::MusicStopAll, self, other);
    Set(self, alarm, 60, 8);
    HintsAndTallies(self);
    Var(self, planet) = Call(instance_nearest, self, other, Get(self, x), Get(self, y), res::oPlanetParent);
    Set(self, alarm, 120, 4);
    Set(self, alarm, 1, 5);
    Set(self, alarm, 160, 9);
    FlightGlobals();
    CreateLander(self, other);
    BiomeLists(self, other);
    CentreView(self);
    InventoryAndItems(self);
    BackgroundColour(self, other);
    Set(self, alarm, 10, 2);
}
