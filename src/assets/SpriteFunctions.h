// The sprite built-ins of the "Resource.." family. Until sprites can be read,
// made and changed by scripts, each routine leaves its result undefined; the
// cache sizes and texture page entries, which sprites here never have,
// answer 0, and the sprite file forms are unsupported.
#pragma once

struct ScriptValue;
class CInstance;

// sprite_add_sprite, sprite_replace_sprite and their background forms: the
// runner reads no sprite or background files, so these log "unsupported
// function" and answer -1.
void F_ResourceFileUnsupported(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);

// Registers the sprite rows of the "Resource.." family.
void InitFunctions_Sprites();
