/*
 * Serialises shader entries into a chunk body through a ContainerWriter. ShaderChunkWriter returns
 * a closure that emits the resource list, calling WriteShader for present entries. Field order is
 * the stored format.
 */
#include "tools/pack/ShaderWriter.h"

namespace pack
{

namespace
{

constexpr uint32_t kExtendedEntry = 0x80000000u;

void WriteShader(ContainerWriter& w, const ShaderEntry& shader)
{
    w.String(shader.name);
    // The top bit announces the trailing version word: type 2 with a version becomes 0x80000002.
    // Version 0 still counts as set.
    w.U32(shader.type | (shader.version ? kExtendedEntry : 0u));
    for (const std::optional<std::string>& source : shader.sources)
        w.OptionalString(source);
    w.U32(uint32_t(shader.attributes.size()));
    for (const std::string& attribute : shader.attributes)
        w.String(attribute);
    if (!shader.version) return;
    w.U32(*shader.version);
    // Version 1 adds eight zero words, version 2 twelve, version 0 none.
    if (*shader.version >= 1)
        for (int i = 0; i < 8; ++i)
            w.U32(0);
    if (*shader.version >= 2)
        for (int i = 0; i < 4; ++i)
            w.U32(0);
}

} // namespace

ShaderEntry ShaderOf(std::string name, std::string vertexSource, std::string fragmentSource, uint32_t type)
{
    ShaderEntry entry{.name = std::move(name), .type = type};
    // Slots 4 and 5 are the third pair.
    entry.sources[4] = std::move(vertexSource);
    entry.sources[5] = std::move(fragmentSource);
    return entry;
}

ChunkBodyWriter ShaderChunkWriter(std::vector<std::optional<ShaderEntry>> shaders)
{
    // The closure owns the shaders, so it can outlive this call.
    return [shaders = std::move(shaders)](ContainerWriter& w)
    {
        w.ResourceList(
            shaders.size(), [&](size_t i) { return shaders[i].has_value(); },
            [&](size_t i) { WriteShader(w, *shaders[i]); });
    };
}

} // namespace pack
