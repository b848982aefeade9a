// Run-time sprites: images from files decoded by their first bytes and cut
// into frames, URL loads finished by the asynchronous stage, copies of
// trimmed game-data frames, frames added, merged and given another sprite's
// alpha, deletion, and saving as PNG files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/ImageSource.h"
#include "assets/Sprite.h"
#include "core/Console.h"
#include "core/MemoryManager.h"
#include "graphics/Bitmap.h"
#include "graphics/ImageDecode.h"
#include "graphics/PngWriter.h"
#include "graphics/Texture.h"
#include "graphics/TextureValue.h"
#include "lib/FileAccess.h"
#include "net/HttpRequests.h"
#include "support/AsyncEventTest.h"
#include "support/CapturingConsole.h"
#include "support/FullDisk.h"
#include "support/GameFolders.h"
#include "tests/assets/ImageFixtures.h"
#include "tests/assets/VectorSpriteWriter.h"
#include "tests/graphics/GraphicsTestSupport.h"

namespace
{

using fixtures::Bytes;

constexpr uint32_t kRed = 0xFFFF0000u;

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A width x height PNG whose column x has red x and opaque alpha.
Bytes ColumnsPng(int width, int height)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {uint8_t(x), 0, 0, 255});
    return PNG_Encode(rgba.data(), width, height);
}

// ARGB words of one colour, wrapped in a bitmap the caller destroys.
IBitmap* SolidImage(int width, int height, uint32_t argb)
{
    const std::vector<uint32_t> pixels(size_t(width) * size_t(height), argb);
    return Image_ToBitmap(pixels.data(), width, height);
}

uint32_t PixelOf(const CSprite& sprite, int frame, int x, int y)
{
    const CBitmap32& bitmap = *sprite.frameBitmaps[size_t(frame)];
    return bitmap.GetData()->pixels[size_t(y) * size_t(bitmap.GetWidth()) + size_t(x)];
}

// Frames are read back from their pages through the recording device.
class SpriteRunTimeTest : public graphicstest::RecordingDeviceTest
{
  protected:
    void SetUp() override
    {
        RecordingDeviceTest::SetUp();
        Sprite_Init();
    }
    void TearDown() override
    {
        Sprite_Init();
        GR_Texture_ClearTable();
        RecordingDeviceTest::TearDown();
    }

    // A sprite whose one frame lives on a texture page, as the game data's
    // do: 74 x 63 red pixels stored at (2, 1) of a 76 x 64 frame.
    int32_t AddTrimmedGameSprite()
    {
        const std::vector<uint32_t> stored(74 * 63, kRed);
        const int32_t page = GR_Texture_CreateFromPixels(
            74, 63, reinterpret_cast<const uint8_t*>(stored.data()), stored.size() * 4);
        entry_ = TexturePageEntry{.sourceWidth = 74,
                                  .sourceHeight = 63,
                                  .targetX = 2,
                                  .targetY = 1,
                                  .targetWidth = 74,
                                  .targetHeight = 63,
                                  .fullWidth = 76,
                                  .fullHeight = 64,
                                  .texture = int16_t(page)};
        auto* sprite = new CSprite();
        sprite->width = 76, sprite->height = 64, sprite->frameCount = 1;
        sprite->pageEntries = {&entry_};
        return Sprite_Add(sprite);
    }

    TexturePageEntry entry_;
};

