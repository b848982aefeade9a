#pragma once
// What the matrix and transform tests share: points carried through a matrix,
// matrices compared element by element, and a fixture that makes a recording
// device the runner's device with the transform layer at its start values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GraphicsDevice.h"
#include "graphics/Matrix.h"
#include "graphics/Transform.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "support/ErrorCatchingTest.h"

struct Point4
{
    float x, y, z, w;
};

// The row vector (x, y, z, 1) times m.
inline Point4 Apply(const Matrix44& m, float x, float y, float z)
{
    const float* e = m.m;
    return {x * e[0] + y * e[4] + z * e[8] + e[12], x * e[1] + y * e[5] + z * e[9] + e[13],
            x * e[2] + y * e[6] + z * e[10] + e[14], x * e[3] + y * e[7] + z * e[11] + e[15]};
}

// The same point after the division by w.
inline Vector3 Project(const Matrix44& m, float x, float y, float z)
{
    const Point4 p = Apply(m, x, y, z);
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectMatrixNear(const Matrix44& actual, const Matrix44& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

inline Matrix44 Identity()
{
    Matrix44 m;
    Matrix44_Identity(m);
    return m;
}

inline Matrix44 Translation(float x, float y, float z)
{
    Matrix44 m;
    Matrix44_BuildTranslation(m, x, y, z);
    return m;
}

inline Matrix44 Kept(int index)
{
    Matrix44 m;
    GR_D3D_GetTransform(index, m);
    return m;
}

class TransformDeviceTest : public ErrorCatchingTest
{
  protected:
    static constexpr uint32_t kBackBufferWidth = 640;
    static constexpr uint32_t kBackBufferHeight = 480;

    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        driver_ = gfx::CreateRecordingDriver();
        gfx::PresentParams params;
        params.backBufferWidth = kBackBufferWidth;
        params.backBufferHeight = kBackBufferHeight;
        gfx::Device* device = nullptr;
        ASSERT_EQ(driver_->CreateDevice(0, gfx::DeviceType::Hal, nullptr, 0, &params, &device), gfx::Err::Ok);
        device_ = static_cast<gfx::RecordingDevice*>(device);
        Transform_Reset();
        GR_D3DDevice_SetForTests(device_);
    }
    void TearDown() override
    {
        GR_D3DDevice_SetForTests(nullptr);
        Transform_Reset();
        device_->Release();
        driver_->Release();
        ErrorCatchingTest::TearDown();
    }

    // The logged calls that start with `prefix`, as text.
    std::vector<std::string> Logged(const std::string& prefix) const
    {
        std::vector<std::string> texts;
        for (const gfx::RecordedCall* call : device_->CallsStartingWith(prefix))
            texts.push_back(call->text);
        return texts;
    }
    // The matrix of that kind the device holds now.
    Matrix44 OnDevice(gfx::TransformKind kind) const
    {
        Matrix44 m;
        device_->GetTransform(kind, m.m);
        return m;
    }

    gfx::Driver* driver_ = nullptr;
    gfx::RecordingDevice* device_ = nullptr;
};
