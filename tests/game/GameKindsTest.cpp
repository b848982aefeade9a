// The planet and land kinds as content data: a designer's row is written as
// a C++ row holding the very numbers the file gives, each kind's object
// found in its family's table, whose events the objects share, and every slip (a missing, unknown or misspelt
// field, a number out of range, a name the manifest lacks) stops the build
// with a message naming the file, the kind and the field.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScratchPath.h"
#include "tools/contentc/GameKinds.h"

namespace
{

using contentc::EventEntry;
using contentc::GameKindsHeader;
using contentc::Manifest;
using contentc::ManifestError;

// Feeds small planet and land files, held as strings, with a made-up manifest to GameKindsHeader,
// and checks either the header text it returns or the ManifestError it throws. Most tests edit a
// copy of the two strings at a known piece of text, so the spelling, spacing and order of those
// strings matter as much as their values. Helpers cut single values and whole rows out of the
// header for comparison. One test instead runs the content tool itself on the game's manifest, in
// a scratch folder.
constexpr int kCreate = 0;
constexpr int kAlarm = 2;

// Builds a new manifest on each call, so a test can add objects or scripts to its own without
// changing what the others see. It holds the names the two files below use, plus oOwnCode for a
// refusal case. The refusal cases also rely on what is absent: oRok, sCloud8 and sLand3 must not
// be added here.
Manifest KindsManifest()
{
    Manifest manifest;
    const auto object = [&](const char* name, std::vector<EventEntry> events)
    {
        contentc::ObjectEntry entry;
        entry.name = name;
        entry.events = std::move(events);
        manifest.objects.push_back(entry);
    };
    // The events are given by kind and number, then the shared routine's name. Kind and number
    // appear in messages as a pair, so this one reads "Create_0 shared as
    // PlanetKindSpawner_Create".
    const EventEntry spawn = {kCreate, 0, false, "PlanetKindSpawner_Create"};
    const EventEntry landCreate = {kCreate, 0, false, "LandBlock_Create"};
    const EventEntry landFeatures = {kAlarm, 0, false, "LandBlock_PlaceFeatures"};
    object("oSpawnRock", {spawn});
    object("oSpawnSea", {spawn});
    object("oLandRock", {landCreate, landFeatures});
    // The second alarm is what sets this object apart from oLandRock. A land kind whose greying is
    // not "none" needs it, so Grey is accepted with this object, while Rocky is refused once its
    // greying is edited to "passesGatheredOn".
    object("oLandGrey", {landCreate, landFeatures, {kAlarm, 1, false, "LandBlock_CheckGreying"}});
    // Has a Create_0 event just as a spawner does, but does not share PlanetKindSpawner_Create. It
    // shows that the check compares the routine as well as the event's kind and number.
    object("oOwnCode", {{kCreate, 0, false, ""}});
    // These objects are only referred to by name, as surfaces, atmospheres, water, moons, features
    // or ships, so they need no events.
    for (const char* name : {"oPlanetRock", "oAtmoBlue", "oSea", "oMoonGrey", "oRock"})
        object(name, {});
    for (const char* name :
         {"sCloud1", "sCloud2", "sCloud3", "sCloud4", "sCloud5", "sCloud6", "sCloud7", "sLand1", "sLand2"})
    {
        contentc::SpriteEntry sprite;
        sprite.name = name;
        manifest.sprites.push_back(sprite);
    }
    return manifest;
}

// The two kinds are opposites: Rock is a land body with null water, one moon, one feature and a
// nebula family, while Sea has water and empty lists. The refusal cases replace the first match of
// a text, so Rock must stay before Sea: an edit of "fuel": 125 or "body": "land" is expected to be
// reported against Rock. Changing even a space or line break here can leave a case with nothing to
// replace.
const std::string kPlanets = R"({
  "nebulaFamilies": [
    {"name": "Grey", "sprites": ["sCloud1", "sCloud2", "sCloud3", "sCloud4", "sCloud5", "sCloud6", "sCloud7"]}
  ],
  "kinds": [
    {"name": "Rock", "spawner": "oSpawnRock", "body": "land",
     "stats": {"size": 0.1, "massOffset": -0.0, "tint": {"red": 25, "green": 7, "blue": 18}, "fuel": 125,
               "hull": 1e-7, "oxygen": 175, "resource": 0},
     "look": {"surface": "oPlanetRock", "atmosphere": "oAtmoBlue", "water": null},
     "moons": [{"orbitDistance": 325, "speed": 4, "scale": 0.45, "object": "oMoonGrey"}],
     "nebulaeTurn": "beforeFeatures", "featuresBeforeMoons": 1,
     "features": [{"place": "scattered", "count": 4, "extraCount": 2, "size": 0.4, "randomSize": 1,
                   "sizeSpread": 4, "growth": 1, "object": "oRock"}],
     "nebulae": ["Grey"]},
    {"name": "Sea", "spawner": "oSpawnSea", "body": "water",
     "stats": {"size": 1.5, "massOffset": 0, "tint": {"red": 0, "green": 0, "blue": 0}, "fuel": 1,
               "hull": 1, "oxygen": 1, "resource": 11},
     "look": {"surface": "oPlanetRock", "atmosphere": "oAtmoBlue", "water": "oSea"},
     "moons": [], "nebulaeTurn": "afterFeatures", "featuresBeforeMoons": 0, "features": [], "nebulae": []}
  ]
})";

