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

// The controller's own variables.

// The hints and story flags that start at 1 (still to be given).
const GameVar kHintsToGive[] = {
    var::tutoxygen,        var::tuthull,      var::tutfuel,        var::tutedge,    var::tutsun,
    var::tutnofuel,        var::tutblackhole, var::tutharvestmore, var::tutdialog1, var::tutdialog2,
    var::tutdialog3,       var::tutdialog4,   var::tutdialog5,     var::tutdialog6, var::tutdialog7,
    var::tutdialogReavers, var::tutindicator, var::Adialog1,       var::Bdialog1,   var::Bdialog2,
    var::Bdialog3,         var::Bdialog4,     var::Bdialog5,       var::Bdialog6,   var::Cdialog1,
    var::Cdialog2,         var::Cdialog3,     var::Cdialog4,       var::Cdialog5,   var::Cdialog6,
    var::Cdialog7,
};

// The tallies per resource kind, in the order of the kinds.
const GameVar kTallies[] = {
    var::res_conifer,  var::res_desert,   var::res_forest, var::res_glacial,   var::res_bog,
    var::res_volcanic, var::res_tropical, var::res_bush,   var::res_grassland, var::res_rainforest,
    var::res_ocean,    var::res_fungus,   var::res_humans,
};

// Creates or overwrites an instance variable; most of the set-up below goes through it.
void SetReal(CInstance* self, GameVar variable, double value)
{
    Var(self, variable) = ScriptValue::Real(value);
}
void SetText(CInstance* self, GameVar variable, const char* text)
{
    Var(self, variable) = ScriptValue::String(text);
}
// The flight number: 1 to 5 stand for A, B, C, X and Z, as the table in MusicStart orders them.
// The first three have fixed start points, while the last two take theirs from
// oGenerationController.
double Flight()
{
    return Real(Global(global::game));
}
// Looks at os_type and not at os_browser, so the system alone decides.
bool IsPhone(CInstance* self)
{
    const double system = Real(Get(self, builtin::os_type));
    return Equals(system, kOsIos) || Equals(system, kOsAndroid);
}

// Stocks: every tank and the hull start full at this; crashes cost the
// factor times the speed squared.
constexpr double kControllerFullStock = 250;
// At speed 3 a crash costs 5 * 9 = 45 of the 250 hull.
constexpr double kCrashFactor = 5;
// The intro fades by these per step (slow on every flight before Z, flight X
// included); the camera's zoom per pixel of distance to the nearest planet.
constexpr double kIntroFade = 0.005;
// From an opacity of 1 this takes 20 steps, against 200 at the slow rate.
constexpr double kIntroFadeFlightZ = 0.05;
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
    // Needs screen_height, so SetupDisplay has to run first. On a screen 1000 high the rows lie at
    // 850, 900 and 950, and modY is a quarter of the 150 below the options row, 37.5.
    SetReal(self, var::buttonSize, kTouchButtonSize * Real(Global(global::rmult)));
    const double height = Real(Var(self, var::screen_height));
    SetReal(self, var::optionsY, kOptionsRow * height);
    SetReal(self, var::confirmY, kConfirmRow * height);
    SetReal(self, var::abortY, kAbortRow * height);
    SetReal(self, var::modY, 0.25 * (height - Real(Var(self, var::optionsY))));
    const double size = Real(Var(self, var::buttonSize));
    struct TouchKey
    {
        GameVar handle;
        int key;
    };
    // Each touch key stands in for a keyboard key, given by its key code: 27 is Escape and letters
    // use their capital's character code.
    const TouchKey keys[] = {{global::keyEsc, 27},       {global::keyAbandon, 'H'},
                             {global::keyControls, 'J'}, {global::keyHideControls, 'P'},
                             {global::keyMute, 'M'},     {global::keyNo, 'G'},
                             {global::keyYes, 'K'}};
    // The seven areas are squares of the same size registered at (0, 0). Their handles go into
    // globals, which outlast the controller, so the keys can still be reached after it is gone.
    for (const TouchKey& key : keys)
        Global(key.handle) = Call(fn::virtual_key_add, self, other, 0, 0, size, size, key.key);
}

