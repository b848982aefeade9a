// Mutated and truncated ini and JSON texts: the ini parser and json_decode
// answer something (an INI, a map handle or -1) for any bytes, never crash.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/ScriptValue.h"
#include "data/DsHandles.h"
#include "data/DsJson.h"
#include "lib/IniFile.h"
#include "support/BuiltInCall.h"

namespace {

// Makes one to six edits on a randomly picked seed. letters must leave out the alphabet's closing
// NUL, since the callers pass the result on as a C string and a NUL inside would hide the rest.
std::string Mutated(std::mt19937& random, const std::vector<std::string>& seeds, const char* alphabet, size_t letters)
{
    std::string text = seeds[random() % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the size, so an insert can append and an empty text can grow
        // again. With "hello", 5 appends, while overwrite and erase skip it because no character
        // stands there.
        const size_t at = random() % (text.size() + 1);
        const char c = alphabet[random() % letters];
        switch (random() % 4) {
        case 0: text.insert(text.begin() + static_cast<long>(at), c); break;
        case 1:
            if (at < text.size()) text[at] = c;
            break;
        case 2: text.resize(at); break;
        default:
            if (at < text.size()) text.erase(text.begin() + static_cast<long>(at));
            break;
        }
    }
    return text;
}

TEST(IniFuzz, MutatedTextsParse)
{
    // The third seed opens with a UTF-8 byte order mark and ends in an unclosed section name; the
    // fourth has a key before its first section.
    const std::vector<std::string> seeds = {
        "[audio]\r\nmutestate=2\r\n", "[s]\nname = 'xx  two ' ; note\n# c\nk=\"v\"\n", "\xEF\xBB\xBF[a]\nb=\n[c", "k=1\n[x]y=z",
    };
    const char alphabet[] = "[]=#;'\"\r\n \tab\xEF\xBB\xBF";
    std::mt19937 random(1406u);
    for (int round = 0; round < 3000; ++round) {
        IniFile ini;
        ini.LoadFromString(Mutated(random, seeds, alphabet, sizeof alphabet - 1).c_str());
        // Whatever survived the damaged text is written out and parsed again, so Save also runs on
        // odd names and values. The two results are not compared.
        const std::string saved = ini.Save();
        IniFile again;
        again.LoadFromString(saved.c_str());
    }
}

TEST(JsonFuzz, MutatedTextsDecodeOrAnswerMinusOne)
{
    const std::vector<std::string> seeds = {
        "{\"a\": 1, \"b\": [1, 2, {\"c\": null}]}", "[1,[2,[3,{}]]]", "{ \"s\": \"q\\\"\\u0041\" }", "hello", "{abc}",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
    };
    const char alphabet[] = "{}[]\":,\\ntrufalse0123456789.-eE \x01\xC3\xA9";
    std::mt19937 random(2024u);
    for (int round = 0; round < 2000; ++round) {
        const std::string text = Mutated(random, seeds, alphabet, sizeof alphabet - 1);
        const HeldValue result = CallBuiltIn(F_JsonDecode, {text.c_str()});
        EXPECT_EQ(result.Kind(), VALUE_KIND_REAL);
        EXPECT_GE(result.real, -1.0);
        // Only a handle, 0 or above, is encoded again; -1 means there is no map to walk.
        if (result.real >= 0) CallBuiltIn(F_JsonEncode, {result.real});
        // The loop destroys no decoded map itself, so this keeps handles from piling up over all
        // 2000 rounds.
        if (round % 200 == 0) Ds_ResetAll();
    }
    Ds_ResetAll();
}

}  // namespace
