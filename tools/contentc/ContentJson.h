#pragma once
// What the readers of the game's own JSON lists (names.json, the kinds)
// share: the whole text parsed as one object, and the test that a name can
// stand as a C++ name in the code the content build writes. A fault throws
// ManifestError whose text names the file.

#include <json-c/json.h>

#include <memory>
#include <string>

namespace contentc
{

using JsonHandle = std::unique_ptr<json_object, decltype(&json_object_put)>;

// The text as one JSON object; anything else (a list, a cut-off text) is
// refused as "<origin>: not a JSON object".
JsonHandle ParseJsonObject(const std::string& json, const std::string& origin);

// Whether the name can name a C++ variable: letters, digits and '_', not
// starting with a digit or "__", and not a word C++ keeps for itself.
bool IsCppIdentifier(const std::string& name);

} // namespace contentc