// Sets stocks and maxima together, so the quarter-stock warnings in the alarms start from full
// tanks. The overlays start clear, apart from introAlpha, which starts opaque.
void Stocks(CInstance* self)
{
    for (GameVar stock : {var::hull, var::maxhull, var::fuel, var::maxfuel, var::oxygen, var::maxoxygen})
        SetReal(self, stock, kControllerFullStock);
    SetReal(self, var::o2alpha, 0);
    SetReal(self, var::fuelalpha, 0);
    SetReal(self, var::crash, kCrashFactor);
    SetReal(self, var::shake, 0);
    SetReal(self, var::paused, 0);
    SetReal(self, var::uivisible, 1);
    for (GameVar faded : {var::doomed, var::fadeAlpha, var::scorealpha})
        SetReal(self, faded, 0);
    SetReal(self, var::introAlpha, 1);
    // Must come before Fades, which raises it again when the controls are shown.
    SetReal(self, var::controlsAlpha, 0);
}

void Fades(CInstance* self, CInstance* other)
{
    SetReal(self, var::fadeSpeed, Below(Flight(), 5) ? kIntroFade : kIntroFadeFlightZ);
    SetReal(self, var::zoomVar, kZoomPerPixel);
    // A hideControls value other than 0 or 1 keeps the 0 set in Stocks.
    if (Equals(Real(Global(global::hideControls)), 1)) SetReal(self, var::controlsAlpha, 0);
    if (Equals(Real(Global(global::hideControls)), 0)) SetReal(self, var::controlsAlpha, kControlsAlpha);
    // Provisional: Captions runs later and sets this to 0 when the controls are hidden.
    SetReal(self, var::controlsAlphaMax, kControlsAlpha);
    // A plain variable despite its name: the engine's own alarms are numbered 0 to 11.
    SetReal(self, var::alarm12, kEndingWaitSteps);
    SetReal(self, var::abandon, 0);
    // Caps the hint scale at 2, so a display multiplier of 2.5 gives 2 here while cellSize still
    // follows the full multiplier, 1.25.
    Var(self, var::tutScale) = Call(fn::clamp, self, other, Global(global::rmult), 0, 2);
    SetReal(self, var::cellSize, Real(Global(global::rmult)) * 0.5);
    // Flights 4 and 5 start at 0 and wait for the first pass of alarm 4, which sets it to 1.
    SetReal(self, var::fadeOK, AtLeast(Flight(), 4) ? 0 : 1);
}

// The music rotation starts at 1, or at a random place on a flight cleared
// before.
void MusicStart(CInstance* self, CInstance* other)
{
    // The default, kept when the flight hasn't been cleared.
    SetReal(self, var::songTrack, 1);
    // This local type hides the function of the same name, which is why the loop below calls
    // ::Flight().
    struct Flight
    {
        GameVar cleared;
        int spread;
    };
    // Ordered by flight number: entry k belongs to flight k + 1. irandom includes its upper bound,
    // so a spread of 1 gives track 1 or 2, 8 gives 1 to 9 and 10 gives 1 to 11.
    const Flight flights[] = {{global::clearedA, 1},
                              {global::clearedB, 1},
                              {global::clearedC, 1},
                              {global::clearedX, 8},
                              {global::clearedZ, 10}};
    for (int k = 0; k < 5; ++k)
        if (Equals(::Flight(), k + 1) && Equals(Real(Global(flights[k].cleared)), 1))
            SetReal(self, var::songTrack, 1 + Real(Call(fn::irandom, self, other, flights[k].spread)));
}

// Turns the saved options into the menu's texts, so that a new flight shows the settings already
// in force.
void Captions(CInstance* self)
{
    SetText(self, var::strControls, Equals(Real(Global(global::flipped)), 0) ? " Normal" : " Reverse");
    const bool shown = Equals(Real(Global(global::hideControls)), 0);
    SetText(self, var::strHideControls, shown ? " Yes" : " No");
    // Replaces the value from Fades, so Captions has to run after it.
    SetReal(self, var::controlsAlphaMax, shown ? kControlsAlpha : 0);
    // Indexed by mutestate, with the same texts MuteToggle writes; keep the two in step. A state
    // outside 0 to 2 leaves strMute untouched.
    const char* mutes[] = {" None", " Music", " Music & SFX"};
    for (int k = 0; k < 3; ++k)
        if (Equals(Real(Global(global::mutestate)), k)) SetText(self, var::strMute, mutes[k]);
    SetReal(self, var::clickCount, 0);
    // Colours hold red in the lowest byte, then green, then blue: this one is red 185, green 198,
    // blue 204.
    SetReal(self, var::col, 185 + 198 * 256 + 204 * 65536);
    SetReal(self, var::col2, 144 + 169 * 256 + 181 * 65536);
    // Flights 1 to 3 use the smaller distance, 4 and 5 the larger.
    SetReal(self, var::scanThreshold, Below(Flight(), 4) ? kScanThreshold : kScanThresholdGenerated);
}

