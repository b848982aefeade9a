// "options.ini" beside the game data, read as the runner reads it while the
// game loads and applied to the runner options and the virtual keys; each key
// the file made is then touched at its corners and drawn, as a frame would.
// An input is accepted when it made at least one virtual key.

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Constant.h"
#include "core/RunnerOptions.h"
#include "lib/IniFile.h"
#include "lib/SaveArea.h"
#include "runner/InputState.h"
#include "runner/OptionsIni.h"
#include "runner/VirtualKeys.h"
#include "tests/fuzz/FuzzGameFolder.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

// The key names of the options file are the runner's constants.
void MakeConstants()
{
    static const bool made = []
    {
        if (Code_Constant_Find("vk_enter") == nullptr) Code_Constant_Init();
        return true;
    }();
    (void)made;
}

// A pointer down on each in-use key's top-left and bottom-right corners.
void TouchKeys()
{
    size_t record = 0;
    for (const VirtualKey& key : g_VirtualKeys.table)
    {
        if ((key.state & kVirtualKeyInUse) == 0) continue;
        // The far corner wraps as the window's coordinates would.
        const auto farX = static_cast<int32_t>(int64_t{key.right} - 1);
        const auto farY = static_cast<int32_t>(int64_t{key.bottom} - 1);
        for (const auto& [x, y] : {std::pair{key.x, key.y}, std::pair{farX, farY}})
        {
            PointerRecord& pointer = g_InputBlockPrevious.records[record++ % kPointerRecords];
            pointer = PointerRecord{kPointerDown, x, y, 0, 0};
        }
    }
    VirtualKeys_Update();
}

int KeysInUse()
{
    int count = 0;
    for (const VirtualKey& key : g_VirtualKeys.table)
        count += (key.state & kVirtualKeyInUse) != 0 ? 1 : 0;
    return count;
}

bool ApplyOptionsIni(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            MakeConstants();
            const fuzz::GameFolder folder;
            const std::string name = folder.game + "/options.ini";
            std::ofstream(name, std::ios::binary)
                .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
            Options_Reset();
            VirtualKeys_Free();
            Input_ResetState();
            IniFile ini(name.c_str(), true);
            OptionsIni_Apply(ini);
            LoadSave_Init(&ini);
            for (VirtualKey& key : g_VirtualKeys.table)
                key.state |= kVirtualKeyShown;
            TouchKeys();
            TouchKeys(); // held
            (void)VirtualKeys_ShownQuads(740, 620, 1480, 1240, 0, 0);
            const bool made = KeysInUse() > 0;
            VirtualKeys_Free();
            Input_ResetState();
            Options_Reset();
            return made;
        });
}

std::vector<Bytes> OptionsIniSeeds()
{
    return {
        fuzz::BytesOf("[IO_VIRTUAL_BUTTONS]\r\nNUM_BUTTONS=2\r\nTEXTURE=keys.png\r\n"
                      "[IO_BUTTON_0]\r\nX=10\r\nY=20\r\nW=64\r\nH=32\r\nKEY=VK_ENTER\r\n"
                      "[IO_BUTTON_1]\r\nX=100\r\nY=20\r\nW=64\r\nH=64\r\nU=64\r\nKEY=q\r\n"),
        fuzz::BytesOf("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=1\n[IO_BUTTON_0]\nX=0\nY=0\nW=740\nH=100\n"
                      "KEY=MB_LEFT\nBUTTON=MB_LEFT\n[Windows]\nSleepMargin=4\nVertexBufferMethod=2\n"
                      "[DEFAULT]\nDebug=1\nOrientPortrait=0\n"),
        fuzz::BytesOf("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=3\n[IO_BUTTON_2]\nX=-5\nW=10\nH=10\nKEY=vk_left\n"),
        // A key at the end of the coordinate range.
        fuzz::BytesOf(
            "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=1\n[IO_BUTTON_0]\nX=2147483647\nW=10\nH=1\nKEY=a\n")};
}

const fuzz::Registration kTargets{
    {"options_ini", ApplyOptionsIni, OptionsIniSeeds},
};

} // namespace
