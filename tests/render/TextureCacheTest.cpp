// The texture cache: synchronous and background loading of PNG, JPEG and ".pvr.ccz" files,
// completions on the main thread (also for missing files), a file decoded once however often it
// is asked for while it loads, the content key, and removal.
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TempDir.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "render/PvrCcz.h"
#include "render/TextureCache.h"

namespace keel {
namespace {

constexpr PvrCcz::Key KEY = {0x5f3a91c2U, 0x0b7d44e8U, 0xa1c6f03dU, 0x72e95b14U};

Image solid(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4U);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    return image;
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cache_->reset();
        // A folder of its own: a fixed name would be shared with the same test of another
        // checkout running at the same time.
        dir_ = std::filesystem::path(temp_.path()).parent_path();
        write("red.png", ImageCodec::encodePng(solid(4, 2, 255, 0, 0)));
        write("green.png", ImageCodec::encodePng(solid(3, 3, 0, 255, 0)));
        write("packed.pvr.ccz", PvrCcz::write(solid(5, 6, 0, 0, 255), KEY));
        write("garbage.png", {1, 2, 3, 4, 5});
    }
    void TearDown() override { TextureCache::getInstance()->waitForWorker(); }

    void write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    test::HeadlessApp headless_;
    TextureCache* cache_ = TextureCache::getInstance();
    test::TempDir temp_;
    std::filesystem::path dir_;
};

TEST_F(TextureCacheTest, SynchronousLoadsAreKeptAndShared)
{
    Texture* red = cache_->addImage(path("red.png"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getPixelsWide(), 4);
    EXPECT_EQ(red->getPixelsHigh(), 2);
    EXPECT_EQ(red->getKey(), path("red.png"));
    EXPECT_EQ(cache_->addImage(path("red.png")), red);
    EXPECT_EQ(cache_->findTexture(path("red.png")), red);
    EXPECT_EQ(cache_->getTextureCount(), 1U);

    // A relative name is found through the search paths and is the same texture.
    Files::getInstance()->addSearchPath(dir_.string());
    EXPECT_EQ(cache_->addImage("red.png"), red);
    EXPECT_EQ(cache_->findTexture("red.png"), red);
    EXPECT_NE(cache_->addImage("green.png"), nullptr);
    EXPECT_EQ(cache_->getTextureCount(), 2U);
    // Names that climb out of the search paths are refused.
    EXPECT_EQ(cache_->addImage("../" + dir_.filename().string() + "/red.png"), nullptr);
}

TEST_F(TextureCacheTest, MissingAndBadFilesGiveNullAndALogLine)
{
    for (const char* name : {"missing.png", "garbage.png", "packed.pvr.ccz"}) {
        LogCapture log;
        EXPECT_EQ(cache_->addImage(path(name)), nullptr) << name;  // no key set for the packed one
        EXPECT_TRUE(log.contains(name)) << name;
    }
    EXPECT_EQ(cache_->getTextureCount(), 0U);
}

TEST_F(TextureCacheTest, TheContentKeyIsSetPartByPart)
{
    for (int i = 0; i < 4; ++i) {
        cache_->setContentKeyPart(i, KEY[static_cast<size_t>(i)]);
    }
    Texture* packed = cache_->addImage(path("packed.pvr.ccz"));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->getPixelsWide(), 5);
    EXPECT_EQ(packed->getImage().getPixel(2, 2), Rgba(0, 0, 255, 255));

    cache_->removeAllTextures();
    cache_->setContentKeyPart(3, KEY[3] ^ 1U);
    LogCapture log;
    EXPECT_EQ(cache_->addImage(path("packed.pvr.ccz")), nullptr);
    EXPECT_TRUE(log.contains("another key"));
}

