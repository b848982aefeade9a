// Turns a key script of tests/scenario/playback into the runner's playback
// file, for a run of the real program with -playback:
//
//     qb_make_playback <script> <playback file>

#include <cstdio>
#include <string>

#include "tests/support/PlaybackScript.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: qb_make_playback <script> <playback file>\n");
        return 2;
    }
    std::string error;
    if (!PlaybackScript_Convert(argv[1], argv[2], &error))
    {
        std::fprintf(stderr, "qb_make_playback: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