// Rocky carries a null first picture, a repeated picture and both a single and a clusters
// placement; Grey carries the other choices, a named first picture and no features. As above,
// edits take the first match, so "pictures": ["sLand1"] with its closing bracket reaches Grey and
// not Rocky, whose list goes on after sLand1.
const std::string kLands = R"({
  "kinds": [
    {"name": "Rocky", "object": "oLandRock", "pictures": ["sLand1", "sLand2", "sLand1"], "greying": "none",
     "firstBlockPicture": null,
     "features": [{"picture": "sLand2", "placements": [
       {"place": "single", "size": 0.35, "growth": 1, "bearingDegrees": -25, "object": "oRock"},
       {"place": "clusters", "count": 1, "extraCount": 0, "perCluster": 2, "extraPerCluster": 1,
        "fanStepDegrees": 22, "size": 1.2, "graded": 1, "shrink": 0.25, "randomSize": 1, "sizeSpread": 6,
        "growth": 1, "object": "oRock", "aim": "nearCenter"}]}]},
    {"name": "Grey", "object": "oLandGrey", "pictures": ["sLand1"], "greying": "watchesGathered",
     "firstBlockPicture": "sLand1", "features": []}
  ]
})";

// The text after "<member> = " in the written header, up to the next , or }.
std::string WrittenValue(const std::string& header, const std::string& member)
{
    // The dot and the " = " pin the whole member name, so "size" does not match ".sizeSpread = ".
    // Only the first match in the header counts, which for "size" has to be the 0.1 of Rock's
    // stats, ahead of the 0.4 of its feature.
    const size_t at = header.find("." + member + " = ");
    if (at == std::string::npos) return "";
    // The 4 covers the dot and the three characters of " = ". For ".size = 0.1," the text returned
    // is "0.1".
    const size_t start = at + member.size() + 4;
    return header.substr(start, header.find_first_of(",}", start) - start);
}

TEST(GameKindsTest, WritesTheFilesNumbersBitForBit)
{
    const std::string header = GameKindsHeader(kPlanets, kLands, KindsManifest());
    const struct
    {
        const char* member;
        double value;
    } cases[] = {
        {"size", 0.1}, {"massOffset", -0.0}, {"hull", 1e-7}, {"scale", 0.45}, {"bearingDegrees", -25}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.member);
        const std::string text = WrittenValue(header, c.member);
        // strtod turns an empty text into 0, so a missing member is caught here and not reported
        // as a wrong number.
        ASSERT_FALSE(text.empty());
        const double read = std::strtod(text.c_str(), nullptr);
        // Comparing bytes rather than values is what checks massOffset: -0.0 == 0.0 is true, but
        // their sign bits differ. For 0.1 or 1e-7 the written text may be spelt in another way, as
        // long as it reads back to the same double.
        EXPECT_EQ(std::memcmp(&read, &c.value, sizeof read), 0) << text;
    }
}

