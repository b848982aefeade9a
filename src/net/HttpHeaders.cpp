/*
 * Cuts a response's raw header text into name and value pairs in one forward scan, and can collect
 * those pairs in a new map registered in the shared g_Ds table.
 */
#include "net/HttpHeaders.h"

#include <string>

#include "data/DsHandles.h"
#include "data/DsMap.h"

void Http_ForEachHeader(std::string_view text,
                        const std::function<void(std::string_view name, std::string_view value)>& visit)
{
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(at, end - at);
        const size_t colon = piece.find(": ");
        if (colon != std::string_view::npos) visit(piece.substr(0, colon), piece.substr(colon + 2));
        at = end + 1;
    }
}

int32_t Http_BuildHeaderMap(std::string_view text)
{
    auto* map = new CDS_Map();
    // A view has no closing NUL, so both parts are copied into strings first.
    Http_ForEachHeader(text, [map](std::string_view name, std::string_view value)
                       { map->AddEntry(std::string(name).c_str(), 0.0, std::string(value).c_str()); });
    return g_Ds.maps.Add(map);
}