// The resource icons' scale of the pause overlay by display width, full
// screen (1) or windowed (0).
double IconSize(double displayWidth, int fullscreenMode)
{
    // The two limits differ at the edge: a width of exactly 1440 already takes the middle size,
    // while exactly 2200 still does. So 1440 windowed gives 0.45 and 2560 in full screen gives
    // 0.66.
    if (Below(displayWidth, 1440)) return fullscreenMode == 1 ? 0.33 : 0.3;
    if (AtMost(displayWidth, 2200)) return fullscreenMode == 1 ? 0.5 : 0.45;
    return fullscreenMode == 1 ? 0.66 : 0.6;
}

// Places the bars near the top on phones and near the bottom elsewhere. The second case measures
// from view 0's port height, which SetupDisplay must have set.
void HeadsUpLayout(CInstance* self, CInstance* other)
{
    const double scale = Real(Global(global::rmult));
    if (IsPhone(self))
    {
        SetReal(self, var::barPosY, 40 * scale);
        SetReal(self, var::boxPosY, 37 * scale);
        SetReal(self, var::titlePosY, 55 * scale);
    }
    else
    {
        // With a port 1080 high and a scale of 1 the bar lies at 1036, its box at 1033 and the
        // title at 1010.
        const double port = Real(Get(self, builtin::view_hport, 0));
        SetReal(self, var::barPosY, port - 44 * scale);
        SetReal(self, var::boxPosY, port - 47 * scale);
        SetReal(self, var::titlePosY, port - 70 * scale);
    }
    SetReal(self, var::cellGraphic, res::sBarCellRetina);
    SetReal(self, var::barGraphic, res::sBarBoxRetina);
    SetReal(self, var::pulseGraphic, res::sBarPulseRetina);
    // Off the desktop the icon sizes aren't set here.
    if (!Equals(Real(Global(global::desktop)), 1)) return;
    // Picks the mode that matches the fullscreen flag; a flag that is neither 1 nor 0 sets no icon
    // size.
    for (int mode : {1, 0})
    {
        if (!Equals(Real(Global(global::fullscreen)), mode)) continue;
        const double size = IconSize(Real(Call(fn::display_get_width, self, other)), mode);
        SetReal(self, var::iconSizeX, size);
        SetReal(self, var::iconSizeY, size);
    }
}

// Gives start points for flights 1 to 3. On later flights startx and starty stay unset here, and
// CreateLander doesn't read them from the controller.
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
            SetReal(self, var::startx, starts[k].x);
            SetReal(self, var::starty, starts[k].y);
        }
    // Angles run counterclockwise from the right, so 90 points up the screen.
    SetReal(self, var::startangle, 90);
    SetReal(self, var::startdir, 90);
    SetReal(self, var::startspeed, 0);
    const bool earlyFlight = Below(Flight(), 3);
    SetReal(self, var::invspace, earlyFlight ? 74 : 69);
    // With a multiplier of 2 this is 190 on flights 1 and 2 and 170 on the others.
    SetReal(self, var::invbegin, Real(Global(global::rmult)) * (earlyFlight ? 95 : 85));
}

void HintsAndTallies(CInstance* self)
{
    for (GameVar hint : kHintsToGive)
        SetReal(self, hint, 1);
    SetReal(self, var::tutcontrols, 0);
    SetReal(self, var::tutcompass, 1);
    SetReal(self, var::tutcompass2, 0);
    SetReal(self, var::compassFade, 0);
    SetReal(self, var::compassAlpha, 0);
    SetReal(self, var::compasscount, 390);
    SetReal(self, var::compasscount2, 370);
    // The first story line; alarm 9 moves it on from here.
    SetReal(self, var::Zdialog, 1);
    for (GameVar tally : kTallies)
        SetReal(self, tally, 0);
    SetReal(self, var::gameover, 0);
    SetReal(self, var::res_completed, 0);
    // Undoes the 1 set above for the first flight, so it must stay after it.
    if (Equals(Flight(), 1)) SetReal(self, var::tutcompass, 0);
}

