// Shaders on the recording device: the SHDR chunk, the constant table and its
// lookups, the packing of uniform values into registers, the failure reports
// and the texture built-ins of the shader family.

#include "graphics/Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ChunkData.h"
#include "core/Constant.h"
#include "graphics/FrameDraw.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/Lights.h"
#include "platform/Headless.h"
#include "support/BuiltInCall.h"
#include "tools/pack/ShaderWriter.h"

namespace
{

const char* const kTableVertex = R"(
float4x4 qb_Matrices[5];
float4 values[8];
float4 both;
float4 main(float4 pos : POSITION) : POSITION
{
    return mul(qb_Matrices[4], pos) + values[7] + values[0] * both;
}
)";
const char* const kTablePixel = R"(
float4 both;
float4 _tint;
float4 tint;
float4x4 m;
float3 small;
float unused;
sampler2D qb_BaseTexture;
float4 main(float2 uv : TEXCOORD0) : COLOR0
{
    return tex2D(qb_BaseTexture, uv) * both * _tint * tint + m[1] + float4(small, 0);
}
)";

HeldValue Array(const std::vector<double>& values)
{
    HeldValue array;
    array.MakeRealArray(int32_t(values.size()), values.data());
    return array;
}

std::vector<double> Count(int n)
{
    std::vector<double> values;
    for (int i = 1; i <= n; ++i)
        values.push_back(i);
    return values;
}

class ShaderTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        Shader_Clear();
        Error_ResetState();
        Platform_SetHeadless(true);
        Error_SetExitHook([](int) {});
    }
    void TearDown() override
    {
        Shader_Clear();
        g_Shaders.compile = gfx::CompileShader;
        Error_SetExitHook(nullptr);
        Error_ResetState();
        Platform_SetHeadless(false);
        RecordingDeviceTest::TearDown();
    }

    int32_t AddShader(const char* name, const char* vertex, const char* pixel, int32_t type = 2)
    {
        const char* sources[kShaderSourceCount] = {};
        sources[kShaderVertexSource] = vertex;
        sources[kShaderFragmentSource] = pixel;
        const uint8_t* blobs[6] = {};
        const uint32_t sizes[4] = {};
        ShaderRecord* record = Shader_Add(name, type, sources, blobs, sizes, {});
        Shader_Compile(record);
        return record->index;
    }
    // Sets the shader and empties the log.
    void Use(int32_t shader)
    {
        CallBuiltIn(F_ShaderSet, {shader});
        device_->ClearLog();
    }
    double Uniform(int32_t shader, const char* name)
    {
        return CallBuiltIn(F_ShaderGetUniform, {shader, name}).Real();
    }
    const ShaderConstant& ConstantOf(int32_t shader, double handle)
    {
        return Shader_Data(shader)->compiled->constants.at(size_t(handle));
    }
    static std::string Reported()
    {
        std::string text = Error_LastText();
        Error_ResetState();
        return text;
    }
    std::vector<std::string> Uploads() { return graphicstest::Lines(*device_, "Set"); }
};

TEST_F(ShaderTest, TheConstantTableListsUsedUniformsVertexStageFirst)
{
    const int32_t s = AddShader("table", kTableVertex, kTablePixel);
    ASSERT_EQ(CallBuiltIn(F_ShaderIsCompiled, {s}).Real(), 1.0) << *Shader_Data(s)->errorText;
    struct Case
    {
        const char* name;
        bool vertexStage;
        gfx::RegisterSet set;
        uint32_t rows, columns, elements, registerCount;
    } cases[] = {
        {"qb_Matrices", true, gfx::RegisterSet::Float4, 4, 4, 5, 20},
        {"values", true, gfx::RegisterSet::Float4, 1, 4, 8, 8},
        {"both", true, gfx::RegisterSet::Float4, 1, 4, 1, 1},
        {"tint", false, gfx::RegisterSet::Float4, 1, 4, 1, 1},
        {"m", false, gfx::RegisterSet::Float4, 4, 4, 1, 4},
        {"small", false, gfx::RegisterSet::Float4, 1, 3, 1, 1},
        {"qb_BaseTexture", false, gfx::RegisterSet::Sampler, 1, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        const ShaderConstant* found = nullptr;
        for (const ShaderConstant& constant : Shader_Data(s)->compiled->constants)
            if (constant.name == c.name && found == nullptr) found = &constant;
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->vertexStage, c.vertexStage) << c.name;
        EXPECT_EQ(found->registerSet, c.set) << c.name;
        if (c.set == gfx::RegisterSet::Sampler) continue;
        EXPECT_EQ(found->rows, c.rows) << c.name;
        EXPECT_EQ(found->columns, c.columns) << c.name;
        EXPECT_EQ(found->size, c.rows * c.columns) << c.name;
        EXPECT_EQ(found->elements, c.elements) << c.name;
        EXPECT_EQ(found->registerCount, c.registerCount) << c.name;
    }
    EXPECT_EQ(Uniform(s, "unused"), -1.0);
    EXPECT_EQ(CallBuiltIn(F_ShaderGetSamplerIndex, {s, "qb_BaseTexture"}).Real(), 0.0);
    EXPECT_EQ(Shader_Data(s)->builtInUniforms[kShaderMatrices], 0);
}