TEST_F(TextureCacheTest, BackgroundLoadsCompleteOnTheMainThreadInOrderAndMissingOnesCount)
{
    cache_->setContentKey(KEY);
    const std::thread::id mainThread = std::this_thread::get_id();
    struct Completed {
        std::string name;
        Texture* texture;
        bool onMainThread;
    };
    std::vector<Completed> completed;
    const std::vector<std::string> names = {"red.png", "missing.png", "packed.pvr.ccz", "garbage.png", "green.png"};
    for (const std::string& name : names) {
        cache_->loadAsync(path(name), [&, name](Texture* texture) {
            completed.push_back({name, texture, std::this_thread::get_id() == mainThread});
        });
    }
    EXPECT_EQ(cache_->getPendingCount(), names.size());
    cache_->waitForWorker();
    EXPECT_TRUE(completed.empty());  // nothing runs until the main thread drains its queue
    headless_.step();
    ASSERT_EQ(completed.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(completed[i].name, names[i]);
        EXPECT_TRUE(completed[i].onMainThread);
    }
    EXPECT_NE(completed[0].texture, nullptr);
    EXPECT_EQ(completed[1].texture, nullptr);
    EXPECT_NE(completed[2].texture, nullptr);
    EXPECT_EQ(completed[3].texture, nullptr);
    EXPECT_NE(completed[4].texture, nullptr);
    EXPECT_EQ(cache_->getPendingCount(), 0U);
    EXPECT_EQ(cache_->getTextureCount(), 3U);
    EXPECT_EQ(cache_->addImage(path("red.png")), completed[0].texture);
}

TEST_F(TextureCacheTest, ACachedTextureStillCompletesLater)
{
    Texture* red = cache_->addImage(path("red.png"));
    Texture* delivered = nullptr;
    int calls = 0;
    cache_->loadAsync(path("red.png"), [&](Texture* texture) {
        delivered = texture;
        ++calls;
    });
    EXPECT_EQ(calls, 0);
    cache_->waitForWorker();
    headless_.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(delivered, red);
    // The same file asked twice in the background ends as one cached texture.
    std::vector<Texture*> greens;
    for (int i = 0; i < 2; ++i) {
        cache_->loadAsync(path("green.png"), [&](Texture* texture) { greens.push_back(texture); });
    }
    cache_->waitForWorker();
    headless_.step();
    ASSERT_EQ(greens.size(), 2U);
    EXPECT_EQ(greens[0], greens[1]);
    EXPECT_EQ(cache_->getTextureCount(), 2U);
}

// A file asked for in the background and then now, or twice in the background, is read and
// decoded once: the later requests take the first one's picture (here even after the file has
// changed on the disk), and a bad file is named in the log once.
TEST_F(TextureCacheTest, AFileAskedForAgainWhileItLoadsInTheBackgroundIsDecodedOnce)
{
    write("changing.png", ImageCodec::encodePng(solid(2, 2, 9, 9, 9)));
    std::vector<Texture*> delivered;
    LogCapture log;  // before the requests: the worker may name the bad file at once
    for (const char* name : {"changing.png", "garbage.png", "changing.png", "garbage.png"}) {
        cache_->loadAsync(path(name), [&delivered](Texture* texture) { delivered.push_back(texture); });
    }
    cache_->waitForWorker();
    write("changing.png", ImageCodec::encodePng(solid(3, 3, 9, 9, 9)));
    Texture* now = cache_->addImage(path("changing.png"));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getPixelsWide(), 2);
    EXPECT_EQ(cache_->addImage(path("garbage.png")), nullptr);
    headless_.step();
    ASSERT_EQ(delivered.size(), 4U);
    EXPECT_EQ(delivered[0], now);
    EXPECT_EQ(delivered[2], now);
    EXPECT_EQ(delivered[1], nullptr);
    EXPECT_EQ(delivered[3], nullptr);
    EXPECT_EQ(log.count("garbage.png"), 1U);
    EXPECT_EQ(cache_->getTextureCount(), 1U);
    EXPECT_EQ(cache_->addImage(path("changing.png")), now);  // cached like any other
}

TEST_F(TextureCacheTest, RemovalByKeyByTextureAndOfUnusedOnes)
{
    Texture* red = cache_->addImage(path("red.png"));
    Ref<Texture> held = cache_->addImage(path("green.png"));
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(held);
    cache_->purgeUnused();  // red is held by nobody else
    EXPECT_EQ(cache_->findTexture(path("red.png")), nullptr);
    EXPECT_EQ(cache_->findTexture(path("green.png")), held.get());

    cache_->removeTexture(held);
    EXPECT_EQ(cache_->findTexture(path("green.png")), nullptr);
    EXPECT_EQ(held->getReferenceCount(), 1);  // the caller's Ref keeps it alive

    cache_->addImage(path("red.png"));
    cache_->removeTextureNamed(path("red.png"));
    EXPECT_EQ(cache_->getTextureCount(), 0U);
}

}  // namespace
}  // namespace keel