// Globals outlive a room restart, so the last attempt's score, threat and counts would carry over
// if they weren't reset here.
void FlightGlobals()
{
    for (GameVar reset : {global::hostile, global::points, global::threat, global::humans, global::resources})
        Global(reset) = ScriptValue::Real(0);
    Global(global::undamaged) = ScriptValue::Real(1);
    Global(global::fuelcount) = ScriptValue::Real(0);
    const int flight = Int(Global(global::game));
    constexpr double kTotals[] = {10, 10, 12, 12, 12};
    constexpr double kColonies[] = {1, 3, 3, 3, 3};
    // Guards the table lookups: flight 3 reads entry 2, giving 12 and 3, while a number outside 1
    // to 5 gives 0 for both.
    const bool known = flight >= 1 && flight <= 5;
    Global(global::total) = ScriptValue::Real(known ? kTotals[flight - 1] : 0);
    Global(global::colonytotal) = ScriptValue::Real(known ? kColonies[flight - 1] : 0);
    Global(global::finalscore) = ScriptValue::Real(0);
}

// Flights up to 3 need LanderStart to have run. Later ones need an oGenerationController that
// already holds its start point.
void CreateLander(CInstance* self, CInstance* other)
{
    if (AtMost(Flight(), 3))
        Call(fn::instance_create, self, other, Var(self, var::startx), Var(self, var::starty), res::oLander);
    else
        Call(fn::instance_create, self, other, GetOf(res::oGenerationController, var::startx),
             Real(GetOf(res::oGenerationController, var::starty)) - 270, res::oLander);
}

void BiomeLists(CInstance* self, CInstance* other)
{
    // The lists hold spawner objects, not instances, and aren't freed with the controller: alarm 4
    // destroys them on flights 1 to 3.
    Var(self, var::ResourcePlanetsHot) = Call(fn::ds_list_create, self, other);
    Var(self, var::ResourcePlanetsCold) = Call(fn::ds_list_create, self, other);
    for (int spawner : {res::oPlanetSpawnDesert, res::oPlanetSpawnVolcanic, res::oPlanetSpawnTropical,
                        res::oPlanetSpawnGrasslands, res::oPlanetSpawnRainforest, res::oPlanetSpawnBush})
        Call(fn::ds_list_add, self, other, Var(self, var::ResourcePlanetsHot), spawner);
    // Flight 1 leaves oPlanetSpawnForest out; the other flights have all six cold kinds.
    const std::initializer_list<int> coldA = {res::oPlanetSpawnGlacial, res::oPlanetSpawnBog,
                                              res::oPlanetSpawnFungus, res::oPlanetSpawnOcean,
                                              res::oPlanetSpawnConifer};
    const std::initializer_list<int> coldOthers = {res::oPlanetSpawnConifer, res::oPlanetSpawnForest,
                                                   res::oPlanetSpawnGlacial, res::oPlanetSpawnBog,
                                                   res::oPlanetSpawnFungus,  res::oPlanetSpawnOcean};
    // The lists are named variables so that their elements stay alive throughout the loop.
    for (int spawner : Equals(Flight(), 1) ? coldA : coldOthers)
        Call(fn::ds_list_add, self, other, Var(self, var::ResourcePlanetsCold), spawner);
}

// View 0 centred on the followed lander, and the three parallax layers after it.
void CentreView(CInstance* self)
{
    // camtarg holds the object oLander and not an instance id, so a lander must exist before its
    // position can be read.
    const int target = Int(Var(self, var::camtarg));
    // A lander at x 12000 and a view 1920 wide put the left edge at 12000 - 960 = 11040.
    Set(self, builtin::view_xview,
        Real(GetOf(target, builtin::x)) - Real(Get(self, builtin::view_wview, 0)) * 0.5, 0);
    Set(self, builtin::view_yview,
        Real(GetOf(target, builtin::y)) - Real(Get(self, builtin::view_hview, 0)) * 0.5, 0);
    const double centreX =
        Real(Get(self, builtin::view_xview, 0)) + Real(Get(self, builtin::view_wview, 0)) * 0.5;
    const double centreY =
        Real(Get(self, builtin::view_yview, 0)) + Real(Get(self, builtin::view_hview, 0)) * 0.5;
    // Each layer sits at a share of the view's centre: a centre of 12000 puts them at 10800, 11160
    // and 11520. The closer the share is to 1, the more a layer moves with the view and the
    // farther away it seems.
    constexpr double kDepths[] = {0.9, 0.93, 0.96};
    for (int layer = 0; layer < 3; ++layer)
    {
        Set(self, builtin::background_x, centreX * kDepths[layer], layer);
        Set(self, builtin::background_y, centreY * kDepths[layer], layer);
    }
}