TEST_F(ShaderTest, LookupsPreferTheUnderscoreNameAndTheVertexStage)
{
    const int32_t s = AddShader("table", kTableVertex, kTablePixel);
    EXPECT_EQ(ConstantOf(s, Uniform(s, "tint")).name, "_tint");
    EXPECT_TRUE(ConstantOf(s, Uniform(s, "both")).vertexStage);
    // Names of any length are looked up whole.
    EXPECT_EQ(Uniform(s, std::string(5000, 'x').c_str()), -1.0);
    EXPECT_EQ(Shader_FindUniform(nullptr, "tint"), -1);
}

TEST_F(ShaderTest, ArrayValuesGoDirectlyOrPackedIntoRegisters)
{
    const int32_t s = AddShader("table", kTableVertex, kTablePixel);
    Use(s);
    const double values = Uniform(s, "values");
    const uint32_t first = ConstantOf(s, values).registerIndex;
    const std::string prefix = "SetVertexShaderConstantF(" + std::to_string(first) + ", 8, [";

    CallBuiltIn(F_ShaderSetUniformFArray, {values, Array(Count(32))});
    std::string direct;
    for (int i = 1; i <= 32; ++i)
        direct += (i == 1 ? "" : ", ") + std::to_string(i);
    EXPECT_EQ(Uploads(), std::vector<std::string>{prefix + direct + "])"});

    device_->ClearLog();
    CallBuiltIn(F_ShaderSetUniformFArray, {values, Array(Count(30))});
    std::string packed;
    for (int i = 1; i <= 30; ++i)
        packed += (i == 1 ? "" : ", ") + std::to_string(i);
    EXPECT_EQ(Uploads(), std::vector<std::string>{prefix + packed + ", 0, 0])"});

    // A float3 takes three values to a register.
    device_->ClearLog();
    CallBuiltIn(F_ShaderSetUniformFArray, {Uniform(s, "small"), Array({1, 2, 3})});
    const uint32_t small = ConstantOf(s, Uniform(s, "small")).registerIndex;
    EXPECT_EQ(Uploads(), std::vector<std::string>{"SetPixelShaderConstantF(" + std::to_string(small) +
                                                  ", 1, [1, 2, 3, 0])"});
}

TEST_F(ShaderTest, SingleValuesFillOneRegisterWithZeros)
{
    const int32_t s = AddShader("table", kTableVertex, kTablePixel);
    Use(s);
    const double tint = Uniform(s, "tint");
    const std::string at = std::to_string(ConstantOf(s, tint).registerIndex);
    struct Case
    {
        std::vector<HeldValue> args;
        std::string upload;
    } cases[] = {
        {{tint, 1}, "SetPixelShaderConstantF(" + at + ", 1, [1, 0, 0, 0])"},
        {{tint, 1, 2, 3, 4}, "SetPixelShaderConstantF(" + at + ", 1, [1, 2, 3, 4])"},
        {{tint, 0.5, 2.5}, "SetPixelShaderConstantF(" + at + ", 1, [0.5, 2.5, 0, 0])"},
    };
    for (const Case& c : cases)
    {
        device_->ClearLog();
        CallBuiltIn(F_ShaderSetUniformF, c.args);
        EXPECT_EQ(Uploads(), std::vector<std::string>{c.upload});
    }
    device_->ClearLog();
    CallBuiltIn(F_ShaderSetUniformI, {tint, 2.9, -1.5});
    EXPECT_EQ(Uploads(), std::vector<std::string>{"SetPixelShaderConstantI(" + at + ", 1, [2, -1, 0, 0])"});
    // Handles that name nothing are ignored without a message.
    device_->ClearLog();
    for (double handle : {-1.0, 99.0})
        CallBuiltIn(F_ShaderSetUniformF, {handle, 1});
    EXPECT_TRUE(Uploads().empty());
    EXPECT_STREQ(Error_LastText(), "");
    CallBuiltIn(F_ShaderSetUniformF, {tint});
    EXPECT_NE(Reported().find("shader_set_uniform_f: Illegal argument count"), std::string::npos);
}

