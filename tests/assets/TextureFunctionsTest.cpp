// The texture and render-state built-ins: texture values told apart through
// the registry of handed-out page entries (a page-entry value is no texture
// id, and a number nobody handed out is never followed), the font texture
// getters, and the alpha-test and sampler switches read back.

#include "assets/TextureFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assets/Font.h"
#include "core/ScriptArray.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/Texture.h"
#include "graphics/TexturePageEntry.h"
#include "graphics/TextureValue.h"
#include "tests/assets/FontFixtures.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/BuiltInCall.h"
#include "tests/support/ErrorCatchingTest.h"

namespace
{

// Feeds the texture built-ins values of several origins and checks what each is taken for.
// TextureArgument wraps an integer as a pointer-kind value without reading the address, so a test
// can pass an id, a registered entry or a foreign address in the same form. The fixture derives
// from the error-catching base and therefore installs the recording device itself, before the page
// and font that need it. TearDown drops fonts and page entries while that device is still
// installed, and removes it afterwards.
HeldValue TextureArgument(intptr_t value)
{
    return HeldValue(ScriptValue::Pointer(reinterpret_cast<void*>(value)));
}

class TextureFunctionsTest : public ErrorCatchingTest
{
  protected:
    void SetUp() override
    {
        ErrorCatchingTest::SetUp();
        device_ = graphicstest::InstallRecordingDevice();
        Font_Init();
        page_ = GR_Texture_Create(128, 64, false);
        fonts_ = fonttest::FontContainer({fonttest::CellFont("fCells", 'a', 'z', 8)});
        ASSERT_TRUE(fonttest::LoadFonts(fonts_, page_));
    }
    void TearDown() override
    {
        Font_Init();
        TexturePageEntries_Free();
        graphicstest::RemoveRecordingDevice(device_);
        ErrorCatchingTest::TearDown();
    }

