// The response-header reader: any bytes a server sends as its headers become
// a map of texts, and never more pairs than the text holds ": " separators.

#include <string_view>

#include "core/ScriptValue.h"
#include "data/DsHandles.h"
#include "data/DsMap.h"
#include "net/HttpHeaders.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

// Counts the separators independently of the reader, as an upper bound and not an exact size: a
// repeated name may leave fewer pairs.
bool ReadHeaders(const uint8_t* data, size_t size)
{
    auto copy = fuzz::ExactCopy(data, size);
    const std::string_view text(reinterpret_cast<const char*>(copy.get()), size);
    size_t separators = 0;
    // Stepping by one cannot count a separator twice, since ": " never overlaps itself; "Y:  2"
    // counts once.
    for (size_t at = text.find(": "); at != std::string_view::npos; at = text.find(": ", at + 1))
        ++separators;
    const int32_t handle = Http_BuildHeaderMap(text);
    const CDS_Map* map = DsMap_Get(handle);
    fuzz::Check(map != nullptr && static_cast<size_t>(map->Size()) <= separators);
    map->ForEach(
        [](const CDS_MapPair& pair)
        { fuzz::Check(pair.key.Kind() == VALUE_KIND_STRING && pair.value.Kind() == VALUE_KIND_STRING); });
    // The map is reached through a handle table, so the tables are reset before the next input.
    Ds_ResetAll();
    return true;
}

std::vector<Bytes> HeaderSeeds()
{
    // The last seed mixes bare line feeds with a bare carriage return, and has a doubled space and
    // an empty name.
    return {fuzz::BytesOf("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\n"),
            fuzz::BytesOf("HTTP/1.1 302 Found\r\nLocation: /a\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n\r\n"),
            fuzz::BytesOf("HTTP/1.0 200 OK\nX: 1\rY:  2\n: \n")};
}

const fuzz::Registration kTargets{
    {"http_headers", ReadHeaders, HeaderSeeds},
};

} // namespace
