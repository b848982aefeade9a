/*
 * Turns the texts of planet-kinds.json and land-kinds.json, with the manifest they refer to, into
 * the text of a C++ header of constexpr rows. Tables of KindsField describe what each JSON record
 * must hold, and one set of recursive readers checks a value and writes its C++ code in the same
 * pass, so a fault throws before a header is returned. KindsContext carries the shared state: the
 * manifest's names, the nebula families read so far, the objects already bound and the table rows
 * gathered along the way. The order matters: families come before the planet kinds that point to
 * them, planet drafts are collected before a "like" is followed, and the check for stray sharers
 * comes after both lists have bound their objects.
 */
#include "tools/contentc/GameKinds.h"

#include <json-c/json.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "tools/contentc/ContentJson.h"

namespace contentc
{
namespace
{

// The capacities of the game's row types (PlanetKind, LandKind): a list
// longer than its row holds is refused here rather than by the compiler.
constexpr size_t kKindsMostMoons = 2;
constexpr size_t kKindsMostFeatures = 6;
constexpr size_t kKindsMostNebulae = 2;
// An exact count, not only a limit: NebulaFamilyCode refuses a family with fewer clouds as well as
// one with more.
constexpr size_t kKindsNebulaClouds = 7;
// The first limit is on a land kind's feature rows, one per entry of its "features"; the next is
// on the placements inside each of those rows.
constexpr size_t kKindsMostPictureRows = 7;
constexpr size_t kKindsMostPictureFeatures = 3;

// The event kinds the kinds bind, as kEventWords numbers them.
constexpr int kKindsCreate = 0;
constexpr int kKindsAlarm = 2;

// Ends a read by throwing, so a reader may close on this call without a return. The place grows as
// the readers go deeper, giving for example: planet-kinds.json: kind "Ice".stats.tint.red: is not
// between 0 and 255.
[[noreturn]] void FailKinds(const std::string& where, const std::string& problem)
{
    throw ManifestError(where + ": " + problem);
}

// How KindsFieldCode reads a field and which of KindsField's other members count: least, most and
// whole for Number, choices for Choice, record for Record. A new value needs its own case there.
enum class KindsValue
{
    Number,
    Object,         // an object's name: res::<name>
    OptionalObject, // the same, or null for none (0)
    Choice,         // one of the words of the field's choices
    Record,         // a nested record of named fields
    Script,         // a script's name: res::<name>
    Truth,          // true or false
};

// A word the JSON may use and the C++ text written in its place. The code is copied into the
// header as it stands, so a misspelt enumerator shows up only when the header is compiled.
struct KindsChoice
{
    const char* word;
    const char* code;
};

// A named field of a record: the JSON key is the C++ member's name, so the
// row is written as designated initialisers in the fields' order.
struct KindsField
{
    const char* key;
    KindsValue value;
    // Both bounds are inclusive and start at 0, so a Number field that sets no most accepts
    // nothing but 0, while one that sets only most runs from 0 up to it.
    double least = 0;
    double most = 0;
    bool whole = false;
    // The two spans only point at their tables, so these must be arrays that live as long as the
    // field, as the constexpr tables at namespace scope do.
    std::span<const KindsChoice> choices = {};
    std::span<const KindsField> record = {};
};

// These bounds are shared by unrelated fields: this one also limits a moon's speed and a
// placement's sizeSpread, so raising it for counts loosens those too.
constexpr double kKindsMostCount = 100;
constexpr double kKindsMostScale = 10;
constexpr double kKindsMostDistance = 10000;

// Not marked whole, so a fraction such as 127.5 passes and is written as it is.
constexpr KindsField kTintFields[] = {
    {.key = "red", .value = KindsValue::Number, .least = 0, .most = 255},
    {.key = "green", .value = KindsValue::Number, .least = 0, .most = 255},
    {.key = "blue", .value = KindsValue::Number, .least = 0, .most = 255},
};

// Resource 0 is none, 1 to 12 a biome's terraforming resource, 13 the
// colony's; -2 marks the aliens' planets and -3 the Reavers'.
constexpr KindsField kStatsFields[] = {
    {.key = "size", .value = KindsValue::Number, .least = 0.01, .most = kKindsMostScale},
    {.key = "massOffset",
     .value = KindsValue::Number,
     .least = -kKindsMostDistance,
     .most = kKindsMostDistance},
    {.key = "tint", .value = KindsValue::Record, .record = kTintFields},
    {.key = "fuel", .value = KindsValue::Number, .least = 0, .most = kKindsMostDistance},
    {.key = "hull", .value = KindsValue::Number, .least = 0, .most = kKindsMostDistance},
    {.key = "oxygen", .value = KindsValue::Number, .least = 0, .most = kKindsMostDistance},
    {.key = "resource", .value = KindsValue::Number, .least = -3, .most = 13, .whole = true},
};

// The water key must be present even where there is no water: null is its way of saying none, and
// a missing key is refused. CheckKindWater then ties the value to the kind's body.
constexpr KindsField kLookFields[] = {
    {.key = "surface", .value = KindsValue::Object},
    {.key = "atmosphere", .value = KindsValue::Object},
    {.key = "water", .value = KindsValue::OptionalObject},
};

constexpr KindsField kMoonFields[] = {
    {.key = "orbitDistance", .value = KindsValue::Number, .least = 0, .most = kKindsMostDistance},
    {.key = "speed", .value = KindsValue::Number, .least = -kKindsMostCount, .most = kKindsMostCount},
    {.key = "scale", .value = KindsValue::Number, .least = 0, .most = kKindsMostScale},
    {.key = "object", .value = KindsValue::Object},
};

// The ships and rim bases an alien planet gathers once it is dressed.
constexpr KindsField kGarrisonFields[] = {
    {.key = "smallShip", .value = KindsValue::Object},     {.key = "ship", .value = KindsValue::Object},
    {.key = "spreadBase", .value = KindsValue::Script},    {.key = "gunBase", .value = KindsValue::Script},
    {.key = "shipsInFlightZ", .value = KindsValue::Truth},
};

constexpr KindsChoice kAimChoices[] = {
    {"anywhere", "ClusterAim::Anywhere"},
    {"nearCenter", "ClusterAim::NearCenter"},
};

// The fields from here to kObjectField are shared by the placement tables below, so a changed
// range or key applies to each placement that lists the field.
constexpr KindsField kCountField = {
    .key = "count", .value = KindsValue::Number, .most = kKindsMostCount, .whole = true};
constexpr KindsField kExtraCountField = {
    .key = "extraCount", .value = KindsValue::Number, .most = kKindsMostCount, .whole = true};
constexpr KindsField kSizeField = {.key = "size", .value = KindsValue::Number, .most = kKindsMostScale};
constexpr KindsField kRandomSizeField = {
    .key = "randomSize", .value = KindsValue::Number, .most = 1, .whole = true};
// The lower bound keeps zero and negative spreads out, unlike the other shared sizes, which may be
// 0.
constexpr KindsField kSizeSpreadField = {
    .key = "sizeSpread", .value = KindsValue::Number, .least = 0.01, .most = kKindsMostCount};
constexpr KindsField kGrowthField = {.key = "growth", .value = KindsValue::Number, .most = kKindsMostScale};
constexpr KindsField kObjectField = {.key = "object", .value = KindsValue::Object};

// C++ wants designated initialisers in the order the members are declared, and KindsRecordCode
// writes them in the order of this table. A field added here must therefore stand where Clusters
// declares it; the same holds for the other record tables.
constexpr KindsField kClustersFields[] = {
    kCountField,
    kExtraCountField,
    {.key = "perCluster", .value = KindsValue::Number, .most = kKindsMostCount, .whole = true},
    {.key = "extraPerCluster", .value = KindsValue::Number, .most = kKindsMostCount, .whole = true},
    {.key = "fanStepDegrees", .value = KindsValue::Number, .most = 360},
    kSizeField,
    {.key = "graded", .value = KindsValue::Number, .most = 1, .whole = true},
    {.key = "shrink", .value = KindsValue::Number, .most = 1},
    kRandomSizeField,
    kSizeSpreadField,
    kGrowthField,
    kObjectField,
    {.key = "aim", .value = KindsValue::Choice, .choices = kAimChoices},
};

constexpr KindsField kScatteredFields[] = {kCountField,      kExtraCountField, kSizeField,  kRandomSizeField,
                                           kSizeSpreadField, kGrowthField,     kObjectField};

constexpr KindsField kSingleFields[] = {
    kSizeField,
    kGrowthField,
    {.key = "bearingDegrees", .value = KindsValue::Number, .least = -360, .most = 360},
    kObjectField,
};

// A surface-feature placement: {"place": "<word>", fields...}.
struct KindsPlacement
{
    // The word is what "place" gives in the JSON, and the type is written before the braces, so
    // that entries of one feature list can be of different types.
    const char* word;
    const char* type;
    std::span<const KindsField> fields;
};

constexpr KindsPlacement kPlacements[] = {
    {"clusters", "Clusters", kClustersFields},
    {"scattered", "Scattered", kScatteredFields},
    {"single", "Single", kSingleFields},
};

// CheckKindWater compares the JSON word "water" itself, so renaming that word here means changing
// it there too.
constexpr KindsChoice kBodyChoices[] = {
    {"land", "PlanetBody::Land"},
    {"water", "PlanetBody::Water"},
    {"belted", "PlanetBody::Belted"},
};

constexpr KindsChoice kNebulaeTurnChoices[] = {
    {"afterFeatures", "NebulaeTurn::AfterFeatures"},
    {"beforeFeatures", "NebulaeTurn::BeforeFeatures"},
};

// The land block's greying; a greying block binds Alarm 1 as well.
constexpr KindsChoice kGreyingChoices[] = {
    {"none", "Greying::None"},
    {"passesGatheredOn", "Greying::PassesGatheredOn"},
    {"watchesGathered", "Greying::WatchesGathered"},
};

// The names the manifest gives and what the kinds bind so far.
struct KindsContext
{
    // A reference, so the manifest must outlive the context.
    const Manifest& manifest;
    std::set<std::string, std::less<>> objects;
    std::set<std::string, std::less<>> sprites;
    std::set<std::string, std::less<>> scripts;
    // Filled by NebulaFamilyCode as it reads the families, and looked up when a planet kind lists
    // its nebulae.
    std::set<std::string, std::less<>> nebulaFamilies;
    // Shared by planet and land kinds, so an object bound in one file cannot be bound again in the
    // other.
    std::set<std::string, std::less<>> boundObjects;
    // The entries of the tables that map each kind's object to its row.
    std::string spawnerRows;
    std::string landBlockRows;
    // The planet kinds as the file gives them, by name, for the kinds like
    // them; and the merged records those kinds are read from.
    std::map<std::string, json_object*, std::less<>> planetDrafts;
    // Owns the merged records. PlanetKindLikeness hands out bare pointers into them, so they must
    // stay here until the kinds have been read.
    std::vector<JsonHandle> likeRecords;
};

std::string KindsQuoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Tells a missing key from a null one: a missing key fails, while json-c gives a JSON null as a
// null pointer, which is returned for the caller to accept or refuse. The pointer is borrowed from
// the record.
json_object* KindsMember(json_object* record, const char* key, const std::string& where)
{
    json_object* value = nullptr;
    if (!json_object_object_get_ex(record, key, &value)) FailKinds(where, std::string("no \"") + key + "\"");
    return value;
}

void RefuseUnknownKeys(json_object* record, const std::vector<std::string>& known, const std::string& where)
{
    json_object_object_foreach(record, key, value)
    {
        (void)value;
        // Refusing strays catches a misspelt optional key such as "garrison", which would
        // otherwise pass as simply absent.
        if (std::find(known.begin(), known.end(), key) == known.end())
            FailKinds(where, std::string("unknown field \"") + key + "\"");
    }
}

// Gives back the same pointer it checked, so the call can stand inside another. It checks only the
// record's type and its keys; missing fields come to light when KindsMember asks for them.
json_object* KindsRecord(json_object* value, const std::vector<std::string>& known, const std::string& where)
{
    if (!json_object_is_type(value, json_type_object)) FailKinds(where, "is not a record of named fields");
    RefuseUnknownKeys(value, known, where);
    return value;
}

// Callers without a limit pass SIZE_MAX. The items are borrowed from the list, and a null entry
// comes back as a null pointer, which the callers' own type checks then refuse.
std::vector<json_object*> KindsList(json_object* value, size_t most, const std::string& where)
{
    if (!json_object_is_type(value, json_type_array)) FailKinds(where, "is not a list");
    const size_t length = json_object_array_length(value);
    if (length > most) FailKinds(where, "holds more than " + std::to_string(most));
    std::vector<json_object*> items;
    for (size_t i = 0; i < length; ++i)
        items.push_back(json_object_array_get_idx(value, i));
    return items;
}

std::string KindsText(json_object* value, const std::string& where)
{
    // json_object_get_string would also give text for a number or a record, so the type is checked
    // first.
    if (!json_object_is_type(value, json_type_string)) FailKinds(where, "is not a name");
    return json_object_get_string(value);
}

// The shortest text that reads back as the same double.
std::string KindsNumberText(double number)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer cannot run out and the error code needs no look.
    char text[32];
    const std::to_chars_result written = std::to_chars(std::begin(text), std::end(text), number);
    return std::string(text, written.ptr);
}

// The same as a floating literal, so that the compiler reads back the very
// double the file gave (-0 stays negative zero).
std::string KindsNumberCode(double number)
{
    std::string code = KindsNumberText(number);
    // The value 3 gives "3" and becomes "3.0", while 0.5 and 1e+22 are floating literals already.
    // Whole fields go through here too, so a count of 3 is written as 3.0.
    if (code.find_first_of(".e") == std::string::npos) code += ".0";
    return code;
}

double KindsNumber(json_object* value, const KindsField& field, const std::string& where)
{
    // json-c would convert a string such as "5" to a number, so the type is checked before the
    // value is read.
    if (!json_object_is_type(value, json_type_double) && !json_object_is_type(value, json_type_int))
        FailKinds(where, "is not a number");
    const double number = json_object_get_double(value);
    // Written as the negation of "in range" so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(number >= field.least && number <= field.most))
        FailKinds(where,
                  "is not between " + KindsNumberText(field.least) + " and " + KindsNumberText(field.most));
    if (field.whole && number != std::floor(number)) FailKinds(where, "is not a whole number");
    return number;
}

// The what argument ends the error sentence, as in: "rock" is not an object of the manifest. The
// name is returned bare, for callers that put their own prefix on it; KindsNameCode adds res::.
std::string KindsKnownName(json_object* value, const std::set<std::string, std::less<>>& known,
                           const char* what, const std::string& where)
{
    const std::string name = KindsText(value, where);
    if (!known.contains(name)) FailKinds(where, KindsQuoted(name) + " is not " + what);
    return name;
}

std::string KindsNameCode(json_object* value, const std::set<std::string, std::less<>>& known,
                          const char* what, const std::string& where)
{
    return "res::" + KindsKnownName(value, known, what, where);
}

std::string KindsChoiceCode(json_object* value, std::span<const KindsChoice> choices,
                            const std::string& where)
{
    const std::string word = KindsText(value, where);
    for (const KindsChoice& choice : choices)
        if (word == choice.word) return choice.code;
    // Reached only when no word matched. For a wrong aim the message ends: is not one of
    // "anywhere", "nearCenter".
    std::string words;
    for (const KindsChoice& choice : choices)
        words += (words.empty() ? "" : ", ") + KindsQuoted(choice.word);
    FailKinds(where, KindsQuoted(word) + " is not one of " + words);
}

// Takes the extra keys by value and adds the fields' keys to them; KindsPlacementCode uses this to
// let "place" through, which is not a member of the C++ type.
std::vector<std::string> KindsKeys(std::span<const KindsField> fields, std::vector<std::string> more = {})
{
    for (const KindsField& field : fields)
        more.push_back(field.key);
    return more;
}

// Declared ahead because records nest: KindsFieldCode calls this for a Record field, and this
// calls KindsFieldCode for each of its fields.
std::string KindsRecordCode(json_object* record, std::span<const KindsField> fields,
                            const KindsContext& context, const std::string& where);

std::string KindsFieldCode(json_object* value, const KindsField& field, const KindsContext& context,
                           const std::string& where)
{
    switch (field.value)
    {
    case KindsValue::Number:
        return KindsNumberCode(KindsNumber(value, field, where));
    case KindsValue::Object:
        return KindsNameCode(value, context.objects, "an object of the manifest", where);
    case KindsValue::OptionalObject:
        // A null pointer here is a JSON null that was written out, since KindsMember has already
        // refused a missing key.
        return value == nullptr ? "0"
                                : KindsNameCode(value, context.objects, "an object of the manifest", where);
    case KindsValue::Choice:
        return KindsChoiceCode(value, field.choices, where);
    case KindsValue::Record:
        // The nested record is checked against its own table's keys first, because KindsRecordCode
        // looks up only the keys it knows and would pass over a stray one.
        return KindsRecordCode(KindsRecord(value, KindsKeys(field.record), where), field.record, context,
                               where);
    case KindsValue::Script:
        return KindsNameCode(value, context.scripts, "a script of the manifest", where);
    case KindsValue::Truth:
        if (!json_object_is_type(value, json_type_boolean)) FailKinds(where, "is not true or false");
        return json_object_get_boolean(value) ? "true" : "false";
    }
    // Reached only by a value without a case above; it keeps the function from running off its
    // end.
    FailKinds(where, "has no reader");
}

// "{.key = value, ...}" of a record already checked for unknown fields.
std::string KindsRecordCode(json_object* record, std::span<const KindsField> fields,
                            const KindsContext& context, const std::string& where)
{
    std::string code;
    for (const KindsField& field : fields)
    {
        const std::string at = where + "." + field.key;
        // The opening brace comes with the first field, so the table must not be empty. A tint of
        // 255, 128 and 0 gives {.red = 255.0, .green = 128.0, .blue = 0.0}.
        code += (code.empty() ? "{." : ", .") + std::string(field.key) + " = " +
                KindsFieldCode(KindsMember(record, field.key, where), field, context, at);
    }
    return code + "}";
}

std::string KindsPlacementCode(json_object* value, const KindsContext& context, const std::string& where)
{
    if (!json_object_is_type(value, json_type_object)) FailKinds(where, "is not a record of named fields");
    // The word is read before the unknown keys are refused, because it decides which keys are
    // known: "bearingDegrees" is right for "single" and a stray for "scattered".
    const std::string word = KindsText(KindsMember(value, "place", where), where + ".place");
    for (const KindsPlacement& placement : kPlacements)
    {
        if (word != placement.word) continue;
        RefuseUnknownKeys(value, KindsKeys(placement.fields, {"place"}), where);
        // The type's name and the record's braces join into one initialiser, such as Single{.size
        // = 1.0, .growth = 0.0, ...}.
        return placement.type + KindsRecordCode(value, placement.fields, context, where);
    }
    FailKinds(where + ".place", KindsQuoted(word) + " is not \"clusters\", \"scattered\" or \"single\"");
}

std::string KindsPlacementsCode(json_object* value, size_t most, const KindsContext& context,
                                const std::string& where)
{
    // Stays empty for an empty list, which then gives {}.
    std::string code;
    const std::vector<json_object*> items = KindsList(value, most, where);
    for (size_t i = 0; i < items.size(); ++i)
        code += (i == 0 ? "" : ", ") +
                KindsPlacementCode(items[i], context, where + "[" + std::to_string(i) + "]");
    return "{" + code + "}";
}

// The kind's name, which names its row in the header.
std::string KindsName(json_object* kind, std::set<std::string, std::less<>>& seen, const std::string& where)
{
    const std::string name = KindsText(KindsMember(kind, "name", where), where + ".name");
    // The name is pasted into identifiers in the header, so it must be one itself.
    if (!IsCppIdentifier(name)) FailKinds(where, KindsQuoted(name) + " cannot name a C++ variable");
    // The insertion is also how the name is recorded. The caller picks the set and with it the
    // scope: one set for the nebula families and a fresh one for each list of kinds.
    if (!seen.insert(name).second) FailKinds(where, KindsQuoted(name) + " is given twice");
    return name;
}

// Returns a pointer into the manifest's own list, or null when no object has the name.
const ObjectEntry* KindsObjectEntry(const Manifest& manifest, const std::string& name)
{
    for (const ObjectEntry& object : manifest.objects)
        if (object.name == name) return &object;
    return nullptr;
}

// A kind's object: one kind each, with exactly the events its family binds,
// each running the family's shared routine, which finds the kind's row by the
// running object. Returns the object's entry of the family's table.
struct KindsEvent
{
    // An index into kEventWords, compared with the kind of the manifest's event.
    int kind;
    int number;
    const char* routine;
};

constexpr KindsEvent kSpawnerEvents[] = {{kKindsCreate, 0, "PlanetKindSpawner_Create"}};
// A greying block binds the third as well.
constexpr KindsEvent kLandBlockEvents[] = {{kKindsCreate, 0, "LandBlock_Create"},
                                           {kKindsAlarm, 0, "LandBlock_PlaceFeatures"},
                                           {kKindsAlarm, 1, "LandBlock_CheckGreying"}};

std::string BindKindsObject(KindsContext& context, const std::string& object,
                            std::span<const KindsEvent> events, const std::string& row,
                            const std::string& where)
{
    const ObjectEntry* entry = KindsObjectEntry(context.manifest, object);
    if (entry == nullptr) FailKinds(where, KindsQuoted(object) + " is not an object of the manifest");
    // The insertion both tests and records the binding; RefuseUnboundSharers later relies on this
    // set.
    if (!context.boundObjects.insert(object).second)
        FailKinds(where, KindsQuoted(object) + " is bound by another kind already");
    std::string wanted;
    // The counts are compared first because the loop indexes the object's events by the position
    // in the wanted list. Once same is false, the && below stops before touching entry->events,
    // while the loop goes on to finish the text of wanted.
    bool same = entry->events.size() == events.size();
    for (size_t i = 0; i < events.size(); ++i)
    {
        wanted += (i == 0 ? "" : ", ") + std::string(kEventWords[events[i].kind]) + "_" +
                  std::to_string(events[i].number) + " shared as " + events[i].routine;
        // Events are matched position by position, so the right events in another order are
        // refused too.
        same = same && entry->events[i].kind == events[i].kind &&
               entry->events[i].number == events[i].number && entry->events[i].shared == events[i].routine;
    }
    if (!same) FailKinds(where, "object " + KindsQuoted(object) + " must list exactly the events " + wanted);
    // One line of the family's table, for example {res::rock, &kIceKind}, with the row named by
    // its address.
    return "    {res::" + object + ", &" + row + "},\n";
}

// Looks through both event tables, so a routine added to either is covered by RefuseUnboundSharers
// without a change here.
bool IsKindsRoutine(const std::string& name)
{
    const auto named = [&](const KindsEvent& event) { return name == event.routine; };
    return std::ranges::any_of(kSpawnerEvents, named) || std::ranges::any_of(kLandBlockEvents, named);
}

// An object that shares a kinds routine without being a kind's object would
// find no row when its event runs.
void RefuseUnboundSharers(const KindsContext& context)
{
    for (const ObjectEntry& object : context.manifest.objects)
        for (const EventEntry& event : object.events)
            if (IsKindsRoutine(event.shared) && !context.boundObjects.contains(object.name))
                FailKinds("objects.json: object " + KindsQuoted(object.name),
                          "shares " + event.shared + " but is no kind's object");
}

std::string NebulaFamilyCode(json_object* family, KindsContext& context, const std::string& where)
{
    KindsRecord(family, {"name", "sprites"}, where);
    // Also enters the name in context.nebulaFamilies, which is what lets a later planet kind refer
    // to it.
    const std::string name = KindsName(family, context.nebulaFamilies, where);
    const std::string at = where + ".sprites";
    const std::vector<json_object*> sprites =
        KindsList(KindsMember(family, "sprites", where), kKindsNebulaClouds, at);
    // KindsList has already refused more than seven, so this catches only a list that is too
    // short.
    if (sprites.size() != kKindsNebulaClouds) FailKinds(at, "does not hold seven clouds");
    std::string code;
    for (size_t i = 0; i < sprites.size(); ++i)
        code +=
            (i == 0 ? "" : ", ") + KindsNameCode(sprites[i], context.sprites, "a sprite of the manifest", at);
    return "inline constexpr NebulaFamily kNebula" + name + " = {" + code + "};\n";
}

std::string KindsMoonsCode(json_object* value, const KindsContext& context, const std::string& where)
{
    // Needs a member for each moon that kKindsMostMoons allows, since the loop indexes it by the
    // moon's place in the list.
    constexpr const char* kMoonMembers[] = {".moon", ".secondMoon"};
    // With no moons nothing is written, and with one only .moon, so the members left out take what
    // PlanetKind gives them by default.
    std::string code;
    const std::vector<json_object*> moons = KindsList(value, kKindsMostMoons, where);
    for (size_t i = 0; i < moons.size(); ++i)
    {
        const std::string at = where + "[" + std::to_string(i) + "]";
        code += "    " + std::string(kMoonMembers[i]) + " = " +
                KindsRecordCode(KindsRecord(moons[i], KindsKeys(kMoonFields), at), kMoonFields, context, at) +
                ",\n";
    }
    return code;
}

std::string KindsNebulaeCode(json_object* value, const KindsContext& context, const std::string& where)
{
    std::string code;
    const std::vector<json_object*> families = KindsList(value, kKindsMostNebulae, where);
    // The families are written as addresses, such as {&kNebulaRed, &kNebulaBlue}, so their
    // definitions have to come earlier in the header.
    for (size_t i = 0; i < families.size(); ++i)
        code += (i == 0 ? "&kNebula" : ", &kNebula") +
                KindsKnownName(families[i], context.nebulaFamilies, "a family of \"nebulaFamilies\"", where);
    return "{" + code + "}";
}

// "like" is absent because a merged record no longer carries it. "garrison" is the one key here
// that may be missing; the others are asked for through KindsMember.
const std::vector<std::string> kPlanetKindKeys = {"name",     "spawner", "body",        "stats",
                                                  "look",     "moons",   "nebulaeTurn", "featuresBeforeMoons",
                                                  "features", "nebulae", "garrison"};

// KindsFieldCode does not read the key of the field it is given, so for body, stats, look,
// garrison and nebulaeTurn it is PlanetKindMembers that names the JSON key and the C++ member.
constexpr KindsField kBodyField = {.key = "body", .value = KindsValue::Choice, .choices = kBodyChoices};
constexpr KindsField kStatsField = {.key = "stats", .value = KindsValue::Record, .record = kStatsFields};
constexpr KindsField kLookField = {.key = "look", .value = KindsValue::Record, .record = kLookFields};
constexpr KindsField kGarrisonField = {
    .key = "garrison", .value = KindsValue::Record, .record = kGarrisonFields};
constexpr KindsField kTurnField = {
    .key = "nebulaeTurn", .value = KindsValue::Choice, .choices = kNebulaeTurnChoices};

// Water art goes with a water body and with no other.
void CheckKindWater(json_object* kind, const std::string& where)
{
    const bool water = KindsText(KindsMember(kind, "body", where), where + ".body") == "water";
    const bool hasWater = !json_object_is_type(
        KindsMember(KindsMember(kind, "look", where), "water", where + ".look"), json_type_null);
    if (hasWater != water)
        FailKinds(where + ".look.water", "is an object for a water body and null for any other");
}

// How many features come before the moons: no more than the kind has.
std::string FeaturesBeforeMoonsCode(json_object* kind, const std::string& where)
{
    const size_t features =
        KindsList(KindsMember(kind, "features", where), kKindsMostFeatures, where + ".features").size();
    // Built on the spot because its upper bound is the kind's own feature count: with three
    // features, 0 to 3 pass and 4 is refused.
    const KindsField early = {.key = "featuresBeforeMoons",
                              .value = KindsValue::Number,
                              .most = static_cast<double>(features),
                              .whole = true};
    const double count = KindsNumber(KindsMember(kind, early.key, where), early, where + "." + early.key);
    // The cast loses nothing, as the count is whole and at most kKindsMostFeatures. Unlike the
    // table fields, this one is written as an integer, 2 and not 2.0.
    return std::to_string(static_cast<int>(count));
}

// The row's members in the order PlanetKind declares them.
std::string PlanetKindMembers(json_object* kind, const KindsContext& context, const std::string& where)
{
    const auto field = [&](const char* key) { return KindsMember(kind, key, where); };
    const auto at = [&](const char* key) { return where + "." + key; };
    std::string code =
        "    .body = " + KindsFieldCode(field("body"), kBodyField, context, at("body")) + ",\n";
    code += "    .stats = " + KindsFieldCode(field("stats"), kStatsField, context, at("stats")) + ",\n";
    code += "    .look = " + KindsFieldCode(field("look"), kLookField, context, at("look")) + ",\n";
    // Comes after body and look have been read, so their types and words are known to be good and
    // only the match between them is left to check.
    CheckKindWater(kind, where);
    code += KindsMoonsCode(field("moons"), context, at("moons"));
    code +=
        "    .nebulaeTurn = " + KindsFieldCode(field("nebulaeTurn"), kTurnField, context, at("nebulaeTurn")) +
        ",\n";
    code += "    .featuresBeforeMoons = " + FeaturesBeforeMoonsCode(kind, where) + ",\n";
    code += "    .features = " +
            KindsPlacementsCode(field("features"), kKindsMostFeatures, context, at("features")) + ",\n";
    code += "    .nebulae = " + KindsNebulaeCode(field("nebulae"), context, at("nebulae")) + ",\n";
    // Only an alien planet has a garrison.
    json_object* garrison = nullptr;
    // Looked up directly, not through KindsMember, since the key may be absent. A garrison of null
    // is still refused, because it is found but is no record.
    if (json_object_object_get_ex(kind, "garrison", &garrison))
        code += "    .garrison = AlienGarrison" +
                KindsFieldCode(garrison, kGarrisonField, context, at("garrison")) + ",\n";
    return code;
}

// The record's fields copied onto the merged record, a field of the same
// name replaced whole.
void CopyKindFields(json_object* from, json_object* onto)
{
    json_object_object_foreach(from, key, value)
    {
        // json_object_object_add takes over a reference, so json_object_get adds one and the
        // source record keeps its own; both records then share the value. "like" is left behind so
        // that the merged record passes the check for unknown keys.
        if (std::strcmp(key, "like") != 0) json_object_object_add(onto, key, json_object_get(value));
    }
}

// A kind "like" another is that kind's fields with its own in their place;
// the other may be like a third, but never, through any chain, like itself.
json_object* PlanetKindLikeness(json_object* kind, KindsContext& context, std::vector<std::string>& chain,
                                const std::string& where)
{
    json_object* like = nullptr;
    // Something that is not a record is passed back untouched, for KindsRecord to refuse in
    // PlanetKindCode.
    if (!json_object_is_type(kind, json_type_object) || !json_object_object_get_ex(kind, "like", &like))
        return kind;
    const std::string baseName = KindsText(like, where + ".like");
    const auto base = context.planetDrafts.find(baseName);
    if (base == context.planetDrafts.end())
        FailKinds(where + ".like", KindsQuoted(baseName) + " is not a kind of the file");
    // The chain starts with the kind's own name and grows by one base at each step. If A is like B
    // and B like A, it holds A and B when A comes up again, and the read stops here. Since no name
    // enters twice, the recursion ends.
    if (std::ranges::find(chain, baseName) != chain.end())
        FailKinds(where + ".like", KindsQuoted(baseName) + " leads back to " + KindsQuoted(chain.front()));
    chain.push_back(baseName);
    json_object* baseRecord = PlanetKindLikeness(base->second, context, chain, where);
    JsonHandle merged(json_object_new_object(), json_object_put);
    // The base goes in first so that the kind's own fields replace it. If C is like B and B like
    // A, the base record is already A overlaid with B. A nested record such as "stats" is replaced
    // as a whole, so giving only its "fuel" leaves the rest missing.
    CopyKindFields(baseRecord, merged.get());
    CopyKindFields(kind, merged.get());
    // The pointer leads to the record and not to its handle, so it stays good when the vector
    // grows and moves the handles.
    return context.likeRecords.emplace_back(std::move(merged)).get();
}

// Gives an empty text instead of failing, because it is used before a kind has been checked, and
// also to word the errors about that kind.
std::string DraftName(json_object* kind)
{
    json_object* name = nullptr;
    if (!json_object_is_type(kind, json_type_object) || !json_object_object_get_ex(kind, "name", &name) ||
        !json_object_is_type(name, json_type_string))
        return "";
    return json_object_get_string(name);
}

void CollectPlanetDrafts(json_object* root, KindsContext& context)
{
    json_object* kinds = nullptr;
    if (!json_object_object_get_ex(root, "kinds", &kinds) || !json_object_is_type(kinds, json_type_array))
        return; // the kinds' reader says what is wrong
    // Collects the whole list before any kind is read, so a kind may be like one that stands later
    // in the file.
    for (size_t i = 0; i < json_object_array_length(kinds); ++i)
    {
        json_object* kind = json_object_array_get_idx(kinds, i);
        // With a repeated name the first kind keeps the entry; KindsName refuses the second when
        // the list is read. The pointers are borrowed from the parsed file.
        context.planetDrafts.emplace(DraftName(kind), kind);
    }
}

// Where a kind's faults are reported: at its name, or at its place in the
// list when it has no name yet or the name itself is at fault.
std::string KindPlace(const std::string& origin, size_t index)
{
    // The index counts from 0, as the list's other places do.
    return origin + ": kind " + std::to_string(index);
}

std::string KindWhere(json_object* kind, const std::string& origin, size_t index)
{
    const std::string name = DraftName(kind);
    return name.empty() ? KindPlace(origin, index) : origin + ": kind " + KindsQuoted(name);
}

std::string PlanetKindCode(json_object* draft, KindsContext& context,
                           std::set<std::string, std::less<>>& names, const std::string& origin, size_t index)
{
    const std::string where = KindWhere(draft, origin, index);
    // Begins with the kind's own name, so that being like itself, directly or through others, is
    // found.
    std::vector<std::string> chain = {DraftName(draft)};
    json_object* kind = PlanetKindLikeness(draft, context, chain, where);
    KindsRecord(kind, kPlanetKindKeys, where);
    // Reported by place in the list, since a repeated name would not tell which of the two kinds
    // is meant.
    const std::string name = KindsName(kind, names, KindPlace(origin, index));
    const std::string row = "k" + name + "Kind";
    const std::string members = PlanetKindMembers(kind, context, where);
    // The table entry is gathered in the context while the row itself is returned, because the
    // header writes the table after the rows it points to.
    context.spawnerRows +=
        BindKindsObject(context, KindsText(KindsMember(kind, "spawner", where), where + ".spawner"),
                        kSpawnerEvents, row, where + ".spawner");
    return "inline constexpr PlanetKind " + row + " = {\n" + members + "};\n";
}

const std::vector<std::string> kLandKindKeys = {
    "name", "object", "pictures", "greying", "firstBlockPicture", "features"};

// A picture a land kind names must be one of the pictures its blocks draw.
std::string LandPictureCode(json_object* value, const std::set<std::string, std::less<>>& pictures,
                            const std::string& where)
{
    return KindsNameCode(value, pictures, "one of the kind's \"pictures\"", where);
}

std::string LandFeaturesCode(json_object* value, const std::set<std::string, std::less<>>& pictures,
                             const KindsContext& context, const std::string& where)
{
    // Each entry pairs a picture with its own placements, as in {.picture = res::grass,
    // .placements = {Single{...}}}.
    std::string code;
    const std::vector<json_object*> rows = KindsList(value, kKindsMostPictureRows, where);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const std::string at = where + "[" + std::to_string(i) + "]";
        KindsRecord(rows[i], {"picture", "placements"}, at);
        code += "        {.picture = " +
                LandPictureCode(KindsMember(rows[i], "picture", at), pictures, at + ".picture") +
                ", .placements = " +
                KindsPlacementsCode(KindsMember(rows[i], "placements", at), kKindsMostPictureFeatures,
                                    context, at + ".placements") +
                "},\n";
    }
    return "{\n" + code + "    }";
}

