// Backgrounds loaded from URLs: the slot is answered at once and stays empty
// until the request's result is processed by the asynchronous stage, which
// decodes the image into it and performs "Image Loaded" with the map of the
// result; failed requests leave the slot as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/Background.h"
#include "core/Console.h"
#include "graphics/Bitmap.h"
#include "graphics/PngWriter.h"
#include "graphics/Texture.h"
#include "net/HttpRequests.h"
#include "support/AsyncEventTest.h"
#include "support/CapturingConsole.h"

namespace
{

class BackgroundUrlTest : public AsyncEventTest
{
  protected:
    void SetUp() override
    {
        AsyncEventTest::SetUp();
        Background_Init();
    }
    void TearDown() override
    {
        Http_Reset(); // no worker may still fill a record when the list is emptied
        Background_Init();
        GR_Texture_ClearTable();
        AsyncEventTest::TearDown();
    }

    static void Finish(const char* url, int32_t index, uint32_t flags, int32_t httpStatus,
                       const std::vector<uint8_t>& body)
    {
        FinishRequest(url, Background_HttpLoaded, Background_HttpCleanup, new BackgroundUrlLoad{index, flags},
                      httpStatus, body);
    }
    static std::vector<uint8_t> Png()
    {
        const uint8_t rgba[] = {0, 255, 0, 255, 0, 255, 0, 255};
        return PNG_Encode(rgba, 2, 1);
    }
};

TEST_F(BackgroundUrlTest, TheImageArrivesWithTheImageLoadedEvent)
{
    const int32_t index = Background_AddEmpty();
    Finish("http://host/a.png", index, 2 | 4, 200, Png());
    EXPECT_EQ(Background_Data(index)->GetWidth(), 0);
    Event_Async();
    ASSERT_EQ(EventsOf(60).size(), 1u);
    const CapturedEvent loaded = EventsOf(60)[0];
    EXPECT_EQ(loaded.Text("filename"), "http://host/a.png");
    EXPECT_EQ(loaded.Real("id"), index);
    EXPECT_EQ(loaded.Real("http_status"), 200);
    EXPECT_EQ(loaded.Real("status"), 0);
    const CBackground* background = Background_Data(index);
    EXPECT_EQ(background->GetWidth(), 2);
    EXPECT_TRUE(background->smooth && background->preload && !background->transparent);
    EXPECT_EQ(background->bitmap->GetData()->pixels[1], 0xFF00FF00u);
}

TEST_F(BackgroundUrlTest, FailedRequestsLeaveTheSlotAsItWas)
{
    const int32_t index = Background_AddEmpty();
    const int32_t deleted = Background_AddEmpty();
    Background_Delete(deleted);
    ConsoleCapture log(g_RunnerLog);
    Finish("http://host/missing.png", index, 0, 404, Png());
    Finish("http://host/empty.png", index, 0, 200, {});
    Finish("http://host/gone.png", deleted, 0, 200, Png());
    Finish("http://host/text", index, 0, 200, {'h', 'i'});
    Event_Async();
    const std::vector<CapturedEvent> loaded = EventsOf(60);
    ASSERT_EQ(loaded.size(), 4u);
    for (const CapturedEvent& event : loaded)
        EXPECT_EQ(event.Real("status"), event.Text("filename") == "http://host/empty.png" ? -1 : 0);
    EXPECT_EQ(Background_Data(index)->GetWidth(), 0);
    EXPECT_FALSE(Background_Exists(deleted));
    EXPECT_EQ(log.text, "Failed to decode data in Sprite_Add http://host/text\n");
}

TEST_F(BackgroundUrlTest, AddingAUrlAnswersItsSlotAtOnce)
{
    // Nothing listens on port 9 of the loopback address: the slot stays empty.
    EXPECT_EQ(Background_Add("http://127.0.0.1:9/a.png", false, false, true), 0);
    EXPECT_TRUE(Background_Exists(0));
    EXPECT_EQ(Background_Data(0)->GetWidth(), 0);
    EXPECT_FALSE(Background_Replace(0, "https://127.0.0.1:9/b.png", false, false, true));
    EXPECT_EQ(Background_Count(), 1);
}

} // namespace
