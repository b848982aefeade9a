#pragma once
// The game's kinds as data a designer edits: content/manifest/planet-kinds.json
// (the nebula families and every typed planet spawner's planet: body, record,
// art, moons, surface features, nebulae, an alien planet's garrison) and
// land-kinds.json (the land blocks of water planets: pictures, greying and
// the features each picture places). Every field is named and checked
// (present, of its type, in its range, no field unknown, no kind twice,
// every object, sprite and script named in the manifest, each kind's object
// carrying exactly the events it binds), then written as the header of
// constexpr rows the game reads (game/GameKinds.h), with a table from each
// kind's object to its row: the objects' events share one routine per
// family (objects.json says which), and that routine finds the running
// object's row there. A fault throws ManifestError whose text names the
// file, the kind and the field.

#include <string>

#include "tools/contentc/Manifest.h"

namespace contentc
{

std::string GameKindsHeader(const std::string& planetKindsJson, const std::string& landKindsJson,
                            const Manifest& manifest);

} // namespace contentc
