// The sprite built-ins of the "Resource.." family: queries, setters, loading
// from files and URLs, grabbing from the screen and surfaces, copying,
// merging, saving and prefetching.
#pragma once

#include <cstdint>

struct ScriptValue;
class CInstance;

// The built-in set version from which the newer argument lists of the
// sprite and background rows are registered.
constexpr int32_t kBuiltInSetVersionCurrent = 800;

// sprite_add_sprite, sprite_replace_sprite and their background forms: the
// runner reads no sprite or background files, so these log "unsupported
// function" and answer -1.
void F_ResourceFileUnsupported(ScriptValue& result, CInstance* self, CInstance* other, int argc,
                               ScriptValue* args);

// What prefetching one resource of an index came to.
enum class PrefetchOutcome
{
    Done,
    Missing,
    Refused, // ends the whole call with -1
};
// The log lines of one family's prefetch of many; the last three take the
// index (the position for a wrong type).
struct PrefetchMultiTexts
{
    const char* notArray;
    const char* invalidArray;
    const char* wrongType;
    const char* notFound;
    const char* refused;
};
// Prefetches every index of a one-row array: answers 0, or -1 for a value
// that is no such array or a refused index.
void Resource_PrefetchMulti(ScriptValue& result, const ScriptValue& indices, const PrefetchMultiTexts& texts,
                            PrefetchOutcome (*prefetch)(int32_t index));

// Registers the sprite rows of the "Resource.." family.
void InitFunctions_Sprites();
