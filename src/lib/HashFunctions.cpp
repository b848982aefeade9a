/*
 * Turns texts and files into base64, MD5 or SHA-1 text and answers whether the network is
 * connected. The digests share one path: a producer pushes bytes into a feed callback, while Md5Of
 * or Sha1Of owns the context, runs the producer between set-up and finish, and formats the digest.
 * The producers cover UTF-8 text, UTF-16 text and a loaded file, so each digest built-in only
 * pairs one of them with an algorithm. Buffers for file contents and base64 are freed by the
 * function that obtained them, after the answer is set.
 */
#include "lib/HashFunctions.h"

#include <cstring>
#include <functional>
#include <string>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "core/Utf8.h"
#include "lib/Base64.h"
#include "lib/FileAccess.h"
#include "lib/Md5.h"
#include "lib/Sha1.h"
#include "platform/NetworkState.h"

namespace
{

using Feed = std::function<void(const uint8_t*, uint32_t)>;

// A digest over whatever the producer feeds it, as its text form.
std::string Md5Of(const std::function<void(const Feed&)>& produce)
{
    MD5Context context;
    MD5Init(&context);
    // The callback refers to the context on this stack frame, so a producer has to make its feed
    // calls before it returns and must not keep the callback.
    produce([&](const uint8_t* bytes, uint32_t n) { MD5Update(&context, bytes, n); });
    MD5Final(&context);
    // A 16-byte digest at two characters a byte, plus the ending zero, makes 33. SHA-1 has 20
    // bytes, hence 41 below.
    char text[33];
    MD5_DigestText(&context, text);
    return text;
}

std::string Sha1Of(const std::function<void(const Feed&)>& produce)
{
    SHA1Context context;
    SHA1Reset(&context);
    produce([&](const uint8_t* bytes, uint32_t n) { SHA1Input(&context, bytes, n); });
    SHA1Result(&context);
    char text[41];
    SHA1_DigestText(&context, text);
    return text;
}

// Holds the pointer, not the text, so the text must outlive the producer. A null text feeds
// nothing and hashes like an empty one.
auto Utf8Bytes(const char* text)
{
    return [text](const Feed& feed)
    {
        if (text != nullptr)
            feed(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)));
    };
}

// Two little-endian bytes per character, as the UTF-8 reader decodes it.
auto Utf16Bytes(const char* text)
{
    return [text](const Feed& feed)
    {
        for (const char* p = text; p != nullptr && *p != '\0';)
        {
            // The decoder moves p on, which is why the loop has no step of its own. The euro sign
            // (U+20AC) is fed as the bytes AC 20; no byte order mark or ending zero is added.
            uint16_t c = UTF8_DecodeChar(&p);
            uint8_t pair[2] = {static_cast<uint8_t>(c & 255), static_cast<uint8_t>(c >> 8)};
            feed(pair, 2);
        }
    };
}

// The file's bytes from the save area when it is there, else from the bundle
// folder; null when neither has it.
uint8_t* FileBytes(const char* name, uint32_t* size)
{
    if (name == nullptr) return nullptr;
    if (LoadSave_SaveFileExists(name)) return LoadSave_ReadSaveFile(name, size);
    if (LoadSave_BundleFileExists(name)) return LoadSave_ReadBundleFile(name, size);
    return nullptr;
}

void AnswerFileDigest(ScriptValue& result, const char* name, bool sha1)
{
    uint32_t size = 0;
    uint8_t* block = FileBytes(name, &size);
    // A file that cannot be read answers "", which no digest can be mistaken for.
    if (block == nullptr)
    {
        result.SetString("");
        return;
    }
    auto produce = [&](const Feed& feed) { feed(block, size); };
    result.SetString((sha1 ? Sha1Of(produce) : Md5Of(produce)).c_str());
    MemoryManager::Free(block);
}

} // namespace

void F_Base64Encode(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* text = ZXGS(args, 0);
    int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    // Four characters for every three bytes, rounded down, plus 4 for the padded last group and
    // the ending zero: 1 byte gives 1 + 4 = 5, just enough for four characters and the zero. The
    // 64-bit product keeps 4 * length from overflowing.
    uint32_t size = static_cast<uint32_t>(4 * static_cast<int64_t>(length) / 3 + 4);
    char* output = static_cast<char*>(MemoryManager::Alloc(size, __FILE__, __LINE__, true));
    Base64_Encode(reinterpret_cast<const uint8_t*>(text), length, output);
    result.SetString(output);
    MemoryManager::Free(output);
}

void F_Base64Decode(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const char* text = ZXGS(args, 0);
    int64_t length = text ? static_cast<int64_t>(std::strlen(text)) : 0;
    // Eight characters decode to at most 6 bytes and get 6 + 4 = 10, which leaves room for an
    // ending zero.
    int32_t size = static_cast<int32_t>(3 * length / 4 + 4);
    uint8_t* output =
        static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<uint32_t>(size), __FILE__, __LINE__, true));
    Base64_Decode(text, size, output, true);
    // The answer ends at the first zero byte of the decoded data.
    result.SetString(reinterpret_cast<const char*>(output));
    MemoryManager::Free(output);
}

void F_Md5StringUnicode(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // "a" is hashed as the bytes 61 00 here but as 61 alone in md5_string_utf8, so the two answers
    // differ even for plain ASCII.
    result.SetString(Md5Of(Utf16Bytes(ZXGS(args, 0))).c_str());
}

void F_Md5StringUtf8(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(Md5Of(Utf8Bytes(ZXGS(args, 0))).c_str());
}

void F_Md5File(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFileDigest(result, ZXGS(args, 0), false);
}

void F_Sha1StringUnicode(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(Sha1Of(Utf16Bytes(ZXGS(args, 0))).c_str());
}

void F_Sha1StringUtf8(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetString(Sha1Of(Utf8Bytes(ZXGS(args, 0))).c_str());
}

void F_Sha1File(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    AnswerFileDigest(result, ZXGS(args, 0), true);
}

void F_OsIsNetworkConnected(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue*)
{
    result.SetReal(Platform_IsNetworkConnected() ? 1.0 : 0.0);
}

// The hash and network state rows of the "Vesk.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kHashFunctions[] = {
    {"base64_encode", F_Base64Encode, 1, 0},
    {"base64_decode", F_Base64Decode, 1, 0},
    {"md5_string_unicode", F_Md5StringUnicode, 1, 0},
    {"md5_string_utf8", F_Md5StringUtf8, 1, 0},
    {"md5_file", F_Md5File, 1, 0},
    {"sha1_string_unicode", F_Sha1StringUnicode, 1, 0},
    {"sha1_string_utf8", F_Sha1StringUtf8, 1, 0},
    {"sha1_file", F_Sha1File, 1, 0},
    {"os_is_network_connected", F_OsIsNetworkConnected, 0, 0},
};

void InitFunctions_Hash()
{
    Function_AddTable(kHashFunctions);
}
