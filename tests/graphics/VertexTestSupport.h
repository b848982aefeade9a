// Fixture of the vertex-format and vertex-buffer tests: a device made by the
// graphics start-up on the recording driver, the buffer, vertex-buffer and
// vertex-format rows registered (built-ins are called by name), errors caught
// and every table empty before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/BuiltInFunction.h"
#include "data/BufferTable.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/VertexBuilder.h"
#include "graphics/VertexFormat.h"
#include "support/BuiltInCall.h"
#include "support/ErrorCatchingTest.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace vertextest
{

inline HeldValue R(double x)
{
    return HeldValue(x);
}

constexpr double kFirstFormatId = 16777216.0;

class VertexTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        graphicstest::ResetGraphics();
        ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 240, 0));
        Function_Free();
        InitFunctions_Buffer();
        InitFunctions_BufferVertex();
        InitFunctions_VertexBuffer();
        InitFunctions_VertexFormat();
        Device().ClearLog();
    }
    void TearDown() override
    {
        VertexBuilder_FreeAll();
        FreeAllVertexFormats();
        Buffer_ResetAll();
        Function_Free();
        graphicstest::ResetGraphics();
        ErrorCatchingTest::TearDown();
    }

    static bool NothingReported() { return Error_LastText()[0] == '\0'; }
    static gfx::RecordingDevice& Device() { return *static_cast<gfx::RecordingDevice*>(GR_D3DDevice()); }

    // A format of the elements the named built-ins add, in order; its id.
    static double MakeFormat(std::initializer_list<const char*> adders)
    {
        CallBuiltIn("vertex_format_begin");
        for (const char* adder : adders)
            CallBuiltIn(adder);
        return CallBuiltIn("vertex_format_end").Real();
    }
    // A format of custom elements, each {type, usage}; its id.
    static double MakeCustomFormat(std::initializer_list<std::pair<int, int>> elements)
    {
        CallBuiltIn("vertex_format_begin");
        for (auto [type, usage] : elements)
            CallBuiltIn("vertex_format_add_custom", {R(type), R(usage)});
        return CallBuiltIn("vertex_format_end").Real();
    }

    // The bytes a vertex buffer holds from its start.
    static std::vector<uint8_t> Held(double index, size_t bytes)
    {
        const VertexBufferRecord* record = GetVertexBufferRecord(int32_t(index));
        if (record == nullptr || record->memory == nullptr) return {};
        return std::vector<uint8_t>(record->memory, record->memory + bytes);
    }
};

// The bytes of plain values laid end to end, as a vertex holds them.
template <typename... T> std::vector<uint8_t> BytesOf(T... values)
{
    std::vector<uint8_t> bytes((sizeof(T) + ... + 0));
    size_t at = 0;
    ((std::memcpy(bytes.data() + at, &values, sizeof values), at += sizeof values), ...);
    return bytes;
}

} // namespace vertextest
