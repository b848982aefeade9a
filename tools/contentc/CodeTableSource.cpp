#include "tools/contentc/CodeTableSource.h"

#include <cstdio>
#include <set>

namespace contentc
{
namespace
{

constexpr const char* kScriptParameters = "(CInstance*, CInstance*, ScriptValue& result, int, ScriptValue**)";
constexpr const char* kEventParameters = "(CInstance*, CInstance*)";

// The function that runs a unit: its own, or the routine it shares.
const std::string& Routine(const CodeUnit& unit)
{
    return unit.shared.empty() ? unit.name : unit.shared;
}

std::string Declaration(const CodeUnit& unit)
{
    return std::string(unit.script ? "ScriptValue* " : "void ") + Routine(unit) +
           (unit.script ? kScriptParameters : kEventParameters);
}

std::string StandIn(const CodeUnit& unit)
{
    std::string text = Declaration(unit) + "\n{\n    static bool logged = false;\n";
    if (unit.script)
        return text + "    return Game_PendingScript(\"" + unit.name + "\", logged, result);\n}\n";
    return text + "    Game_ReportPendingUnit(\"" + unit.name + "\", logged);\n}\n";
}

// Works for any entry type with a name and an index. The number is the entry's own index, not its
// place in the list, and inline lets several sources include the header.
template <typename Entry>
void AddIndices(std::string& out, const char* file, const std::vector<Entry>& entries)
{
    out += std::string("\n// ") + file + "\n";
    for (const Entry& entry : entries)
        out += "inline constexpr int " + entry.name + " = " + std::to_string(entry.index) + ";\n";
}

} // namespace

std::string ResourceIndexHeader(const Manifest& manifest)
{
    std::string out = "// Made by contentc from the content manifest: change the manifest, not this file.\n"
                      "#pragma once\n\nnamespace res\n{\n";
    AddIndices(out, "sprites", manifest.sprites);
    AddIndices(out, "backgrounds", manifest.backgrounds);
    AddIndices(out, "fonts", manifest.fonts);
    AddIndices(out, "sounds", manifest.sounds);
    AddIndices(out, "scripts", manifest.scripts);
    AddIndices(out, "objects", manifest.objects);
    AddIndices(out, "rooms", manifest.rooms);
    return out + "} // namespace res\n";
}

std::string CodeTableSource(const std::vector<CodeUnit>& units, const std::string& table)
{
    std::string out = "// Made by contentc from the content manifest: change the manifest, not this file.\n"
                      "#include \"game/CodeTable.h\"\n\n"
                      "// Units whose code has landed in src/game.\n";
    // Units may share a routine, so the set lets each be declared once. Pending units are tested
    // first and never enter the set.
    std::set<std::string> declared;
    for (const CodeUnit& unit : units)
        if (!unit.pending && declared.insert(Routine(unit)).second) out += Declaration(unit) + ";\n";
    out += "\n// Units whose code has not landed: named stand-ins.\n";
    for (const CodeUnit& unit : units)
        if (unit.pending) out += StandIn(unit);
    // A table is never empty: a game without units keeps one blank entry.
    out += "\nCodeTableEntry " + table + "[] = {\n";
    // A row holds the name, the event routine and the script routine, with null in whichever of
    // the last two does not apply. Rows keep the order of the units.
    for (const CodeUnit& unit : units)
        out += unit.script ? "    {\"" + unit.name + "\", nullptr, " + unit.name + "},\n"
                           : "    {\"" + unit.name + "\", " + Routine(unit) + ", nullptr},\n";
    // The count below still comes from the units, so it is 0 although the table has this one row.
    if (units.empty()) out += "    {nullptr, nullptr, nullptr},\n";
    // Declared first: a const at namespace scope would otherwise stay in this file.
    out += "};\nextern const int " + table + "Count;\nconst int " + table +
           "Count = " + std::to_string(units.size()) + ";\n";
    return out;
}

// The assembly puts the container between two global labels, so its size is their difference. The
// section is allocated and writable, aligned to 16 bytes, and the closing directive returns the
// assembler to the section it was in.
std::string EmbedSource(const std::string& containerPath, uint32_t checkValue)
{
    char check[16];
    // Pads to eight hex digits, so 0xab becomes 000000ab.
    std::snprintf(check, sizeof check, "%08x", checkValue);
    std::string quoted;
    for (char c : containerPath)
    {
        // The path is read twice, first as a C++ string and then as an assembler string. Three
        // backslashes before a quote leave the assembler a backslash and the quote; before a
        // backslash they leave it two, which it reads as one.
        if (c == '"' || c == '\\') quoted += "\\\\\\";
        quoted += c;
    }
    // Writable data: the runner reads the container in place and owns it as
    // it owns a container read from a file.
    return std::string("/* Made by contentc; container check value ") + check + ". */\n" +
           "__asm__(\".section .data.qb_game_container,\\\"aw\\\"\\n\"\n"
           "        \".balign 16\\n\"\n"
           "        \".globl qb_GameContainer\\n\"\n"
           "        \"qb_GameContainer:\\n\"\n"
           "        \".incbin \\\"" +
           quoted +
           "\\\"\\n\"\n"
           "        \".globl qb_GameContainerEnd\\n\"\n"
           "        \"qb_GameContainerEnd:\\n\"\n"
           "        \".previous\\n\");\n";
}

} // namespace contentc
