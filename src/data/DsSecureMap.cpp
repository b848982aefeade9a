/*
 * Saves a ds_map to a file and loads it back only where the machine header matches. Saving builds
 * the header, encodes the map as JSON, turns that text into base64 and writes both as one block.
 * Loading compares the first 80 bytes with a freshly made header before it decodes anything, so
 * both directions depend on DsSecure_MakeHeader giving the same result each time for one machine
 * identifier.
 */
#include "data/DsSecureMap.h"

#include <cstdio>
#include <cstring>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "data/DsJson.h"
#include "lib/Base64.h"
#include "lib/BufferedFile.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"
#include "lib/Sha1.h"
#include "platform/MachineId.h"

namespace
{

// Fixed for every build: files written under other values do not load.
constexpr int kPositionIndex = 5;
constexpr uint8_t kMixEven = 0x5A;
constexpr uint8_t kMixOdd = 0xA7;

void Digest(const std::string& text, SHA1Context* context)
{
    // The terminating zero is hashed too (size + 1); leaving it out would change every header and
    // refuse files already saved.
    SHA1Reset(context);
    SHA1Input(context, reinterpret_cast<const uint8_t*>(text.c_str()),
              static_cast<uint32_t>(text.size() + 1));
    SHA1Result(context);
}

} // namespace

std::string DsSecure_MakeHeader()
{
    const std::string id = Platform_GetMachineId();
    const size_t length = id.size();
    // Index 5, wrapped for short identifiers, picks a character whose code picks position p. With
    // 32 characters and '7' (55) at index 5, p is 55 % 32 = 23; p is odd, so a 'c' (0x63) there
    // gives 0x63 ^ 0xA7 = 196, and "196" is inserted before it.
    const size_t p = static_cast<uint8_t>(id[kPositionIndex % length]) % length;
    const int mixed = static_cast<int>(static_cast<int8_t>(id[p])) ^ ((p % 2) != 0 ? kMixOdd : kMixEven);
    char code[16];
    std::snprintf(code, sizeof code, "%03d", mixed);
    const std::string text = id.substr(0, p) + code + id.substr(p);

    SHA1Context a;
    SHA1Context b;
    Digest(text, &a);
    Digest(code, &b);
    std::string header;
    for (int i = 0; i < 5; ++i)
    {
        // Each round adds eight digits of the first digest and eight of the second, so five rounds
        // make the 80 characters.
        char chunk[17];
        std::snprintf(chunk, sizeof chunk, "%08x%08x", a.intermediateHash[i], b.intermediateHash[i]);
        header += chunk;
    }
    return header;
}

bool DsSecure_HeaderMatches(const char* header)
{
    const std::string fresh = DsSecure_MakeHeader();
    return header != nullptr && std::memcmp(header, fresh.c_str(), kDsSecureHeaderLength) == 0;
}

void F_DsMapSecureSave(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(0.0);
    const int32_t handle = ZXGI32(args, 0);
    const char* name = ZXGS(args, 1);
    const std::string header = DsSecure_MakeHeader();
    char* json = nullptr;
    Json_EncodeMapToText(handle, &json);
    const std::string text = json != nullptr ? json : "{ }";
    MemoryManager::Free(json);

    // The text travels with its terminating zero byte.
    const int32_t length = static_cast<int32_t>(text.size()) + 1;
    // Four characters per three bytes plus slack: "{ }" with its zero is 4 bytes, needs 8
    // characters and gets 10. The string starts zero-filled, and c_str() below drops the unused
    // end.
    std::string encoded(static_cast<size_t>((4 * static_cast<int64_t>(length) + 4) / 3 + 4), '\0');
    Base64_Encode(reinterpret_cast<const uint8_t*>(text.c_str()), length, encoded.data());
    const std::string file = header + encoded.c_str();
    LoadSave_WriteFile(name, file.data(), static_cast<uint32_t>(file.size()));
}

void F_DsMapSecureLoad(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(-1.0);
    const std::string path = SaveFileName(ZXGS(args, 0));
    if (path.empty()) return;
    BufferedFile* file = BufferedFile_Open(path.c_str(), "rb");
    if (file == nullptr) return;
    const int64_t size = BufferedFile_Seek(file, 0, 2);
    BufferedFile_Seek(file, 0, 0);
    char header[kDsSecureHeaderLength + 1] = {};
    BufferedFile_Read(header, 1, kDsSecureHeaderLength, file);
    if (size >= kDsSecureHeaderLength && DsSecure_HeaderMatches(header))
    {
        const int64_t bodySize = size - kDsSecureHeaderLength;
        std::string body(static_cast<size_t>(bodySize), '\0');
        BufferedFile_Read(body.data(), 1, bodySize, file);
        // size - 79 is the body length plus one. A body of 8 characters gets 3 * 9 / 4 + 4 = 10
        // bytes, more than the 6 it can decode to.
        const int64_t capacity = (3 * (size - 79)) / 4 + 4;
        std::string decoded(static_cast<size_t>(capacity), '\0');
        Base64_Decode(body.c_str(), static_cast<int32_t>(capacity),
                      reinterpret_cast<uint8_t*>(decoded.data()), true);
        result.SetReal(Json_DecodeToMap(decoded.c_str(), -1));
    }
    BufferedFile_Close(file);
}

namespace
{

// This file's rows of the "DS.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kDsMapSecureBuiltIns[] = {
    {"ds_map_secure_save", F_DsMapSecureSave, 2, 1},
    {"ds_map_secure_load", F_DsMapSecureLoad, 1, 1},
};

} // namespace

void InitFunctions_DsMapSecure()
{
    Function_AddTable(kDsMapSecureBuiltIns);
}