// The content decides the decoder, not the name; frames are cut from a strip
// with the columns past the last whole frame dropped.
TEST_F(SpriteRunTimeTest, FilesAreDecodedByTheirFirstBytesAndCutIntoFrames)
{
    GameFolders folders;
    WriteFile(folders.game + "/photo.png", fixtures::EncodeJpeg(4, 2, 3, Bytes(4 * 2 * 3, 200)));
    WriteFile(folders.game + "/strip.gif", ColumnsPng(100, 5));
    WriteFile(folders.game + "/text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    std::filesystem::create_directories(folders.game + "/HTTP:");
    WriteFile(folders.game + "/HTTP:/x", ColumnsPng(2, 2));

    const int32_t photo = Sprite_Add("photo.png", SpriteLoadOptions{.frames = 1});
    ASSERT_EQ(photo, 0);
    EXPECT_EQ(Sprite_Data(photo)->width, 4);
    EXPECT_STREQ(Sprite_Name(photo), "__newsprite0");
    EXPECT_EQ(Sprite_Data(photo)->name, Sprite_Name(photo));

    const int32_t strip = Sprite_Add("strip.gif", SpriteLoadOptions{.frames = 3, .xOrigin = 4, .yOrigin = 2});
    ASSERT_EQ(strip, 1);
    const CSprite& frames = *Sprite_Data(strip);
    EXPECT_EQ(frames.frameCount, 3);
    EXPECT_EQ(frames.width, 33);
    EXPECT_EQ(frames.height, 5);
    EXPECT_EQ(frames.xOrigin, 4);
    EXPECT_EQ(frames.pageEntries.size(), 3u);
    // Frame 2 starts at column 66; column 99 belongs to no frame.
    EXPECT_EQ(PixelOf(frames, 2, 0, 0) & 0xFF0000u, 66u << 16);
    EXPECT_EQ(PixelOf(frames, 2, 32, 4) & 0xFF0000u, 98u << 16);

    ConsoleCapture log(g_RunnerLog);
    const struct
    {
        const char* name;
        int32_t frames;
        int32_t answer;
    } cases[] = {
        {"text.png", 1, -1},    // no known first bytes
        {"missing.png", 1, -1}, // in neither place
        {"HTTP://x", 1, 2},     // capitals: a file name, not a URL
        {"strip.gif", 101, -1}, // more frames than columns
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sprite_Add(c.name, SpriteLoadOptions{.frames = c.frames}), c.answer) << c.name;
    // Failed loads give their slots up again.
    EXPECT_EQ(Sprite_Count(), 3);
    EXPECT_EQ(log.text, "CSprite::LoadStrip :: Unable to load sprite data\n");

    // Replacing keeps the slot and its name; a failed replace keeps the sprite.
    EXPECT_TRUE(Sprite_Replace(photo, "strip.gif", SpriteLoadOptions{.frames = 2}));
    EXPECT_EQ(Sprite_Data(photo)->width, 50);
    EXPECT_EQ(Sprite_Data(photo)->name, Sprite_Name(photo));
    EXPECT_FALSE(Sprite_Replace(photo, "text.png", SpriteLoadOptions{}));
    EXPECT_EQ(Sprite_Data(photo)->width, 50);
    EXPECT_FALSE(Sprite_Replace(7, "strip.gif", SpriteLoadOptions{}));
}

// A link planted in the save area hands over no image from outside it.
TEST_F(SpriteRunTimeTest, ALinkOutOfTheSaveAreaLoadsNoImage)
{
    GameFolders folders;
    WriteFile(folders.root + "/outside.png", ColumnsPng(2, 2));
    std::filesystem::create_directories(folders.save);
    WriteFile(folders.save + "inside.png", ColumnsPng(2, 2));
    std::filesystem::create_symlink(folders.root + "/outside.png", folders.save + "planted.png");
    EXPECT_EQ(Sprite_Add("planted.png", SpriteLoadOptions{.frames = 1}), -1);
    EXPECT_EQ(Sprite_Add("inside.png", SpriteLoadOptions{.frames = 1}), 0);
}

// A .zxs file is read as vector data (the extension in any case);
// one the reader refuses answers -1 and leaves no slot behind.
TEST_F(SpriteRunTimeTest, VectorFilesAddVectorSpritesAndRefusedOnesAnswerMinusOne)
{
    GameFolders folders;
    vectortest::Sprite written;
    written.items = {vectortest::SolidRectangle(1, {255, 0, 0, 255}, 0, 0, 100, 60)};
    written.bounds = {0, 100, 0, 60};
    written.frames = {{vectortest::Instance{}}, {}, {}};
    Bytes bytes = vectortest::Write(written);
    WriteFile(folders.game + "/shape.zxs", bytes);
    bytes[8] = 0xFF; // the item count past the end
    WriteFile(folders.game + "/broken.ZXS", bytes);

    ConsoleCapture log(g_RunnerLog);
    const int32_t shape = Sprite_Add("shape.zxs", SpriteLoadOptions{.xOrigin = 2, .yOrigin = 1});
    ASSERT_EQ(shape, 0);
    const CSprite& sprite = *Sprite_Data(shape);
    EXPECT_EQ(sprite.kind, SPRITE_KIND_VECTOR);
    EXPECT_EQ(sprite.frameCount, 3);
    EXPECT_EQ(sprite.width, 5);
    EXPECT_EQ(sprite.height, 3);
    EXPECT_EQ(sprite.xOrigin, 2);
    EXPECT_EQ(Sprite_Add("broken.ZXS", SpriteLoadOptions{}), -1);
    EXPECT_EQ(Sprite_Count(), 1);
    EXPECT_NE(log.text.find("not loaded: more items than the data holds"), std::string::npos) << log.text;
}

// A trimmed game-data frame comes back at its place inside the full frame:
// what lies left of and above the stored part is transparent.
TEST_F(SpriteRunTimeTest, DuplicatesOfTrimmedGameFramesHoldTheFullFrame)
{
    const int32_t game = AddTrimmedGameSprite();
    const int32_t copy = Sprite_Duplicate(game);
    ASSERT_EQ(copy, 1);
    const CSprite& made = *Sprite_Data(copy);
    ASSERT_EQ(made.frameBitmaps.size(), 1u);
    EXPECT_EQ(made.frameBitmaps[0]->GetWidth(), 76);
    EXPECT_EQ(made.frameBitmaps[0]->GetHeight(), 64);
    for (int y = 0; y < 64; ++y)
        EXPECT_EQ(PixelOf(made, 0, 0, y), 0u) << y;
    for (int x = 0; x < 76; ++x)
        EXPECT_EQ(PixelOf(made, 0, x, 0), 0u) << x;
    EXPECT_EQ(PixelOf(made, 0, 2, 1), kRed);
    EXPECT_EQ(PixelOf(made, 0, 75, 63), kRed);
    // The copy draws from entries of its own; the game sprite is untouched.
    EXPECT_TRUE(made.ownsPageEntries);
    EXPECT_NE(made.pageEntries[0], &entry_);
    EXPECT_EQ(Sprite_Data(game)->pageEntries[0], &entry_);
    EXPECT_TRUE(Sprite_Data(game)->frameBitmaps.empty());
    EXPECT_EQ(made.masks.size(), 1u);
    // Scripts name the game frame by its entry and the copy's by its texture.
    const ResolvedTexture gameTexture = TextureValue_Resolve(Sprite_Data(game)->GetTexture(4));
    EXPECT_EQ(gameTexture.kind, TextureValueKind::PageEntry);
    EXPECT_EQ(gameTexture.entry, &entry_);
    const ResolvedTexture copyTexture = TextureValue_Resolve(made.GetTexture(0));
    EXPECT_EQ(copyTexture.kind, TextureValueKind::Texture);
    EXPECT_EQ(copyTexture.id, made.textureIds[0]);
}

// A page that cannot be read back leaves the copy a whole game-data copy,
// even when earlier frames were read.
TEST_F(SpriteRunTimeTest, CopiesOfUnreadablePagesKeepDrawingFromTheGameEntries)
{
    CSprite& game = *Sprite_Data(AddTrimmedGameSprite());
    TexturePageEntry unreadable = entry_;
    unreadable.texture = 999; // no such texture
    game.frameCount = 2;
    game.pageEntries = {&entry_, &unreadable};
    const CSprite& copy = *Sprite_Data(Sprite_Duplicate(0));
    EXPECT_TRUE(copy.frameBitmaps.empty());
    EXPECT_FALSE(copy.ownsPageEntries);
    EXPECT_EQ(copy.pageEntries, game.pageEntries);
    EXPECT_EQ(copy.frameCount, 2);
}

// Frames added to a game-data sprite: its page frames become bitmaps first,
// so no frame is lost and the sprite owns every entry it draws from.
TEST_F(SpriteRunTimeTest, FramesAddedToAGameSpriteKeepItsPageFrames)
{
    CSprite& sprite = *Sprite_Data(AddTrimmedGameSprite());
    IBitmap* grabbed = SolidImage(10, 10, 0xFF0000FFu);
    sprite.AddFrameFromImage(grabbed, false, false, true);
    grabbed->Destroy();
    ASSERT_EQ(sprite.frameCount, 2);
    ASSERT_EQ(sprite.frameBitmaps.size(), 2u);
    EXPECT_EQ(PixelOf(sprite, 0, 2, 1), kRed);
    // The new frame is resized to the sprite's size.
    EXPECT_EQ(sprite.frameBitmaps[1]->GetWidth(), 76);
    EXPECT_TRUE(sprite.ownsPageEntries);
    EXPECT_EQ(sprite.pageEntries.size(), 2u);
}

// Keep alpha decides whether a grabbed image's own alpha stays; the colour of
// the bottom-left pixel is keyed out whenever the frame is transparent.
TEST_F(SpriteRunTimeTest, GrabbedFramesKeyOutTheBackgroundAlsoWhenKeepingAlpha)
{
    constexpr uint32_t kHalfRed = 0x80FF0000u, kGreen = 0xFF00FF00u;
    const std::vector<uint32_t> pixels = {kHalfRed, kGreen, kGreen, kHalfRed};
    const struct
    {
        bool transparent, keepAlpha;
        uint32_t redAlpha, greenAlpha;
    } cases[] = {{true, true, 0x80, 0}, {true, false, 0xFF, 0}, {false, true, 0x80, 0xFF}};
    for (const auto& c : cases)
    {
        IBitmap* image = Image_ToBitmap(pixels.data(), 2, 2);
        CSprite created, added;
        created.CreateFromImage(image, true, c.transparent, false, true, 0, 0, c.keepAlpha);
        added.AddFrameFromImage(image, c.transparent, false, c.keepAlpha);
        image->Destroy();
        for (const CSprite* sprite : {&created, &added})
        {
            EXPECT_EQ(PixelOf(*sprite, 0, 0, 0) >> 24, c.redAlpha) << c.transparent << c.keepAlpha;
            EXPECT_EQ(PixelOf(*sprite, 0, 1, 0) >> 24, c.greenAlpha) << c.transparent << c.keepAlpha;
        }
    }
}

TEST_F(SpriteRunTimeTest, MergingAndAlphaWorkFrameByFrame)
{
    auto framesOf = [](int count, int size, uint32_t argb)
    {
        auto* sprite = new CSprite();
        const std::vector<uint32_t> pixels(size_t(size * count * size), argb);
        sprite->LoadFromPixels(pixels.data(), size * count, size,
                               SpriteLoadOptions{.frames = count, .keepAlpha = true});
        return Sprite_Add(sprite);
    };
    CSprite& destination = *Sprite_Data(framesOf(3, 4, kRed));
    const CSprite& source = *Sprite_Data(framesOf(2, 2, 0xFF00FF00u));
    destination.Merge(source);
    ASSERT_EQ(destination.frameCount, 5);
    EXPECT_EQ(destination.frameBitmaps[4]->GetWidth(), 4);
    EXPECT_EQ(destination.pageEntries.size(), 5u);
    EXPECT_EQ(PixelOf(destination, 4, 3, 3) & 0xFFFFFFu, 0x00FF00u);

    // Frame i takes its alpha from source frame i mod 3: dark frames clear it.
    CSprite& four = *Sprite_Data(framesOf(4, 2, kRed));
    CSprite& three = *Sprite_Data(framesOf(3, 2, 0xFFFFFFFFu));
    three.frameBitmaps[0]->GetData()->pixels[0] = 0xFF000000u;
    four.SetAlphaFromSprite(three);
    EXPECT_EQ(PixelOf(four, 0, 0, 0) >> 24, 0u);
    EXPECT_EQ(PixelOf(four, 3, 0, 0) >> 24, 0u);
    EXPECT_EQ(PixelOf(four, 1, 0, 0) >> 24, 255u);
}

// A value a script holds for a deleted sprite's frame names no texture,
// rather than the entry that went with the sprite.
TEST_F(SpriteRunTimeTest, DeletedSpritesLeaveNoTextureValuesBehind)
{
    const int32_t index = Sprite_AddEmpty();
    IBitmap* image = SolidImage(3, 3, kRed);
    Sprite_Data(index)->CreateFromImage(image, true, false, false, true, 0, 0, true);
    image->Destroy();
    const intptr_t value = TextureValue_OfEntry(Sprite_Data(index)->pageEntries[0]);
    EXPECT_EQ(TextureValue_Resolve(value).kind, TextureValueKind::PageEntry);
    EXPECT_TRUE(Sprite_Delete(index));
    EXPECT_FALSE(Sprite_Delete(index));
    EXPECT_NE(TextureValue_Resolve(value).kind, TextureValueKind::PageEntry);
    // The slot stays empty; new sprites go to the end.
    EXPECT_FALSE(Sprite_Exists(index));
    EXPECT_EQ(Sprite_AddEmpty(), index + 1);
}

TEST_F(SpriteRunTimeTest, SavedFramesAndStripsReadBack)
{
    GameFolders folders;
    WriteFile(folders.game + "/strip.png", ColumnsPng(6, 2));
    const int32_t index = Sprite_Add("strip.png", SpriteLoadOptions{.frames = 3});
    ASSERT_EQ(index, 0);
    const int32_t game = AddTrimmedGameSprite();
    ConsoleCapture log(g_RunnerLog);
    Sprite_Save(index, 1, "frame.png");
    Sprite_SaveStrip(index, "strip-out.png");
    // A game-data sprite has no bitmaps to save; nothing is written.
    Sprite_Save(game, 0, "game.png");
    Sprite_SaveStrip(game, "game-strip.png");
    Sprite_Save(index, 3, "past.png");
    EXPECT_EQ(log.text, "sprite_save() failed - no bitmap data available\n"
                        "sprite_save_strip() failed - Missing bitmap data\n"
                        "sprite_save() failed - no bitmap data available\n");
    for (const char* unwritten : {"game.png", "game-strip.png", "past.png"})
        EXPECT_FALSE(LoadSave_SaveFileExists(unwritten)) << unwritten;

    const struct
    {
        const char* name;
        uint32_t width;
        uint32_t firstRed;
    } saved[] = {{"frame.png", 2, 2}, {"strip-out.png", 6, 0}};
    for (const auto& s : saved)
    {
        uint32_t size = 0;
        uint8_t* bytes = LoadSave_ReadSaveFile(s.name, &size);
        ASSERT_NE(bytes, nullptr) << s.name;
        DecodedImage image;
        EXPECT_TRUE(Image_Decode(bytes, size, &image)) << s.name;
        MemoryManager::Free(bytes);
        EXPECT_EQ(image.width, s.width) << s.name;
        EXPECT_EQ(image.height, 2u) << s.name;
        EXPECT_EQ(image.pixels[0], 0xFF000000u | s.firstRed << 16) << s.name;
        EXPECT_EQ(image.pixels[s.width - 1] & 0xFF0000u, (s.firstRed + s.width - 1) << 16) << s.name;
    }

    // A writer that fails, for a name the write rule refuses or a strip wider
    // than PNG files may be, leaves no file.
    Sprite_Save(index, 0, "../escape.png");
    EXPECT_FALSE(std::filesystem::exists(folders.save + "../escape.png"));
    Sprite_Data(index)->width = 400000;
    Sprite_SaveStrip(index, "wide.png");
    EXPECT_FALSE(LoadSave_SaveFileExists("wide.png"));
}

// Saving over an earlier image on a disk that fills up leaves that image as
// it was and nothing beside it.
TEST_F(SpriteRunTimeTest, ASaveThatFillsTheDiskLeavesTheOldImageByteForByte)
{
    constexpr rlim_t kDiskRoom = 1024;
    GameFolders folders;
    // Noise does not compress: its PNG is far larger than the room left.
    std::vector<uint8_t> noise(64 * 64 * 4);
    uint32_t seed = 12345;
    for (uint8_t& byte : noise)
        byte = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    WriteFile(folders.game + "/noise.png", PNG_Encode(noise.data(), 64, 64));
    const int32_t index = Sprite_Add("noise.png", SpriteLoadOptions{.frames = 1});
    ASSERT_EQ(index, 0);
    const Bytes old = ColumnsPng(2, 2);
    std::filesystem::create_directories(folders.save);
    WriteFile(folders.save + "shot.png", old);
    const struct
    {
        const char* name;
        void (*save)(int32_t index);
    } savers[] = {
        {"sprite_save", [](int32_t i) { Sprite_Save(i, 0, "shot.png"); }},
        {"sprite_save_strip", [](int32_t i) { Sprite_SaveStrip(i, "shot.png"); }},
    };
    for (const auto& saver : savers)
    {
        SCOPED_TRACE(saver.name);
        const FullDiskOutcome outcome =
            RunOnFullDisk(kDiskRoom,
                          [&]
                          {
                              ConsoleCapture log(g_RunnerLog);
                              saver.save(index);
                              return log.text.find("Error! failed to save file") != std::string::npos;
                          });
        EXPECT_EQ(outcome, FullDiskOutcome::ActAnsweredTrue);
        std::ifstream in(folders.save + "shot.png", std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), old);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folders.save), {}), 1);
    }
}

