// Rendering a node off-screen into a target of a given size and saving it as a PNG with
// alpha in the writable directory (what the platform reads back as "Node.png").
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "render/RenderTexture.h"
#include "scene/ColorLayer.h"

namespace keel {
namespace {

Image readPng(const std::string& path)
{
    const Files::Bytes bytes = Files::getInstance()->readBytes(path);
    return ImageCodec::decodePng(bytes.data(), bytes.size(), path);
}

// A 100 × 50 node, placed and scaled somewhere in the world, holding an opaque red square
// in its bottom-left corner and a half-transparent green one in its top-right corner.
Ref<Node> sampleNode()
{
    Ref<Node> node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5F, 0.5F));
    node->setPosition(700, 300);
    node->setScale(1.5F);
    Ref<ColorLayer> red = ColorLayer::create(Rgba(255, 0, 0, 255), 20, 20);
    Ref<ColorLayer> green = ColorLayer::create(Rgba(0, 255, 0, 255), 20, 20);
    green->setOpacity(128);
    green->setPosition(80, 30);
    node->addChild(red);
    node->addChild(green);
    return node;
}

TEST(RenderTextureTest, ANodeIsDrawnInItsOwnSpaceAndSavedWithAlpha)
{
    test::HeadlessApp headless;
    Ref<Node> node = sampleNode();
    headless.scene()->addChild(node);
    Ref<RenderTexture> target = RenderTexture::create(100, 50);
    ASSERT_TRUE(target);
    target->renderInNodeSpace(node);
    ASSERT_TRUE(target->saveToFile("Node.png"));
    EXPECT_EQ(RenderTexture::pathFor("Node.png"), headless.writableDir() + "Node.png");

    const Image saved = readPng(headless.writableDir() + "Node.png");
    ASSERT_TRUE(saved.isValid());
    EXPECT_EQ(saved.width, 100);
    EXPECT_EQ(saved.height, 50);
    // Node point (x, y) is column x, row 49 − y.
    EXPECT_EQ(saved.getPixel(5, 49 - 5), Rgba(255, 0, 0, 255));
    const Rgba green = saved.getPixel(90, 49 - 40);
    EXPECT_NEAR(green.g, 255, 3);  // straight colour in the file
    EXPECT_NEAR(green.a, 128, 2);
    EXPECT_EQ(saved.getPixel(50, 25).a, 0);  // nothing drawn: transparent
    EXPECT_EQ(saved.getPixel(25, 49 - 5).a, 0);
}

TEST(RenderTextureTest, LaterRendersGoOverEarlierOnesUntilCleared)
{
    test::HeadlessApp headless;
    Ref<RenderTexture> target = RenderTexture::create(40, 40);
    Ref<ColorLayer> blue = ColorLayer::create(Rgba(0, 0, 255, 255), 40, 40);
    Ref<ColorLayer> half = ColorLayer::create(Rgba(255, 0, 0, 255), 20, 40);
    half->setOpacity(128);
    target->renderInNodeSpace(blue);
    target->renderInNodeSpace(half);
    const Image& image = target->getImage();
    EXPECT_NEAR(image.getPixel(10, 20).r, 128, 3);
    EXPECT_NEAR(image.getPixel(10, 20).b, 127, 3);
    EXPECT_EQ(image.getPixel(30, 20), Rgba(0, 0, 255, 255));
    target->clear();
    EXPECT_EQ(target->getImage().getPixel(30, 20).a, 0);
    EXPECT_TRUE(target->makeTexture());
}

TEST(RenderTextureTest, BadSizesAndNamesAreRefused)
{
    test::HeadlessApp headless;
    for (const auto& size : {std::pair{0, 10}, std::pair{10, -1}, std::pair{100000, 10}}) {
        LogCapture log;
        EXPECT_FALSE(RenderTexture::create(size.first, size.second));
        EXPECT_TRUE(log.contains("RenderTexture"));
    }
    Ref<RenderTexture> target = RenderTexture::create(4, 4);
    for (const char* name : {"../Node.png", "/tmp/Node.png", ""}) {
        LogCapture log;
        EXPECT_FALSE(target->saveToFile(name)) << name;
        EXPECT_EQ(log.count("RenderTexture"), 1U) << name;
    }
}

}  // namespace
}  // namespace keel
