// Codecs against the published test vectors, and the hash built-ins.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/Crc32.h"
#include "lib/Base64.h"
#include "lib/HashFunctions.h"
#include "lib/Md5.h"
#include "lib/Sha1.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"
#include "support/GameFolders.h"

namespace
{

// Hashes the message in chunks of at most piece bytes, so one digest can be checked against
// several ways of feeding it. With the default SIZE_MAX the first chunk takes the whole message,
// and at then becomes SIZE_MAX, which ends the loop. An empty message makes no update call at all.
// A piece of 0 would loop forever.
std::string Md5(const std::string& message, size_t piece = SIZE_MAX)
{
    MD5Context context;
    MD5Init(&context);
    for (size_t at = 0; at < message.size(); at += piece)
    {
        size_t n = std::min(piece, message.size() - at);
        MD5Update(&context, reinterpret_cast<const uint8_t*>(message.data() + at), static_cast<uint32_t>(n));
    }
    MD5Final(&context);
    // An MD5 digest is 16 bytes, written as 32 hex digits plus the terminating zero.
    char text[33];
    MD5_DigestText(&context, text);
    return text;
}

// Works like Md5 above, but SHA1Result also reports whether the context is still valid, and that
// is checked before the text is taken. The check has to be an EXPECT, because ASSERT macros need a
// function that returns void.
std::string Sha1(const std::string& message, size_t piece = SIZE_MAX)
{
    SHA1Context context;
    SHA1Reset(&context);
    for (size_t at = 0; at < message.size(); at += piece)
    {
        size_t n = std::min(piece, message.size() - at);
        SHA1Input(&context, reinterpret_cast<const uint8_t*>(message.data() + at), static_cast<uint32_t>(n));
    }
    EXPECT_TRUE(SHA1Result(&context));
    // 20 digest bytes become 40 hex digits, plus the terminating zero.
    char text[41];
    SHA1_DigestText(&context, text);
    return text;
}

TEST(HashVectors, Md5MatchesRfc1321)
{
    struct Case
    {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.digest, Md5(c.message)) << c.message;
        // Chunks of 7 do not line up with the 64-byte MD5 block. In the 80-character message the
        // tenth chunk covers bytes 63 to 69, so it fills one block and starts the next.
        EXPECT_EQ(c.digest, Md5(c.message, 7)) << c.message;
    }
}

TEST(HashVectors, Sha1MatchesRfc3174)
{
    struct Case
    {
        // A std::string here, unlike the MD5 table, because the last message is a million
        // characters built at run time.
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.digest, Sha1(c.message)) << c.message.size();
        // The second chunk of 61 covers bytes 61 to 121 and so crosses the block edge at 64.
        EXPECT_EQ(c.digest, Sha1(c.message, 61)) << c.message.size();
    }
    // 80 times 8 is 640 bytes, exactly ten 64-byte blocks, so the padding and length go into a
    // block of their own.
    std::string repeated;
    for (int i = 0; i < 80; ++i)
        repeated += "01234567";
    EXPECT_EQ("dea356a2cddd90c7a7ecedc5ebb563934f460452", Sha1(repeated));
    SHA1Context context;
    SHA1Reset(&context);
    SHA1Result(&context);
    SHA1Input(&context, reinterpret_cast<const uint8_t*>("x"), 1);
    EXPECT_FALSE(SHA1Result(&context)); // fed after its result
}

TEST(HashVectors, Base64MatchesRfc4648)
{
    struct Case
    {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases)
    {
        char out[32] = {};
        Base64_Encode(reinterpret_cast<const uint8_t*>(c.plain), static_cast<int32_t>(std::strlen(c.plain)),
                      out);
        EXPECT_STREQ(c.encoded, out);
        uint8_t back[32];
        int32_t n = Base64_Decode(c.encoded, sizeof back, back, true);
        // The decoder's returned length builds the string, so a wrong count fails here even when
        // the bytes are right.
        EXPECT_EQ(std::string(c.plain), std::string(reinterpret_cast<char*>(back), n));
    }
    uint8_t small[3];
    EXPECT_EQ(2, Base64_Decode("Zm9vYmFy", sizeof small, small, true)); // capacity - 1 bytes at most
    // small was not initialised, so this zero has to be written by the decoder: "fo" takes two
    // bytes and the terminator the third.
    EXPECT_EQ(0, small[2]);
}

