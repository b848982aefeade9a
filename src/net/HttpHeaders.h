// The response-header map: the raw header text of a response (status line
// and "Name: value" lines as received) read into name/value pairs.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Visits each piece of the text, cut at every CR and LF, that holds ": ":
// the name is what stands before the first ": ", the value what follows it.
// Other pieces (the status line, empty ones) are skipped.
void Http_ForEachHeader(std::string_view text,
                        const std::function<void(std::string_view name, std::string_view value)>& visit);

// A new ds_map of the pairs as string/string entries; a name met again keeps
// its first value. Answers the map's handle.
int32_t Http_BuildHeaderMap(std::string_view text);