class SpriteUrlTest : public AsyncEventTest
{
  protected:
    void SetUp() override
    {
        AsyncEventTest::SetUp();
        Sprite_Init();
    }
    void TearDown() override
    {
        Http_Reset();
        Sprite_Init();
        GR_Texture_ClearTable();
        AsyncEventTest::TearDown();
    }

    static void Finish(const char* url, const SpriteUrlLoad& load, int32_t httpStatus, const Bytes& body)
    {
        FinishRequest(url, Sprite_HttpLoaded, Sprite_HttpCleanup, new SpriteUrlLoad(load), httpStatus, body);
    }
};

TEST_F(SpriteUrlTest, DownloadsFillTheSlotWithTheImageLoadedEvent)
{
    const int32_t index = Sprite_AddEmpty();
    Finish("http://host/strip.png", SpriteUrlLoad{index, 2, 3, 1, 1 | 4}, 200, ColumnsPng(8, 2));
    Finish("http://host/missing.png", SpriteUrlLoad{index, 1, 0, 0, 0}, 404, ColumnsPng(1, 1));
    Finish("http://host/empty.png", SpriteUrlLoad{index, 1, 0, 0, 0}, 200, {});
    Event_Async();
    const std::vector<CapturedEvent> loaded = EventsOf(60);
    ASSERT_EQ(loaded.size(), 3u);
    const struct
    {
        const char* filename;
        double httpStatus, status;
    } expected[] = {{"http://host/strip.png", 200, 0},
                    {"http://host/missing.png", 404, 0},
                    {"http://host/empty.png", 200, -1}};
    for (const auto& e : expected)
    {
        const auto event =
            std::find_if(loaded.begin(), loaded.end(),
                         [&](const CapturedEvent& event) { return event.Text("filename") == e.filename; });
        ASSERT_NE(event, loaded.end()) << e.filename;
        EXPECT_EQ(event->Real("id"), index);
        EXPECT_EQ(event->Real("http_status"), e.httpStatus) << e.filename;
        EXPECT_EQ(event->Real("status"), e.status) << e.filename;
    }
    // Only the successful download changed the sprite.
    const CSprite& sprite = *Sprite_Data(index);
    EXPECT_EQ(sprite.frameCount, 2);
    EXPECT_EQ(sprite.width, 4);
    EXPECT_EQ(sprite.xOrigin, 3);
    EXPECT_TRUE(sprite.precise && sprite.smooth && !sprite.transparent);
    EXPECT_EQ(sprite.name, Sprite_Name(index));
}

TEST_F(SpriteUrlTest, AddingAUrlAnswersItsEmptySlotAtOnce)
{
    // Nothing listens on port 9 of the loopback address: the slot stays empty.
    EXPECT_EQ(Sprite_Add("http://127.0.0.1:9/a.png", SpriteLoadOptions{}), 0);
    EXPECT_EQ(Sprite_Data(0)->frameCount, 0);
    EXPECT_FALSE(Sprite_Replace(0, "https://127.0.0.1:9/b.png", SpriteLoadOptions{}));
    // The alpha forms take no URLs: the name is a file, and missing.
    EXPECT_EQ(Sprite_AddAlpha("http://127.0.0.1:9/a.png", SpriteLoadOptions{}), -1);
    EXPECT_EQ(Sprite_Count(), 1);
}

} // namespace
