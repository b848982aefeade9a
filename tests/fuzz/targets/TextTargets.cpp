// The ini reader and json_decode. What the ini reader read is saved and read
// again; what json_decode built is encoded again. The starting inputs are texts of the
// forms the reader and the decoder meet.

#include <string>

#include "core/ScriptValue.h"
#include "data/DsHandles.h"
#include "data/DsJson.h"
#include "lib/IniFile.h"
#include "support/BuiltInCall.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

bool ReadIni(const uint8_t* data, size_t size)
{
    auto text = fuzz::ExactText(data, size);
    IniFile ini;
    ini.LoadFromString(text.get());
    const std::string saved = ini.Save();
    IniFile again;
    again.LoadFromString(saved.c_str());
    return true;
}

// json_decode answers a map handle or -1; a map it made encodes again.
bool DecodeJson(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto text = fuzz::ExactText(data, size);
            const HeldValue handle = CallBuiltIn(F_JsonDecode, {text.get()});
            fuzz::Check(handle.Kind() == VALUE_KIND_REAL && handle.real >= -1.0);
            const bool decoded = handle.real >= 0.0;
            if (decoded) CallBuiltIn(F_JsonEncode, {handle.real});
            Ds_ResetAll();
            return decoded;
        });
}

std::vector<Bytes> IniSeeds()
{
    return {fuzz::BytesOf("[audio]\r\nmutestate=2\r\nvolume = 0.5\r\n"),
            fuzz::BytesOf("[s]\nname = 'xx  two ' ; note\n# comment\nk=\"v\"\n"),
            fuzz::BytesOf("\xEF\xBB\xBF[a]\nb=\n[c]\nd=1")};
}

std::vector<Bytes> JsonSeeds()
{
    return {fuzz::BytesOf("{\"a\": 1, \"b\": [1, 2, {\"c\": null}], \"t\": true}"),
            fuzz::BytesOf("{ \"s\": \"q\\\"\\u0041\\n\", \"n\": -2.5e3 }"), fuzz::BytesOf("[1,[2,[3,{}]]]")};
}

const fuzz::Registration kTargets{
    {"ini", ReadIni, IniSeeds},
    {"json_decode", DecodeJson, JsonSeeds},
};

} // namespace
