// The SHDR chunk: every shader read keeps its texts inside the container and
// answers its lookups. The starting inputs are containers of the pack library
// with sources too small to take the translator long.

#include <optional>

#include "core/ChunkData.h"
#include "graphics/Shader.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/pack/ShaderWriter.h"

namespace
{

using fuzz::Bytes;

bool ReadShaders(const uint8_t* data, size_t size)
{
    return fuzz::Quietly(
        [&]
        {
            auto container = fuzz::ExactCopy(data, size);
            std::optional<ChunkData> chunk = fuzz::FindChunk(container.get(), size, "SHDR");
            const bool read = chunk && Shader_Load(*chunk);
            for (int32_t i = 0; read && i < Shader_Count(); ++i)
            {
                const ShaderRecord* record = Shader_Data(i);
                fuzz::Check(record != nullptr && record->index == i);
                fuzz::Check(record->compiled != nullptr || record->errorText.has_value());
                (void)Shader_FindUniform(record, "tint");
                if (record->name != nullptr) fuzz::Check(Shader_Find(record->name) <= i);
            }
            Shader_Clear();
            return read;
        });
}

std::vector<Bytes> ShaderSeeds()
{
    pack::ShaderEntry extended =
        pack::ShaderOf("shTint", "float4 main(float4 p : POSITION) : POSITION { return p; }",
                       "float4 tint; float4 main() : COLOR0 { return tint; }");
    extended.version = 2;
    extended.attributes = {"in_Position"};
    pack::ShaderEntry invalid{.name = "shInvalid"};
    pack::Game game;
    game.customChunks["SHDR"] = pack::ShaderChunkWriter({extended, std::nullopt, invalid});
    return {pack::PackGame(game)};
}

const fuzz::Registration kTargets{
    {"shader_chunks", ReadShaders, ShaderSeeds},
};

} // namespace