TEST_F(ShaderTest, NewValuesDrawOnlyTheVerticesWrittenAfterThem)
{
    const int32_t s = AddShader("table", kTableVertex, kTablePixel);
    Use(s);
    const double tint = Uniform(s, "tint");
    VertexBatch_Reserve(kPrimitiveTriangleList, nullptr, 24, 6);
    CallBuiltIn(F_ShaderSetUniformF, {tint, 0.5});
    const auto calls = device_->CallTexts();
    auto first = [&](const char* prefix)
    {
        return std::find_if(calls.begin(), calls.end(),
                            [prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    };
    ASSERT_NE(first("SetPixelShaderConstantF("), calls.end());
    EXPECT_LT(first("DrawPrimitive"), first("SetPixelShaderConstantF("));
}

TEST_F(ShaderTest, MatrixArraysUploadWholeMatricesTransposedForTypeOne)
{
    std::string ascending;
    for (int i = 1; i <= 16; ++i)
        ascending += (i == 1 ? "" : ", ") + std::to_string(i);
    std::string transposed;
    for (int i = 0; i < 16; ++i)
        transposed += (i == 0 ? "" : ", ") + std::to_string(1 + (i % 4) * 4 + i / 4);
    struct Case
    {
        int32_t type;
        std::string values;
    } cases[] = {{2, ascending}, {1, transposed}};
    for (const Case& c : cases)
    {
        const int32_t s = AddShader("matrix", kTableVertex, kTablePixel, c.type);
        Use(s);
        const double m = Uniform(s, "m");
        const std::string at = std::to_string(ConstantOf(s, m).registerIndex);
        CallBuiltIn(F_ShaderSetUniformMatrixArray, {m, Array(Count(20))}); // the last four are ignored
        EXPECT_EQ(Uploads(),
                  std::vector<std::string>{"SetPixelShaderConstantF(" + at + ", 4, [" + c.values + "])"})
            << c.type;
    }
    device_->ClearLog();
    CallBuiltIn(F_ShaderSetUniformMatrixArray, {Uniform(Shader_Count() - 1, "m"), Array(Count(15))});
    EXPECT_TRUE(Uploads().empty());
    EXPECT_NE(Reported().find("Illegal array count"), std::string::npos);
}

TEST_F(ShaderTest, MatrixUploadsStopAtTheEndOfTheRegisterFile)
{
    const int32_t s = AddShader("table", kTableVertex, kTablePixel);
    Use(s);
    const double m = Uniform(s, "m");
    const uint32_t at = ConstantOf(s, m).registerIndex;
    CallBuiltIn(F_ShaderSetUniformMatrixArray, {m, Array(Count(16 * 60))});
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].rfind("SetPixelShaderConstantF(" + std::to_string(at) + ", " +
                                   std::to_string(gfx::kPixelFloatRegisters - at) + ", [",
                               0),
              0u);
}

TEST_F(ShaderTest, SettingAShaderBindsItAndSendsTheKeptMatrices)
{
    const int32_t s = AddShader("table", kTableVertex, kTablePixel);
    CallBuiltIn(F_ShaderSet, {s});
    const auto uploads = Uploads();
    ASSERT_GE(uploads.size(), 3u);
    EXPECT_EQ(uploads[0].rfind("SetVertexShader(vs#", 0), 0u);
    EXPECT_EQ(uploads[1].rfind("SetPixelShader(ps#", 0), 0u);
    EXPECT_EQ(uploads[2].rfind("SetVertexShaderConstantF(0, 20, [", 0), 0u);
    EXPECT_EQ(g_VertexBatch.textureStage, 0u);
    // The shader already current sends nothing again.
    device_->ClearLog();
    CallBuiltIn(F_ShaderSet, {s});
    EXPECT_TRUE(Uploads().empty());
    CallBuiltIn(F_ShaderReset);
    EXPECT_EQ(Uploads(), (std::vector<std::string>{"SetVertexShader(null)", "SetPixelShader(null)"}));
}

