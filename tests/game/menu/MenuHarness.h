#pragma once
// The title menu tests' fixture: the game started and led into the menu
// with a chosen save.ini (or none) and window size, the menu's own variables
// and keys.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "game/GameUnit.h"
#include "lib/SaveArea.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/GameKeys.h"
#include "world/RoomChange.h"

namespace menutest
{

using gamekeys::kVk0;
using gamekeys::kVkA;
using gamekeys::kVkBackspace;
using gamekeys::kVkDown;
using gamekeys::kVkEnter;
using gamekeys::kVkEscape;
using gamekeys::kVkF;
using gamekeys::kVkLeft;
using gamekeys::kVkM;
using gamekeys::kVkRight;
using gamekeys::kVkSpace;
using gamekeys::kVkUp;
using gamekeys::kVkZ;

class MenuHarness : public gametest::GameHarness
{
  protected:
    // Starts the game (its start-up leads into the menu) and enters the menu
    // afresh with the save file given (none when absent) and, when given, a
    // windowed screen of that width.
    void EnterMenu(const std::optional<std::string>& saveIni = std::nullopt,
                   std::optional<double> windowWidth = std::nullopt)
    {
        StartOnce();
        const std::string save = SaveFileName("save.ini");
        std::filesystem::remove(save);
        std::filesystem::create_directories(std::filesystem::path(save).parent_path());
        if (saveIni) std::ofstream(save) << *saveIni;
        if (windowWidth) SetGlobal("windowXSize", *windowWidth);
        GoToRoomNow(res::Menu);
        ASSERT_EQ(g_RoomIndex, res::Menu);
    }

    // Starts the game the first time only; globals can be set after it.
    void StartOnce()
    {
        if (!started_) Start();
        started_ = true;
    }

    void Press(int key)
    {
        PressKey(key);
        Steps(1);
        ReleaseKey(key);
    }

    CInstance* Menu() { return Instances(res::oMenu).at(0); }
    CInstance* First(int object)
    {
        const std::vector<CInstance*> found = Instances(object);
        return found.empty() ? nullptr : found[0];
    }
    int Count(int object) { return int(Instances(object).size()); }

    static double Number(CInstance* instance, const char* variable)
    {
        return Real(::Var(instance, InstanceVar(variable)));
    }
    static void SetNumber(CInstance* instance, const char* variable, double value)
    {
        ::Var(instance, InstanceVar(variable)) = ScriptValue::Real(value);
    }
    static double BuiltIn(CInstance* instance, const char* variable, int index = ARRAY_INDEX_NONE)
    {
        return Real(Get(instance, BuiltInVar(variable), index));
    }
    double GlobalNumber(const char* name) { return Global(name).Real(); }

  private:
    bool started_ = false;
};

} // namespace menutest