// Looks for pieces of the header as exact text, so a change in the writer's spacing, line breaks
// or member order has to be followed here. The pieces cover both outcomes of a choice where the
// files hold both, such as null water written as 0 and named water written as res::oSea.
TEST(GameKindsTest, WritesRowsAndEachKindsObject)
{
    const std::string header = GameKindsHeader(kPlanets, kLands, KindsManifest());
    for (const char* row :
         {"inline constexpr NebulaFamily kNebulaGrey = {res::sCloud1, res::sCloud2, res::sCloud3, "
          "res::sCloud4, "
          "res::sCloud5, res::sCloud6, res::sCloud7};",
          ".body = PlanetBody::Water", ".water = res::oSea", ".water = 0", ".secondMoon", ".nebulae = {}",
          ".nebulae = {&kNebulaGrey}", ".nebulaeTurn = NebulaeTurn::BeforeFeatures",
          ".featuresBeforeMoons = 1", "Scattered{.count = 4.0, .extraCount = 2.0, .size = 0.4",
          "inline constexpr int kRockyPictures[] = {res::sLand1, res::sLand2, res::sLand1};",
          ".firstBlockPicture = kNoLandPicture", ".firstBlockPicture = res::sLand1",
          ".greying = Greying::WatchesGathered", ".aim = ClusterAim::NearCenter}}},"})
    {
        // The one text in the list that must be absent: Rock has a single moon and Sea none, so no
        // row may mention a second.
        const bool expected = std::strcmp(row, ".secondMoon") != 0;
        EXPECT_EQ(header.find(row) != std::string::npos, expected) << row;
    }
    // The tables list the kinds in the order of their files, and each entry pairs the object's
    // index with the address of the kind's row. Both tables are matched through their closing
    // brace, so an extra entry would fail too.
    for (const char* table :
         {"kPlanetKindSpawners[] = {\n    {res::oSpawnRock, &kRockKind},\n    {res::oSpawnSea, "
          "&kSeaKind},\n};",
          "kLandBlockKinds[] = {\n    {res::oLandRock, &kRockyLand},\n    {res::oLandGrey, &kGreyLand},\n};"})
        EXPECT_NE(header.find(table), std::string::npos) << table;
}