// The light uniforms carry the lights as they are when the shader is set: a
// light switched off has a black colour, and the ambient colour's top byte is
// its alpha.
TEST_F(ShaderTest, SettingAShaderSendsTheLights)
{
    const char* const lightsVertex = R"(
float4 qb_Lights_Colour[8];
float4 qb_AmbientColour;
float4 main(float4 pos : POSITION) : POSITION
{
    return pos * qb_AmbientColour + qb_Lights_Colour[1] + qb_Lights_Colour[2];
}
)";
    Lights_Reset();
    CallBuiltIn(F_D3DLightDefineAmbient, {0xFFFFFF});
    CallBuiltIn(F_D3DLightDefinePoint, {1, 0, 0, 0, 10, 0x0000FF});
    CallBuiltIn(F_D3DLightEnable, {1, 1});
    CallBuiltIn(F_D3DLightDefinePoint, {2, 0, 0, 0, 10, 0x00FF00});
    const int32_t s = AddShader("lights", lightsVertex, kTablePixel);
    CallBuiltIn(F_ShaderSet, {s});
    auto uploadOf = [&](const char* name)
    {
        const ShaderConstant& c = ConstantOf(s, Uniform(s, name));
        const std::string prefix = "SetVertexShaderConstantF(" + std::to_string(c.registerIndex) + ", ";
        for (const std::string& line : Uploads())
            if (line.rfind(prefix, 0) == 0)
                return line.substr(line.find('['), line.size() - line.find('[') - 1);
        return std::string();
    };
    EXPECT_EQ(uploadOf("qb_AmbientColour"), "[1, 1, 1, 0]");
    EXPECT_EQ(
        uploadOf("qb_Lights_Colour"),
        "[0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]");
    Lights_Reset();
}

// A device reset drops the device's shaders: the current one goes back on,
// and none stays off.
TEST_F(ShaderTest, TheCurrentShaderIsBoundAgainAfterADeviceReset)
{
    g_GraphicsDevice.d3d = gfx::CreateRecordingDriver(); // released with the device context
    const int32_t s = AddShader("table", kTableVertex, kTablePixel);
    Use(s);
    const CompiledShader& compiled = *Shader_Data(s)->compiled;
    ASSERT_TRUE(GR_Display_Reset());
    EXPECT_EQ(device_->VertexShader(), compiled.vertexShader);
    EXPECT_EQ(device_->PixelShader(), compiled.pixelShader);
    CallBuiltIn(F_ShaderReset);
    ASSERT_TRUE(GR_Display_Reset());
    EXPECT_EQ(device_->VertexShader(), nullptr);
    EXPECT_EQ(device_->PixelShader(), nullptr);
}

// A compiler that answers success with a message, as one that warns does.
gfx::Result WarningCompiler(const char*, size_t, const char*, const char* profile, gfx::ShaderCode* code,
                            std::string* errors, std::string*)
{
    code->stage = profile[0] == 'v' ? gfx::ShaderStage::Vertex : gfx::ShaderStage::Pixel;
    code->glsl = "void main() {}";
    *errors = "warning X3206: implicit truncation\n";
    return gfx::Err::Ok;
}

TEST_F(ShaderTest, AnyCompilerMessageFailsTheShaderAndSettingItIsFatal)
{
    g_Shaders.compile = WarningCompiler;
    const int32_t s = AddShader("warned", "vs", "ps");
    EXPECT_EQ(CallBuiltIn(F_ShaderIsCompiled, {s}).Real(), 0.0);
    EXPECT_EQ(*Shader_Data(s)->errorText, "warning X3206: implicit truncation\n");
    EXPECT_EQ(Uniform(s, "anything"), -1.0);
    CallBuiltIn(F_ShaderSet, {s});
    const std::string report = Reported();
    EXPECT_NE(
        report.find("FATAL ERROR in Vertex Shader compilation\n\nShaderName: warned\n\n\nwarning X3206"),
        std::string::npos)
        << report;
    EXPECT_TRUE(graphicstest::Lines(*device_, "SetVertexShader").empty());
}

TEST_F(ShaderTest, TranslatorErrorsNameTheFailedStage)
{
    const int32_t s = AddShader("broken", kTableVertex, "float4 main() : COLOR0 { return undeclared; }");
    EXPECT_EQ(CallBuiltIn(F_ShaderIsCompiled, {s}).Real(), 0.0);
    EXPECT_EQ(Shader_Data(s)->errorStage, 1);
    EXPECT_NE(Shader_Data(s)->errorText->find("undeclared"), std::string::npos);
    CallBuiltIn(F_ShaderSet, {s});
    EXPECT_NE(Reported().find("FATAL ERROR in Fragment Shader compilation\n\nShaderName: broken"),
              std::string::npos);
}

class ShaderChunkTest : public ShaderTest
{
  protected:
    bool Load(std::vector<std::optional<pack::ShaderEntry>> shaders)
    {
        pack::Game game;
        game.customChunks["SHDR"] = pack::ShaderChunkWriter(std::move(shaders));
        container_ = pack::PackGame(game);
        auto span = pack::FindChunk(container_, "SHDR");
        auto chunk = ChunkData_Make(container_.data(), container_.size(), span->offset, span->size);
        return Shader_Load(*chunk);
    }
    std::vector<uint8_t> container_;
};