TEST(HashVectors, Crc32MatchesTheCheckValue)
{
    const char* check = "123456789";
    EXPECT_EQ(0xCBF43926u, crc32(0, reinterpret_cast<const Bytef*>(check), 9));
    // CRC32_String leaves out the final inversion that zlib's crc32 makes. It returns 0x340BC6D9
    // for this text, and inverting that gives the usual check value.
    EXPECT_EQ(0xCBF43926u, ~CRC32_String(check));
}

class HashFunctionsTest : public ErrorCatchingTest
{
};

TEST_F(HashFunctionsTest, TextBuiltIns)
{
    EXPECT_EQ("YQ==", CallBuiltIn(F_Base64Encode, {"a"}).Text());
    EXPECT_EQ("YWI=", CallBuiltIn(F_Base64Encode, {"ab"}).Text());
    EXPECT_EQ("", CallBuiltIn(F_Base64Encode, {""}).Text());
    // Missing padding is accepted: three characters carry 18 bits, enough for the two bytes of
    // "ab".
    EXPECT_EQ("ab", CallBuiltIn(F_Base64Decode, {"YWI"}).Text());
    EXPECT_EQ("ab", CallBuiltIn(F_Base64Decode, {"YWI="}).Text());
    // Decoding stops at the foreign character instead of skipping it. "YW" carries 12 bits, which
    // give one whole byte, "a", and the four left over are dropped. Skipping the star would have
    // given "ab".
    EXPECT_EQ("a", CallBuiltIn(F_Base64Decode, {"YW*I"}).Text());
    // Padding ends the input wherever it stands, so nothing after a leading "=" is decoded.
    EXPECT_EQ("", CallBuiltIn(F_Base64Decode, {"=YWI"}).Text());
    EXPECT_EQ("a", CallBuiltIn(F_Base64Decode, {"YQBi"}).Text()); // ends at the decoded zero byte

    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", CallBuiltIn(F_Md5StringUtf8, {""}).Text());
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", CallBuiltIn(F_Sha1StringUnicode, {""}).Text());
    EXPECT_NE(CallBuiltIn(F_Md5StringUtf8, {"abc"}).Text(), CallBuiltIn(F_Md5StringUnicode, {"abc"}).Text());
    // é hashes as E9 00 in the unicode form and C3 A9 in the UTF-8 form.
    EXPECT_EQ(Md5(std::string("\xE9\x00", 2)), CallBuiltIn(F_Md5StringUnicode, {"\xC3\xA9"}).Text());
    EXPECT_EQ(Md5("\xC3\xA9"), CallBuiltIn(F_Md5StringUtf8, {"\xC3\xA9"}).Text());
    EXPECT_EQ(Sha1(std::string("a\0b\0", 4)), CallBuiltIn(F_Sha1StringUnicode, {"ab"}).Text());
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", CallBuiltIn(F_Sha1StringUtf8, {"abc"}).Text());
}

TEST_F(HashFunctionsTest, FileBuiltIns)
{
    // The fixture here has no folders of its own, so the test makes them before it opens a file by
    // a relative name.
    GameFolders folders;
    std::string file = "hashed.bin"; // in the bundle folder
    // 5000 bytes are 78 blocks of 64 and 8 bytes more, so the file digest covers many full blocks
    // and a partial one.
    std::string content(5000, 'z');
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    EXPECT_EQ(Md5(content), CallBuiltIn(F_Md5File, {file.c_str()}).Text());
    EXPECT_EQ(Sha1(content), CallBuiltIn(F_Sha1File, {file.c_str()}).Text());
    // The save area wins over the bundle folder.
    std::filesystem::create_directories(folders.save);
    FILE* saved = std::fopen((folders.save + file).c_str(), "wb");
    std::fputs("abc", saved);
    std::fclose(saved);
    // This is the digest of "abc" from the vectors above, which proves that the saved copy was
    // read and not the 5000 bytes still in the bundle folder.
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", CallBuiltIn(F_Md5File, {file.c_str()}).Text());
    std::filesystem::remove(folders.save + file);
    std::filesystem::remove(file);
    // With both copies gone the answer is empty text, which a script can tell from the digest of
    // an empty file.
    EXPECT_EQ("", CallBuiltIn(F_Md5File, {file.c_str()}).Text());
    EXPECT_EQ("", CallBuiltIn(F_Sha1File, {file.c_str()}).Text());
    // The result depends on the machine running the test, so just its form, 0 or 1, is checked.
    const HeldValue connected = CallBuiltIn(F_OsIsNetworkConnected);
    EXPECT_TRUE(connected.Real() == 0.0 || connected.Real() == 1.0);
}

} // namespace