    // Kept from installation so that TearDown can hand the same device back for removal.
    gfx::RecordingDevice* device_ = nullptr;
    std::vector<uint8_t> fonts_;
    int32_t page_ = -1;
};

TEST_F(TextureFunctionsTest, OnlyATextureIdInUseIsATexture)
{
    const int32_t texture = GR_Texture_Create(100, 60, false);
    // 1.0 is also the answer for something that is no texture. The size of 100 x 60 must give
    // another extent, or the cases below could not tell a real answer from the fallback.
    ASSERT_NE(GR_Texture_GetUExtent(texture), 1.0f);
    const intptr_t entry = TextureValue_OfEntry(Font_Data(0)->pageEntry);
    // A genuine entry object at a readable address, but never registered. It must be turned down
    // by looking the address up, not by looking at what lies there.
    TexturePageEntry neverHandedOut;
    const struct
    {
        const char* what;
        intptr_t value;
        bool exists;
    } cases[] = {
        {"a texture id in use", texture, true},
        {"a page-entry value", entry, false},
        {"no texture", -1, false},
        {"an id not in use", 500, false},
        {"an address nobody handed out", reinterpret_cast<intptr_t>(&neverHandedOut), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CallBuiltIn(F_TextureExists, {TextureArgument(c.value)}).Real(), c.exists ? 1 : 0)
            << c.what;
        const double width = CallBuiltIn(F_TextureGetWidth, {TextureArgument(c.value)}).Real();
        const double height = CallBuiltIn(F_TextureGetHeight, {TextureArgument(c.value)}).Real();
        EXPECT_EQ(width, c.exists ? GR_Texture_GetUExtent(texture) : 1.0) << c.what;
        EXPECT_EQ(height, c.exists ? GR_Texture_GetVExtent(texture) : 1.0) << c.what;
        // These two have no answer to compare; the calls only have to get through every kind of
        // value.
        CallBuiltIn(F_TexturePreload, {TextureArgument(c.value)});
        CallBuiltIn(F_TextureSetPriority, {TextureArgument(c.value), 3});
    }
    // A plain number names a texture id as well.
    EXPECT_EQ(CallBuiltIn(F_TextureExists, {texture}).Real(), 1);
}

TEST_F(TextureFunctionsTest, FontGettersAnswerThePageEntryAndWhereItLies)
{
    const HeldValue texture = CallBuiltIn(F_FontGetTexture, {0});
    ASSERT_EQ(texture.kind, VALUE_KIND_POINTER);
    // The pointer handed to the script must lead back through the registry to the very entry the
    // font holds.
    EXPECT_EQ(TextureValue_Resolve(reinterpret_cast<intptr_t>(texture.ptr)).entry, Font_Data(0)->pageEntry);

    const HeldValue uvs = CallBuiltIn(F_FontGetUvs, {0});
    ASSERT_EQ(uvs.kind, VALUE_KIND_ARRAY);
    ASSERT_EQ(uvs.arr->rows[0].length, 4);
    // The values come in the order left, top, right, bottom, as fractions of the 128 x 64 page.
    // The font image starts at (4, 2) and ends at (124, 62).
    const double expected[] = {4 / 128.0, 2 / 64.0, 124 / 128.0, 62 / 64.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(uvs.arr->rows[0].items[i].real, expected[i]) << i;

    // A missing font is reported with a lower-case first letter, the result left alone.
    for (auto getter : {F_FontGetTexture, F_FontGetUvs})
    {
        // Only font 0 is loaded, so index 3 is missing. The result is filled with 7 beforehand,
        // which shows that the getter wrote nothing to it.
        HeldValue untouched(7);
        RunBuiltIn(getter, {3}, untouched);
        EXPECT_TRUE(Reported("trying to get texture from non-existing font"));
        EXPECT_EQ(untouched.Real(), 7);
    }
}

TEST_F(TextureFunctionsTest, AFontsOwnEntryStopsResolvingWhenTheFontGoes)
{
    // The value is held as a plain integer and outlives the font. Freeing the font must take its
    // entry out of the registry, otherwise the same number would still resolve to memory that is
    // gone.
    const intptr_t debug = GR_Text_DefaultFont()->GetTexture();
    ASSERT_EQ(TextureValue_Resolve(debug).kind, TextureValueKind::PageEntry);
    DebugFont_Free();
    EXPECT_EQ(TextureValue_Resolve(debug).kind, TextureValueKind::None);
}

TEST_F(TextureFunctionsTest, SwitchesReadBackThroughTheirGetters)
{
    CallBuiltIn(F_DrawSetAlphaTest, {1});
    EXPECT_EQ(CallBuiltIn(F_DrawGetAlphaTest).Real(), 1);
    // 0.4 is not zero and yet turns the switch off, so the argument is not read as "anything but
    // zero is on".
    CallBuiltIn(F_DrawSetAlphaTest, {0.4});
    EXPECT_EQ(CallBuiltIn(F_DrawGetAlphaTest).Real(), 0);
    CallBuiltIn(F_DrawSetAlphaTestRefValue, {200});
    EXPECT_EQ(CallBuiltIn(F_DrawGetAlphaTestRefValue).Real(), 200);

    CallBuiltIn(F_TextureSetInterpolation, {1});
    EXPECT_TRUE(GR_GetTextureInterpolation());
    // The plain form turns the switch on and the Ext form turns it off again, which shows through
    // one getter that both write the same state. Repeat is checked in the same way below.
    CallBuiltIn(F_TextureSetInterpolationExt, {0, 0});
    EXPECT_FALSE(GR_GetTextureInterpolation());
    CallBuiltIn(F_TextureSetRepeat, {1});
    EXPECT_TRUE(GR_GetTextureRepeat());
    CallBuiltIn(F_TextureSetRepeatExt, {0, 0});
    EXPECT_FALSE(GR_GetTextureRepeat());
}

} // namespace