// The resource kinds' descriptions: a title line and two or three lines,
// separated by CR LF. Small phones keep only the title without its colon.
struct Description
{
    const char* title;
    // A null entry means there is no such line.
    const char* lines[3];
};
// The position is the kind's number and becomes its row in global.items, so the order must match
// kTallies. A new kind also needs the count in InventoryAndItems raised.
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

// Puts the break before each line, so the text doesn't end in one. With titleOnly the first entry
// is "Boreal Forest", otherwise "Boreal Forest:" and three lines.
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
    // Two-dimensional arrays are addressed by one flat index, row times row width plus column;
    // column 0 adds nothing.
    ScriptValue::SetIndexed(Global(array), value, row * ARRAY_ROW_WIDTH);
}

void InventoryAndItems(CInstance* self)
{
    SetReal(self, var::showinv, 1);
    Global(global::maxInvSlots) = ScriptValue::Real(14);
    const UnitValue empty("");
    // Counts in the instance variable i, which is left at 15 afterwards. The limit is included, so
    // a maximum of 14 clears 15 rows, 0 to 14.
    for (SetReal(self, var::i, 0); AtMost(Real(Var(self, var::i)), Real(Global(global::maxInvSlots)));
         Var(self, var::i) += 1.0)
        SetColumnZero(global::inventory, Int(Var(self, var::i)), empty);
    const bool titleOnly = Equals(Real(Global(global::smallPhone)), 1);
    for (int kind = 0; kind < 13; ++kind)
        SetColumnZero(global::items, kind,
                      UnitValue(DescriptionText(kDescriptions[kind], titleOnly).c_str()));
}

// Current and target channels all start at 0, so the background is black and alarm 2 has nothing
// to ease until a target changes.
void BackgroundColour(CInstance* self, CInstance* other)
{
    for (GameVar component : {var::cr, var::cg, var::cb, var::tr, var::tg, var::tb})
        SetReal(self, component, 0);
    Set(self, builtin::background_color,
        Call(fn::make_colour_rgb, self, other, Var(self, var::cr), Var(self, var::cg), Var(self, var::cb)));
}

} // namespace

// Builds the flight's state in an order the steps rely on: the display before the layouts that
// measure it, Stocks before Fades before Captions, and the lander's start point before the lander,
// which in turn must exist before the view is centred on it.
void qbl_Object_oController_Create_0(CInstance* self, CInstance* other)
{
    Run(res::SetupDisplay, self, other);
    SetReal(self, var::hitWidth,
            Equals(Real(Global(global::smallPhone)), 1) ? kSmallPhoneHitWidth : kHitWidth);
    if (IsPhone(self)) TouchLayout(self, other);
    // Seeds the random numbers before MusicStart draws a track; without it each run of the game
    // would draw the same sequence.
    Call(fn::randomize, self, other);
    // Looping effects from before a restart would otherwise play on.
    Run(res::StopLoops, self, other);
    SetReal(self, var::camtarg, res::oLander);
    Call(fn::draw_set_colour, self, other, 16777215);
    SetReal(self, var::currentzoom, 2);
    Stocks(self);
    Fades(self, other);
    MusicStart(self, other);
    Captions(self);
    HeadsUpLayout(self, other);
    SetText(self, var::lastdamage, "Nothing");
    SetText(self, var::hullcorrected, "No");
    SetReal(self, var::turbo, 0);
    LanderStart(self);
    // The first death check comes after 99 steps, the later ones every 30.
    Set(self, builtin::alarm, 99, 0);
    // Clears the music before alarm 8 first tries, 60 steps on, to start a song.
    Run(res::MusicStopAll, self, other);
    Set(self, builtin::alarm, 60, 8);
    HintsAndTallies(self);
    // Measured from the controller's own position, as the lander doesn't exist yet.
    Var(self, var::planet) = Call(fn::instance_nearest, self, other, Get(self, builtin::x),
                                  Get(self, builtin::y), res::oPlanetParent);
    Set(self, builtin::alarm, 120, 4);
    Set(self, builtin::alarm, 1, 5);
    Set(self, builtin::alarm, 160, 9);
    FlightGlobals();
    CreateLander(self, other);
    BiomeLists(self, other);
    CentreView(self);
    InventoryAndItems(self);
    BackgroundColour(self, other);
    // The colour drift starts after 10 steps and then keeps itself going every 5.
    Set(self, builtin::alarm, 10, 2);
}