TEST_F(ShaderChunkTest, AnEmptyChunkLeavesNoShaderToSet)
{
    ASSERT_TRUE(Load({}));
    CallBuiltIn(F_ShaderSet, {0});
    EXPECT_NE(Reported().find("Illegal shader handle"), std::string::npos);
    CallBuiltIn(F_ShaderSet, {-1});
    CallBuiltIn(F_ShaderReset);
    EXPECT_STREQ(Error_LastText(), "");
}

TEST_F(ShaderChunkTest, EntriesLoadInOrderAndAMissingPairIsAnInvalidShader)
{
    pack::ShaderEntry missing{.name = "shMissing"};
    missing.sources[5] = "float4 main() : COLOR0 { return 1; }";
    pack::ShaderEntry extended = pack::ShaderOf("shExtended", kTableVertex, kTablePixel);
    extended.version = 2;
    extended.attributes = {"in_Position", "in_Colour"};
    ASSERT_TRUE(
        Load({pack::ShaderOf("shTable", kTableVertex, kTablePixel, 1), std::nullopt, missing, extended}));
    ASSERT_EQ(Shader_Count(), 3);
    EXPECT_EQ(Shader_Find("shMissing"), 1);
    EXPECT_EQ(Shader_Find("shmissing"), -1);
    EXPECT_EQ(Shader_Data(0)->type, 1);
    EXPECT_EQ(Shader_Data(2)->type, 2);
    EXPECT_EQ(Shader_Data(2)->attributeNames.size(), 2u);
    EXPECT_EQ(CallBuiltIn(F_ShaderIsCompiled, {0}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_ShaderIsCompiled, {2}).Real(), 1.0);
    EXPECT_EQ(CallBuiltIn(F_ShaderIsCompiled, {1}).Real(), 0.0);
    EXPECT_EQ(*Shader_Data(1)->errorText, "Invalid shader");
    EXPECT_EQ(Uniform(1, "tint"), -1.0);
    HeldValue index;
    EXPECT_TRUE(Asset_GetIndex("shExtended", index));
    EXPECT_EQ(index.Real(), 2.0);
}

TEST_F(ShaderChunkTest, EntriesOutsideTheContainerFailTheLoad)
{
    ASSERT_TRUE(Load({pack::ShaderOf("shTable", kTableVertex, kTablePixel)}));
    // The entry offset, then a source reference, pointed past the end.
    auto span = pack::FindChunk(container_, "SHDR");
    const uint32_t entry = pack::GetU32At(container_, span->offset + 4);
    for (size_t at : {span->offset + 4, size_t(entry) + 4 * 6})
    {
        const uint32_t saved = pack::GetU32At(container_, at);
        pack::PutU32At(container_, at, uint32_t(container_.size() - 2));
        auto chunk = ChunkData_Make(container_.data(), container_.size(), span->offset, span->size);
        EXPECT_FALSE(Shader_Load(*chunk)) << at;
        EXPECT_EQ(Shader_Count(), 0);
        pack::PutU32At(container_, at, saved);
    }
}

TEST_F(ShaderTest, TexelSizesAndStagesResolveTextureValues)
{
    const int32_t id = GR_Texture_Create(512, 64, false);
    EXPECT_EQ(CallBuiltIn(F_TextureGetTexelWidth, {id}).Real(), 0.001953125);
    EXPECT_EQ(CallBuiltIn(F_TextureGetTexelHeight, {id}).Real(), 1.0 / 64);
    EXPECT_EQ(CallBuiltIn(F_TextureGetTexelWidth, {-1}).Real(), 1.0);
    CallBuiltIn(F_TextureSetStage, {3, id});
    EXPECT_NE(device_->BoundTexture(3), nullptr);
    // A value that names neither a texture nor a handed-out entry is none.
    CallBuiltIn(F_TextureSetStage, {3, 123456789.0});
    EXPECT_EQ(device_->BoundTexture(3), nullptr);
    CallBuiltIn(F_TextureSetStage, {8, id});
    EXPECT_NE(device_->BoundTexture(8), nullptr);
    device_->ClearLog();
    for (double stage : {9.0, -1.0})
        CallBuiltIn(F_TextureSetStage, {stage, id});
    EXPECT_TRUE(graphicstest::Lines(*device_, "SetTexture").empty());
    EXPECT_EQ(CallBuiltIn(F_ShadersAreSupported).Real(), 1.0);
}

} // namespace