constexpr KindsField kGreyingField = {
    .key = "greying", .value = KindsValue::Choice, .choices = kGreyingChoices};

// The pictures a block draws from, as the row's list; names the pictures.
std::string LandPicturesCode(json_object* value, std::set<std::string, std::less<>>& pictures,
                             const KindsContext& context, const std::string& where)
{
    std::string code;
    const std::vector<json_object*> drawn = KindsList(value, SIZE_MAX, where);
    // The pictures become a C++ array sized by its initialiser, which cannot be empty.
    if (drawn.empty()) FailKinds(where, "is empty");
    for (json_object* picture : drawn)
    {
        code += (code.empty() ? "" : ", ") +
                KindsNameCode(picture, context.sprites, "a sprite of the manifest", where);
        // The set drops repeats but the code above does not, so a picture listed twice stands
        // twice in the row's array.
        pictures.insert(KindsText(picture, where));
    }
    return code;
}

std::string LandKindCode(json_object* kind, KindsContext& context, std::set<std::string, std::less<>>& names,
                         const std::string& origin, size_t index)
{
    const std::string where = KindWhere(kind, origin, index);
    KindsRecord(kind, kLandKindKeys, where);
    const std::string name = KindsName(kind, names, KindPlace(origin, index));
    const auto field = [&](const char* key) { return KindsMember(kind, key, where); };
    const auto at = [&](const char* key) { return where + "." + key; };
    // Filled by LandPicturesCode, so that call must come before firstBlockPicture and features are
    // checked against it.
    std::set<std::string, std::less<>> pictures;
    const std::string picturesCode = LandPicturesCode(field("pictures"), pictures, context, at("pictures"));
    const std::string greyingCode = KindsFieldCode(field("greying"), kGreyingField, context, at("greying"));
    json_object* first = field("firstBlockPicture");
    // The key itself is required; a null stands for no special first picture and is written as
    // kNoLandPicture.
    const std::string firstCode =
        first == nullptr ? "kNoLandPicture" : LandPictureCode(first, pictures, at("firstBlockPicture"));
    const std::string featuresCode = LandFeaturesCode(field("features"), pictures, context, at("features"));
    const std::string row = "k" + name + "Land";
    // The written code decides the events: "none" asks for the creation and Alarm 0 only, while
    // the other greyings ask for the third event too. The comparison depends on the exact text in
    // kGreyingChoices.
    const std::span<const KindsEvent> events(kLandBlockEvents, greyingCode == "Greying::None" ? 2 : 3);
    context.landBlockRows +=
        BindKindsObject(context, KindsText(field("object"), at("object")), events, row, at("object"));
    // The array comes before the row that names it. Since the suffixes differ, a land kind and a
    // planet kind may share a name: Ice gives kIcePictures and kIceLand here and kIceKind there.
    return "inline constexpr int k" + name + "Pictures[] = {" + picturesCode +
           "};\ninline constexpr LandKind " + row + " = {\n    .pictures = k" + name +
           "Pictures,\n    .greying = " + greyingCode + ",\n    .firstBlockPicture = " + firstCode +
           ",\n    .features = " + featuresCode + ",\n};\n";
}

