#include "assets/SpriteFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/BackgroundFunctions.h"
#include "core/BuiltInFunction.h"
#include "core/Console.h"
#include "support/BuiltInCall.h"
#include "support/CapturingConsole.h"

namespace
{

// Sprite and background files are a format this runner does not read: the
// four built-ins that load them say so and answer -1.
TEST(SpriteFunctionsTest, SpriteAndBackgroundFilesAreUnsupported)
{
    Function_Free();
    InitFunctions_Sprites();
    InitFunctions_Backgrounds();
    ConsoleCapture log(g_RunnerLog);
    const struct
    {
        const char* name;
        int argc;
    } cases[] = {{"sprite_add_sprite", 1},
                 {"sprite_replace_sprite", 2},
                 {"background_add_background", 1},
                 {"background_replace_background", 2}};
    for (const auto& c : cases)
    {
        log.Clear();
        const std::vector<HeldValue> args =
            c.argc == 2 ? std::vector<HeldValue>{0.0, "a.spr"} : std::vector<HeldValue>{"a.spr"};
        EXPECT_EQ(-1.0, CallBuiltIn(c.name, args).Real()) << c.name;
        EXPECT_EQ("unsupported function\n", log.text) << c.name;
    }
    Function_Free();
}

} // namespace
