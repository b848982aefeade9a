// The translator's failures: each bad source or profile answers an error text
// and no code, including sources on which the HLSL front end itself stops.

#include "platform/gfx/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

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
        code.glsl = "left over";
        std::string errors;
        EXPECT_EQ(CompileShader(c.source, std::strlen(c.source), "main", c.profile, &code, &errors, nullptr),
                  Err::InvalidCall)
            << c.source;
        EXPECT_NE(errors.find(c.error), std::string::npos) << c.source << ": " << errors;
        EXPECT_TRUE(code.glsl.empty() && code.constants.empty()) << c.source;
    }
}

TEST(ShaderCompilerTest, TheTableComesBackWholeFromTheTranslation)
{
    const char* source = "float4 tint : register(c3); float3x3 turn; int count; bool flip;\n"
                         "float4 main(float2 uv : TEXCOORD0) : COLOR0 {\n"
                         "  float3 t = mul(turn, float3(uv, 1));\n"
                         "  return flip ? tint * count : float4(t, 1); }";
    ShaderCode code;
    std::string errors;
    ASSERT_EQ(CompileShader(source, std::strlen(source), "main", "ps_3_0", &code, &errors, nullptr), Err::Ok)
        << errors;
    EXPECT_EQ(code.stage, ShaderStage::Pixel);
    struct Expected
    {
        const char* name;
        RegisterSet set;
        uint32_t index, count;
    } expected[] = {{"tint", RegisterSet::Float4, 3, 1},
                    {"turn", RegisterSet::Float4, 4, 3},
                    {"count", RegisterSet::Int4, 0, 1},
                    {"flip", RegisterSet::Bool, 0, 1}};
    ASSERT_EQ(code.constants.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(code.constants[i].name, expected[i].name);
        EXPECT_EQ(code.constants[i].registerSet, expected[i].set) << expected[i].name;
        EXPECT_EQ(code.constants[i].registerIndex, expected[i].index) << expected[i].name;
        EXPECT_EQ(code.constants[i].registerCount, expected[i].count) << expected[i].name;
    }
}

size_t OpenDescriptors()
{
    auto fds = std::filesystem::directory_iterator("/proc/self/fd");
    return size_t(std::distance(fds, std::filesystem::directory_iterator()));
}

// The child that runs the translation: an answer larger than the pipe holds
// comes back whole; a child that dies or hangs answers nothing. In every case
// the child is reaped and no descriptor is left open.
TEST(ShaderCompilerTest, WorkApartAnswersOnlyWhatTheChildFinished)
{
    const std::string big(1 << 20, 'q');
    struct Case
    {
        const char* what;
        std::function<std::string()> work;
        bool answers;
        // Only the child that hangs waits out its time; the others end by
        // themselves, however busy the machine.
        std::chrono::milliseconds limit = std::chrono::seconds(30);
    };
    const Case cases[] = {
        {"large answer", [&] { return big; }, true},
        {"empty answer", [] { return std::string(); }, true},
        {"child dies", []() -> std::string { std::abort(); }, false},
        {"child exits with failure", []() -> std::string { _exit(3); }, false},
        {"child hangs",
         []() -> std::string
         {
             for (;;)
                 pause();
         },
         false, std::chrono::milliseconds(300)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t before = OpenDescriptors();
        const std::optional<std::string> reply = RunApart(c.work, c.limit);
        EXPECT_EQ(reply.has_value(), c.answers);
        if (c.answers && reply)
        {
            EXPECT_EQ(*reply, c.work());
        }
        EXPECT_EQ(OpenDescriptors(), before);
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}

} // namespace
} // namespace gfx