// Each case makes one edit to otherwise valid files and expects one exact message. The edit can
// break a rule elsewhere: changing Rock's body to "water" is reported at look.water, because that
// is still null.
TEST(GameKindsTest, RefusesEverySlipWithItsPlace)
{
    struct Case
    {
        bool land; // the edit is to land-kinds.json
        const char* from;
        const char* to;
        // The whole message, compared in full. It may name a file other than the edited one:
        // taking the Grey kind out of the land file leaves oLandGrey sharing LandBlock_Create with
        // no kind, which is reported against objects.json.
        const char* message;
    };
    // Some cases pin which check answers. NaN is read as a number and must fail the range check,
    // which a test of the form "below 0 or above 10000" would let through. Three empty moons are
    // refused for their count, not for their missing fields. A "like" that names its own kind and
    // a pair of kinds that name each other both end in "leads back to", so the chain has to be
    // followed until it closes or ends.
    const Case cases[] = {
        {false, R"("fuel": 125,)", "", R"(planet-kinds.json: kind "Rock".stats: no "fuel")"},
        {false, R"("fuel": 125)", R"("fuel": 125, "fuell": 1)",
         R"(planet-kinds.json: kind "Rock".stats: unknown field "fuell")"},
        {false, R"("fuel": 125)", R"("fuel": "125")",
         R"(planet-kinds.json: kind "Rock".stats.fuel: is not a number)"},
        {false, R"("fuel": 125)", R"("fuel": true)",
         R"(planet-kinds.json: kind "Rock".stats.fuel: is not a number)"},
        {false, R"("fuel": 125)", R"("fuel": -1)",
         R"(planet-kinds.json: kind "Rock".stats.fuel: is not between 0 and 10000)"},
        {false, R"("fuel": 125)", R"("fuel": NaN)",
         R"(planet-kinds.json: kind "Rock".stats.fuel: is not between 0 and 10000)"},
        {false, R"("count": 4)", R"("count": 4.5)",
         R"(planet-kinds.json: kind "Rock".features[0].count: is not a whole number)"},
        {false, R"("object": "oRock")", R"("object": "oRok")",
         R"(planet-kinds.json: kind "Rock".features[0].object: "oRok" is not an object of the manifest)"},
        {false, R"("place": "scattered")", R"("place": "scatter")",
         R"(planet-kinds.json: kind "Rock".features[0].place: "scatter" is not "clusters", "scattered" or "single")"},
        {false, R"("body": "land")", R"("body": "rock")",
         R"(planet-kinds.json: kind "Rock".body: "rock" is not one of "land", "water", "belted")"},
        {false, R"("body": "land")", R"("body": "water")",
         R"(planet-kinds.json: kind "Rock".look.water: is an object for a water body and null for any other)"},
        {false, R"("sCloud7"]})", R"("sCloud8"]})",
         R"(planet-kinds.json: nebulaFamilies[0].sprites: "sCloud8" is not a sprite of the manifest)"},
        {false, R"(, "sCloud7"]})", "]}",
         R"(planet-kinds.json: nebulaFamilies[0].sprites: does not hold seven clouds)"},
        {false, R"("nebulae": ["Grey"])", R"("nebulae": ["Gray"])",
         R"(planet-kinds.json: kind "Rock".nebulae: "Gray" is not a family of "nebulaFamilies")"},
        {false, R"("featuresBeforeMoons": 1)", R"("featuresBeforeMoons": 2)",
         R"(planet-kinds.json: kind "Rock".featuresBeforeMoons: is not between 0 and 1)"},
        {false, R"("moons": [])", R"("moons": [{}, {}, {}])",
         R"(planet-kinds.json: kind "Sea".moons: holds more than 2)"},
        {false, R"("name": "Sea")", R"("name": "Rock")",
         R"(planet-kinds.json: kind 1: "Rock" is given twice)"},
        {false, R"("name": "Sea")", R"("name": "Sea-2")",
         R"(planet-kinds.json: kind 1: "Sea-2" cannot name a C++ variable)"},
        {false, R"("spawner": "oSpawnSea")", R"("spawner": "oSpawnRock")",
         R"(planet-kinds.json: kind "Sea".spawner: "oSpawnRock" is bound by another kind already)"},
        {false, R"("spawner": "oSpawnSea")", R"("spawner": "oLandRock")",
         R"(planet-kinds.json: kind "Sea".spawner: object "oLandRock" must list exactly the events Create_0 shared as PlanetKindSpawner_Create)"},
        {false, R"("spawner": "oSpawnSea")", R"("spawner": "oOwnCode")",
         R"(planet-kinds.json: kind "Sea".spawner: object "oOwnCode" must list exactly the events Create_0 shared as PlanetKindSpawner_Create)"},

        {false, R"("kinds")", R"("kind")", R"(planet-kinds.json: unknown field "kind")"},
        {false, R"("name": "Sea",)", R"("name": "Sea", "like": "Rok",)",
         R"(planet-kinds.json: kind "Sea".like: "Rok" is not a kind of the file)"},
        {false, R"("name": "Sea",)", R"("name": "Sea", "like": ["Rock"],)",
         R"(planet-kinds.json: kind "Sea".like: is not a name)"},
        {false, R"("name": "Rock",)", R"("name": "Rock", "like": "Rock",)",
         R"(planet-kinds.json: kind "Rock".like: "Rock" leads back to "Rock")"},
        {false, R"("nebulae": ["Grey"]},
    {"name": "Sea",)",
         R"("nebulae": ["Grey"], "like": "Sea"},
    {"name": "Sea", "like": "Rock",)",
         R"(planet-kinds.json: kind "Rock".like: "Rock" leads back to "Rock")"},
        {false, R"("name": "Sea",)", R"("name": "Sea", "like": "Rock", "moon": [],)",
         R"(planet-kinds.json: kind "Sea": unknown field "moon")"},
        {false, "{", "[", "planet-kinds.json: not a JSON object"},
        {true, R"("greying": "none")", R"("greying": "passesGatheredOn")",
         R"(land-kinds.json: kind "Rocky".object: object "oLandRock" must list exactly the events Create_0 shared as LandBlock_Create, Alarm_0 shared as LandBlock_PlaceFeatures, Alarm_1 shared as LandBlock_CheckGreying)"},
        {true,
         ",\n    {\"name\": \"Grey\", \"object\": \"oLandGrey\", \"pictures\": [\"sLand1\"], \"greying\": "
         "\"watchesGathered\",\n     \"firstBlockPicture\": \"sLand1\", \"features\": []}",
         "", R"(objects.json: object "oLandGrey": shares LandBlock_Create but is no kind's object)"},
        {true, R"("firstBlockPicture": "sLand1")", R"("firstBlockPicture": "sLand2")",
         R"(land-kinds.json: kind "Grey".firstBlockPicture: "sLand2" is not one of the kind's "pictures")"},
        {true, R"("pictures": ["sLand1"])", R"("pictures": [])",
         R"(land-kinds.json: kind "Grey".pictures: is empty)"},
        {true, R"("pictures": ["sLand1"])", R"("pictures": ["sLand3"])",
         R"(land-kinds.json: kind "Grey".pictures: "sLand3" is not a sprite of the manifest)"},
        {true, R"("greying": "watchesGathered",)", R"("greying": "watchesGathered", "grey": 1,)",
         R"(land-kinds.json: kind "Grey": unknown field "grey")"},
        {true, R"("name": "Grey")", R"("name": "Rocky")",
         R"(land-kinds.json: kind 1: "Rocky" is given twice)"},
        {true, R"("name": "Grey", )", "", R"(land-kinds.json: kind 1: no "name")"},
        {true, R"("aim": "nearCenter")", R"("aim": "near")",
         R"(land-kinds.json: kind "Rocky".features[0].placements[1].aim: "near" is not one of "anywhere", "nearCenter")"},
        {true, R"(, "aim": "nearCenter")", "",
         R"(land-kinds.json: kind "Rocky".features[0].placements[1]: no "aim")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Both texts are copied afresh for each case, so an edit never carries over into the next
        // one.
        std::string planets = kPlanets;
        std::string lands = kLands;
        std::string& edited = c.land ? lands : planets;
        const size_t at = edited.find(c.from);
        // A case whose text is no longer in the file would test nothing, and replace throws
        // std::out_of_range when given npos. Stopping here names the stale text instead.
        ASSERT_NE(at, std::string::npos) << c.from;
        edited.replace(at, std::strlen(c.from), c.to);
        try
        {
            GameKindsHeader(planets, lands, KindsManifest());
            // Reached only when no exception was thrown. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        }
        catch (const ManifestError& error)
        {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// The game's tables of the kinds' objects are arrays, which cannot be empty.
TEST(GameKindsTest, RefusesAFileWithoutKinds)
{
    try
    {
        // The planet file is valid, so the error has to come from the land file. The manifest
        // still holds land objects that would then belong to no kind, yet the empty list is what
        // must be reported.
        GameKindsHeader(kPlanets, R"({"kinds": []})", KindsManifest());
        ADD_FAILURE() << "accepted";
    }
    catch (const ManifestError& error)
    {
        EXPECT_STREQ(error.what(), "land-kinds.json: kinds: is empty");
    }
}

// The text of a written row, from its name to its closing brace.
std::string WrittenRow(const std::string& header, const std::string& row)
{
    // The type before the name and the " = {" after it lead to the row's definition and not to a
    // mention such as &kRockKind in the spawner table. The text ends at the first "};", so this
    // holds only while braces inside a row are not followed by a semicolon.
    const size_t start = header.find("PlanetKind " + row + " = {");
    if (start == std::string::npos) return "";
    return header.substr(start, header.find("};", start) - start);
}

// Derives Pebble from Rock and builds the row it should get by editing Rock's written row, so
// every member that Pebble does not give is compared with what Rock has.
TEST(GameKindsTest, AKindLikeAnotherGivesOnlyWhatDiffers)
{
    Manifest manifest = KindsManifest();
    // Pebble needs a spawner of its own: a second kind bound to oSpawnRock would be refused, and
    // so would an object without the shared Create_0 event.
    contentc::ObjectEntry spawner;
    spawner.name = "oSpawnPebble";
    spawner.events = {{kCreate, 0, false, "PlanetKindSpawner_Create"}};
    manifest.objects.push_back(spawner);
    std::string planets = kPlanets;
    const std::string pebble = R"(,
    {"name": "Pebble", "like": "Rock", "spawner": "oSpawnPebble", "featuresBeforeMoons": 0, "features": []})";
    // The last "\n  ]" closes the list of kinds; the first one closes nebulaFamilies. The inserted
    // text begins with a comma, since it follows Sea's row.
    planets.insert(planets.rfind("\n  ]"), pebble);
    const std::string header = GameKindsHeader(planets, kLands, manifest);
    std::string rock = WrittenRow(header, "kRockKind");
    const std::string derived = WrittenRow(header, "kPebbleKind");
    ASSERT_FALSE(rock.empty());
    // The same row but for the name and the features it gives.
    const size_t features = rock.find("    .featuresBeforeMoons = 1,\n    .features = ");
    ASSERT_NE(features, std::string::npos);
    // Replaces everything from .featuresBeforeMoons up to .nebulae, so these two members and
    // .features must be written next to each other in that order.
    rock.replace(features, rock.find("    .nebulae = ") - features,
                 "    .featuresBeforeMoons = 0,\n    .features = {},\n");
    // The 9 is the length of "kRockKind", and only the name at the head of the row is changed.
    rock.replace(rock.find("kRockKind"), 9, "kPebbleKind");
    EXPECT_EQ(derived, rock);
    EXPECT_NE(header.find("{res::oSpawnPebble, &kPebbleKind}"), std::string::npos);
}

} // namespace

// The content tool writes the kinds' header under a bare file name, in the
// folder it runs from.
TEST(GameKindsTest, ToolWritesTheHeaderUnderABareFileName)
{
    const std::filesystem::path dir = ScratchPath("qb_kinds_bare_name");
    // Clears what an interrupted run may have left, so an old kinds.h cannot pass for the new one.
    // The later steps do not stop the test when they fail, but file_size throws when the file is
    // missing and then skips the removal at the end.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The cd comes first, so kinds.h and kinds.log both land in the scratch folder, and the paths
    // of the tool and the manifest must be valid from there. A bare name is a case of its own
    // because std::filesystem gives it an empty parent path, which is no folder to create.
    const std::string command =
        "cd " + dir.string() + " && " + QB_CONTENTC + " --kinds " + QB_GAME_MANIFEST + " kinds.h 2>kinds.log";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream log(dir / "kinds.log");
    // A successful run must print nothing to the error stream, warnings included.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "");
    EXPECT_GT(std::filesystem::file_size(dir / "kinds.h"), 0u);
    std::filesystem::remove_all(dir);
}

// An alien planet is a kind with a garrison: its ships by object, its rim
// bases by the scripts that place them, and whether flight Z brings more.
TEST(GameKindsTest, AnAlienKindNamesItsGarrison)
{
    Manifest manifest = KindsManifest();
    // Bases are looked up among the manifest's scripts, of which the common manifest has none,
    // while the two ships are looked up among its objects.
    for (const char* name : {"SpawnBaseSpread", "SpawnBaseGun"})
    {
        contentc::ScriptEntry script;
        script.name = name;
        manifest.scripts.push_back(script);
    }
    const std::string garrison =
        R"("nebulae": [], "garrison": {"smallShip": "oRock", "ship": "oSea", "spreadBase": "SpawnBaseSpread",
           "gunBase": "SpawnBaseGun", "shipsInFlightZ": true}})";
    std::string planets = kPlanets;
    // The last match is the end of Sea's row, as Rock's nebulae are not empty. The match takes in
    // the closing brace, so the new text brings its own.
    planets.replace(planets.rfind(R"("nebulae": []})"), std::strlen(R"("nebulae": []})"), garrison);
    const std::string header = GameKindsHeader(planets, kLands, manifest);
    EXPECT_NE(
        header.find("    .garrison = AlienGarrison{.smallShip = res::oRock, .ship = res::oSea, .spreadBase = "
                    "res::SpawnBaseSpread, .gunBase = res::SpawnBaseGun, .shipsInFlightZ = true},\n"),
        std::string::npos)
        << header;
    // A kind without a garrison gets no such member at all, rather than an empty one.
    EXPECT_EQ(WrittenRow(header, "kRockKind").find(".garrison"), std::string::npos);

    // These edits start from the text that already has the garrison. oRock is a known object and
    // is still refused as a base, so a name must be of the right sort and not merely exist. The
    // number 1 does not count as true, and -4 lies just below the lowest resource allowed, -3.
    const struct
    {
        const char* from;
        const char* to;
        const char* message;
    } slips[] = {
        {R"("spreadBase": "SpawnBaseSpread")", R"("spreadBase": "oRock")",
         R"(planet-kinds.json: kind "Sea".garrison.spreadBase: "oRock" is not a script of the manifest)"},
        {R"("shipsInFlightZ": true)", R"("shipsInFlightZ": 1)",
         R"(planet-kinds.json: kind "Sea".garrison.shipsInFlightZ: is not true or false)"},
        {R"("shipsInFlightZ": true)", R"("shipsInFlightZ": true, "ships": 3)",
         R"(planet-kinds.json: kind "Sea".garrison: unknown field "ships")"},
        {R"("resource": 11)", R"("resource": -4)",
         R"(planet-kinds.json: kind "Sea".stats.resource: is not between -3 and 13)"},
    };
    for (const auto& slip : slips)
    {
        SCOPED_TRACE(slip.to);
        std::string slipped = planets;
        // The search result is used directly, so each "from" text has to occur in the extended
        // planet file.
        slipped.replace(slipped.find(slip.from), std::strlen(slip.from), slip.to);
        try
        {
            GameKindsHeader(slipped, kLands, manifest);
            ADD_FAILURE() << "accepted";
        }
        catch (const ManifestError& error)
        {
            EXPECT_STREQ(error.what(), slip.message);
        }
    }
}