using KindCoder = std::string (*)(json_object*, KindsContext&, std::set<std::string, std::less<>>&,
                                  const std::string&, size_t);

std::string KindsListCode(json_object* root, const char* key, KindCoder coder, KindsContext& context,
                          const std::string& origin)
{
    std::string code;
    // Fresh for each list, so names must differ within a file's kinds but not between the two
    // files.
    std::set<std::string, std::less<>> names;
    const std::vector<json_object*> kinds =
        KindsList(KindsMember(root, key, origin), SIZE_MAX, origin + ": " + key);
    // The game's table of the kinds' objects cannot be empty.
    if (kinds.empty()) FailKinds(origin + ": " + key, "is empty");
    for (size_t i = 0; i < kinds.size(); ++i)
        code += coder(kinds[i], context, names, origin, i);
    return code;
}

// Unlike the lists of kinds, this one may be empty, though the key must be there.
std::string NebulaFamiliesCode(json_object* root, KindsContext& context, const std::string& origin)
{
    std::string code;
    const std::string where = origin + ": nebulaFamilies";
    const std::vector<json_object*> families =
        KindsList(KindsMember(root, "nebulaFamilies", origin), SIZE_MAX, where);
    for (size_t i = 0; i < families.size(); ++i)
        code += NebulaFamilyCode(families[i], context, where + "[" + std::to_string(i) + "]");
    return code;
}

