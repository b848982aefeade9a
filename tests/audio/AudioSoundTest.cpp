// A SOND record's kind sets how its sound is kept and played.

#include <gtest/gtest.h>

#include "audio/AudioSound.h"

namespace
{

// Loads a fresh sound for each kind in a table and checks the flags that `Load` derives from the
// kind, along with the `IsOgg` answer that follows from them.
TEST(AudioSound, TheKindSetsTheStreamedCompressedAndDecodeAtLoadFlags)
{
    // Kinds 1 and 99 give the flags of 100, while 0, -4, 104 and 1000 set none.
    const struct
    {
        int kind;
        bool streamed, compressed, decodeAtLoad;
    } cases[] = {
        {100, true, true, false},    {101, false, false, false}, {102, false, true, false},
        {103, false, false, true},   {1, true, true, false},     {99, true, true, false},
        {0, false, false, false},    {-4, false, false, false},  {104, false, false, false},
        {1000, false, false, false},
    };
    for (const auto& c : cases)
    {
        CAudioSound sound;
        sound.Load("file", c.kind, 0.5f, 2, 7);
        EXPECT_EQ(sound.streamed, c.streamed) << c.kind;
        EXPECT_EQ(sound.compressed, c.compressed) << c.kind;
        EXPECT_EQ(sound.decodeAtLoad, c.decodeAtLoad) << c.kind;
        EXPECT_EQ(sound.IsOgg(), c.streamed || c.compressed) << c.kind;
    }
}

} // namespace
