// The translator's failures: each bad source or profile answers an error text
// and no code, including sources on which the HLSL front end itself stops.

#include "platform/gfx/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gfx
{
namespace
{

TEST(ShaderCompilerTest, BadSourcesAnswerAnErrorTextAndNoCode)
{
    struct Case
    {
        const char* source;
        const char* profile;
        // Searched for anywhere in the text, so the wording around it may change.
        const char* error; // a part of the error text
    } cases[] = {
        {"float4 main() : COLOR0 { return missing; }", "ps_3_0", "missing"},
        {"float4 main() : COLOR0 { return 1; }", "ps_2_0", "unknown profile 'ps_2_0'"},
        // The front end dies on this one: the translation runs apart.
        {"float4 main(float4 p : POSITION, float[ uv : TEXCOORD0) : POSITION { return p; }", "vs_3_0",
         "error"},
    };
    for (const Case& c : cases)
    {
        ShaderCode code;
        // Filled beforehand to show that a failure empties the result instead of leaving old code
        // in it.
        code.glsl = "left over";
        std::string errors;
        // EXPECT lets the remaining cases run after one fails, and the streamed source tells which
        // one it was.
        EXPECT_EQ(CompileShader(c.source, std::strlen(c.source), "main", c.profile, &code, &errors, nullptr),
                  Err::InvalidCall)
            << c.source;
        EXPECT_NE(errors.find(c.error), std::string::npos) << c.source << ": " << errors;
        EXPECT_TRUE(code.glsl.empty() && code.constants.empty()) << c.source;
    }
}

TEST(ShaderCompilerTest, TheTableComesBackWholeFromTheTranslation)
{
    // Only tint names its register. turn is placed after it at 4 and takes three registers, one
    // for each row or column of the 3 x 3 matrix. count and flip belong to other register sets,
    // each numbered from 0. main uses all four constants.
    const char* source = "float4 tint : register(c3); float3x3 turn; int count; bool flip;\n"
                         "float4 main(float2 uv : TEXCOORD0) : COLOR0 {\n"
                         "  float3 t = mul(turn, float3(uv, 1));\n"
                         "  return flip ? tint * count : float4(t, 1); }";
    ShaderCode code;
    std::string errors;
    ASSERT_EQ(CompileShader(source, std::strlen(source), "main", "ps_3_0", &code, &errors, nullptr), Err::Ok)
        << errors;
    EXPECT_EQ(code.stage, ShaderStage::Pixel);
    // The entries are compared by position, so the table must keep the order of declaration.
    struct Expected
    {
        const char* name;
        RegisterSet set;
        uint32_t index, count;
    } expected[] = {{"tint", RegisterSet::Float4, 3, 1},
                    {"turn", RegisterSet::Float4, 4, 3},
                    {"count", RegisterSet::Int4, 0, 1},
                    {"flip", RegisterSet::Bool, 0, 1}};
    // Fatal, because the loop below indexes code.constants up to the expected size.
    ASSERT_EQ(code.constants.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(code.constants[i].name, expected[i].name);
        EXPECT_EQ(code.constants[i].registerSet, expected[i].set) << expected[i].name;
        EXPECT_EQ(code.constants[i].registerIndex, expected[i].index) << expected[i].name;
        EXPECT_EQ(code.constants[i].registerCount, expected[i].count) << expected[i].name;
    }
}

// The front end dies on a source: the next translation, in a fresh process,
// still answers.
TEST(ShaderCompilerTest, ATranslationAfterOneThatStoppedTheTranslatorStillAnswers)
{
    const char* stopping = "float4 main(float4 p : POSITION, float[ uv : TEXCOORD0) : POSITION { return p; }";
    const char* sound = "float4 main(float4 col : COLOR0) : COLOR0 { return col; }";
    // The second round puts a failure after a success, so recovery has to work more than once.
    for (int round = 0; round < 2; ++round)
    {
        ShaderCode code;
        std::string errors;
        EXPECT_EQ(CompileShader(stopping, std::strlen(stopping), "main", "vs_3_0", &code, &errors, nullptr),
                  Err::InvalidCall);
        // The same code and errors objects that the failed call used are passed again; what it
        // left in them mustn't disturb this translation.
        EXPECT_EQ(CompileShader(sound, std::strlen(sound), "main", "ps_3_0", &code, &errors, nullptr),
                  Err::Ok)
            << errors;
        // An Ok result alone isn't enough: the shader text must have come back as well.
        EXPECT_FALSE(code.glsl.empty());
    }
}

} // namespace
} // namespace gfx