// Serves objects, sprites and scripts alike; it needs only that an entry has a name.
template <typename Entry>
std::set<std::string, std::less<>> KindsEntryNames(const std::vector<Entry>& entries)
{
    std::set<std::string, std::less<>> names;
    for (const Entry& entry : entries)
        names.insert(entry.name);
    return names;
}

} // namespace

std::string GameKindsHeader(const std::string& planetKindsJson, const std::string& landKindsJson,
                            const Manifest& manifest)
{
    const std::string planetOrigin = "planet-kinds.json";
    const std::string landOrigin = "land-kinds.json";
    // Declared before the context so that both parsed files outlive it, as its planet drafts point
    // into the first.
    const JsonHandle planets = ParseJsonObject(planetKindsJson, planetOrigin);
    const JsonHandle lands = ParseJsonObject(landKindsJson, landOrigin);
    RefuseUnknownKeys(planets.get(), {"nebulaFamilies", "kinds"}, planetOrigin);
    RefuseUnknownKeys(lands.get(), {"kinds"}, landOrigin);
    // Only the manifest and the first three name sets start filled; the readers fill the rest as
    // they go.
    KindsContext context{manifest,
                         KindsEntryNames(manifest.objects),
                         KindsEntryNames(manifest.sprites),
                         KindsEntryNames(manifest.scripts),
                         {},
                         {},
                         {},
                         {},
                         {},
                         {}};
    // Each in turn: the kinds name the families, and bind objects once across both files.
    const std::string families = NebulaFamiliesCode(planets.get(), context, planetOrigin);
    CollectPlanetDrafts(planets.get(), context);
    const std::string planetKinds =
        KindsListCode(planets.get(), "kinds", PlanetKindCode, context, planetOrigin);
    const std::string landKinds = KindsListCode(lands.get(), "kinds", LandKindCode, context, landOrigin);
    RefuseUnboundSharers(context);
    // The tables come last, as their entries take the addresses of the rows above, and the rows of
    // planet kinds in turn point to the families.
    return "#pragma once\n"
           "// Written by qb_contentc from content/manifest/planet-kinds.json and\n"
           "// land-kinds.json: change those, not this file.\n\n"
           "#include \"game/bodies/LandKind.h\"\n#include \"game/worldgen/PlanetKind.h\"\n\n" +
           families + "\n" + planetKinds + "\n" + landKinds +
           "\n// The objects whose events share one routine per family, each with its row.\n"
           "inline constexpr PlanetKindSpawner kPlanetKindSpawners[] = {\n" +
           context.spawnerRows + "};\ninline constexpr LandBlockKind kLandBlockKinds[] = {\n" +
           context.landBlockRows + "};\n";
}

} // namespace contentc
